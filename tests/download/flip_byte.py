#!/usr/bin/env python3
"""Copies a signed program and changes one byte of its code, leaving the
signature as it was: flip_byte.py SIGNED OUT"""
import struct
import sys

data = bytearray(open(sys.argv[1], "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
header_size = struct.unpack_from("<I", data, pe + 24 + 60)[0]  # SizeOfHeaders
at = header_size + 0x100  # inside the first section
data[at] ^= 0x01
open(sys.argv[2], "wb").write(bytes(data))
