#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test without a display; then
# runs each fuzz target for 30 seconds, so that a regression on bad input shows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "${BUILD_DIR:-$root/build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
"$root/scripts/fuzz.sh" 30
