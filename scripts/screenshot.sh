#!/usr/bin/env bash
# Builds the program, starts its window on the sample timetable under a
# virtual X display and saves a picture of the main window (the program's own
# grab) to docs/screenshot.png. Needs xvfb and xauth (scripts/deps.sh).
#   scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" --target grelo grelo_make_sample -j2

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
if [ -f samples/M_school.grl ]; then
  cp samples/M_school.grl "$WORK/M_school.grl"
else
  "$BUILD/samples/grelo_make_sample" "$WORK/M_school.grl" 10
fi
# Settings of its own, so that nothing of the user's is read or written.
: > "$WORK/grelo.ini"
mkdir -p docs
OUT="$(pwd)/docs/screenshot.png"
rm -f "$OUT"
TMPDIR="$WORK" GRELO_SETTINGS_INI="$WORK/grelo.ini" GRELO_SCREENSHOT="$OUT" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$BUILD/apps/grelo/grelo" -loadtimetable "$WORK/M_school.grl"
[ -s "$OUT" ] && echo "wrote $OUT"
