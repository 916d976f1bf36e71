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
# A caller that reads our output through a pipe (ctest, a script) gets it
# through files instead: Wine's system processes that the program starts on
# demand (services, the COM service) inherit its handles and live on until
# the prefix's last program ends, and a reader waiting for the pipe's end
# would wait for them. Files and terminals are handed to the program as they are.
if [ -p /dev/stdout ] || [ -p /dev/stderr ]; then
  out="$(mktemp)" err="$(mktemp)"
  trap 'rm -f "$out" "$err"' EXIT
  wine "$@" <&0 >"$out" 2>"$err" &
  pid=$!
  trap 'kill -TERM "$pid" 2>/dev/null; exit 143' TERM INT
  wait "$pid"
  rc=$?
  cat "$out"
  cat "$err" >&2
  exit $rc
fi
exec wine "$@"
