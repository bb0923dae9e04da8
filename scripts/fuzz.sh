#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (set FUZZ_BUILD_DIR to use
# another folder) and runs each for the given seconds (default 30), seeded from
# tests/fixtures. Further arguments go to CMake. A crash, a hang of more than
# 10 seconds, a sanitizer report or memory out of proportion to the input fails
# the run; the input that did it is kept in the build folder's fuzz-artifacts/.
# Inputs grow up to 1 MB. The readers allow a 1 MB file some tens of millions
# of pixels (a few hundred megabytes); a single allocation beyond 1 GB or a
# process beyond 2 GB is a finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
# Absolute: the targets work in a folder of their own, so relative paths to the
# corpus or to an input to reproduce would not be found.
build="$(realpath -m "${FUZZ_BUILD_DIR:-$root/build-fuzz}")"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVANE_FUZZ=ON "$@" >/dev/null

declare -A seeds=(
  [bmp]="bmp*" [jpeg]="jpeg*" [gif_ico]="gif* ico*" [png_tiff_webp]="png* tiff* webp*" [wmf]="wmf*" [emf]="emf*" [dicom]="dicom*" [raw]="dng*" [settings]="settings*"
  [annotations]="annotations*" [csv]="csv*")
targets=(bmp jpeg gif_ico png_tiff_webp wmf emf dicom raw settings annotations csv)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/fuzz-artifacts"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  (cd "$root/tests/fixtures" && cp ${seeds[$target]} "$corpus/")
  echo "fuzz_$target: $seconds s"
  "$build/tests/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -max_len=1048576 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
    2>"$build/fuzz-artifacts/$target.log" || {
    tail -n 60 "$build/fuzz-artifacts/$target.log"
    exit 1
  }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-artifacts/$target.log"
done
