#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan and runs the music and sound tests under it:
# the mixer's thread, the device's thread and the soundfont loader against the main thread.
# Any report fails the run. SHOOTER_JOBS sets how many compilers and tests run at once (default:
# the number of processors). Extra arguments go to ctest (e.g. --repeat until-fail:3).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="${SHOOTER_JOBS:-$(nproc)}"
case "$jobs" in ''|*[!0-9]*|0) echo "SHOOTER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;; esac
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOOTER_SANITIZE=OFF -DSHOOTER_TSAN=ON
cmake --build build-tsan -j "$jobs" --target test_platform test_engine test_stages test_data
cd build-tsan
# The synthesiser library's OpenMP pool synchronises in ways ThreadSanitizer cannot see: one thread.
export OMP_NUM_THREADS=1
# Every report is shown, and a test with any report fails.
export TSAN_OPTIONS="exitcode=66 history_size=4 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --output-on-failure -j "$jobs" \
  -R '^(Pieces/HostileMusic|HandWritten|Midi|Mixer|MixerDevice|Sequencer|WaveParse|Music|DiskAudio|Sound|SoundNoDevice|Stage1Music|MixLevel|AudioThreads|MusicStop)[A-Za-z]*\.' "$@"
