#!/usr/bin/env bash
# Writes the seed corpus of fuzz_pipeline into DIR (created if missing):
#   - every fixture's module alone (read with the target's fixed header);
#   - every fixture's header and module joined by the 0x00 separator, so
#     header-located errors, a definition in the header and redeclarations
#     are reached from the start;
#   - modules longer than the scanner's 4096-byte chunk, with "not in" and
#     "is not" ending at and just before the chunk's end, so the refill and
#     the look-ahead after those operators run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$1
mkdir -p "$dir"
chunk=4096

name_of() { echo "$1" | sed "s|^$root/||" | tr '/' '_'; }

for f in "$root"/tests/fixtures/*/input.c "$root"/examples/module.c; do
  cp "$f" "$dir/$(name_of "$f")"
done
for d in "$root"/tests/fixtures/*/ "$root"/examples/; do
  header=$d/header.h
  [ -f "$header" ] || header=$d/converters.h
  module=$d/input.c
  [ -f "$module" ] || module=$d/module.c
  if [ -f "$header" ] && [ -f "$module" ]; then
    { cat "$header"; printf '\0'; cat "$module"; } > "$dir/pair_$(name_of "${d%/}")"
  fi
done

# A definition whose default value holds the operator, after enough plain
# text that the operator's last byte sits `back` bytes before the chunk end.
for op in "not in" "is not"; do
  block="/*[define]
def f(a: int = 1 $op b) -> int: pass
[define_end]*/
"
  upto="${block%%"$op"*}$op"
  for back in 0 1 3; do
    pad=$((chunk - back - ${#upto}))
    { printf '%*s\n' $((pad - 1)) ''; printf '%s' "$block"; } > "$dir/long_${op/ /_}_$back"
  done
done

# Several chunks of definitions and plain text, header included.
{
  cat "$root/examples/converters.h"; printf '\0'
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do cat "$root/examples/module.c"; done
} > "$dir/long_example"
