#!/usr/bin/env bash
# Times sigview beside `cat` of the same file on generated inputs.
# usage: bench/run.sh [BUILD_DIR] [N_DEFINITIONS] [PLAIN_MB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
n=${2:-20000}
mb=${3:-20}
bin=$build/sigview
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_input.py" "$work" "$n" --plain "$mb"

measure() {  # label, command...
  local label=$1; shift
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || true
  t1=$(date +%s.%N)
  read -r user sys rss < "$work/time"
  echo "$label $(echo "$t1 - $t0" | bc) $user $sys $rss"
}

report() {  # name, file
  local name=$1 file=$2
  local bytes; bytes=$(stat -c %s "$file")
  read -r _ cat_wall _ _ _ < <(measure cat cat "$file")
  read -r _ wall user sys rss < <(measure sigview "$bin" --header "$work/converters.h" "$file")
  local mbs; mbs=$(echo "scale=1; $bytes / 1048576 / $wall" | bc)
  local ratio; ratio=$(echo "scale=1; $wall / $cat_wall" | bc)
  printf '%-14s %8.1f MB  %7s MB/s  %6sx cat  user %ss  sys %ss  peak %s KB (%s B/input byte)\n' \
    "$name" "$(echo "scale=1; $bytes/1048576" | bc)" "$mbs" "$ratio" "$user" "$sys" "$rss" \
    "$(echo "scale=1; $rss * 1024 / $bytes" | bc)"
}

# Start-up: 50 runs on a tiny file, beside 50 runs of /bin/true (the cost of
# starting any process on this machine).
echo 'int x;' > "$work/tiny.c"
loop_ms() {
  local t0 t1
  t0=$(date +%s%N)
  for _ in $(seq 50); do "$@" >/dev/null 2>&1 || true; done
  t1=$(date +%s%N)
  echo "scale=2; ($t1 - $t0) / 50 / 1000000" | bc
}
printf 'start-up + tiny file: %s ms per run (/bin/true: %s ms)\n' \
  "$(loop_ms "$bin" --header "$work/converters.h" "$work/tiny.c")" "$(loop_ms /bin/true)"
report "plain text" "$work/plain.c"
report "definitions" "$work/module.c"
