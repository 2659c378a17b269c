#!/usr/bin/env bash
# CI: builds the Debian package with CPack, installs it with apt as a user would, runs the installed
# programs in a fresh folder (version, starter memory, a short redirected conversation, manual
# pages), and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DMELLORK_TESTS=OFF -DMELLORK_WERROR=ON >/dev/null
cmake --build build-deb -j "$(nproc)" >/dev/null
rm -f build-deb/mellork_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
package=$(ls "$PWD"/build-deb/mellork_*.deb)
apt-get install -y -qq "$package" >/dev/null
folder=$(mktemp -d)
trap 'apt-get remove -y -qq mellork >/dev/null; rm -rf "$folder"' EXIT
cd "$folder"
/usr/bin/mellork --version
/usr/bin/mellork-memory init
printf 'Guest\r\nHow are you?\r\nbye\r\n' | /usr/bin/mellork >conversation.txt
grep -a 'Mellork> [[:alnum:]]' conversation.txt
/usr/bin/mellork-memory check
test -f /usr/share/man/man1/mellork.1.gz && test -f /usr/share/man/man1/mellork-memory.1.gz
echo "deb: $(basename "$package") installed, ran and removed"
