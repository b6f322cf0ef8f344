#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer: one target or all of them, each for SECONDS
# (default 60). Builds with clang into build-fuzz/. The seeds in tests/fuzz/corpus/<target>/ are
# only read; the inputs libFuzzer finds go to build-fuzz/corpus/<target>/, and an input that
# fails to build-fuzz/crashes/<target>/ (replay it with build/bin/fuzz_replay_<target> FILE).
# SHOOTER_JOBS sets how many compilers run at once (default: the number of processors).
# Usage: scripts/fuzz.sh [all|bmp|wave|sound|mci|paths] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
all=(bmp wave sound mci paths)
which="${1:-all}"
seconds="${2:-60}"
case "$which" in
  all) targets=("${all[@]}") ;;
  bmp|wave|sound|mci|paths) targets=("$which") ;;
  *) echo "unknown target: $which (one of: all ${all[*]})" >&2; exit 2 ;;
esac
case "$seconds" in ''|*[!0-9]*|0) echo "SECONDS must be a positive number, not '$seconds'" >&2; exit 2 ;; esac
jobs="${SHOOTER_JOBS:-$(nproc)}"
case "$jobs" in ''|*[!0-9]*|0) echo "SHOOTER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;; esac

scripts/install-deps.sh fuzz
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOOTER_SANITIZE=ON -DSHOOTER_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  # libFuzzer keeps inputs no longer than its longest seed (or 4 KB) unless told otherwise. Pictures
  # may be large: the BMP target takes inputs up to 4 MB and starts from the game's own pictures
  # too (up to 700 KB), so that large pictures and those near the pixel limit are tried.
  options=()
  seeds=("tests/fuzz/corpus/$t")
  if [ "$t" = bmp ]; then options=(-max_len=4194304); seeds+=(build-fuzz/bin/IMAGE); fi
  echo "== fuzz_$t for $seconds s"
  if ! "build-fuzz/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
      -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "${seeds[@]}"; then
    echo "fuzz_$t: failed, see build-fuzz/crashes/$t/" >&2
    status=1
  fi
done
exit "$status"
