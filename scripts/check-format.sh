#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not in the style of the root
# .clang-format; prints what clang-format would change. Mend with
#   git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files -z -- '*.cpp' '*.h' '*.c' ':!:tests/fuzz/corpus/**' | xargs -0 clang-format --dry-run -Werror
echo "style: every C and C++ file follows .clang-format"
