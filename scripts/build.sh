#!/usr/bin/env bash
# Builds into build/ (set BUILD_DIR to use another folder), configuring it the
# first time or when CMake options are given. Ninja configures again by itself
# when a CMakeLists.txt changed, so a build folder that exists is only built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
ninja -C "$build" -j "$(nproc)"
