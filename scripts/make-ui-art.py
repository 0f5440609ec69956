#!/usr/bin/env python3
"""Draws the game's UI pictures into assets/Resources/UI/ (PNG, RGBA).

Everything is drawn from shapes given by signed distance functions (rounded
rectangles, circles, capsules, arcs, polygons), anti-aliased by the distance
itself, and composited back to front. Standard library only, so that the
pictures can be made again on any machine:

    python3 scripts/make-ui-art.py [OUTPUT_DIR]

The splash title "Scindra" is drawn with strokes (capsules and arcs), not a
font, so that the picture needs nothing but this file.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- images


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, color, cover):
        """Source-over of `color` (r, g, b, a in 0..255) at coverage 0..1."""
        if cover <= 0.0:
            return
        p = self.px[y * self.w + x]
        sa = color[3] / 255.0 * min(cover, 1.0)
        da = p[3] / 255.0
        oa = sa + da * (1.0 - sa)
        if oa <= 0.0:
            return
        for k in range(3):
            p[k] = (color[k] * sa + p[k] * da * (1.0 - sa)) / oa
        p[3] = oa * 255.0

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            row = self.px[y * self.w:(y + 1) * self.w]
            for p in row:
                raw.extend(max(0, min(255, int(round(v)))) for v in p)
        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# Shapes: sdf(x, y) -> signed distance in pixels (negative inside), with a
# bounding box (x0, y0, x1, y1) so that only nearby pixels are visited.
# Image coordinates: x right, y down, pixel centres at +0.5.


def rounded_rect(cx, cy, w, h, r):
    hw, hh = w / 2.0, h / 2.0
    def sdf(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return sdf, (cx - hw - 2, cy - hh - 2, cx + hw + 2, cy + hh + 2)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2)


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9
    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return sdf, (min(ax, bx) - r - 2, min(ay, by) - r - 2, max(ax, bx) + r + 2, max(ay, by) + r + 2)


def arc(cx, cy, radius, a0, a1, r):
    """A stroke of half-width r along a circle, from angle a0 to a1 (degrees,
    counter-clockwise as seen with y up)."""
    a0, a1 = math.radians(a0), math.radians(a1)
    span = a1 - a0
    ends = [(cx + radius * math.cos(a), cy - radius * math.sin(a)) for a in (a0, a1)]
    def sdf(x, y):
        a = math.atan2(-(y - cy), x - cx)
        rel = (a - a0) % (2 * math.pi)
        if rel <= span:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r
    e = radius + r + 2
    return sdf, (cx - e, cy - e, cx + e, cy + e)


def polygon(points):
    n = len(points)
    def sdf(x, y):
        d = float("inf")
        inside = False
        for k in range(n):
            ax, ay = points[k]
            bx, by = points[(k + 1) % n]
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            d = min(d, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return sdf, (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2)


def union(*shapes):
    fs = [s[0] for s in shapes]
    boxes = [s[1] for s in shapes]
    return (lambda x, y: min(f(x, y) for f in fs),
            (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)))


def fill(img, shape, color, grow=0.0, shade=None):
    """Fills the shape (grown by `grow` pixels). `shade(x, y)` may give a
    colour per pixel instead of `color`."""
    sdf, (x0, y0, x1, y1) = shape
    x0, y0 = max(0, int(x0 - grow)), max(0, int(y0 - grow))
    x1, y1 = min(img.w, int(x1 + grow) + 1), min(img.h, int(y1 + grow) + 1)
    for y in range(y0, y1):
        for x in range(x0, x1):
            d = sdf(x + 0.5, y + 0.5) - grow
            cover = 0.5 - d
            if cover > 0.0:
                img.blend(x, y, shade(x, y) if shade else color, cover)


def vertical(top, bottom, y0, y1):
    def shade(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(1.0, y1 - y0)))
        return tuple(top[k] + (bottom[k] - top[k]) * t for k in range(4))
    return shade


def lighter(c, f):
    return tuple(min(255, c[k] + (255 - c[k]) * f) for k in range(3)) + (c[3],)


def darker(c, f):
    return tuple(c[k] * (1.0 - f) for k in range(3)) + (c[3],)


WHITE = (255, 255, 255, 255)
SHADOW = (20, 30, 60, 90)

# ---------------------------------------------------------------- pieces


def glossy_button(w, h, base, radius=None):
    """A rounded button with a darker lip below, a top-lit face and a shine."""
    img = Canvas(w, h)
    r = radius if radius is not None else h * 0.42
    lip = h * 0.09
    face_h = h - lip - 6
    fill(img, rounded_rect(w / 2, h / 2 + 3, w - 6, h - 6, r), SHADOW, grow=2)
    fill(img, rounded_rect(w / 2, 3 + lip + face_h / 2, w - 8, face_h, r), darker(base, 0.32))
    fill(img, rounded_rect(w / 2, 3 + face_h / 2, w - 8, face_h, r), None,
         shade=vertical(lighter(base, 0.28), base, 3, 3 + face_h))
    shine_h = face_h * 0.36
    fill(img, rounded_rect(w / 2, 3 + face_h * 0.08 + shine_h / 2, w - 8 - r * 0.9, shine_h, shine_h / 2),
         (255, 255, 255, 70))
    return img, (w / 2, 3 + face_h / 2, face_h)


def round_button(size, base):
    return glossy_button(size, size, base, radius=size * 0.5 - 4)


def icon_retry(img, cx, cy, s, color):
    rad = s * 0.28
    fill(img, arc(cx, cy, rad, 120, 390, s * 0.075), color)
    # The arrow head continues the turn at the arc's end (30 degrees), into the gap.
    a = math.radians(30)
    ex, ey = cx + rad * math.cos(a), cy - rad * math.sin(a)
    tx, ty = -math.sin(a), -math.cos(a)      # counter-clockwise tangent, image coordinates
    nx, ny = math.cos(a), -math.sin(a)       # outward
    fill(img, polygon([(ex + tx * s * 0.20, ey + ty * s * 0.20), (ex + nx * s * 0.17, ey + ny * s * 0.17),
                       (ex - nx * s * 0.17, ey - ny * s * 0.17)]), color, grow=s * 0.015)


def icon_speaker(img, cx, cy, s, color, on):
    x = cx - s * 0.18
    fill(img, polygon([(x - s * 0.16, cy - s * 0.10), (x - s * 0.02, cy - s * 0.10), (x + s * 0.16, cy - s * 0.26),
                       (x + s * 0.16, cy + s * 0.26), (x - s * 0.02, cy + s * 0.10), (x - s * 0.16, cy + s * 0.10)]),
         color, grow=s * 0.025)
    if on:
        fill(img, arc(x + s * 0.16, cy, s * 0.16, -45, 45, s * 0.045), color)
        fill(img, arc(x + s * 0.16, cy, s * 0.30, -45, 45, s * 0.045), color)
    else:
        ox = cx + s * 0.20
        fill(img, capsule(ox - s * 0.11, cy - s * 0.11, ox + s * 0.11, cy + s * 0.11, s * 0.045), color)
        fill(img, capsule(ox - s * 0.11, cy + s * 0.11, ox + s * 0.11, cy - s * 0.11, s * 0.045), color)


def icon_vibration(img, cx, cy, s, color, on, base):
    fill(img, rounded_rect(cx, cy, s * 0.30, s * 0.50, s * 0.06), color)
    fill(img, rounded_rect(cx, cy, s * 0.18, s * 0.34, s * 0.02), darker(base, 0.05))
    for side in (-1, 1):
        for k, off in enumerate((0.25, 0.36)):
            x = cx + side * s * off
            fill(img, capsule(x, cy - s * (0.14 - 0.04 * k), x, cy + s * (0.14 - 0.04 * k), s * 0.035), color)
    if not on:
        fill(img, capsule(cx - s * 0.34, cy - s * 0.30, cx + s * 0.34, cy + s * 0.30, s * 0.07), darker(base, 0.35))
        fill(img, capsule(cx - s * 0.34, cy - s * 0.30, cx + s * 0.34, cy + s * 0.30, s * 0.045), color)


def star(cx, cy, r_out, r_in, rotation=-90):
    pts = []
    for k in range(10):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rotation + k * 36)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# The title's strokes, in a unit box per letter (x right, y up, baseline 0,
# x-height 0.6, ascender 1.0): (advance, [("seg", x0, y0, x1, y1) | ("arc",
# cx, cy, radius, a0, a1) | ("dot", cx, cy, r)]).
GLYPHS = {
    "S": (0.78, [("arc", 0.39, 0.745, 0.245, -20, 270), ("arc", 0.39, 0.255, 0.245, -180 + 20 - 20, 90)]),
    "c": (0.70, [("arc", 0.36, 0.30, 0.30, 45, 315)]),
    "i": (0.34, [("seg", 0.17, 0.0, 0.17, 0.58), ("dot", 0.17, 0.86, 0.095)]),
    "n": (0.80, [("seg", 0.10, 0.0, 0.10, 0.60), ("arc", 0.375, 0.325, 0.275, 0, 180), ("seg", 0.65, 0.325, 0.65, 0.0)]),
    "d": (0.82, [("arc", 0.36, 0.30, 0.30, 0, 360), ("seg", 0.66, 0.0, 0.66, 1.0)]),
    "r": (0.58, [("seg", 0.10, 0.0, 0.10, 0.60), ("arc", 0.40, 0.30, 0.30, 75, 180)]),
    "a": (0.82, [("arc", 0.36, 0.30, 0.30, 0, 360), ("seg", 0.66, 0.0, 0.66, 0.60)]),
}


def title_shapes(text, left, baseline, unit, stroke):
    shapes = []
    x = left
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for s in strokes:
            if s[0] == "seg":
                _, x0, y0, x1, y1 = s
                shapes.append(capsule(x + x0 * unit, baseline - y0 * unit, x + x1 * unit, baseline - y1 * unit, stroke))
            elif s[0] == "arc":
                _, cx, cy, rad, a0, a1 = s
                shapes.append(arc(x + cx * unit, baseline - cy * unit, rad * unit, a0, a1, stroke))
            else:
                _, cx, cy, rad = s
                shapes.append(circle(x + cx * unit, baseline - cy * unit, rad * unit))
        x += (advance + 0.16) * unit
    return shapes, x - left - 0.16 * unit


# ---------------------------------------------------------------- pictures


def splash(out):
    w, h = 621, 1104
    img = Canvas(w, h)
    top, bottom = (255, 190, 90, 255), (255, 95, 150, 255)
    fill(img, rounded_rect(w / 2, h / 2, w + 8, h + 8, 1), None, shade=vertical(top, bottom, 0, h))
    # Soft rays from above the title.
    for k in range(12):
        a = math.radians(k * 30 + 8)
        ex, ey = w / 2 + math.cos(a) * 1400, h * 0.40 + math.sin(a) * 1400
        b = math.radians(k * 30 + 20)
        fx, fy = w / 2 + math.cos(b) * 1400, h * 0.40 + math.sin(b) * 1400
        fill(img, polygon([(w / 2, h * 0.40), (ex, ey), (fx, fy)]), (255, 255, 255, 28))
    # Bokeh.
    for cx, cy, r, a in ((80, 160, 60, 50), (540, 240, 90, 40), (120, 860, 110, 35), (520, 950, 70, 45),
                         (300, 110, 30, 60), (590, 640, 40, 50), (40, 560, 35, 55)):
        fill(img, circle(cx, cy, r), (255, 255, 255, a))
    # A rope with a cut, and the hook above the title.
    fill(img, capsule(w / 2, -10, w / 2, h * 0.25, 7), (120, 70, 40, 255))
    fill(img, arc(w / 2, h * 0.25 + 36, 30, 180, 360 + 60, 10), (70, 80, 100, 255))
    # Title.
    unit, stroke = 96.0, 10.0
    shapes, width = title_shapes("Scindra", 0, 0, unit, stroke)
    left = (w - width) / 2
    base = h * 0.47
    shapes, _ = title_shapes("Scindra", left, base, unit, stroke)
    word = union(*shapes)
    shadow = union(*title_shapes("Scindra", left + 6, base + 9, unit, stroke)[0])
    fill(img, shadow, (120, 30, 70, 110), grow=8)
    fill(img, word, (90, 40, 120, 255), grow=8)
    fill(img, word, None, shade=vertical((255, 255, 255, 255), (255, 240, 200, 255), base - unit, base))
    # A ribbon below with three dots (the subtitle is drawn by the scene's text).
    fill(img, rounded_rect(w / 2, h * 0.58, 330, 64, 32), (255, 255, 255, 200))
    for k in (-1, 0, 1):
        fill(img, circle(w / 2 + k * 60, h * 0.58, 11), (255, 110, 140, 255))
    img.save(os.path.join(out, "Splash.png"))


def buttons(out):
    for name, base in (("ButtonGreen", (70, 200, 90, 255)), ("ButtonOrange", (255, 150, 40, 255)),
                       ("ButtonBlue", (60, 150, 240, 255)), ("ButtonGrey", (130, 140, 160, 255))):
        img, _ = glossy_button(560, 180, base)
        img.save(os.path.join(out, name + ".png"))
    blue = (60, 150, 240, 255)
    for name, draw in (("Retry", lambda i, c, s: icon_retry(i, c[0], c[1], s, WHITE)),
                       ("SoundOn", lambda i, c, s: icon_speaker(i, c[0], c[1], s, WHITE, True)),
                       ("SoundOff", lambda i, c, s: icon_speaker(i, c[0], c[1], s, WHITE, False)),
                       ("VibrationOn", lambda i, c, s: icon_vibration(i, c[0], c[1], s, WHITE, True, blue)),
                       ("VibrationOff", lambda i, c, s: icon_vibration(i, c[0], c[1], s, WHITE, False, blue))):
        base = (255, 170, 40, 255) if name == "Retry" else blue
        img, (cx, cy, face) = round_button(160, base)
        draw(img, (cx, cy), face)
        img.save(os.path.join(out, name + ".png"))


def panels(out):
    # The level label's pill.
    img = Canvas(520, 130)
    fill(img, rounded_rect(260, 68, 508, 116, 58), (20, 30, 60, 70), grow=2)
    fill(img, rounded_rect(260, 62, 500, 112, 56), (255, 255, 255, 235))
    img.save(os.path.join(out, "LevelPill.png"))
    # Result cards: a white card under a coloured header.
    for name, head in (("PanelClear", (255, 190, 40, 255)), ("PanelFailed", (235, 85, 95, 255))):
        w, h = 960, 1040
        img = Canvas(w, h)
        fill(img, rounded_rect(w / 2, h / 2 + 14, w - 20, h - 40, 64), (20, 30, 60, 90), grow=4)
        fill(img, rounded_rect(w / 2, h / 2 + 4, w - 20, h - 40, 64), None,
             shade=vertical((255, 255, 255, 255), (236, 242, 252, 255), 0, h))
        fill(img, rounded_rect(w / 2, 130, w - 20, 220, 64), None, shade=vertical(lighter(head, 0.25), head, 20, 240))
        fill(img, rounded_rect(w / 2, 190, w - 20, 100, 0.5), None, shade=vertical(lighter(head, 0.25), head, 20, 240))
        img.save(os.path.join(out, name + ".png"))
    # Stars for the clear card (gold) and a broken heart style cross for failed.
    img = Canvas(200, 200)
    fill(img, star(100, 108, 92, 40), (200, 120, 0, 255), grow=3)
    fill(img, star(100, 102, 90, 39), None, shade=vertical((255, 240, 120, 255), (255, 180, 20, 255), 10, 190))
    img.save(os.path.join(out, "Star.png"))
    img = Canvas(200, 200)
    fill(img, circle(100, 104, 90), (170, 40, 50, 255))
    fill(img, circle(100, 98, 88), (235, 85, 95, 255))
    fill(img, capsule(60, 58, 140, 138, 16), WHITE)
    fill(img, capsule(60, 138, 140, 58, 16), WHITE)
    img.save(os.path.join(out, "Cross.png"))


def widgets(out):
    # Coin.
    img = Canvas(128, 128)
    fill(img, circle(64, 67, 58), (190, 120, 0, 255))
    fill(img, circle(64, 62, 58), None, shade=vertical((255, 230, 90, 255), (250, 170, 20, 255), 4, 120))
    fill(img, arc(64, 62, 40, 0, 360, 5), (215, 140, 0, 255))
    fill(img, rounded_rect(64, 62, 18, 46, 6), (215, 140, 0, 255))
    img.save(os.path.join(out, "Coin.png"))
    # Tutorial hand: a pointing finger over a palm, with an outline.
    img = Canvas(160, 200)
    hand = union(rounded_rect(86, 142, 96, 96, 34), capsule(70, 24, 70, 120, 17), capsule(38, 130, 56, 104, 15))
    fill(img, hand, (70, 60, 80, 255), grow=5)
    fill(img, hand, (255, 236, 220, 255))
    fill(img, capsule(70, 22, 70, 36, 9), (255, 255, 255, 255))
    img.save(os.path.join(out, "Hand.png"))
    # Debug bits: toggle box and check, the banner, a dark panel, a small button.
    img = Canvas(72, 72)
    fill(img, rounded_rect(36, 36, 64, 64, 14), (255, 255, 255, 255))
    fill(img, rounded_rect(36, 36, 54, 54, 10), (215, 222, 235, 255))
    img.save(os.path.join(out, "ToggleBox.png"))
    img = Canvas(72, 72)
    fill(img, union(capsule(16, 38, 30, 52, 7), capsule(30, 52, 56, 20, 7)), (40, 170, 80, 255))
    img.save(os.path.join(out, "Check.png"))
    w, h = 1242, 190
    img = Canvas(w, h)
    fill(img, rounded_rect(w / 2, h / 2, w + 8, h + 8, 1), None, shade=vertical((70, 80, 110, 255), (40, 45, 70, 255), 0, h))
    for k in range(6):
        fill(img, circle(140 + k * 190, h / 2, 26), (255, 255, 255, 30))
    img.save(os.path.join(out, "Banner.png"))
    img = Canvas(900, 1240)
    fill(img, rounded_rect(450, 620, 892, 1232, 56), (25, 30, 50, 240))
    fill(img, rounded_rect(450, 620, 876, 1216, 48), (44, 52, 84, 240))
    fill(img, rounded_rect(450, 70, 876, 124, 48), (70, 84, 130, 255))
    img.save(os.path.join(out, "DebugPanel.png"))
    img, _ = glossy_button(300, 110, (90, 100, 130, 230), radius=30)
    img.save(os.path.join(out, "DebugButton.png"))
    img = Canvas(64, 64)
    fill(img, rounded_rect(32, 32, 60, 60, 12), (255, 255, 255, 255))
    img.save(os.path.join(out, "Rounded.png"))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Resources", "UI")
    os.makedirs(out, exist_ok=True)
    buttons(out)
    panels(out)
    widgets(out)
    splash(out)
    print("UI pictures written to " + out)


if __name__ == "__main__":
    main()
