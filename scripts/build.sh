#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh [release|asan|tsan|debug|clang] [ninja target...]   (default: release, everything)
# clang: a Release build with clang++ (no benchmarks), which keeps the tree
# free of the warnings only clang reports.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-release}"
shift || true
jobs="${SCINDRA_JOBS:-$(nproc)}"
# Warnings are errors in every build, as in CI (SCINDRA_WERROR=OFF to look past them).
werror="${SCINDRA_WERROR:-ON}"

case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  # Sanitizer builds: -O1 with line tables only, which keeps stack traces
  # readable at a fraction of the compile time of full debug information.
  asan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"
                 -DSCINDRA_ASAN=ON -DSCINDRA_BUILD_BENCH=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"
                 -DSCINDRA_TSAN=ON -DSCINDRA_BUILD_BENCH=OFF -DSCINDRA_BUILD_APPS=OFF) ;;
  clang)   args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCINDRA_BUILD_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour (release, debug, asan, tsan, clang)" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja -DSCINDRA_WERROR="$werror" "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "$jobs" ${1:+--target "$@"}
