"""The props and the set: the crane hook, boards, the hammer, the prism, the
helicopter, the weight, rope anchors and the backdrop, with their materials
and textures.

Writes, under assets/Resources/Props/:
  Meshes/*.mesh.json     the shapes that are not plain boxes
  Materials/*.mat.json   one material per surface
  Textures/*.png         small generated textures (wood, sky, bricks, water, steel stripes)

The collider sizes that go with these shapes are in HOOK below; the stage
generator uses them. Run: python3 scripts/content/props.py
"""

import math
import os

from assetlib import RESOURCES, MeshBuilder, noise, write_json, write_png

OUT = os.path.join(RESOURCES, "Props")

# The hook, in its own frame (origin where the shank meets the block). The
# hook opens toward +x: its catching part (a trigger) is the gap between the
# shank and the tip, its solid body the block, the shank and the bottom of
# the bend. A prop edge that comes down into the gap is caught; one that the
# block or shank meets first is struck.
HOOK = {
    "block": {"center": (0, 0.2, 0), "size": (0.26, 0.34, 0.4)},
    "shank": {"center": (0, -0.2, 0), "size": (0.13, 0.5, 0.2)},
    "saddle": {"center": (0.3, -0.78, 0), "size": (0.56, 0.1, 0.2)},
    "catch": {"center": (0.38, -0.48, 0), "size": (0.48, 0.42, 0.5)},
    "bend_centre": (0.3, -0.5), "bend_radius": 0.27, "tip_top": -0.26,
}

STEEL, PAINT, DARK = range(3)


def hook_mesh():
    m = MeshBuilder(3)
    b = HOOK["block"]
    m.box(PAINT, b["center"], b["size"])
    # Pulley cheeks and the swivel above the block.
    m.tube(DARK, (0, 0.2, -0.21), (0, 0.2, 0.21), 0.1, seg=12)
    m.tube(STEEL, (0, 0.37, 0), (0, 0.47, 0), 0.05, seg=8)
    # Shank, bend and tip.
    cx, cy = HOOK["bend_centre"]
    rad = HOOK["bend_radius"]
    m.tube(STEEL, (0, 0.03, 0), (0, cy, 0), 0.055, seg=10)
    steps = 10
    prev = (cx - rad, cy, 0)
    for i in range(1, steps + 1):
        a = math.pi + math.pi * i / steps
        p = (cx + rad * math.cos(a), cy + rad * math.sin(a), 0)
        m.sphere(STEEL, prev, 0.055, seg=8, rings=4)
        m.tube(STEEL, prev, p, 0.055, seg=8, caps=False)
        prev = p
    m.tube(STEEL, prev, (cx + rad, HOOK["tip_top"] - 0.06, 0), 0.05, 0.035, seg=8)
    m.tube(STEEL, (cx + rad, HOOK["tip_top"] - 0.06, 0), (cx + rad, HOOK["tip_top"], 0), 0.035, 0.005, seg=8)
    return m


def cable_mesh():
    m = MeshBuilder(1)
    m.tube(0, (0, 0.45, 0), (0, 30, 0), 0.025, seg=6, caps=False)
    return m


def eye_mesh():
    """A lifting ring on a plate: marks the end of a board the hook must take."""
    m = MeshBuilder(1)
    steps = 12
    rad = 0.11
    pts = [(rad * math.cos(2 * math.pi * i / steps), rad * math.sin(2 * math.pi * i / steps), 0)
           for i in range(steps)]
    for i in range(steps):
        m.tube(0, pts[i], pts[(i + 1) % steps], 0.025, seg=6, caps=False)
        m.sphere(0, pts[i], 0.025, seg=6, rings=3)
    return m


def hammer_mesh():
    """A big mallet lying on its side: head on the right, handle to the left (2.2 long)."""
    m = MeshBuilder(2)
    m.tube(0, (-1.3, 0, 0), (0.55, 0, 0), 0.09, seg=12)         # handle (wood)
    m.tube(1, (0.55, 0, -0.0), (1.0, 0, 0), 0.34, seg=16)        # head (steel), axis along x
    m.tube(1, (0.5, 0, 0), (0.55, 0, 0), 0.2, seg=16)
    return m


def prism_mesh(width=3.0, height=0.7, depth=1.0):
    """A triangular prism lying along x, apex up; its base is at y = 0."""
    m = MeshBuilder(1)
    hw, hd = width / 2, depth / 2
    for z, nz in ((-hd, -1), (hd, 1)):
        a = m.vertex((-hw, 0, z), (0, 0, nz), (0, 0))
        b = m.vertex((hw, 0, z), (0, 0, nz), (1, 0))
        c = m.vertex((0, height, z), (0, 0, nz), (0.5, 1))
        m.tri(0, a, b, c)
    slope = math.atan2(height, hw)
    for sx in (-1, 1):
        n = (sx * math.sin(slope), math.cos(slope), 0)
        ids = [m.vertex((sx * hw, 0, -hd), n, (0, 0)), m.vertex((sx * hw, 0, hd), n, (1, 0)),
               m.vertex((0, height, hd), n, (1, 1)), m.vertex((0, height, -hd), n, (0, 1))]
        m.quad(0, *ids)
    ids = [m.vertex((-hw, 0, -hd), (0, -1, 0), (0, 0)), m.vertex((hw, 0, -hd), (0, -1, 0), (1, 0)),
           m.vertex((hw, 0, hd), (0, -1, 0), (1, 1)), m.vertex((-hw, 0, hd), (0, -1, 0), (0, 1))]
    m.quad(0, *ids)
    return m


