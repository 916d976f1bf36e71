#!/usr/bin/env bash
# What the signature check costs before the package runs: PackageTrust::Check
# on the signed stand-in setup package and on a signed package of SIZE_MIB
# (the stand-in with zero bytes appended before signing), against
# sha256sum of the same file (the hashing WinVerifyTrust cannot avoid).
#
#   bash bench/trust_bench.sh [BUILD_DIR] [SIZE_MIB]   (defaults: build/win32, 256)
#
# Needs package_trust_bench.exe and the stand-in built in BUILD_DIR, osslsigncode and Wine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$(cd "$here/.." && pwd)"
build="$(cd "${1:-$src/build/win32}" && pwd)"
size_mib="${2:-256}"
work="$build/bench/trust"
mkdir -p "$work"
export QV_WINEPREFIX="${QV_WINEPREFIX:-$build/wineprefix}"
bench="$build/bench/package_trust_bench.exe"
small="$build/tools/setup_package/setup_package.exe"
big="$work/setup_package-${size_mib}MiB.exe"
if [ ! -f "$big" ]; then
  osslsigncode remove-signature -in "$small" -out "$work/bare.exe" >/dev/null
  python3 - "$work/bare.exe" "$size_mib" <<'PY'
import os, sys
path, mib = sys.argv[1], int(sys.argv[2])
with open(path, "ab") as f:
    f.truncate(max(os.path.getsize(path), mib * 1048576))
PY
  bash "$src/tools/signing/sign.sh" "$work/bare.exe" "$big"
  rm -f "$work/bare.exe"
fi
winpath() { echo "Z:${1//\//\\}"; }
for f in "$small" "$big"; do
  mib=$(( $(stat -c %s "$f") / 1048576 ))
  printf '%-40s %5d MiB  ' "$(basename "$f")" "$mib"
  "$src/cmake/wine-run.sh" "$bench" "$(winpath "$f")" 5 2>/dev/null | tr -d '\r'
  t0=$(date +%s%N); sha256sum "$f" >/dev/null; t1=$(date +%s%N)
  printf '%-40s %5d MiB  sha256sum %.1f ms\n' "" "$mib" "$(echo "($t1 - $t0) / 1000000" | bc -l)"
done
