"""Small helpers shared by the content generators: JSON and PNG writing,
vector arithmetic, and triangle meshes built from simple solids.

Python 3 standard library only. Coordinates are the engine's: left-handed,
y up, the camera looking along +z. A triangle (a, b, c) faces the way
cross(b - a, c - a) points, as the engine's own meshes do.
"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
RESOURCES = os.path.join(ASSETS, "Resources")


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def r(x, digits=4):
    """Rounds for files that stay readable and stable across runs."""
    v = round(float(x), digits)
    return 0.0 if v == 0 else v


def dump(value, indent=None):
    return json.dumps(value, indent=indent, separators=(",", ": ") if indent else (",", ":"))


def write_json(path, value, header=None, compact_lists=False):
    text = json.dumps(value, indent=2)
    if compact_lists:
        # Keeps numeric arrays on one line: the files stay short and diffable.
        import re
        text = re.sub(r"\[\s+([-0-9.eE,\s]+?)\s+\]",
                      lambda m: "[" + ", ".join(p.strip() for p in m.group(1).split(",")) + "]", text)
    if header:
        text = "".join("// " + line + "\n" for line in header.splitlines()) + text
    write_text(path, text + "\n")


# --- PNG -------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) or (r, g, b, a) in 0..255; y = 0 is the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            p = pixel(x, y)
            if len(p) == 3:
                p = (p[0], p[1], p[2], 255)
            rows.extend(max(0, min(255, int(c))) for c in p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def noise(x, y, seed=0):
    """A repeatable hash in 0..1 (no state, so textures are the same every run)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


# --- vectors ---------------------------------------------------------------

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (0.0, 0.0, 0.0) if n <= 1e-5 else mul(a, 1.0 / n)


def basis(axis):
    """Two unit vectors perpendicular to `axis` and to each other."""
    a = normalize(axis)
    helper = (0.0, 0.0, 1.0) if abs(a[2]) < 0.9 else (1.0, 0.0, 0.0)
    u = normalize(cross(a, helper))
    v = cross(u, a)
    return u, v


# --- meshes ----------------------------------------------------------------

