#!/usr/bin/env bash
# Builds the Debian packages with Debian's hardening flags (or packages a
# tree test.sh built that way) and checks them:
# tavelmirdon, and python3-lcgperiod when the Python module is built.
# lintian finds no error, and, unless a tavelmirdon package is installed
# already, the packages install with dpkg, both programs work from /, the
# system's python3 imports lcgperiod from /, and removing them leaves
# nothing behind. Needs root (or sudo) for the install.
#   tools/package.sh [BUILD_DIR]     (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh
install_deps build package python

source tools/build-config.sh

build=${1:-build-package}
rm -f "$build"/*.deb
# The package's own build, with Debian's hardening flags. test.sh builds
# and tests its tree this very way, then packages it here: the same
# configuration finds the tree up to date, tests and all, so the package
# holds the objects the tests ran.
testing=OFF
if [ -f "$build/CMakeCache.txt" ]; then
    testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$build/CMakeCache.txt")
fi
package_arguments
configure "$build" "${package_args[@]}" -DBUILD_TESTING="${testing:-OFF}"
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/tavelmirdon_*.deb)
pydeb=$(ls "$build"/python3-lcgperiod_*.deb 2>/dev/null || true)
for package in $deb $pydeb; do
    echo "== $package"
    dpkg-deb --field "$package" Package Version Depends Recommends Maintainer
    dpkg-deb --contents "$package" | awk '{print $6}'
done

echo "== lintian"
# Errors fail the check; warnings are shown (each is answered in the README).
lintian --fail-on error --display-info --allow-root $deb $pydeb

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if dpkg-query -W -f='${Status}' tavelmirdon 2>/dev/null | grep -q "ok installed"; then
    echo "== install check skipped: a tavelmirdon package is installed already"
    exit 0
fi
if [ -n "$sudo" ] && ! sudo -n true 2>/dev/null; then
    echo "== install check skipped: needs root"
    exit 0
fi

echo "== install, use, remove"
files=$(for package in $deb $pydeb; do dpkg-deb --contents "$package"; done |
        awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
$sudo dpkg -i $deb $pydeb >/dev/null
trap '$sudo dpkg -r python3-lcgperiod tavelmirdon >/dev/null 2>&1 || true' EXIT
check() {  # what, command...
    local what=$1; shift
    if ! "$@"; then echo "FAILED: $what"; exit 1; fi
}
out=$(cd / && { yes '' | head -n 20; printf '5\n3\n16\n7\n \033'; } | tavelmirdon)
check "help text found from /" grep -q "(4/4)" <<<"$out"
check "a whole pass from /" grep -q "dushossz:16" <<<"$out"
check "man page" test -n "$(MANWIDTH=80 man -P cat tavelmirdon 2>/dev/null)"
check "Hungarian man page" test -n "$(MANWIDTH=80 LANG=hu_HU.UTF-8 man -L hu -P cat tavelmirdon 2>/dev/null)"
if command -v lcg-period >/dev/null; then
    lcg=$(cd / && lcg-period 5 3 16 7)
    check "lcg-period from /" grep -q "16" <<<"$lcg"
    # 2^127 - 1 needs PARI: the module is found in the installed tree.
    wide=$(cd / && lcg-period --json 2 0 2^127-1 5)
    check "lcg-period's PARI module from /" grep -q '"period":"127"' <<<"$wide"
    check "lcg-period man page" test -n "$(MANWIDTH=80 man -P cat lcg-period 2>/dev/null)"
fi
if [ -n "$pydeb" ]; then
    # The system's python3, from /, with no help from the environment; the
    # factoring above 2^64 and the lattice come from the installed modules.
    py=$(cd / && env -u PYTHONPATH /usr/bin/python3 -c '
import lcgperiod
print(lcgperiod.analyse(2, 0, 2**127 - 1, 5).period, lcgperiod.lattice(65539, 2**31).potency)')
    check "python3 imports lcgperiod from /" test "$py" = "127 31"
    check "lcgperiod byte-compiled on installation" \
        test -n "$(find /usr/lib/python3/dist-packages/lcgperiod -name '*.pyc' -print -quit)"
fi
$sudo dpkg -r ${pydeb:+python3-lcgperiod} tavelmirdon >/dev/null
trap - EXIT
left=""
for f in $files; do [ -e "$f" ] && left+=" $f"; done
check "nothing left after removal:$left" test -z "$left"
echo "PACKAGE CHECK PASSED"
