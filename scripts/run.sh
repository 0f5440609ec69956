#!/usr/bin/env bash
# Builds the project and runs the main program, scindra.
#   scripts/run.sh              the viewer scene in a window (press C to cut the rope);
#                               with no display, renders it offscreen into build/shots/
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

scene=assets/Scenes/Viewer.scene.json
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" --scene "$scene"
fi

# No display: two seconds of the viewer, the rope cut after one, as pictures.
mkdir -p build/shots
script=build/shots/cut-on-c.json
echo '{"events": [{"frame": 60, "type": "keyDown", "key": "C"}, {"frame": 61, "type": "keyUp", "key": "C"}]}' > "$script"
"$program" --headless --scene "$scene" --frames 120 --input "$script" --screenshot build/shots --every 30
echo "No display: wrote the viewer's frames to build/shots/ (frame_000091.png shows the rope cut)."