def helicopter_mesh():
    """Body, cockpit glass, tail boom, tail fin and skids, nose toward -x (2.6 long)."""
    m = MeshBuilder(3)
    m.ellipsoid(0, (0, 0, 0), (0.75, 0.45, 0.42), seg=16, rings=10)
    m.ellipsoid(1, (-0.42, 0.08, 0), (0.36, 0.3, 0.36), seg=12, rings=8)
    m.tube(0, (0.5, 0.1, 0), (1.75, 0.22, 0), 0.16, 0.07, seg=10)
    m.box(0, (1.75, 0.42, 0), (0.22, 0.45, 0.06))
    m.tube(2, (0, 0.44, 0), (0, 0.6, 0), 0.05, seg=8)
    for z in (-0.32, 0.32):
        m.tube(2, (-0.55, -0.62, z), (0.55, -0.62, z), 0.03, seg=6)
        m.tube(2, (-0.3, -0.62, z), (-0.25, -0.35, z * 0.8), 0.025, seg=6)
        m.tube(2, (0.3, -0.62, z), (0.25, -0.35, z * 0.8), 0.025, seg=6)
    return m


def rotor_mesh():
    """Two crossed blades about the origin, 2.6 across: one along x, one along z."""
    m = MeshBuilder(1)
    m.box(0, (0, 0, 0), (2.6, 0.04, 0.14))
    m.box(0, (0, 0, 0), (0.14, 0.04, 2.6))
    m.tube(0, (0, -0.05, 0), (0, 0.05, 0), 0.09, seg=10)
    return m


def weight_mesh():
    """An iron weight with a ring on top, 0.6 wide, its base at y = -0.3."""
    m = MeshBuilder(1)
    m.tube(0, (0, -0.3, 0), (0, 0.12, 0), 0.32, 0.26, seg=16)
    m.tube(0, (0, 0.12, 0), (0, 0.2, 0), 0.26, 0.18, seg=16)
    for i in range(10):
        a0, a1 = math.pi * i / 10, math.pi * (i + 1) / 10
        m.tube(0, (0.1 * math.cos(a0), 0.2 + 0.1 * math.sin(a0), 0),
               (0.1 * math.cos(a1), 0.2 + 0.1 * math.sin(a1), 0), 0.025, seg=6, caps=False)
    m.box(0, (0, 0.0, -0.33), (0.3, 0.14, 0.02))  # a plate for the "kg" mark (drawn by the material)
    return m


def crane_mesh():
    """A lattice crane tower with its jib, the backdrop's building site (14 high)."""
    m = MeshBuilder(1)
    h, w = 14.0, 0.8
    corners = [(-w / 2, -w / 2), (w / 2, -w / 2), (w / 2, w / 2), (-w / 2, w / 2)]
    for x, z in corners:
        m.tube(0, (x, 0, z), (x, h, z), 0.05, seg=5, caps=False)
    y = 0.0
    while y < h - 0.01:
        for i in range(4):
            (x0, z0), (x1, z1) = corners[i], corners[(i + 1) % 4]
            m.tube(0, (x0, y, z0), (x1, y + 1.0, z1), 0.03, seg=4, caps=False)
        y += 1.0
    # Jib to the right, counter-jib to the left.
    m.tube(0, (-3.5, h, 0), (9, h, 0), 0.07, seg=5)
    m.tube(0, (-3.5, h + 0.6, 0), (9, h + 0.6, 0), 0.05, seg=5)
    x = -3.5
    while x < 9:
        m.tube(0, (x, h, 0), (x + 0.6, h + 0.6, 0), 0.03, seg=4, caps=False)
        x += 0.6
    m.box(0, (-2.8, h - 0.4, 0), (1.2, 0.8, 0.8))
    return m


