#!/usr/bin/env bash
# The Windows build in CI: cross-compiles mellork.exe and the unit tests into build-win32/, then runs
# the unit tests and the end-to-end tests with redirected input and output under wine, with no
# display and the same expected bytes as on POSIX, and the console tests on wine's console through a
# pseudo-terminal. Installs nothing; .ci/run brings MinGW-w64, wine, pexpect and pyte.
set -euo pipefail
cd "$(dirname "$0")/.."

# The end-to-end scripts that need no terminal. The POSIX terminal tests expect a terminal's own
# handling (stty, signals, VT220 keys); tests/win32/ drives wine's console through a pseudo-terminal.
redirected_e2e=(test_dialogue test_stops_and_charsets)

export WINEDEBUG=-all WINEPREFIX="$PWD/build-win32/wine" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
jobs=$(nproc)

# A wine server that stays up spares every start of a Windows program seconds of waiting; the
# build needs it already, to list the unit tests.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit >/dev/null 2>&1

# Now and then wine fails to start a program at all: the test ends at once, printing nothing. A
# failed test is run again, up to twice. The unit and redirected tests also run natively with no
# second chance, so a fault of the program's own still fails CI.
run_tests() {
  ctest --test-dir build-win32 -j "$jobs" --output-on-failure --no-tests=error --repeat until-pass:3 "$@"
}

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
run_tests -E '^(e2e|win32)\.'
run_tests -R "^e2e\.($(IFS='|'; echo "${redirected_e2e[*]}"))\$"
run_tests -R '^win32\.'
