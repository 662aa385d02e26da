#!/usr/bin/env python3
"""Writes the page's icon, icon.png, into this folder: a sphere lit from the upper left by the
lighting model itself, ambient, diffuse N.L and a specular highlight (R.V to the 40th), on a dark
rounded square. Run it again after changing the colours; the file is committed."""

import math
import os
import struct
import zlib

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))
LIGHT = (-0.5, 0.55, 0.67)  # towards the light, eye space
AMBIENT, DIFFUSE, SPECULAR = (0.10, 0.06, 0.18), (0.62, 0.45, 1.0), (1.0, 1.0, 1.0)
BACKGROUND = (0.125, 0.125, 0.125)


def normalised(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def colour(x, y):
    """The lit colour of the pixel's centre, RGBA bytes."""
    nx, ny = (x + 0.5 - SIZE / 2) / 26, (SIZE / 2 - y - 0.5) / 26
    corner = max(abs(x + 0.5 - SIZE / 2) - 22, 0) ** 2 + max(abs(y + 0.5 - SIZE / 2) - 22, 0) ** 2
    if nx * nx + ny * ny >= 1.0:
        alpha = 0 if corner > 100 else 255
        return bytes(round(255 * c) for c in BACKGROUND) + bytes([alpha])
    n = (nx, ny, math.sqrt(1.0 - nx * nx - ny * ny))
    light = normalised(LIGHT)
    n_dot_l = sum(a * b for a, b in zip(n, light))
    reflected = tuple(2 * n_dot_l * a - b for a, b in zip(n, light))
    r_dot_v = max(reflected[2], 0.0)
    lit = [AMBIENT[i] + DIFFUSE[i] * max(n_dot_l, 0.0) +
           (SPECULAR[i] * r_dot_v ** 40 if n_dot_l > 0 else 0.0) for i in range(3)]
    return bytes(round(255 * min(c, 1.0)) for c in lit) + b"\xff"


def write_png():
    rows = [b"\x00" + b"".join(colour(x, y) for x in range(SIZE)) for y in range(SIZE)]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, "icon.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    write_png()
