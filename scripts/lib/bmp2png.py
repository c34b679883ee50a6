#!/usr/bin/env python3
"""Writes a 24-bit bottom-up BMP (as quillon_wizard_tests saves the wizard's
window) as a PNG.   bmp2png.py IN.bmp OUT.png"""
import struct
import sys
import zlib

with open(sys.argv[1], "rb") as f:
    data = f.read()
offset = struct.unpack_from("<I", data, 10)[0]
width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
if bits != 24:
    raise SystemExit("expected a 24-bit bitmap")
stride = (width * 3 + 3) & ~3
rows = []
for y in range(abs(height)):
    source = height - 1 - y if height > 0 else y
    line = data[offset + source * stride:offset + source * stride + width * 3]
    rgb = bytearray(len(line))
    rgb[0::3], rgb[1::3], rgb[2::3] = line[2::3], line[1::3], line[0::3]
    rows.append(b"\0" + bytes(rgb))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, abs(height), 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
