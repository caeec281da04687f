#!/usr/bin/env bash
# Validates the responsive, e-mail and image-map pages of a grid, a lines and
# a rectangle split with html-validate from npm: the responsive and map pages
# under its recommended rules; the e-mail pages under the same rules but for
# two that forbid what mail clients need: the inline style display:block and
# the table attributes cellpadding, cellspacing, border and width.
# Needs KT_STYLED_PAGES (the test tool that writes the pages);
# KT_JUDGE_CACHE names a folder to keep the npm install in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
html_validate_version=9.7.1

if [ ! -x "${KT_STYLED_PAGES:-}" ]; then
  echo "KT_STYLED_PAGES does not name the styled_pages test tool" >&2
  exit 1
fi

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need_npm_package html-validate "$html_validate_version"
validator=$npm_package

"$KT_STYLED_PAGES" "$work/pages" >"$work/list"
[ "$(wc -l <"$work/list")" -eq 9 ] || { echo "FAIL: the tool wrote $(wc -l <"$work/list") pages, not 9"; exit 1; }
status=0
while read -r style layout page; do
  config="$here/styled_page_recommended.json"
  [ "$style" = email ] && config="$here/styled_page_email.json"
  if node "$validator/bin/html-validate.mjs" --config "$config" "$page" >"$work/out" 2>&1; then
    echo "ok: html-validate passes the $style page of $layout"
  else
    echo "FAIL: html-validate on the $style page of $layout:"
    cat "$work/out"
    status=1
  fi
done <"$work/list"
exit $status
