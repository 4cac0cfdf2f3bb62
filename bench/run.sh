#!/usr/bin/env bash
# Times sigview beside `cat` of the same file on six workloads and prints a
# table (see measure.py for what each row measures).
# usage: bench/run.sh [BUILD_DIR] [N_DEFINITIONS] [PLAIN_MB] [REAL_MB] [RUNS]
#   defaults: build 200 8 16 5; BUILD_DIR/sigview must be built already
#   (a Release build: cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
n=${2:-200}
plain_mb=${3:-8}
real_mb=${4:-16}
runs=${5:-5}
bin=$(cd "$build" && pwd)/sigview
if [ ! -x "$bin" ]; then
  echo "bench: no sigview in $build; build it first" >&2
  exit 2
fi

# The write calls of the definitions workload are counted with strace.
if ! command -v strace >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y -qq strace >/dev/null 2>&1 ||
      { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq strace >/dev/null 2>&1; } || true
  fi
  command -v strace >/dev/null || echo "bench: strace missing; write calls will not be counted" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Statically linked like sigview, so both pay the same start-up.
g++ -std=c++20 -O2 -Wall -Wextra -Werror -static -o "$work/bare_writes" "$here/bare_writes.cc"

python3 "$here/measure.py" --sigview "$bin" --bare-writes "$work/bare_writes" --work "$work" \
  --defs "$n" --plain-mb "$plain_mb" --real-mb "$real_mb" --runs "$runs"
