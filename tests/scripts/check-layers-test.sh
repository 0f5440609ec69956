#!/usr/bin/env bash
# Runs scripts/check-layers.py on a small tree with one include of each kind it
# must refuse and of each kind it must let through, and compares its report.
set -euo pipefail
script="$1"
tree="$(mktemp -d "${TMPDIR:-/tmp}/scindra-layers.XXXXXX")"
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$(dirname "$tree/$1")"; printf '%b' "$2" >"$tree/$1"; }

put cutting/core/CMakeLists.txt 'scindra_module(scindra_cutting_core\n  SOURCES MeshCut.cpp # Cutter.cpp is not core\n  LINKS scindra_math scindra_log)\n'
put cutting/core/MeshCut.h '#include "cutting/core/CutOptions.h"\n#include "engine/math/Vector3.h"\n'
put cutting/core/CutOptions.h '#include <cstddef>\n#include "engine/core/Engine.h"\n'
put cutting/core/MeshCut.cpp '#include "cutting/core/MeshCut.h"\n#include "engine/log/Debug.h"\n// a GameObject in a comment is fine\nclass GameObject;\nconst char* kName = "GameObject";\n'
put cutting/cutter/Cutter.cpp '#include "engine/core/Engine.h"\n#include "ui/Variables.h"\n'
put cutting/cutter/CutterTarget.h '#include "engine/core/C.h"\n'
put cutting/core/CutterPlane.h '#include "engine/math/V.h"\n#include "cutting/cutter/CutterTarget.h"\n'
put engine/math/CMakeLists.txt 'scindra_module(scindra_math SOURCES V.cpp)\n'
put engine/math/V.h '#include "stage/X.h"\n'
put engine/core/CMakeLists.txt 'scindra_module(scindra_core SOURCES C.cpp LINKS scindra_math)\n'
put engine/core/C.h '#include "engine/math/V.h"\n#include "C2.h"\n'
put engine/core/C2.h 'class GameObject {\n};\n'
put engine/render/CMakeLists.txt 'scindra_module(scindra_render SOURCES R.cpp LINKS scindra_core scindra_reflect)\n'
put engine/render/R.h '#include "engine/math/V.h"\n#include "engine/reflect/F.h"\n#include "engine/physics/P.h"\n#include "engine/scene/S.h"\n'
# A header-only module (no SOURCES) counts like any other.
put engine/reflect/CMakeLists.txt 'scindra_module(scindra_reflect)\n'
put engine/reflect/F.h ''
put engine/scene/CMakeLists.txt 'scindra_module(scindra_scene SOURCES S.cpp LINKS scindra_core)\n'
put engine/physics/CMakeLists.txt 'scindra_module(scindra_physics SOURCES P.cpp)\n'
put services/S.h '#include "engine/render/R.h"\n#include "ui/U.h"\n'
put ui/U.h '#include "services/S.h"\n#include "stage/X.h"\n'
put stage/X.h '#include "ui/U.h"\n#include "slicing/A.h"\n'
put slicing/A.h '#include "ui/Variables.h"\n#include "ui/ScreenState.h"\n#include "ui/U.h"\n#include "stage/X.h"\n#include "app/scindra/ScindraApp.h"\n'
put engine/core/C3.h '#include "examples/cutting/D.h"\n'
put examples/cutting/D.h '#include "engine/core/C.h"\n#include "cutting/core/MeshCut.h"\n#include "stage/X.h"\n'
put meshio/M.h '#include "meshio/M2.h"\n#include "cutting/core/MeshCut.h"\n#include "engine/math/V.h"\n#include "engine/core/C.h"\n#include "app/scindra/ScindraApp.h"\n'
put meshio/M2.h ''
put tests/T.cpp '#include "slicing/A.h"\n#include "app/scindra/ScindraApp.h"\n'

expected='cutting/core/CutOptions.h:2: includes engine/core/Engine.h: the cutting core includes only itself, engine/math and engine/log
cutting/core/CutterPlane.h:2: includes cutting/cutter/CutterTarget.h: the cutting core includes only itself, engine/math and engine/log
cutting/core/MeshCut.cpp:4: names GameObject (engine/core/C2.h): the cutting core names no engine type
cutting/cutter/Cutter.cpp:2: includes ui/Variables.h: engine/ and cutting/ include no game folder, app/, tests/ or bench/
engine/core/C3.h:1: includes examples/cutting/D.h: engine/, cutting/ and the game folders include no examples/
engine/math/V.h:1: includes stage/X.h: engine/ and cutting/ include no game folder, app/, tests/ or bench/
engine/render/R.h:3: includes engine/physics/P.h: engine/render/ includes only the engine modules scindra_render links
engine/render/R.h:4: includes engine/scene/S.h: engine/render/ includes only the engine modules scindra_render links
examples/cutting/D.h:3: includes stage/X.h: examples/ includes no game folder, app/, tests/ or bench/
meshio/M.h:4: includes engine/core/C.h: meshio/ includes only itself, the cutting core, engine/math and engine/log
meshio/M.h:5: includes app/scindra/ScindraApp.h: meshio/ includes only itself, the cutting core, engine/math and engine/log
services/S.h:2: includes ui/U.h: services/ includes no ui/, stage/, slicing/
slicing/A.h:3: includes ui/U.h: slicing/ includes no stage/, ui/
slicing/A.h:4: includes stage/X.h: slicing/ includes no stage/, ui/
slicing/A.h:5: includes app/scindra/ScindraApp.h: game folders include no app/, tests/ or bench/
stage/X.h:2: includes slicing/A.h: stage/ includes no slicing/
ui/U.h:2: includes stage/X.h: ui/ includes no stage/, slicing/'

status=0
actual="$(python3 "$script" "$tree" 2>/dev/null | LC_ALL=C sort)" || status=$?
if [ "$status" -ne 1 ]; then
  echo "check-layers exited with $status, not 1" >&2
  exit 1
fi
if [ "$actual" != "$expected" ]; then
  echo "check-layers reported:" >&2
  echo "$actual" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
# A tree without violations passes.
rm "$tree/slicing/A.h" "$tree/stage/X.h" "$tree/ui/U.h" "$tree/services/S.h" "$tree/engine/math/V.h" \
   "$tree/cutting/cutter/Cutter.cpp" "$tree/cutting/core/CutterPlane.h" "$tree/engine/render/R.h" "$tree/engine/core/C3.h"
put meshio/M.h '#include "meshio/M2.h"\n#include "cutting/core/MeshCut.h"\n#include "engine/math/V.h"\n#include "engine/log/Debug.h"\n'
put examples/cutting/D.h '#include "engine/core/C.h"\n#include "cutting/core/MeshCut.h"\n'
put cutting/core/CutOptions.h '#include <cstddef>\n'
put cutting/core/MeshCut.cpp '#include "cutting/core/MeshCut.h"\n// a GameObject in a comment is fine\nconst char* kName = "GameObject";\n'

python3 "$script" "$tree"
echo "check-layers: refuses what it must"
