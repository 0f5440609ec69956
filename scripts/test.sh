#!/usr/bin/env bash
# Checks the include layers (scripts/check-layers.py) and the formatting
# (scripts/format.sh --check), then builds and runs
# every test: the whole suite in Release, in Release built by clang, again under
# AddressSanitizer + UndefinedBehaviorSanitizer, everything that starts
# threads under ThreadSanitizer, and the fuzz targets for a minute each.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="${SCINDRA_JOBS:-$(nproc)}"
export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

echo "== Include layers"
python3 scripts/check-layers.py

echo "== Format (clang-format; scripts/format.sh rewrites what differs)"
bash scripts/format.sh --check

echo "== Release"
bash scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs"

# The same tree built by clang with warnings as errors (it reports what GCC
# does not), and the release tests once more on that build.
echo "== clang"
bash scripts/build.sh clang
ctest --test-dir build/clang --output-on-failure -j "$jobs"

# The fuzz targets (tests/fuzz) build with clang and run for 60 s each, all at
# once, in the background while the sanitizer builds run; their result is
# waited for at the end. Without clang they are skipped with a message.
echo "== Fuzz targets: started in the background (build/fuzz-ci.log)"
mkdir -p build
bash scripts/fuzz.sh "${SCINDRA_FUZZ_SECONDS:-60}" >build/fuzz-ci.log 2>&1 &
fuzz_pid=$!
# A failing stage below ends the script; the fuzzers end within their time.
trap 'kill "$fuzz_pid" 2>/dev/null || true' EXIT

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer"
bash scripts/build.sh tsan scindra_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads

echo "== Fuzz targets"
if wait "$fuzz_pid"; then
  grep -E '^fuzz' build/fuzz-ci.log || true
else
  cat build/fuzz-ci.log
  exit 1
fi
