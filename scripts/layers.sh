#!/usr/bin/env bash
# Prints the layers as the build declares them, the core's libraries and the
# GUI libraries, each with the libraries it links, and fails when they form a
# cycle, or when a file of a library includes a header of a folder that is
# neither its own nor that of a library it names (DEPENDS or USES).
# The library of folder F is kt_F with "_" for "/" (kt_app_ui: app/ui); it
# holds the .cpp and .h files under F but those of a library deeper down
# (app/ui in app) and main.cpp, which belongs to a program (kt_layer and
# kt_gui_layer in CMakeLists.txt glob the same files).
# Needs a configured build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
dot=$(mktemp -d)
trap 'rm -rf "$dot"' EXIT
cmake -S . -B "$build" --graphviz="$dot/graph.dot" >/dev/null

# Our libraries: the targets kt_* that have a folder (kt_warnings and
# kt_sanitizers are compiler settings, kt_fuzz_replay a test helper). The
# GUI libraries are those that link Qt Widgets.
libs=()
gui=()
for target in $(grep -o '"kt_[a-z_]*"' "$dot/graph.dot" | tr -d '"' | sort -u); do
  name=${target#kt_}
  [[ -d ${name//_//} ]] || continue
  libs+=("$name")
  if grep -q "// $target -> Qt6::Widgets\$" "$dot/graph.dot"; then
    gui+=("$name")
  fi
done
islib() { [[ " ${libs[*]} " == *" $1 "* ]]; }
isgui() { [[ " ${gui[*]} " == *" $1 "* ]]; }

# Edges between our libraries, as "from to", from the comments graphviz
# writes beside each edge ("// kt_split -> kt_gif").
edges=$(grep -o '// kt_[a-z_]* -> kt_[a-z_]*$' "$dot/graph.dot" | sed 's#// kt_##; s# -> kt_# #' |
  while read -r from to; do if islib "$from" && islib "$to"; then echo "$from $to"; fi; done |
  sort -u)
uses() { awk -v l="$1" '$1 == l { printf "%s ", $2 }' <<<"$edges"; }

echo "Layers of the core (library: the libraries it may use):"
for lib in "${libs[@]}"; do isgui "$lib" || echo "  $lib: $(uses "$lib")"; done
echo "GUI libraries (library: the libraries it may use):"
for lib in "${libs[@]}"; do isgui "$lib" && echo "  $lib: $(uses "$lib")"; done

# tsort names a cycle on stderr and fails when there is one. Each library
# also stands paired with itself, so that one without edges is listed too.
if ! order=$({ echo "$edges"; for lib in "${libs[@]}"; do echo "$lib $lib"; done; } |
  tsort 2>&1) || grep -q 'loop' <<<"$order"; then
  echo "The layers form a cycle:" >&2
  echo "$order" >&2
  exit 1
fi
order=$(tr '\n' ' ' <<<"$order")
echo "No cycle. From the top down:"
echo "  GUI: $(for lib in $order; do isgui "$lib" && printf '%s ' "$lib"; done)"
echo "  core: $(for lib in $order; do isgui "$lib" || printf '%s ' "$lib"; done)"

# Every include "X/..." of a library's file names a header of the library's
# own folder or of a library it links: the library whose folder is the
# longest that holds the header.
folders=$(for lib in "${libs[@]}"; do echo "${lib//_//} $lib"; done)
failed=0
for lib in "${libs[@]}"; do
  folder=${lib//_//}
  deeper=$(awk -v f="$folder" 'index($1, f "/") == 1 { print $1 }' <<<"$folders")
  files=$(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) ! -name main.cpp | sort |
    while read -r file; do
      for d in $deeper; do [[ $file == "$d"/* ]] && continue 2; done
      echo "$file"
    done)
  [[ -n $files ]] || continue
  # shellcheck disable=SC2086
  if ! { grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' $files || true; } |
    awk -v lib="$lib" -v allowed="$lib $(uses "$lib")" -v folders="$folders" '
      BEGIN {
        n = split(folders, f, "\n")
        for (i = 1; i <= n; i++) { split(f[i], p, " "); owner[p[1]] = p[2] }
        split(allowed, a, " ")
        for (i in a) ok[a[i]] = 1
      }
      {
        split($0, q, "\"")
        header = q[2]
        split($0, w, ":")
        best = ""
        for (d in owner)
          if (index(header, d "/") == 1 && length(d) > length(best)) best = d
        if (best == "") {
          printf "%s:%s: #include \"%s\": in no library of the layers\n", w[1], w[2], header
          bad = 1
        } else if (!(owner[best] in ok)) {
          printf "%s:%s: #include \"%s\": kt_%s does not name kt_%s (%s/)\n",
            w[1], w[2], header, lib, owner[best], best
          bad = 1
        }
      }
      END { exit bad }' >&2; then
    failed=1
  fi
done
if ((failed)); then
  echo "Includes against the layers (name the library in CMakeLists.txt, or move the include)." >&2
  exit 1
fi
echo "Every include names the library's own folder or one it links."
