#!/usr/bin/env bash
# Writes samples/M_school.grl: the generator's M school planned until no hard
# fault is left. Run it again after a change of the generator or the format.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" --target grelo_make_sample
"$BUILD/samples/grelo_make_sample" samples/M_school.grl
# The same school as a CSV lesson list, written by the converter's export.
cmake --build "$BUILD" --target grelocsv
rm -f samples/M_school.csv
"$BUILD/apps/grelocsv/grelocsv" samples/M_school.grl samples/M_school.csv
