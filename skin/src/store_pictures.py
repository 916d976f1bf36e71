#!/usr/bin/env python3
"""Stages the skin package's files for packing: the window descriptions as they are,
every picture with its image data stored uncompressed (skin/src/pngrows.py), so the
archive's LZMA, not deflate, compresses the pixels.

    store_pictures.py SKIN_DIR OUT_DIR FILE...     (FILE relative to SKIN_DIR)
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngrows  # noqa: E402


def main():
    src, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Emptied, not removed: the packing commands run inside it.
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    for rel in files:
        dst = os.path.join(out, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        with open(os.path.join(src, rel), "rb") as f:
            data = f.read()
        if rel.lower().endswith(".png"):
            data = pngrows.stored_form(data)
        with open(dst, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
