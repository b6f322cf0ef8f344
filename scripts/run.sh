#!/usr/bin/env bash
# Builds the game and starts a deliverable (default shooter_win600).
set -euo pipefail
cd "$(dirname "$0")/.."
deliverable="${1:-shooter_win600}"
case "$deliverable" in
  shooter_fs800|shooter_fs640|shooter_win480|shooter_win600|shooter_fs800_sys|shooter_win600_sys) ;;
  *) echo "unknown deliverable: $deliverable" >&2
     echo "one of: shooter_fs800 shooter_fs640 shooter_win480 shooter_win600 shooter_fs800_sys shooter_win600_sys" >&2
     exit 2 ;;
esac
scripts/install-deps.sh
# A plain Release build of its own, apart from the tests' sanitizer build.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSHOOTER_SANITIZE=OFF -DSHOOTER_TESTS=OFF
cmake --build build-release -j "$(nproc)" --target "$deliverable"
exec build-release/bin/"$deliverable"
