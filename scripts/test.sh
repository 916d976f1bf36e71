#!/usr/bin/env bash
# The whole test run: installs what a fresh Debian 12 machine lacks, builds
# the dependencies (cached), builds and tests the native pure-logic libraries
# under ASan/UBSan, then cross-builds everything and runs the Windows tests
# under Wine on a virtual display with a compositor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# Wine reads Unix file names in the locale's character set: a folder named in
# Chinese needs UTF-8. C.UTF-8 keeps a Western system's code page (1252).
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac

bash scripts/install-packages.sh
bash scripts/build-deps.sh >/dev/null

echo "== style (.clang-format)"
bash scripts/check-format.sh

echo "== host (native, sanitizers)"
cmake --preset host >/dev/null
cmake --build --preset host
ctest --preset host

echo "== fuzz (native, libFuzzer, every parser of outside input)"
bash scripts/fuzz.sh --runs="${QV_FUZZ_RUNS:-400000}"

echo "== win32 (mingw-w64, under Wine)"
cmake --preset win32 >/dev/null
cmake --build --preset win32

export QV_WINEPREFIX="${QV_WINEPREFIX:-$root/build/wineprefix}"
export WINEPREFIX="$QV_WINEPREFIX"
# A server left from another display would hand our windows to a dead X.
WINEPREFIX="$QV_WINEPREFIX" wineserver -k >/dev/null 2>&1 </dev/null || true
WINEPREFIX="$root/build/win32/wineprefix-gui" wineserver -k >/dev/null 2>&1 </dev/null || true
WINEPREFIX="$root/build/win32/wineprefix-proxy" wineserver -k >/dev/null 2>&1 </dev/null || true
exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash -c '
  xcompmgr >/dev/null 2>&1 </dev/null &
  comp=$!
  bash cmake/wine-prefix.sh
  # Every prefix is made before the tests start: a prefix made during the run
  # shows the "being updated" window of Wine on the display the window scenarios
  # are typing into.
  for p in gui proxy unattended; do
    WINEPREFIX="$PWD/build/win32/wineprefix-$p" bash cmake/wine-prefix.sh
  done
  rc=0
  ctest --preset win32 "$@" || rc=$?
  kill $comp 2>/dev/null
  # Every prefix the tests made (main, window, proxy, unattended, ...) ends
  # with its persistent server.
  for p in "$WINEPREFIX" "$PWD"/build/win32/wineprefix-*/; do
    [ -d "$p" ] && WINEPREFIX="${p%/}" wineserver -k >/dev/null 2>&1 </dev/null || true
  done
  exit $rc
' bash "$@"
