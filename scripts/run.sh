#!/usr/bin/env bash
# Builds the project and runs the main program, scindra.
#   scripts/run.sh              the game from the start scene (splash, then stage 1) in a window;
#                               with no display, a short scripted run of stage 1 offscreen into build/shots/
#   scripts/run.sh ARGS...      scindra with these arguments (see scripts/run.sh --help)
# The mesh-cutting tool is build/release/app/scindra-cut/scindra-cut.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh release
program=build/release/app/scindra/scindra

if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

# No display: stage 1 played by its winning input script, as pictures.
mkdir -p build/shots
"$program" --headless --build-index 1 --frames 480 --input assets/Input/Stage1.win.json \
  --trace build/shots/stage1.trace.jsonl --screenshot build/shots --every 30
echo "No display: wrote stage 1's frames to build/shots/ (its trace: build/shots/stage1.trace.jsonl)."
