#!/usr/bin/env bash
# Prints the pin of a code-signing certificate (PEM or DER) the way
# QV_PUBLISHER_PINS takes it: "<subject organisation>|<SHA-256 of its SubjectPublicKeyInfo>".
#   bash tools/signing/pin.sh publisher.pem
set -euo pipefail
cert="$1"
form=PEM
grep -q -- '-----BEGIN CERTIFICATE-----' "$cert" 2>/dev/null || form=DER
org=$(openssl x509 -inform "$form" -in "$cert" -noout -subject -nameopt sep_multiline,utf8,-esc_msb |
      sed -n 's/^ *O=//p' | head -n1)
spki=$(openssl x509 -inform "$form" -in "$cert" -noout -pubkey | openssl pkey -pubin -outform DER |
       openssl dgst -sha256 -r | cut -d' ' -f1)
echo "$org|$spki"
