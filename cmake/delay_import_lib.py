#!/usr/bin/env python3
"""Makes a delay-load import library for some functions of a system DLL,
for linking in place of mingw-w64's import library (same name, earlier in the
search path).

    delay_import_lib.py make --nm NM --dlltool DLLTOOL --ar AR --import-lib libX.a --dll X.dll --out DIR F...
    delay_import_lib.py check --objdump OBJDUMP --exe PROGRAM.exe X.dll...

Each listed function gets a delay-load stub (dlltool --output-delaylib): the
program binds it at its first call, through __delayLoadHelper2, and the DLL
is loaded then. The functions come from a list, not from the whole import
library: a call to a function the list lacks fails the link (undefined
__imp_ symbol), so the list is always what the program uses. Data exports
cannot be delay-loaded: listing one is an error. The import library's own
object files (mingw-w64 adds a few helpers and constants to some, e.g.
ws2_32's in6addr functions) are copied over unchanged.

GNU ld drops an import member's stub code when nothing refers to its symbol
by name (calls through __imp_ pointers do not), which for a delay-load stub
leaves its pointer aimed at nothing. DIR/X_stubs.c refers to every stub, and
the program links it.

"check" fails when the program still imports one of the DLLs at start (a
library linked by full path, or the build's link order going wrong).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def members(nm, lib):
    """{member: (defined text symbols, import pointer symbols, has .idata sections)}"""
    out = subprocess.run([nm, "-A", lib], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        # "lib.a:member.o:00000000 T _Name@8" (no address for undefined symbols)
        m = re.match(r"^.*?\.a:([^:]+):\s*([0-9a-fA-F]*)\s+(\S)\s+(\S+)$", line)
        if not m:
            continue
        member, kind, name = m.group(1), m.group(3), m.group(4)
        text, imports, idata = found.setdefault(member, (set(), set(), [False]))
        if kind == "T":
            text.add(name)
        elif kind == "I" and name.startswith("__imp__"):
            imports.add(name)
        if name.startswith(".idata$"):
            idata[0] = True
    return found


def make(a):
    found = members(a.nm, a.import_lib)
    declared, data, own = {}, set(), []  # declared: undecorated name -> name@n
    for member, (text, imports, idata) in found.items():
        if not idata[0]:
            own.append(member)
            continue
        for imp in imports:
            name = imp[len("__imp__"):]
            if "_" + name in text:
                declared[name.split("@")[0]] = name
            else:
                data.add(name.split("@")[0])
    functions = set()
    for f in a.functions:
        if f in data:
            sys.exit("%s: %s is data, which cannot be delay-loaded" % (a.dll, f))
        if f not in declared:
            sys.exit("%s: %s is not in %s" % (a.dll, f, a.import_lib))
        functions.add(declared[f])

    stem = os.path.splitext(os.path.basename(a.import_lib))[0]  # libX
    os.makedirs(a.out, exist_ok=True)
    def_path = os.path.join(a.out, stem[3:] + ".def")
    lib_path = os.path.join(a.out, stem + ".a")
    with open(def_path, "w") as f:
        f.write("LIBRARY %s\nEXPORTS\n" % a.dll)
        for name in sorted(functions):
            f.write("%s\n" % name)
    with tempfile.TemporaryDirectory(dir=a.out) as work:
        tmp = os.path.join(work, stem + ".a")
        # -k: the DLL's export names carry no @n (the stubs' symbols keep it).
        # Run in the work folder with a plain output name: dlltool names its
        # stubs' shared code after it (no build path in the program).
        subprocess.run([a.dlltool, "-k", "-d", os.path.abspath(def_path), "-y", stem + ".a"], check=True, cwd=work)
        if own:
            subprocess.run([a.ar, "x", os.path.abspath(a.import_lib)] + own, check=True, cwd=work)
            subprocess.run([a.ar, "rs", tmp] + [os.path.join(work, m) for m in own], check=True)
        shutil.move(tmp, lib_path)
    with open(os.path.join(a.out, stem[3:] + "_stubs.c"), "w") as f:
        f.write("/* Made by the build: keeps the delay-load stubs of %s. */\n" % a.dll)
        f.write('__asm__(".section .rdata$qv_delay_stubs,\\"dr\\"\\n"\n')
        for name in sorted(functions):
            f.write('        "  .long _%s\\n"\n' % name)
        f.write('        ".text\\n");\n')


def check(a):
    out = subprocess.run([a.objdump, "-p", a.exe], check=True, capture_output=True, text=True).stdout
    # "DLL Name:" lines: the import table the system loads at start (objdump
    # does not list the delay-load tables).
    imported = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
    early = sorted(d for d in a.dlls if d.lower() in imported)
    if early:
        sys.exit("%s imports at start what should load at first use: %s" % (a.exe, " ".join(early)))


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="command", required=True)
    m = sub.add_parser("make")
    m.add_argument("--nm", required=True)
    m.add_argument("--dlltool", required=True)
    m.add_argument("--ar", required=True)
    m.add_argument("--import-lib", required=True)
    m.add_argument("--dll", required=True)
    m.add_argument("--out", required=True, help="folder for lib<name>.a, <name>.def and <name>_stubs.c")
    m.add_argument("functions", nargs="+")
    c = sub.add_parser("check")
    c.add_argument("--objdump", required=True)
    c.add_argument("--exe", required=True)
    c.add_argument("dlls", nargs="+")
    a = p.parse_args()
    make(a) if a.command == "make" else check(a)


if __name__ == "__main__":
    main()
