#!/usr/bin/env bash
# Builds a plain Release of its own (build-bench/) and plays the whole game headless on
# fs800, fs800_sys and win600 (or the profiles given, e.g. `scripts/bench.sh win600`),
# with no fire and with every fire key held; prints one table row per run, and its progress
# (profile, play k of n, time elapsed) on stderr.
# `scripts/bench.sh --startup [profile...]` measures only the start-up (time and page faults).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "bench: building build-bench/" >&2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSHOOTER_SANITIZE=OFF -DSHOOTER_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target shooter_bench >/dev/null
exec build-bench/tools/bench/shooter_bench "$@"
