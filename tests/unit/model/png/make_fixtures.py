#!/usr/bin/env python3
"""Writes the PNG files the decoder's tests read, with zlib alone (another encoder than ours).
Pixel (x, y) is red (5x + 3y) % 256, green xy % 256, blue 4(x ^ y) % 256, alpha (x + 2y) % 256.
Run from this folder: python3 make_fixtures.py"""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def pixel(x, y, channels):
    p = [(5 * x + 3 * y) % 256, (x * y) % 256, (4 * (x ^ y)) % 256, (x + 2 * y) % 256]
    return p[:channels]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(width, height, channels, filter_of_row):
    rows = [bytes(v for x in range(width) for v in pixel(x, y, channels)) for y in range(height)]
    out = bytearray()
    for y, row in enumerate(rows):
        f = filter_of_row(y)
        up = rows[y - 1] if y > 0 else bytes(len(row))
        out.append(f)
        for i, v in enumerate(row):
            a = row[i - channels] if i >= channels else 0
            b = up[i]
            c = up[i - channels] if i >= channels else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            out.append((v - pred) % 256)
    return bytes(out)


def png(width, height, channels=3, filter_of_row=lambda y: 0, depth=8, colour=None,
        interlace=0, idat_parts=1, extra_before=b"", extra_after=b""):
    if colour is None:
        colour = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    data = zlib.compress(filtered(width, height, channels, filter_of_row), 9)
    step = (len(data) + idat_parts - 1) // idat_parts
    idats = b"".join(chunk(b"IDAT", data[i:i + step]) for i in range(0, len(data), step))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra_before + idats + extra_after +
            chunk(b"IEND", b""))


files = {}
for f in range(5):
    files[f"rgb_filter{f}"] = png(48, 48, 3, lambda y, f=f: f)
    files[f"rgba_filter{f}"] = png(48, 48, 4, lambda y, f=f: f)
# Each filter in turn, the data in three chunks, and chunks a reader passes over.
files["rgb_mixed"] = png(48, 48, 3, lambda y: y % 5, idat_parts=3,
                         extra_before=chunk(b"gAMA", struct.pack(">I", 45455)) +
                         chunk(b"PLTE", bytes(range(12))),
                         extra_after=chunk(b"tEXt", b"Software\0make_fixtures.py"))
files["rgba_20x12"] = png(20, 12, 4, lambda y: (y * 3) % 5)
# Refused.
files["bad_interlaced"] = png(48, 48, 3, interlace=1)
files["bad_depth16"] = png(24, 48, 3, depth=16)  # the data is sized for 8 bits: the header refuses
files["bad_grey"] = png(48, 48, 3, colour=0)
files["bad_palette"] = png(48, 48, 3, colour=3, extra_before=chunk(b"PLTE", bytes(768)))
files["bad_unknown_critical"] = png(48, 48, 3, extra_after=chunk(b"CRIT", b"x"))
files["bad_too_wide"] = png(49, 48, 3)
for name, data in files.items():
    with open(name + ".png", "wb") as out:
        out.write(data)
