#!/usr/bin/env bash
# The speed and size bench, one command, outside the test suite:
#
#   bash bench/run.sh [BUILD_DIR]          (default: build/win32, already built)
#
# Compares, over loopback and under Wine, the three download types with
# curl.exe built from the cached curl source against the same static
# libcurl; the two-connection download with aria2c -x2 under a
# per-connection rate limit; Utils::FileMd5 with md5sum; the installer's
# start to its first paint against a bare window; peak memory of the
# pipeline and of the idle window; and the size of each part of
# QuelvoxSetup.exe from its linker map. Options of
# bench/bench.py can follow the build folder (--rounds N, --start-rounds N, --mib N, --parts
# download,md5,size, --port P). Its output is meant for the README.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$(cd "$here/.." && pwd)"
build="$(cd "${1:-$src/build/win32}" && pwd)"
shift || true
for tool in aria2c curl md5sum python3 wine xdotool xvfb-run; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool (bash scripts/install-packages.sh)" >&2; exit 1; }
done
[ -f "$build/bench/DownloadBench.exe" ] || { echo "build $build first (cmake --build --preset win32)" >&2; exit 1; }

# curl.exe from the same configured curl tree that made the cached libcurl.
cache="$(bash "$src/scripts/build-deps.sh")"
mkdir -p "$build/bench"
# Linked fully static like the installer (no winpthread DLL beside it).
rm -f "$cache/build-curl/src/curl.exe"
make -s -C "$cache/build-curl/src" curl.exe LDFLAGS=-all-static >/dev/null
cp "$cache/build-curl/src/curl.exe" "$build/bench/curl.exe"

export QV_WINEPREFIX="${QV_WINEPREFIX:-$build/../wineprefix}"
export WINEPREFIX="$QV_WINEPREFIX"
bash "$src/cmake/wine-prefix.sh"
# The start and memory of the window need a display: a virtual one when none is set.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
    python3 "$here/bench.py" --build "$build" --curl-exe "$build/bench/curl.exe" "$@"
fi
exec python3 "$here/bench.py" --build "$build" --curl-exe "$build/bench/curl.exe" "$@"