def textures():
    tex = os.path.join(OUT, "Textures")

    def wood(x, y):
        g = 0.5 + 0.5 * math.sin(y * 0.9 + 3 * math.sin(x * 0.05) + noise(x // 8, y // 2, 1) * 2)
        k = 0.82 + 0.18 * g + 0.06 * noise(x, y, 2)
        seam = 0.75 if x % 64 in (0, 1) else 1.0
        return (196 * k * seam, 140 * k * seam, 86 * k * seam)
    write_png(os.path.join(tex, "Wood.png"), 128, 32, wood)

    def sky(x, y):
        t = y / 127.0
        return (120 + 90 * t, 175 + 55 * t, 235 + 15 * t)
    write_png(os.path.join(tex, "Sky.png"), 4, 128, sky)

    def sunset(x, y):
        t = y / 127.0
        return (90 + 160 * t, 110 + 90 * t, 190 - 40 * t)
    write_png(os.path.join(tex, "Sunset.png"), 4, 128, sunset)

    def bricks(x, y):
        row = y // 8
        off = 8 if row % 2 else 0
        mortar = y % 8 == 0 or (x + off) % 16 == 0
        if mortar:
            return (200, 190, 175)
        k = 0.85 + 0.15 * noise((x + off) // 16, row, 3)
        return (165 * k, 82 * k, 62 * k)
    write_png(os.path.join(tex, "Bricks.png"), 64, 64, bricks)

    def windows(x, y):
        wall = (214, 205, 190)
        if 6 <= x % 32 < 26 and 8 <= y % 40 < 30:
            lit = noise(x // 32, y // 40, 4) > 0.6
            return (250, 225, 140) if lit else (92, 120, 150)
        return wall
    write_png(os.path.join(tex, "Windows.png"), 64, 80, windows)

    def water(x, y):
        w = 0.5 + 0.5 * math.sin(x * 0.2 + math.sin(y * 0.3) * 2)
        return (40 + 30 * w, 110 + 40 * w, 170 + 40 * w)
    write_png(os.path.join(tex, "Water.png"), 64, 32, water)

    def grass(x, y):
        k = 0.85 + 0.15 * noise(x, y, 5)
        return (96 * k, 160 * k, 80 * k)
    write_png(os.path.join(tex, "Grass.png"), 32, 32, grass)

    def stripes(x, y):
        return (245, 196, 40) if ((x + y) // 8) % 2 == 0 else (40, 40, 44)
    write_png(os.path.join(tex, "Hazard.png"), 32, 32, stripes)


MATERIALS = {
    # name: (colour, texture or None)
    "HookPaint": ("#F4B41A", None),
    "HookSteel": ("#8E949C", None),
    "HookDark": ("#3A3D44", None),
    "Cable": ("#2C2C30", None),
    "Board": ("#FFFFFF", "Props/Textures/Wood"),
    "BoardEdge": ("#FFFFFF", "Props/Textures/Hazard"),
    "Eye": ("#F4B41A", None),
    "HammerHandle": ("#B07A45", None),
    "HammerHead": ("#6F7780", None),
    "Prism": ("#46A6C8", None),
    "Helicopter": ("#D64545", None),
    "HelicopterGlass": ("#9ED8F0", None),
    "HelicopterMetal": ("#3A3D44", None),
    "Rotor": ("#2C2C30", None),
    "Weight": ("#4A4E57", None),
    "Anchor": ("#6C7077", None),
    "Beam": ("#C9482E", None),
    "Rope": ("#D9B77A", None),
    "RopeCut": ("#F0DDB0", None),
    "Bench": ("#7A5334", None),
    "Crane": ("#E8A317", None),
    "Sky": ("#FFFFFF", "Props/Textures/Sky"),
    "Sunset": ("#FFFFFF", "Props/Textures/Sunset"),
    "Ground": ("#FFFFFF", "Props/Textures/Grass"),
    "Water": ("#FFFFFF", "Props/Textures/Water"),
    "Building": ("#FFFFFF", "Props/Textures/Windows"),
    "Bricks": ("#FFFFFF", "Props/Textures/Bricks"),
    "Cloud": ("#F7FAFF", None),
}
TILING = {"Building": (4, 6), "Bricks": (5, 4), "Ground": (12, 6), "Water": (8, 4), "BoardEdge": (1, 1)}
UNLIT = {"Sky", "Sunset", "Cloud"}


def main():
    textures()
    meshes = {"Hook": hook_mesh(), "Cable": cable_mesh(), "Eye": eye_mesh(), "Hammer": hammer_mesh(),
              "Prism": prism_mesh(), "Helicopter": helicopter_mesh(), "Rotor": rotor_mesh(),
              "Weight": weight_mesh(), "Crane": crane_mesh()}
    total = 0
    for name, m in meshes.items():
        write_json(os.path.join(OUT, "Meshes", name + ".mesh.json"), m.to_json(name), compact_lists=True)
        total += m.triangle_count()
        print("  %-10s %5d triangles" % (name, m.triangle_count()))
    for name, (colour, texture) in MATERIALS.items():
        doc = {"name": name, "shader": "Unlit" if name in UNLIT else "Standard", "color": colour}
        if texture:
            tiles = TILING.get(name)
            doc["textures"] = {"_MainTex": {"texture": texture, "offset": [0, 0], "scale": list(tiles)}
                               if tiles else texture}
        write_json(os.path.join(OUT, "Materials", name + ".mat.json"), doc)
    print("props: %d meshes, %d triangles, %d materials" % (len(meshes), total, len(MATERIALS)))


if __name__ == "__main__":
    main()
