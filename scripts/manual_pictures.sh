#!/usr/bin/env bash
# Takes the user guide's pictures from the program itself: starts its window
# on the sample school under a virtual X display with the screenshot tour
# (controls/screenshot_tour.h) and copies every picture that
# docs/manual/grelo.md shows ("](pictures/<name>.png)") from the tour into
# docs/manual/pictures/. A picture the guide names that the tour did not take
# is an error. Needs xvfb and xauth (scripts/deps.sh).
#   scripts/manual_pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" --target grelo -j2

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp samples/M_school.grl "$WORK/M_school.grl"
# Settings of its own, so that nothing of the user's is read or written.
: > "$WORK/grelo.ini"
SHOTS="$WORK/shots"
TMPDIR="$WORK" GRELO_SETTINGS_INI="$WORK/grelo.ini" GRELO_SCREENSHOT_DIR="$SHOTS" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$BUILD/apps/grelo/grelo" -loadtimetable "$WORK/M_school.grl"

OUT=docs/manual/pictures
mkdir -p "$OUT"
missing=0
for name in $(grep -o '](pictures/[a-z_0-9]*\.png)' docs/manual/grelo.md | sed 's/^](pictures\///; s/)$//' | sort -u); do
  if [ -f "$SHOTS/$name" ]; then
    cp "$SHOTS/$name" "$OUT/$name"
    echo "wrote $OUT/$name"
  else
    echo "manual_pictures: the tour took no picture $name" >&2
    missing=1
  fi
done
exit "$missing"
