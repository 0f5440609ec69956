#!/usr/bin/env bash
# Formats every C++ file of the project with clang-format (.clang-format at the top).
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; list each file that differs and fail if any does
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.h' '*.cpp' '*.inl')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
