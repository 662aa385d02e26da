#!/usr/bin/env python3
"""Writes the project's own model, vase.obj with vase.mtl and vase.png, into this folder: a vase
turned on a lathe from a profile of radii, with a smooth normal at every vertex taken from the
profile's slope, texture coordinates around (u) and up (v), a glazed body that takes the
texture and an unglazed foot. Run it again after changing the profile; the files are committed."""

import math
import os
import struct
import zlib

SEGMENTS = 24
# (height, radius) from the foot to the lip; the first two rings are the unglazed foot.
PROFILE = [(0.0, 0.55), (0.12, 0.6), (0.2, 0.5), (0.45, 0.75), (0.8, 0.95), (1.1, 0.92),
           (1.4, 0.7), (1.65, 0.42), (1.85, 0.36), (2.05, 0.4), (2.2, 0.52), (2.26, 0.56)]
FOOT_RINGS = 2
HEIGHT = PROFILE[-1][0]
HERE = os.path.dirname(os.path.abspath(__file__))


def profile_normal(i):
    """The outward normal of the profile at ring i, in the (radius, height) plane."""
    before = PROFILE[max(i - 1, 0)]
    after = PROFILE[min(i + 1, len(PROFILE) - 1)]
    dy, dr = after[0] - before[0], after[1] - before[1]
    length = math.hypot(dy, dr)
    return dy / length, -dr / length


def write_obj():
    lines = ["# A vase turned on a lathe, made by make-vase.py for Phong Demo.",
             "mtllib vase.mtl", "o vase"]
    for y, r in PROFILE:
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            lines.append("v %.5f %.5f %.5f" % (r * math.sin(a), y, r * math.cos(a)))
    lines.append("v 0 0 0")  # the bottom's centre
    for i in range(len(PROFILE)):
        nr, ny = profile_normal(i)
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            lines.append("vn %.5f %.5f %.5f" % (nr * math.sin(a), ny, nr * math.cos(a)))
    lines.append("vn 0 -1 0")
    for y, _ in PROFILE:
        for s in range(SEGMENTS + 1):
            lines.append("vt %.5f %.5f" % (s / SEGMENTS, y / HEIGHT))
    lines.append("vt 0.5 0")

    def vertex(ring, s):
        return ring * (SEGMENTS + 1) + s + 1

    def quads(first, last):
        for ring in range(first, last):
            for s in range(SEGMENTS):
                a, b = vertex(ring, s), vertex(ring, s + 1)
                c, d = vertex(ring + 1, s + 1), vertex(ring + 1, s)
                lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, b, b, b, c, c, c))
                lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, c, c, c, d, d, d))

    lines.append("usemtl foot")
    quads(0, FOOT_RINGS - 1)
    centre = len(PROFILE) * (SEGMENTS + 1) + 1
    for s in range(SEGMENTS):
        a, b = vertex(0, s), vertex(0, s + 1)
        lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (centre, centre, centre, b, b, centre,
                                                       a, a, centre))
    lines.append("usemtl glaze")
    quads(FOOT_RINGS - 1, len(PROFILE) - 1)
    with open(os.path.join(HERE, "vase.obj"), "w") as out:
        out.write("\n".join(lines) + "\n")


def write_mtl():
    text = """# The vase's materials, made by make-vase.py for Phong Demo.
newmtl glaze
Ka 0.25 0.25 0.25
Kd 0.9 0.9 0.9
Ks 0.8 0.8 0.8
Ke 0 0 0
Ns 60
map_Kd vase.png

newmtl foot
Ka 0.3 0.18 0.1
Kd 0.6 0.36 0.2
Ks 0.1 0.1 0.1
Ke 0 0 0
Ns 8
"""
    with open(os.path.join(HERE, "vase.mtl"), "w") as out:
        out.write(text)


def write_png(width=64, height=32):
    """Bands of glaze in blue and cream, a zigzag round the belly, a dark band at the lip."""
    rows = []
    for row in range(height):
        v = 1.0 - (row + 0.5) / height  # v grows upwards; the file's first row is the top
        line = bytearray([0])
        for column in range(width):
            u = (column + 0.5) / width
            zig = 0.45 + 0.06 * abs(((u * 12) % 2) - 1)
            if v > 0.9:
                colour = (40, 30, 90)
            elif abs(v - zig) < 0.04:
                colour = (200, 60, 40)
            elif int(v * 10) % 2 == 0:
                colour = (60, 110, 200)
            else:
                colour = (235, 220, 180)
            line += bytes(colour)
        rows.append(bytes(line))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                                               0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, "vase.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    write_obj()
    write_mtl()
    write_png()
