#!/usr/bin/env bash
# Builds the game and starts a deliverable (default shooter_win600).
# SHOOTER_JOBS sets how many compilers run at once (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
deliverable="${1:-shooter_win600}"
case "$deliverable" in
  shooter_fs800|shooter_fs640|shooter_win480|shooter_win600|shooter_fs800_sys|shooter_win600_sys) ;;
  *) echo "unknown deliverable: $deliverable" >&2
     echo "one of: shooter_fs800 shooter_fs640 shooter_win480 shooter_win600 shooter_fs800_sys shooter_win600_sys" >&2
     exit 2 ;;
esac
jobs="${SHOOTER_JOBS:-$(nproc)}"
case "$jobs" in ''|*[!0-9]*|0) echo "SHOOTER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;; esac
scripts/install-deps.sh
# A plain Release build of its own, apart from the tests' sanitizer build.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSHOOTER_SANITIZE=OFF -DSHOOTER_TESTS=OFF
cmake --build build-release -j "$jobs" --target "$deliverable"
exec build-release/bin/"$deliverable"
