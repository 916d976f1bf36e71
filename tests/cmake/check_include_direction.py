#!/usr/bin/env python3
"""Dependencies point one way: each area includes only itself and the areas
below it, and each library links only libraries of those areas.

    check_include_direction.py SOURCE_DIR

Prints every offending file:line and exits 1 when there is one."""
import os
import re
import sys

# Each area and the areas it may use besides itself.
ALLOWED = {
    "utils": set(),
    "telemetry": {"utils"},
    "ui": {"utils"},
    "download": {"utils", "telemetry"},
    "install": {"utils", "telemetry", "download"},
    "app": {"utils", "telemetry", "ui", "download", "install"},
}
SOURCE_SUFFIXES = (".h", ".cpp", ".c", ".h.in", ".rc")
BUILD_SUFFIXES = ("CMakeLists.txt", ".cmake")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def files_of(root, area, suffixes):
    for folder, _, names in os.walk(os.path.join(root, area)):
        for name in sorted(names):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def area_of_include(root, including_file, target):
    """The area an include names, or None for a header outside the areas
    (system and third-party headers)."""
    near = os.path.normpath(os.path.join(os.path.dirname(including_file), target))
    if os.path.isfile(near):
        rel = os.path.relpath(near, root).replace(os.sep, "/")
    else:
        rel = target
    first = rel.split("/", 1)[0]
    return first if "/" in rel and first in ALLOWED else None


def check_includes(root):
    problems = []
    for area in ALLOWED:
        for path in files_of(root, area, SOURCE_SUFFIXES):
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    used = area_of_include(root, path, m.group(1))
                    if used and used != area and used not in ALLOWED[area]:
                        problems.append("%s:%d: %s/ includes %s/ (%s)" % (
                            os.path.relpath(path, root), number, area, used, m.group(1)))
    return problems


def cmake_calls(text, command):
    """(line number, argument words) of each call of `command`."""
    for m in re.finditer(r"\b%s\s*\(([^)]*)\)" % command, text):
        line = text.count("\n", 0, m.start()) + 1
        words = [w for w in re.split(r"\s+", re.sub(r"#[^\n]*", "", m.group(1))) if w]
        yield line, words


def check_links(root):
    owner = {}  # library target -> area
    texts = []
    for area in ALLOWED:
        for path in files_of(root, area, BUILD_SUFFIXES):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            texts.append((area, path, text))
            for command in ("add_library", "add_executable"):
                for _, words in cmake_calls(text, command):
                    if words:
                        owner[words[0]] = area
    problems = []
    for area, path, text in texts:
        for line, words in cmake_calls(text, "target_link_libraries"):
            target = words[0] if words else ""
            if owner.get(target) != area:
                problems.append("%s:%d: links for %s, a target not made in %s/" % (
                    os.path.relpath(path, root), line, target, area))
                continue
            for lib in words[1:]:
                used = owner.get(lib)
                if used and used != area and used not in ALLOWED[area]:
                    problems.append("%s:%d: %s (%s/) links %s (%s/)" % (
                        os.path.relpath(path, root), line, target, area, lib, used))
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    missing = [a for a in ALLOWED if not os.path.isdir(os.path.join(root, a))]
    if missing:
        print("no such area: %s" % ", ".join(missing))
        return 1
    problems = check_includes(root) + check_links(root)
    for p in problems:
        print(p)
    if problems:
        print("%d include or link against the direction" % len(problems))
        return 1
    print("every include and link points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
