#!/usr/bin/env bash
# Configures, builds and runs the consumer project against the given source tree.
set -euo pipefail
source_dir="$1"
build_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# The consumer's project file is kept as .in so the test tree does not take it
# for one of its own folders.
project_dir="$build_dir/src"
mkdir -p "$project_dir"
cp "$here/consumer/main.cpp" "$project_dir/"
cp "$here/consumer/CMakeLists.txt.in" "$project_dir/CMakeLists.txt"
cmake -S "$project_dir" -B "$build_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCINDRA_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$build_dir/build" -j "${SCINDRA_JOBS:-2}" >/dev/null
# The consumer's link line names no Scindra library beyond the cutting core, math and log.
libs=$(grep -A3 '^build consumer:' "$build_dir/build/build.ninja" | grep -o 'libscindra_[a-z_]*\.a' | sort -u | tr '\n' ' ')
for lib in $libs; do
  case "$lib" in
    libscindra_cutting_core.a|libscindra_math.a|libscindra_log.a) ;;
    *) echo "the cutting core pulls in $lib" >&2; exit 1 ;;
  esac
done
echo "consumer links: $libs"
"$build_dir/build/consumer"
