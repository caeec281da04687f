#!/usr/bin/env bash
# Prints the layers of the core as the build declares them (each subsystem
# library and the libraries it links) and fails when they form a cycle.
# Needs a configured build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
dot=$(mktemp -d)
trap 'rm -rf "$dot"' EXIT
cmake -S . -B "$build" --graphviz="$dot/graph.dot" >/dev/null
# Edges between our libraries, as "from to", from the comments graphviz
# writes beside each edge ("// kt_split -> kt_gif").
# kt_warnings and kt_sanitizers are compiler settings, not layers.
notlayer='warnings|sanitizers'
edges=$(grep -o '// kt_[a-z]* -> kt_[a-z]*$' "$dot/graph.dot" | sed 's#// kt_##; s# -> kt_# #' |
  grep -Ev " ($notlayer)$" | sort -u)
echo "Layers (library: the libraries it may use):"
for lib in $(grep -o '"kt_[a-z]*"' "$dot/graph.dot" | tr -d '"' | sed 's/^kt_//' |
  grep -Evx "$notlayer" | sort -u); do
  echo "  $lib: $(awk -v l="$lib" '$1 == l { printf "%s ", $2 }' <<<"$edges")"
done
# tsort names a cycle on stderr and fails when there is one.
if ! order=$(tsort <<<"$edges" 2>&1) || grep -q 'loop' <<<"$order"; then
  echo "The layers form a cycle:" >&2
  echo "$order" >&2
  exit 1
fi
echo "No cycle. From the top down: $(tr '\n' ' ' <<<"$order")"