class MeshBuilder:
    """Vertices with normals, uvs and a bone each; triangles per sub-mesh."""

    def __init__(self, submeshes):
        self.v, self.n, self.uv, self.bone = [], [], [], []
        self.sub = [[] for _ in range(submeshes)]

    def vertex(self, p, normal, uv=(0.0, 0.0), bone=0):
        self.v.append(p)
        self.n.append(normalize(normal))
        self.uv.append(uv)
        self.bone.append(bone)
        return len(self.v) - 1

    def tri(self, s, a, b, c):
        """Adds (a, b, c), turned so that it faces the way its vertex normals point."""
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        facing = cross(sub(pb, pa), sub(pc, pa))
        outward = add(add(self.n[a], self.n[b]), self.n[c])
        if dot(facing, outward) < 0:
            b, c = c, b
        self.sub[s] += [a, b, c]

    def quad(self, s, a, b, c, d):
        self.tri(s, a, b, c)
        self.tri(s, a, c, d)

    def triangle_count(self):
        return sum(len(s) for s in self.sub) // 3

    # Solids. Every solid takes the sub-mesh `s` and the bone it follows.

    def ellipsoid(self, s, centre, radii, bone=0, seg=12, rings=8, squash_top=1.0):
        rows = []
        for i in range(rings + 1):
            t = math.pi * i / rings
            row = []
            for j in range(seg + 1 if i not in (0, rings) else 1):
                ph = 2 * math.pi * j / seg
                d = (math.sin(t) * math.cos(ph), math.cos(t), math.sin(t) * math.sin(ph))
                if d[1] > 0:
                    d = (d[0], d[1] * squash_top, d[2])
                p = (centre[0] + radii[0] * d[0], centre[1] + radii[1] * d[1], centre[2] + radii[2] * d[2])
                nrm = (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2])
                row.append(self.vertex(p, nrm, (j / seg, i / rings), bone))
            rows.append(row)
        for i in range(rings):
            a, b = rows[i], rows[i + 1]
            for j in range(seg):
                if len(a) == 1:
                    self.tri(s, a[0], b[j], b[j + 1])
                elif len(b) == 1:
                    self.tri(s, a[j], a[j + 1], b[0])
                else:
                    self.quad(s, a[j], a[j + 1], b[j + 1], b[j])

    def sphere(self, s, centre, radius, bone=0, seg=12, rings=8):
        self.ellipsoid(s, centre, (radius, radius, radius), bone, seg, rings)

    def tube(self, s, a, b, ra, rb=None, bone=0, seg=10, caps=True, scale_u=1.0, scale_v=1.0,
             bones=None):
        """A truncated cone from a (radius ra) to b (radius rb); `bones` = (bone at a, bone at b)."""
        rb = ra if rb is None else rb
        axis = sub(b, a)
        u, v = basis(axis)
        ba, bb = bones if bones else (bone, bone)
        ring_a, ring_b = [], []
        for j in range(seg + 1):
            ph = 2 * math.pi * j / seg
            d = add(mul(u, math.cos(ph) * scale_u), mul(v, math.sin(ph) * scale_v))
            ring_a.append(self.vertex(add(a, mul(d, ra)), d, (j / seg, 0), ba))
            ring_b.append(self.vertex(add(b, mul(d, rb)), d, (j / seg, 1), bb))
        for j in range(seg):
            self.quad(s, ring_a[j], ring_a[j + 1], ring_b[j + 1], ring_b[j])
        if caps:
            for end, rad, bn, sign in ((a, ra, ba, -1), (b, rb, bb, 1)):
                nrm = mul(normalize(axis), sign)
                c = self.vertex(end, nrm, (0.5, 0.5), bn)
                ring = []
                for j in range(seg):
                    ph = 2 * math.pi * j / seg
                    d = add(mul(u, math.cos(ph) * scale_u), mul(v, math.sin(ph) * scale_v))
                    ring.append(self.vertex(add(end, mul(d, rad)), nrm, (0, 0), bn))
                for j in range(seg):
                    self.tri(s, c, ring[j], ring[(j + 1) % seg])

    def box(self, s, centre, size, bone=0, uv_scale=1.0):
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
                 ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
        h = (hx, hy, hz)
        for nrm, tu, tv in faces:
            c = add(centre, (nrm[0] * hx, nrm[1] * hy, nrm[2] * hz))
            eu = tuple(tu[i] * h[i] for i in range(3))
            ev = tuple(tv[i] * h[i] for i in range(3))
            su = 2 * sum(abs(tu[i]) * h[i] for i in range(3)) * uv_scale
            sv = 2 * sum(abs(tv[i]) * h[i] for i in range(3)) * uv_scale
            corners = [sub(sub(c, eu), ev), sub(add(c, eu), ev), add(add(c, eu), ev), add(sub(c, eu), ev)]
            uvs = [(0, 0), (su, 0), (su, sv), (0, sv)]
            ids = [self.vertex(p, nrm, t, bone) for p, t in zip(corners, uvs)]
            self.quad(s, *ids)

    def to_json(self, name, bindposes=None):
        doc = {"name": name,
               "vertices": [r(c) for p in self.v for c in p],
               "normals": [r(c, 3) for p in self.n for c in p],
               "uv": [r(c, 3) for p in self.uv for c in p]}
        if bindposes is not None:
            doc["boneWeights"] = [x for b in self.bone for x in (b, 0, 0, 0, 1, 0, 0, 0)]
            doc["bindposes"] = bindposes
        doc["subMeshes"] = self.sub
        return doc


def read_png(path):
    """Reads an 8-bit RGB or RGBA, non-interlaced PNG: (width, height, rows of (r, g, b, a))."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("%s: only 8-bit RGB or RGBA" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[k:k + channels]) + ((255,) if channels == 3 else ()) for k in range(0, stride, channels)])
        prev = line
    return width, height, rows
