#!/usr/bin/env bash
# Builds everything (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
# SHOOTER_JOBS sets how many compilers and tests run at once (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="${SHOOTER_JOBS:-$(nproc)}"
case "$jobs" in ''|*[!0-9]*|0) echo "SHOOTER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;; esac
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOOTER_SANITIZE=ON -DSHOOTER_WERROR="$werror"
cmake --build build -j "$jobs"
cd build
ctest --output-on-failure -j "$jobs"
