#!/usr/bin/env bash
# CI: the README's two commands on a machine that has only cmake and g++. A fresh copy of the tree
# runs in a mount namespace where GoogleTest and the Python test modules are hidden under empty
# folders; ./chat must build both programs and reach the name prompt, and ./run-tests, run by an
# unprivileged user, must stop before building with the line that installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! unshare -m true 2>/dev/null; then
  echo "bare-machine: skipped, this machine gives no mount namespaces (needs root)" >&2
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/empty" "$scratch/tree"
tar --exclude='./build*' --exclude=./work --exclude=./.git -cf - . | tar -xf - -C "$scratch/tree"

hidden=(/usr/include/gtest /usr/include/gmock /usr/lib/*/cmake/GTest)
for module in pexpect pyte; do
  hidden+=("$(/usr/bin/python3 -c "import os, $module; print(os.path.dirname($module.__file__))")")
done

# shellcheck disable=SC2016  # expanded inside the namespace
unshare -m bash -euo pipefail -c '
  empty=$1 tree=$2
  shift 2
  fail() { echo "bare-machine: $1"; cat "$2"; exit 1; }
  for folder in "$@"; do mount --bind "$empty" "$folder"; done
  cd "$tree"

  printf "Guest\nbye\n" | ./chat >chat.txt 2>&1 || fail "./chat failed:" chat.txt
  grep -q "^Building Mellork" chat.txt && grep -q "Enter your name: Guest" chat.txt ||
    fail "./chat never reached the name prompt:" chat.txt
  test -x build/bin/mellork-memory

  if setpriv --reuid=65534 --regid=65534 --clear-groups ./run-tests >run-tests.txt 2>&1; then
    fail "./run-tests went on without GoogleTest and the Python modules:" run-tests.txt
  fi
  for package in libgtest-dev libgmock-dev python3-pexpect python3-pyte; do
    grep -q "apt-get install .*$package" run-tests.txt || fail "no $package in:" run-tests.txt
  done
  # It stopped before building: the build folder still has no tests and nothing else was made.
  grep -q "^MELLORK_TESTS:BOOL=OFF" build/CMakeCache.txt && test ! -e build-sanitize
  echo "bare-machine: ./chat reached the name prompt; ./run-tests stopped with:"
  grep "apt-get install" run-tests.txt
' bare-machine "$scratch/empty" "$scratch/tree" "${hidden[@]}"
