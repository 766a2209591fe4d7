#!/usr/bin/env bash
# Starts the main program on the bundled sample school.
set -euo pipefail
BUILD="${1:-build}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
exec "$BUILD/apps/grelo/grelo" -loadtimetable "$ROOT/samples/M_school.grl"
