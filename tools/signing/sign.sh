#!/usr/bin/env bash
# Signs a Windows program (Authenticode, SHA-256) with one of the test
# identities kept beside this script, or with your own certificate.
#
#   sign.sh [--as test|other|untrusted|expired] [--no-chain] [--timestamp UNIX-TIME] IN [OUT]
#   sign.sh --cert CHAIN.pem --key KEY.pem IN [OUT]
#
#   --as test        the pinned test publisher (default), chain test-ca
#   --as other       another publisher under the same trusted root
#   --as untrusted   the test publisher's name and key under a root nobody trusts
#   --as expired     the test publisher's name and key, certificate valid during 2020 only
#   --no-chain       put only the signer's certificate into the signature
#   --timestamp T    sign as of time T and countersign with the test time-stamping authority
#                    (osslsigncode's built-in TSA, no network)
#   --cert/--key     any certificate chain (signer first) and its key
# OUT defaults to IN (signed in place). An existing signature is replaced.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
as=test chain=1 cert="" key="" stamp=""
while [ $# -gt 0 ]; do
  case "$1" in
    --as) as="$2"; shift 2 ;;
    --no-chain) chain=0; shift ;;
    --timestamp) stamp="$2"; shift 2 ;;
    --cert) cert="$2"; shift 2 ;;
    --key) key="$2"; shift 2 ;;
    -*) echo "sign.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n '2,15p' "${BASH_SOURCE[0]}" >&2; exit 2; }
in="$1" out="${2:-$1}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "$cert" ]; then
  case "$as" in
    test) leaf=test-publisher key="$here/test-publisher.key" issuers=(test-ca) ;;
    other) leaf=other-publisher key="$here/other-publisher.key" issuers=(test-ca) ;;
    untrusted) leaf=untrusted-publisher key="$here/test-publisher.key" issuers=(untrusted-root) ;;
    expired) leaf=expired-publisher key="$here/test-publisher.key" issuers=(test-ca) ;;
    *) echo "sign.sh: unknown identity $as" >&2; exit 2 ;;
  esac
  cat "$here/$leaf.pem" >"$tmp/chain.pem"
  if [ $chain = 1 ]; then
    for i in "${issuers[@]}"; do cat "$here/$i.pem" >>"$tmp/chain.pem"; done
  fi
else
  [ -n "$key" ] || { echo "sign.sh: --cert needs --key" >&2; exit 2; }
  if [ $chain = 1 ]; then cp "$cert" "$tmp/chain.pem"; else openssl x509 -in "$cert" -out "$tmp/chain.pem"; fi
fi
# Signing over an existing signature would nest it: start from the bare file.
src="$in"
if osslsigncode remove-signature -in "$in" -out "$tmp/bare" >/dev/null 2>&1; then src="$tmp/bare"; fi
extra=()
if [ -n "$stamp" ]; then
  cat "$here/test-tsa.pem" "$here/test-ca.pem" >"$tmp/tsa.pem"
  extra=(-time "$stamp" -TSA-certs "$tmp/tsa.pem" -TSA-key "$here/test-tsa.key" -TSA-time "$stamp")
fi
osslsigncode sign -certs "$tmp/chain.pem" -key "$key" -h sha256 -n "Sonavex" "${extra[@]}" \
  -in "$src" -out "$tmp/signed" >/dev/null
mv -f "$tmp/signed" "$out"
