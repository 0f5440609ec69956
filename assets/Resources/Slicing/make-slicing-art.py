#!/usr/bin/env python3
"""Draws the art of the swipe and the blade demo into this folder.

Trail/0.png ... Trail/7.png   the swipe trail's frames: a bright slash whose
                              head runs from u = 1 to u = 0 and whose tail
                              follows and fades (on the trail's quad, 7 units
                              along x in XZ, u runs from the swipe's end to
                              its start)
Textures/Backdrop.png         a soft vertical gradient with faint stripes

Only the standard library (zlib, struct). Run it again after changing it;
the output is the same every time.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first, values 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp(x, lo=0.0, hi=1.0):
    return max(lo, min(hi, x))


def trail_frame(index, count=8, width=256, height=32):
    # The head sweeps across in the first five frames; the tail catches up
    # in the last ones, thinning and fading as it goes.
    progress = (index + 1) / count
    head = 1.0 - clamp(progress * 1.6)
    tail = 1.0 - clamp((progress - 0.35) * 1.6)
    fade = 1.0 - clamp((progress - 0.6) / 0.4) * 0.85
    rows = []
    for y in range(height):
        v = (y + 0.5) / height * 2.0 - 1.0  # -1 ... 1 across the trail
        row = []
        for x in range(width):
            u = (x + 0.5) / width
            if u < head or u > tail or tail <= head:
                row.append((255, 255, 255, 0))
                continue
            s = (u - head) / (tail - head)  # 0 at the head, 1 at the tail
            thickness = 0.15 + 0.85 * math.sin(math.pi * clamp(s * 0.85 + 0.1))
            edge = clamp(1.0 - abs(v) / max(thickness, 1e-3))
            core = edge ** 0.6
            alpha = clamp(core * fade * (1.0 - 0.6 * s))
            glow = edge ** 3
            r = int(170 + 85 * glow)
            g = int(225 + 30 * glow)
            b = 255
            row.append((r, g, b, int(alpha * 255)))
        rows.append(row)
    return width, height, rows


def backdrop(width=64, height=256):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        stripe = 0.02 * math.sin(t * math.pi * 18)
        r = clamp(0.52 + 0.30 * t + stripe)
        g = clamp(0.70 + 0.18 * t + stripe)
        b = clamp(0.88 + 0.08 * t + stripe)
        rows.append([(int(r * 255), int(g * 255), int(b * 255), 255)] * width)
    return width, height, rows


def main():
    for i in range(8):
        w, h, rows = trail_frame(i)
        write_png(os.path.join(HERE, "Trail", "%d.png" % i), w, h, rows)
    w, h, rows = backdrop()
    write_png(os.path.join(HERE, "Textures", "Backdrop.png"), w, h, rows)


if __name__ == "__main__":
    main()
