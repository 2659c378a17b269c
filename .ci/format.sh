#!/usr/bin/env bash
# CI: the C++ sources stand as clang-format lays them out in the style of .clang-format, so that no
# change has to carry another's reformatting.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run -Werror
