#!/usr/bin/env bash
# Builds the project and runs the main program, scindra.
#   scripts/run.sh              the game from the start scene (splash, then stage 1) in a window;
#                               with no display, a scripted run that clears stage 1, offscreen into build/shots/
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

# No display: the game from the splash through stage 1, won by the progression script
# (the same one the tests play through every stage), as pictures.
mkdir -p build/shots
"$program" --headless --frames 720 --input assets/Input/Progression.json \
  --trace build/shots/game.trace.jsonl --screenshot build/shots --every 30
echo "No display: wrote the splash, stage 1 and its Clear screen to build/shots/ (trace: build/shots/game.trace.jsonl)."
