#!/usr/bin/env bash
# Starts the main program on the bundled sample school.
set -euo pipefail
BUILD="${1:-build}"
exec "$BUILD/apps/grelo/grelo"
