#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix.
# Used by ctest as the cross-compiling emulator and by the scripts.
# The prefix is created (32-bit, fonts mapped) on first use.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="${QV_WINEPREFIX:-${WINEPREFIX:-$here/../build/wineprefix}}"
export WINEARCH=win32
# Wine reads Unix file names in the locale's character set: a folder named in
# Chinese needs UTF-8. C.UTF-8 keeps a Western system's code page (1252).
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
"$here/wine-prefix.sh" || exit 125
exec wine "$@"
