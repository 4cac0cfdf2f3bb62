#!/usr/bin/env bash
# Runs one end-to-end fixture against the built binary.
# A fixture folder holds:
#   args             the command-line arguments, one per line (default: "--header header.h input.c")
#   input.c, header.h  the files the arguments name (either may be absent on purpose)
#   expected_stdout, expected_stderr, expected_status   the exact results
# The binary runs inside the folder, so paths in messages are as written in args.
set -u
bin=$1
dir=$2
cd "$dir" || exit 2
if [ -f args ]; then
  mapfile -t argv < args
else
  argv=(--header header.h input.c)
fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$bin" "${argv[@]}" >"$out" 2>"$err" </dev/null
status=$?
fail=0
if ! cmp -s "$out" expected_stdout; then
  echo "stdout differs:"; diff <(cat expected_stdout) "$out" | head -40; fail=1
fi
if ! cmp -s "$err" expected_stderr; then
  echo "stderr differs:"; diff <(cat expected_stderr) "$err" | head -40; fail=1
fi
want=$(tr -d '[:space:]' < expected_status)
if [ "$status" != "$want" ]; then
  echo "status $status, expected $want"; fail=1
fi
exit $fail
