#!/usr/bin/env bash
# CI: builds MELLORK.COM and runs the end-to-end tests against it in DOSBox, no display; one of them
# compares its answers with the POSIX build's.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target mellork Mellork
MELLORK="$PWD/build/bin/mellork" /usr/bin/python3 tests/dos/run_tests.py build/dos/MELLORK.COM
