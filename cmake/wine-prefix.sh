#!/usr/bin/env bash
# Creates the project's Wine prefix once and keeps its server running, with
# all output detached so that callers (ctest among them) never wait on it.
set -u
: "${WINEPREFIX:?}"
# Wine reads Unix file names in the locale's character set: a folder named in
# Chinese needs UTF-8. C.UTF-8 keeps a Western system's code page (1252).
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
export WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"
lock="$WINEPREFIX.lock"
exec 9>"$lock"
flock 9
if [ ! -f "$WINEPREFIX/.quelvox-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null 9>&-
  wineserver -w >/dev/null 2>&1 </dev/null 9>&-
  # Chinese UI font: map the names the skins use to the installed WenQuanYi font.
  cat > "$WINEPREFIX/fonts.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"微软雅黑"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
REG
  sed -i '1s/.*/Windows Registry Editor Version 5.00/' "$WINEPREFIX/fonts.reg"
  iconv -f UTF-8 -t UTF-16LE "$WINEPREFIX/fonts.reg" | { printf '\xff\xfe'; cat; } > "$WINEPREFIX/fonts16.reg"
  wine regedit /S "$(winepath -w "$WINEPREFIX/fonts16.reg" 2>/dev/null 9>&-)" >/dev/null 2>&1 </dev/null 9>&-
  wineserver -w >/dev/null 2>&1 </dev/null 9>&-
  touch "$WINEPREFIX/.quelvox-ready"
fi
# Test machines trust the test root of tools/signing, so the stand-ins the
# build signs pass the installer's signature check. (The installer itself
# never adds a certificate; a user's machine trusts real roots only.)
root_pem="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tools/signing/test-root.pem"
if [ -f "$root_pem" ]; then
  stamp="$WINEPREFIX/.quelvox-test-root-$(sha1sum "$root_pem" | cut -c1-12)"
  if [ ! -f "$stamp" ]; then
    python3 "$(dirname "$root_pem")/root_store_reg.py" "$root_pem" "$WINEPREFIX/test-root.reg" >/dev/null &&
      wine regedit /S "$(winepath -w "$WINEPREFIX/test-root.reg" 2>/dev/null 9>&-)" >/dev/null 2>&1 </dev/null 9>&- &&
      touch "$stamp"
  fi
fi
# Internet settings as a fresh Windows has them, minus automatic detection:
# no proxy, no proxy script, and no search for one on the network. Both
# forms are written, as Windows writes them: the binary value WinHTTP reads
# and the values the URL service reads. Tests that need a proxy set their own.
if [ ! -f "$WINEPREFIX/.quelvox-direct" ]; then
  zeros=$(printf '00,%.0s' $(seq 1 44))
  cat > "$WINEPREFIX/direct.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Internet Settings]
"ProxyEnable"=dword:00000000
"AutoConfigURL"=-
"ProxyServer"=-
"ProxyOverride"=-

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections]
"DefaultConnectionSettings"=hex:46,00,00,00,00,00,00,00,01,00,00,00,${zeros%,}
REG
  # (regedit returns when its import is done; no waiting for the server,
  # which on a prefix already in use is the persistent one and never ends.)
  wine regedit /S "$(winepath -w "$WINEPREFIX/direct.reg" 2>/dev/null 9>&-)" >/dev/null 2>&1 </dev/null 9>&- &&
    touch "$WINEPREFIX/.quelvox-direct"
fi
# A persistent server and the helper services, so that each program starts fast.
dir="/tmp/.wine-$(id -u)/server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))"
if [ ! -S "$dir/socket" ]; then
  (setsid wineserver -p >/dev/null 2>&1 </dev/null 9>&- &)
  wine cmd /c exit >/dev/null 2>&1 </dev/null 9>&-
fi
