#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: a machine that has everything returns at once.
set -euo pipefail

PKGS=(g++-mingw-w64-i686-posix wine wine32 xvfb xauth xdotool imagemagick
      libz-mingw-w64-dev libstb-dev 7zip locales cmake ninja-build
      googletest fonts-wqy-microhei xcompmgr python3 dpkg-dev aria2 curl
      osslsigncode openssl winbind clang libclang-rt-14-dev clang-format)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_src=0
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then need_src=1; fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing+=(wine32)
fi
if [ "$need_src" = 1 ]; then
  cat > /etc/apt/sources.list.d/quelvox-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
if [ "${#missing[@]}" -gt 0 ] || [ "$need_src" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ "${#missing[@]}" -gt 0 ] && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Chinese locale, for the tests that need ANSI code page 936, and the
# English one (code page 1252) for an English user: Wine reads Unix file
# names in the locale's character set, so both must exist as UTF-8 locales
# for a clone whose folder names hold Chinese.
for loc in zh_CN en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc.utf8\$"; then
    sed -i "s/^# *$loc.UTF-8 UTF-8/$loc.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" >> /etc/locale.gen
    locale-gen >/dev/null
  fi
done
