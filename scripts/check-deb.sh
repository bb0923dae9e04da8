#!/usr/bin/env bash
# Installs a Torvane .deb into a throw-away Debian 12 root, as a user's
# apt-get would on a clean machine, and checks that the program starts there:
# `torvane --version`, a short start on Qt's offscreen platform, and one on a
# virtual X display that opens a DICOM picture, kept as a screenshot to look
# at. Needs root and the package mirror, and installs debootstrap when it is
# missing; takes some minutes. Not part of the test suite.
#
#   bash scripts/check-deb.sh build/torvane_0.1.0_amd64.deb [ROOT]
#
# ROOT (default /tmp/torvane-deb-root) is made by debootstrap once and reused;
# delete it to start from a clean system again. XVFB_DISPLAY is the first X
# display number to try (default 99).
set -euo pipefail
deb="$(realpath "$1")"
target="${2:-/tmp/torvane-deb-root}"
fixture="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/dicom16-grey-rows-window.dcm"

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
if [ ! -x "$target/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$target"
fi
cp /etc/resolv.conf "$target/etc/resolv.conf"
cp "$deb" "$fixture" "$target/tmp/"
# apt's post-install scripts and the X server want a terminal and /proc.
mkdir -p "$target/dev/pts"
trap 'umount "$target/dev/pts" 2>/dev/null; umount "$target/proc" 2>/dev/null; true' EXIT
mountpoint -q "$target/proc" || mount -t proc proc "$target/proc"
mountpoint -q "$target/dev/pts" || mount -t devpts devpts "$target/dev/pts"

chroot "$target" bash -euo pipefail -c "
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --reinstall /tmp/$(basename "$deb") >/dev/null
  apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps >/dev/null
  torvane --version
  cd /tmp
  # The window stays open until it is ended: still running after the wait is a start.
  QT_QPA_PLATFORM=offscreen timeout 5 torvane || [ \$? -eq 124 ]
  xvfb-run -a -n ${XVFB_DISPLAY:-99} bash -c 'torvane /tmp/$(basename "$fixture") 2>torvane.err & sleep 4
                       xwd -root -silent >torvane.xwd; kill %1'
  if grep -v -e XDG_RUNTIME_DIR torvane.err; then
    echo 'torvane wrote the above on its start' >&2
    exit 1
  fi
"
echo "torvane installs and starts; its window with the DICOM picture: $target/tmp/torvane.xwd"
