#!/usr/bin/env bash
# Makes the test certificates (they are committed). Certificates and keys that
# exist are kept: run it to add missing ones, delete a certificate to issue it
# again; a new key changes the pin (update QV_PUBLISHER_PINS' default with pin.sh).
#   test-root        "Quelvox Test Root", trusted in the test Wine prefixes
#   test-ca          intermediate CA under test-root; found only in a signature that carries its chain
#   test-publisher   code signing, "OrvanSoft Test", issued by test-ca (the pinned publisher)
#   other-publisher  code signing, "Other Publisher Test", issued by test-ca (not pinned)
#   untrusted-root   a root nobody trusts, and untrusted-publisher issued by it: the same subject
#                    and the same key as test-publisher, so only the chain tells them apart
#   expired-publisher  test-publisher's subject and key, valid only during 2020 (for signatures
#                    timestamped while it was valid)
#   test-tsa         a time-stamping authority under test-ca, for osslsigncode's built-in TSA
# RSA 2048, SHA-256, valid from 2020 to 2120 (whatever the clock of the machine that makes them).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
: >"$work/index.txt"
cat >"$work/ca.cnf" <<X
[ca]
default_ca = test
[test]
dir = $work
database = $work/index.txt
new_certs_dir = $work/new
serial = $work/serial
default_md = sha256
policy = anything
preserve = yes
unique_subject = no
copy_extensions = none
[anything]
countryName = optional
organizationName = optional
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ca_ext]
basicConstraints = critical, CA:true, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[leaf]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
X
key() { [ -f "$1.key" ] || openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1.key" 2>/dev/null; }
issue() {  # name subject issuer(or "self") extensions keyfile [start end]
  [ -f "$1.pem" ] && return 0
  openssl rand -hex 8 >"$work/serial"
  openssl req -new -key "$5" -subj "$2" -out "$work/$1.csr" 2>/dev/null
  if [ "$3" = self ]; then
    signer=(-selfsign -keyfile "$5")
  else
    signer=(-cert "$3.pem" -keyfile "$3.key")
  fi
  openssl ca -batch -config "$work/ca.cnf" -extensions "$4" -startdate "${6:-20200101000000Z}" -enddate "${7:-21200101000000Z}" \
    "${signer[@]}" -in "$work/$1.csr" -out "$1.pem" -notext 2>/dev/null
}
for k in test-root test-ca test-publisher other-publisher untrusted-root test-tsa; do key $k; done
issue test-root "/C=CN/O=Quelvox Test/CN=Quelvox Test Root" self root test-root.key
issue test-ca "/C=CN/O=Quelvox Test/CN=Quelvox Test Code Signing CA" test-root ca_ext test-ca.key
issue test-publisher "/C=CN/O=OrvanSoft Test/CN=OrvanSoft Test Code Signing" test-ca leaf test-publisher.key
issue other-publisher "/C=CN/O=Other Publisher Test/CN=Other Publisher Test Code Signing" test-ca leaf other-publisher.key
issue untrusted-root "/C=CN/O=Untrusted Test/CN=Untrusted Test Root" self root untrusted-root.key
issue untrusted-publisher "/C=CN/O=OrvanSoft Test/CN=OrvanSoft Test Code Signing" untrusted-root leaf test-publisher.key
issue expired-publisher "/C=CN/O=OrvanSoft Test/CN=OrvanSoft Test Code Signing" test-ca leaf test-publisher.key \
  20200101000000Z 20210101000000Z
issue test-tsa "/C=CN/O=Quelvox Test/CN=Quelvox Test Time Stamping" test-ca tsa test-tsa.key
echo "test publisher pin: $(bash pin.sh test-publisher.pem)"
