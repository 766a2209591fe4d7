#!/usr/bin/env bash
# Installs the Debian package made by `make package` into a fresh root without
# root rights (dpkg -x, then the MIME and desktop databases of that root, as
# dpkg's triggers build them on a real install) and checks what a desktop
# user gets: the installed programs run on the sample school, the guide is
# where the Help menu looks, the desktop entry is valid, and a *.grl file has
# the timetable type whose default program is the entry, as xdg-mime finds
# them in the root's XDG folders. Prints its figures as the benchmarks do
# (`name value unit`). Needs dpkg-dev, desktop-file-utils, shared-mime-info,
# xdg-utils and libfile-mimeinfo-perl (scripts/deps.sh).
#   scripts/package_test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC="$(pwd)"
BUILD="${1:-build}"
TYPE=application/x-grelo-timetable

fail() { echo "package_test: FAILED: $*" >&2; exit 1; }

DEB="$(ls -t "$BUILD"/grelo_*.deb 2>/dev/null | head -n 1 || true)"
[ -n "$DEB" ] || fail "no package in $BUILD (make package)"
echo "# $DEB"

# Declared dependencies, nothing bundled.
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
for needed in libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$DEPENDS" || fail "Depends lacks $needed: $DEPENDS"
done
if dpkg-deb -c "$DEB" | grep -q 'libQt6'; then fail "the package bundles Qt libraries"; fi
[ "$(dpkg-deb -f "$DEB" Package)" = grelo ] || fail "package name"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/root"
start=$(date +%s.%N)
dpkg -x "$DEB" "$ROOT"
XDG_DATA_DIRS="$ROOT/usr/share" update-mime-database "$ROOT/usr/share/mime"
update-desktop-database "$ROOT/usr/share/applications"
end=$(date +%s.%N)

for f in usr/bin/grelo usr/bin/grelocsv usr/share/grelo/grelo.pdf usr/share/applications/grelo.desktop \
         usr/share/mime/packages/grelo.xml usr/share/icons/hicolor/48x48/apps/grelo.png \
         usr/share/icons/hicolor/256x256/apps/grelo.png \
         usr/share/icons/hicolor/48x48/mimetypes/application-x-grelo-timetable.png; do
  [ -s "$ROOT/$f" ] || fail "$f is not installed"
done
# Help looks in ../share/grelo beside the program.
[ -s "$ROOT/usr/bin/../share/grelo/grelo.pdf" ] || fail "the guide is not where Help looks"
head -c 5 "$ROOT/usr/share/grelo/grelo.pdf" | grep -q '%PDF-' || fail "the guide is not a PDF"

# The installed programs on the sample school, with a home of their own and
# no display (neither needs one for this).
HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR"
cp "$SRC/samples/M_school.grl" "$WORK/M_school.grl"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$HOMEDIR" XDG_CONFIG_HOME="$HOMEDIR/.config" "$@"; }
run "$ROOT/usr/bin/grelo" -dumptext "$WORK/M_school.grl" >/dev/null || fail "grelo -dumptext"
grep -q . "$WORK/M_school.grl.txt" || fail "grelo -dumptext wrote no dump"
run "$ROOT/usr/bin/grelocsv" "$WORK/M_school.grl" "$WORK/M_school.csv" || fail "grelocsv FILE.grl LIST.csv"
[ "$(wc -l <"$WORK/M_school.csv")" -gt 1 ] || fail "grelocsv wrote no lessons"
run "$ROOT/usr/bin/grelocsv" "$WORK/M_school.csv" "$WORK/again.grl" || fail "grelocsv LIST.csv NEW.grl"
lessons() { run "$ROOT/usr/bin/grelo" -summary "$1" | sed -n 2p | sed 's/.*bindings, \([0-9]*\) lessons.*/\1/'; }
sample_lessons="$(lessons "$WORK/M_school.grl")"
[ -n "$sample_lessons" ] && [ "$sample_lessons" = "$(lessons "$WORK/again.grl")" ] ||
  fail "the list made by grelocsv does not convert back with the sample's $sample_lessons lessons"

# What the desktop entry runs (grelo FILE), here without a display: the summary and how to open it.
run "$ROOT/usr/bin/grelo" "$WORK/M_school.grl" >"$WORK/alone.out" 2>"$WORK/alone.err" || fail "grelo FILE.grl without a display"
run "$ROOT/usr/bin/grelo" -summary "$WORK/M_school.grl" | cmp -s - "$WORK/alone.out" || fail "grelo FILE.grl printed another summary"
grep -q 'xvfb-run -a grelo' "$WORK/alone.err" || fail "grelo FILE.grl without a display did not say how to open it"

desktop-file-validate "$ROOT/usr/share/applications/grelo.desktop" || fail "desktop-file-validate"
grep -q '^Exec=grelo %f$' "$ROOT/usr/share/applications/grelo.desktop" || fail "Exec does not open files"

# The file type and its program as the desktop finds them, in the root only.
touch "$WORK/skema.grl"
xdg() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$WORK/data-home" XDG_DATA_DIRS="$ROOT/usr/share" XDG_CONFIG_HOME="$WORK/config-home" \
    XDG_CONFIG_DIRS="$WORK/config-dirs" "$@"
}
filetype="$(xdg xdg-mime query filetype "$WORK/skema.grl")"
[ "$filetype" = "$TYPE" ] || fail "xdg-mime query filetype skema.grl gave '$filetype'"
default="$(xdg xdg-mime query default "$TYPE")"
[ "$default" = grelo.desktop ] || fail "xdg-mime query default $TYPE gave '$default'"
for ext in tps:application/x-grelo-print-setup tsl:application/x-grelo-selection; do
  touch "$WORK/x.${ext%%:*}"
  got="$(xdg xdg-mime query filetype "$WORK/x.${ext%%:*}")"
  [ "$got" = "${ext#*:}" ] || fail "xdg-mime query filetype x.${ext%%:*} gave '$got'"
done
# Without the root's databases the type is unknown: the checks above are the package's.
[ "$(env XDG_DATA_HOME="$WORK/none" XDG_DATA_DIRS="$WORK/none" xdg-mime query filetype "$WORK/skema.grl" 2>/dev/null)" != "$TYPE" ] ||
  fail "the type was found without the package"

echo "package_size $(( $(stat -c %s "$DEB") / 1024 )) KiB"
echo "package_installed_size $(dpkg-deb -f "$DEB" Installed-Size) KiB"
echo "package_install_s $(awk "BEGIN { printf \"%.2f\", $end - $start }") s"
echo "package_test ok"
