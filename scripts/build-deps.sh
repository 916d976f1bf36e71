#!/usr/bin/env bash
# Builds the third-party pieces that Debian does not ship for mingw-w64:
#   - libcurl (static, Schannel, only what the installer uses) from Debian's curl source package
#   - the 7z decoder C files of the LZMA SDK from Debian's 7zip source package
# into a cache outside the work tree, so that later runs reuse them.
# Safe to run again: a warm cache returns in well under a second.
set -euo pipefail

CACHE="${QV_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quelvox-deps}"
HOST=i686-w64-mingw32
mkdir -p "$CACHE/src"
# One build at a time: two checkouts building at once would remove each
# other's build tree (a configure then ran in the source cache).
exec 9>"$CACHE/.lock"
flock 9

stamp_lzma="$CACHE/lzma/.done"

# libcurl as small as the installer needs it: HTTP and HTTPS (Schannel),
# proxies with CONNECT, Basic/NTLM/Negotiate authentication through SSPI.
# Everything else the library could do is left out, and so are unwind
# tables (no C++ exception passes through libcurl). The stamp holds the
# options it was built with, so a cache built with other options is rebuilt.
curl_options="--host=$HOST --disable-shared --enable-static --with-schannel --enable-sspi --without-zlib \
 --without-libpsl --without-brotli --without-zstd --without-libidn2 --without-nghttp2 \
 --without-libssh2 --without-librtmp --disable-ldap --disable-ldaps --disable-rtsp \
 --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap \
 --disable-smtp --disable-gopher --disable-mqtt --disable-smb --disable-manual \
 --disable-docs --disable-ntlm-wb --disable-ftp --disable-file --enable-ipv6 \
 --disable-cookies --disable-alt-svc --disable-hsts --disable-doh --disable-mime \
 --disable-netrc --disable-verbose --disable-headers-api --disable-unix-sockets \
 --disable-libcurl-option --disable-progress-meter --disable-get-easy-options \
 --disable-dateparse --disable-dnsshuffle"
# msvcrt's scanf for libcurl's few sscanf calls: mingw's own scanf (with its
# float parsing) would be linked for them alone.
curl_cflags="-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-ident -D__USE_MINGW_ANSI_STDIO=0"
curl_stamp_text="$curl_options CFLAGS=$curl_cflags"
curl_prefix="$CACHE/curl-$HOST"
stamp_curl="$curl_prefix/.done"

# The configured build tree stays too: the bench builds curl.exe in it.
if [ ! -f "$stamp_curl" ] || [ "$(cat "$stamp_curl")" != "$curl_stamp_text" ] ||
   [ ! -f "$CACHE/build-curl/src/Makefile" ]; then
  cd "$CACHE/src"
  if ! ls -d curl-*/ >/dev/null 2>&1; then
    apt-get source -qq --download-only curl >/dev/null 2>&1 || apt-get source --download-only curl
    tarball=$(ls curl_*.orig.tar.* | head -n 1)
    tar xf "$tarball"
  fi
  src=$(ls -d "$CACHE"/src/curl-*/ | head -n 1)
  # Built and installed beside the old one, then swapped in, so a build
  # that links against the cache meanwhile still finds a whole library.
  rm -rf "$CACHE/build-curl" "$curl_prefix.new"
  mkdir -p "$CACHE/build-curl"
  cd "$CACHE/build-curl"
  # shellcheck disable=SC2086
  "$src/configure" $curl_options --prefix="$curl_prefix.new" \
      CC=$HOST-gcc-posix AR=$HOST-ar RANLIB=$HOST-ranlib CFLAGS="$curl_cflags" >/dev/null
  make -j"$(nproc)" -C lib >/dev/null
  make -C lib install >/dev/null
  make -C include install >/dev/null
  printf '%s' "$curl_stamp_text" > "$curl_prefix.new/.done"
  rm -rf "$curl_prefix.old"
  [ -d "$curl_prefix" ] && mv "$curl_prefix" "$curl_prefix.old"
  mv "$curl_prefix.new" "$curl_prefix"
  rm -rf "$curl_prefix.old"
fi

if [ ! -f "$stamp_lzma" ]; then
  cd "$CACHE/src"
  if ! ls -d 7zip-*/ >/dev/null 2>&1 && ! ls -d p7zip*/ >/dev/null 2>&1; then
    apt-get source -qq --download-only 7zip >/dev/null 2>&1 || apt-get source --download-only 7zip
    tarball=$(ls 7zip_*.orig.tar.* | head -n 1)
    mkdir -p 7zip-src
    tar xf "$tarball" -C 7zip-src
  fi
  c_dir=$(find "$CACHE/src/7zip-src" -type f -name 7zDec.c -printf '%h\n' | head -n 1)
  [ -n "$c_dir" ] || { echo "7zDec.c not found in the 7zip sources" >&2; exit 1; }
  rm -rf "$CACHE/lzma"
  mkdir -p "$CACHE/lzma/C"
  # Only the decoder files: archive reading, LZMA/LZMA2 and the filters 7z may use.
  for f in 7z.h 7zTypes.h 7zWindows.h 7zArcIn.c 7zBuf.c 7zBuf.h 7zCrc.c 7zCrc.h 7zCrcOpt.c \
           7zDec.c 7zFile.c 7zFile.h 7zStream.c 7zAlloc.c 7zAlloc.h 7zVersion.h Compiler.h \
           CpuArch.c CpuArch.h Bcj2.c Bcj2.h Bra.c Bra.h Bra86.c BraIA64.c Delta.c Delta.h \
           Lzma2Dec.c Lzma2Dec.h LzmaDec.c LzmaDec.h Ppmd.h Ppmd7.c Ppmd7.h Ppmd7Dec.c \
           Precomp.h RotateDefs.h; do
    [ -f "$c_dir/$f" ] && cp "$c_dir/$f" "$CACHE/lzma/C/"
  done
  touch "$stamp_lzma"
fi
echo "$CACHE"
