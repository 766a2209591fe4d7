#!/usr/bin/env bash
# Runs every benchmark; each prints lines of "name value unit".
set -euo pipefail
BUILD="${1:-build}"
for b in "$BUILD"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "# $(basename "$b")"
  "$b"
done
