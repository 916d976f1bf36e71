#!/usr/bin/env python3
"""Prints a registry file (UTF-16, for regedit) that puts a certificate into
the local machine's Root store, the way the system keeps it there:
HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\<SHA-1>,
value "Blob" holding the certificate as a serialized store element.

  root_store_reg.py CERT.pem OUT.reg

For test machines only: the installer itself never adds a certificate.
"""
import base64
import hashlib
import re
import struct
import sys


def main():
    pem = open(sys.argv[1], encoding="ascii").read()
    body = re.search(r"-----BEGIN CERTIFICATE-----(.*?)-----END CERTIFICATE-----", pem, re.S).group(1)
    der = base64.b64decode("".join(body.split()))
    thumb = hashlib.sha1(der).hexdigest().upper()
    # One property: CERT_CERT_PROP_ID (32), format 1, then the encoded certificate.
    blob = struct.pack("<III", 32, 1, len(der)) + der
    hexes = ",".join("%02x" % b for b in blob)
    text = ("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\%s]\r\n"
            "\"Blob\"=hex:%s\r\n" % (thumb, hexes))
    with open(sys.argv[2], "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))
    print(thumb)


if __name__ == "__main__":
    main()
