#!/usr/bin/env bash
# Builds the program, starts its window on the sample timetable under a
# virtual X display and saves pictures made by the program itself: the main
# window as docs/screenshot.png, and every window that registers a step of the
# screenshot tour (controls/screenshot_tour.h) as docs/screenshots/<name>.png.
# Needs xvfb and xauth (scripts/deps.sh).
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
SHOTS="$WORK/shots"
mkdir -p docs/screenshots
TMPDIR="$WORK" GRELO_SETTINGS_INI="$WORK/grelo.ini" GRELO_SCREENSHOT_DIR="$SHOTS" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$BUILD/apps/grelo/grelo" -loadtimetable "$WORK/M_school.grl"
cp "$SHOTS/main_window.png" docs/screenshot.png
for f in "$SHOTS"/*.png; do
  [ "$(basename "$f")" = main_window.png ] && continue
  cp "$f" docs/screenshots/
  echo "wrote docs/screenshots/$(basename "$f")"
done
echo "wrote docs/screenshot.png"
