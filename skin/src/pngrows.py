"""PNG rows in and out, for the skin's pictures (8-bit RGBA or palette, no interlace).

    read_png(path)                 -> (width, height, colour_type, extra_chunks, rows)
    write_png(path, w, h, ct, rows, extra_chunks)
        rows unfiltered; written with filter "none" on every row, so the skin
        archive's LZMA sees the pixels themselves and matches them across pictures
    stored_form(png_bytes)         -> the same picture, image data in stored deflate blocks
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
BYTES_PER_PIXEL = {6: 4, 3: 1}


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    pos = 8
    while pos + 12 <= len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n


def chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif kind == 3:
            for i in range(stride):
                row[i] = (row[i] + (((row[i - bpp] if i >= bpp else 0) + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError("bad filter %d" % kind)
        rows.append(bytes(row))
        prev = row
    return rows


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    idat, extra = b"", []
    for kind, payload in chunks(data):
        if kind == b"IHDR":
            width, height, depth, ct, _, _, interlace = struct.unpack(">IIBBBBB", payload)
            if depth != 8 or ct not in BYTES_PER_PIXEL or interlace:
                raise ValueError("%s: only 8-bit RGBA or palette pictures" % path)
        elif kind == b"IDAT":
            idat += payload
        elif kind in (b"PLTE", b"tRNS"):
            extra.append((kind, payload))
    rows = _unfilter(zlib.decompress(idat), width, height, BYTES_PER_PIXEL[ct])
    return width, height, ct, extra, rows


def write_png(path, width, height, ct, rows, extra=()):
    raw = b"".join(b"\x00" + r for r in rows)
    png = SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, ct, 0, 0, 0))
    for kind, payload in extra:
        png += chunk(kind, payload)
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def stored_form(data):
    """Header, palette and transparency chunks kept; the image data inflated and
    stored again without compression; anything else dropped."""
    out, idat = SIGNATURE, b""
    for kind, payload in chunks(data):
        if kind == b"IDAT":
            idat += payload
        elif kind in (b"IHDR", b"PLTE", b"tRNS"):
            out += chunk(kind, payload)
    return out + chunk(b"IDAT", zlib.compress(zlib.decompress(idat), 0)) + chunk(b"IEND", b"")


def quantize_together(paths, colours=256):
    """Turns same-size RGBA pictures (the frames of an animation) into palette
    pictures sharing one palette of at most `colours` colours with transparency, made
    by pngquant (Debian package pngquant) without dithering. A pixel that stays
    the same from frame to frame keeps its index, so the archive's LZMA finds
    the still parts of each frame in the one before."""
    import os
    import subprocess
    import tempfile
    frames = [read_png(p) for p in paths]
    width, height = frames[0][0], frames[0][1]
    if any(f[0] != width or f[1] != height or f[2] != 6 for f in frames):
        raise ValueError("frames differ in size or are not RGBA")
    with tempfile.TemporaryDirectory() as tmp:
        strip, quantized = os.path.join(tmp, "strip.png"), os.path.join(tmp, "strip-q.png")
        write_png(strip, width, height * len(frames), 6, [r for f in frames for r in f[4]])
        subprocess.run(["pngquant", "--speed", "1", "--nofs", "--strip", "-f", "-o", quantized, str(colours), strip],
                       check=True)
        _, _, ct, extra, rows = read_png(quantized)
    if ct != 3:
        raise ValueError("pngquant gave colour type %d" % ct)
    for i, path in enumerate(paths):
        write_png(path, width, height, 3, rows[i * height:(i + 1) * height], extra)
