#!/usr/bin/env bash
# Makes the test certificates once (they are committed; run again only to
# replace them, then update QV_PUBLISHER_PINS' default with pin.sh):
#   test-root        "Quelvox Test Root", trusted in the test Wine prefixes
#   test-ca          intermediate CA under test-root; found only in a signature that carries its chain
#   test-publisher   code signing, "OrvanSoft Test", issued by test-ca (the pinned publisher)
#   other-publisher  code signing, "Other Publisher Test", issued by test-ca (not pinned)
#   untrusted-root   a root nobody trusts, and untrusted-publisher issued by it: the same subject
#                    and the same key as test-publisher, so only the chain tells them apart
# All valid for 100 years, RSA 2048, SHA-256.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
days=36500
ext=$(mktemp)
trap 'rm -f "$ext"' EXIT
cat >"$ext" <<'X'
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ca]
basicConstraints = critical, CA:true, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[leaf]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
X
root() {  # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days $days -keyout "$1.key" -out "$1.pem" \
    -subj "$2" -extensions root -config <(cat /etc/ssl/openssl.cnf "$ext") 2>/dev/null
}
issue() {  # name subject issuer extensions [existing key]
  if [ -n "${5:-}" ]; then
    openssl req -new -key "$5" -sha256 -out "$1.csr" -subj "$2"
  else
    openssl req -new -newkey rsa:2048 -nodes -sha256 -keyout "$1.key" -out "$1.csr" -subj "$2" 2>/dev/null
  fi
  openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -set_serial "0x$(openssl rand -hex 8)" \
    -days $days -sha256 -extfile "$ext" -extensions "$4" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr"
}
root test-root "/C=CN/O=Quelvox Test/CN=Quelvox Test Root"
issue test-ca "/C=CN/O=Quelvox Test/CN=Quelvox Test Code Signing CA" test-root ca
issue test-publisher "/C=CN/O=OrvanSoft Test/CN=OrvanSoft Test Code Signing" test-ca leaf
issue other-publisher "/C=CN/O=Other Publisher Test/CN=Other Publisher Test Code Signing" test-ca leaf
root untrusted-root "/C=CN/O=Untrusted Test/CN=Untrusted Test Root"
issue untrusted-publisher "/C=CN/O=OrvanSoft Test/CN=OrvanSoft Test Code Signing" untrusted-root leaf test-publisher.key
echo "test publisher pin: $(bash pin.sh test-publisher.pem)"
