#!/usr/bin/env python3
"""Size of each part of an executable, from the GNU linker's map file.

    python3 bench/exe_parts.py QuelvoxSetup.map [--by-object PATTERN]

Sums the input sections that landed in the image (.text, .data, .rdata,
.bss excluded as it takes no file space, .eh_frame, .rsrc, ...) per library
archive, and groups the archives into the parts of the installer.
"""
import collections
import os
import re
import sys

LINE = re.compile(r"^\s*(\.[\w.$]+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
GROUPS = [
    ("C++ runtime (libstdc++, libsupc++)", ("libstdc++", "libsupc++")),
    ("libcurl", ("libcurl",)),
    ("zlib", ("libz.a",)),
    ("7z decoder", ("libqv_lzma",)),
    ("C runtime, gcc, winpthread", ("libmingw", "libmsvcrt", "libgcc", "libwinpthread", "crt", "libmoldname", "libucrt")),
    ("system import stubs", ("libkernel32", "libuser32", "libgdi32", "libadvapi32", "libws2_32", "libcrypt32",
                             "libsecur32", "libbcrypt", "libshell32", "libole32", "liboleaut32", "libshlwapi",
                             "liburlmon", "libmsimg32", "libcomctl32", "libnormaliz", "libiphlpapi", "libwldap32",
                             "libnetapi32", "libuuid", "libversion", "libwininet", "libwintrust", "lib")),
]


def group_of(source):
    base = os.path.basename(source.split("(")[0])
    if source.startswith("app/") or "/libqv_" in source or base.startswith("libqv_"):
        if "libqv_lzma" in base:
            return "7z decoder"
        return "project code (%s)" % (base[len("libqv_"):-2] if base.startswith("libqv_") else "app")
    for name, keys in GROUPS:
        if any(base.startswith(k) or k in base for k in keys):
            return name
    if ".res" in base:
        return "resources (skin archive, icons)"
    return "other: " + base


def parse(path):
    parts = collections.Counter()
    section = None
    in_memory_map = False
    for raw in open(path, errors="replace"):
        if raw.startswith("Linker script and memory map"):
            in_memory_map = True
            continue
        if not in_memory_map:
            continue
        line = raw.rstrip("\n")
        top = re.match(r"^(\.[\w.$]+)\s", line)
        if top:
            section = top.group(1)
        m = LINE.match(line)
        if not m:
            continue
        name, size, source = m.group(1), int(m.group(3), 16), m.group(4).strip()
        if size == 0 or source.startswith("0x") or "load address" in source:
            continue
        if section in (".bss",) or (name or "").startswith(".bss") or "COMMON" in (name or ""):
            continue
        if section and section.startswith(".debug"):
            continue
        yield section, name, size, source


def main():
    path = sys.argv[1]
    pattern = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--by-object" else None
    totals = collections.Counter()
    objects = collections.Counter()
    for section, _, size, source in parse(path):
        totals[group_of(source)] += size
        if pattern and re.search(pattern, source):
            objects[source] += size
    whole = sum(totals.values())
    for name, size in totals.most_common():
        print("%-44s %9d bytes %5.1f %%" % (name, size, 100.0 * size / whole))
    print("%-44s %9d bytes" % ("sum of input sections", whole))
    for name, size in objects.most_common(25):
        print("  %-60s %8d" % (name[-60:], size))


if __name__ == "__main__":
    main()
