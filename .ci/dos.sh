#!/usr/bin/env bash
# CI: builds MELLORK.COM and runs the redirected end-to-end tests against it in DOSBox, no display.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target Mellork
/usr/bin/python3 tests/dos/run_tests.py build/dos/MELLORK.COM
