#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Only what is missing is installed, so a second run is quick and quiet.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev rapidjson-dev
  libsqlite3-dev libbullet-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgl-dev libgles-dev
  libegl-mesa0 libgl1-mesa-dri
  libstb-dev
  libglu1-mesa-dev      # GLU's tessellator: the robust cut caps
  fonts-dejavu-core
  nodejs
  python3              # scripts/check-layers.py: the include layers
  clang                # the fuzz targets (tests/fuzz): clang++ -fsanitize=fuzzer
  libclang-rt-14-dev   # libFuzzer and the sanitizer runtimes for clang
  clang-format         # the format check of scripts/test.sh (scripts/format.sh)
  xvfb                 # an X server without a screen: the window test runs the game in a real window
  x11-apps             # xwd: the window test captures the window's pixels
  xdotool              # the window test clicks a UI button in the window
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
