#!/usr/bin/env bash
# Builds and runs every test: the whole suite in Release, again under
# AddressSanitizer + UndefinedBehaviorSanitizer, and everything that starts
# threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="${SCINDRA_JOBS:-$(nproc)}"
export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

echo "== Release"
bash scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer"
bash scripts/build.sh tsan scindra_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads
