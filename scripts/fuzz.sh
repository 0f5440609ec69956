#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them, all at
# once (one process each), for SECONDS each (default 60).
#   scripts/fuzz.sh [SECONDS] [TARGET...]    targets: plane_cut obj_reader ply_reader scene_file input_script
#   scripts/fuzz.sh 3600                     a long run: an hour each
# The corpus grows in build/fuzz/corpus/<target> (seeded from
# tests/fuzz/corpus/<target>) and is kept between runs; a crash, a sanitizer
# report, a leak, a timeout (10 s per input) or an allocation above 2 GiB
# (256 MiB at once) stops that target, leaves the input in
# build/fuzz/artifacts/ and makes the script fail. Without clang++ and
# libFuzzer it says so and succeeds, so that CI on such a machine still passes.
# A summary line per target gives its executions per second and corpus size.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(plane_cut obj_reader ply_reader scene_file input_script); fi
jobs="${SCINDRA_JOBS:-$(nproc)}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: skipped, clang++ is not installed (scripts/setup.sh installs it)"
  exit 0
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "fuzz: skipped, clang++ cannot link libFuzzer here (install libclang-rt-14-dev)"
  exit 0
fi

cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/logs build/fuzz/artifacts
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  dict=()
  if [ -f "tests/fuzz/dict/$t.dict" ]; then dict=(-dict="tests/fuzz/dict/$t.dict"); fi
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=tests/fuzz/ubsan.supp \
    "build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" "${dict[@]}" \
    "build/fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build/fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  log="build/fuzz/logs/$t.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  files="$(find "build/fuzz/corpus/$t" -type f | wc -l)"
  bytes="$(du -sb "build/fuzz/corpus/$t" | cut -f1)"
  printf 'fuzz %-13s %-6s %10s runs %8s exec/s  corpus %5s files %9s bytes\n' \
    "$t" "$status" "${execs:-?}" "${rate:-?}" "$files" "$bytes"
  if [ "$status" = FAILED ]; then
    echo "---- build/fuzz/logs/$t.log (last 60 lines)"
    tail -60 "$log"
  fi
done
exit "$failed"
