#!/usr/bin/env bash
# Builds the project and runs the main program, scindra-cut.
#   scripts/run.sh                  generates a torus in a temporary folder, cuts it, prints the summary
#   scripts/run.sh MESH [options]   cuts a mesh file (see scripts/run.sh --help)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/app/scindra-cut/scindra-cut "$@"
