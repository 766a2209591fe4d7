#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev ccache xvfb xauth)
# The calendar tests read the calendar files back with an independent library.
PKGS+=(python3-icalendar)
# The print tests turn PDFs into pictures and text; the HTML test opens the pages in a headless browser.
PKGS+=(poppler-utils chromium fonts-liberation2)
# The Debian package and its install test (make package, make package-test).
PKGS+=(dpkg-dev desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
