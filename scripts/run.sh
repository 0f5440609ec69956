#!/usr/bin/env bash
# Builds the project and runs the main program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/app/scindra-cut/scindra-cut "$@"
