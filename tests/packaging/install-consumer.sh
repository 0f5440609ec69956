#!/usr/bin/env bash
# Installs the given build tree into a fresh temporary prefix, then configures,
# builds and runs the consumer project against the installed package
# (find_package).
#   install-consumer.sh <scindra source dir> <scindra build dir>
set -euo pipefail
source_dir="$1"
binary_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work_dir="$(mktemp -d "${TMPDIR:-/tmp}/scindra-install.XXXXXX")"
trap 'rm -rf "$work_dir"' EXIT
prefix="$work_dir/prefix"
cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
# With the game built, the program is installed too and finds its assets
# beside itself (../share/scindra), from any working folder.
# So does the program of the build tree (assets/ is linked beside it).
if [ -e "$prefix/bin/scindra" ]; then
  mkdir -p "$work_dir/elsewhere"
  for program in "$prefix/bin/scindra" "$binary_dir/app/scindra/scindra"; do
    if ! (cd "$work_dir/elsewhere" && env -u SCINDRA_ASSETS SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \
            "$program" --headless --frames 3 >"$work_dir/scindra.log" 2>&1); then
      echo "$program did not run from another folder:" >&2
      tail -5 "$work_dir/scindra.log" >&2
      exit 1
    fi
  done
  echo "installed scindra: ran with the installed assets"
fi
project_dir="$work_dir/src"
mkdir -p "$project_dir"
cp "$here/consumer/main.cpp" "$project_dir/"
cp "$here/consumer/CMakeLists.installed.txt.in" "$project_dir/CMakeLists.txt"
cmake -S "$project_dir" -B "$work_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
# The installed package stands alone: nothing in the consumer's build names
# Scindra's source or build tree.
for tree in "$source_dir" "$binary_dir"; do
  if grep -q -F "$tree/" "$work_dir/build/build.ninja"; then
    echo "the installed package refers to $tree:" >&2
    grep -F "$tree/" "$work_dir/build/build.ninja" | head -3 >&2
    exit 1
  fi
done
cmake --build "$work_dir/build" -j "${SCINDRA_JOBS:-2}" >/dev/null
"$work_dir/build/consumer"
