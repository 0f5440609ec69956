"""The people: one skinned figure, its skeleton, its pose clips and animator
controller, and the colour variants.

Writes, under assets/Resources/Characters/:
  Person.mesh.json          the skinned mesh (5 sub-meshes: skin, shirt, trousers, hair, shoes)
  Person.avatar.json        the avatar the animator maps its clips through
  Person.controller.json    the nine bool parameters and the states of every resting pose and "Fall"
  Clips/<State>.anim.json   keyframed bone rotations, one clip per state
  Materials/*.mat.json      skin tones, shirts, trousers, hair, shoes

The stage generator imports this module for the bone tree (`BONES`) and the
variants, to write each person's objects into the stage scenes.

Run: python3 scripts/content/figure.py
"""

import os

from assetlib import RESOURCES, MeshBuilder, write_json, r

OUT = os.path.join(RESOURCES, "Characters")

# The bone tree: name, parent, rest position relative to the parent (world
# units). The figure stands 1 unit tall with its feet at y = 0 and faces the
# camera (-z); its left side is +x.
BONES = [
    ("Hips", None, (0, 0.50, 0)),
    ("Spine", "Hips", (0, 0.07, 0)),
    ("Head", "Spine", (0, 0.30, 0)),
    ("UpperArmL", "Spine", (0.135, 0.26, 0)),
    ("LowerArmL", "UpperArmL", (0.0, -0.17, 0)),
    ("HandL", "LowerArmL", (0.0, -0.15, 0)),
    ("UpperArmR", "Spine", (-0.135, 0.26, 0)),
    ("LowerArmR", "UpperArmR", (0.0, -0.17, 0)),
    ("HandR", "LowerArmR", (0.0, -0.15, 0)),
    ("UpperLegL", "Hips", (0.065, -0.03, 0)),
    ("LowerLegL", "UpperLegL", (0, -0.22, 0)),
    ("FootL", "LowerLegL", (0, -0.21, 0)),
    ("UpperLegR", "Hips", (-0.065, -0.03, 0)),
    ("LowerLegR", "UpperLegR", (0, -0.22, 0)),
    ("FootR", "LowerLegR", (0, -0.21, 0)),
]
BONE_INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}
SKIN, SHIRT, TROUSERS, HAIR, SHOES = range(5)


def bone_path(name):
    """The transform path from the animator's object ("Hips/Spine/Head")."""
    parts = []
    while name:
        parts.append(name)
        name = next(p for n, p, _ in BONES if n == name)
    return "/".join(reversed(parts))


def rest_position(name):
    """Position of a bone in the figure's own frame, in the rest pose."""
    x = y = z = 0.0
    while name:
        _, parent, p = next(b for b in BONES if b[0] == name)
        x, y, z = x + p[0], y + p[1], z + p[2]
        name = parent
    return (x, y, z)


def build_mesh():
    m = MeshBuilder(5)
    P = rest_position
    b = BONE_INDEX
    hips, spine, head = P("Hips"), P("Spine"), P("Head")
    # Head and hair: the hair a slightly larger cap, pushed back and up.
    m.ellipsoid(SKIN, (0, head[1] + 0.085, 0), (0.085, 0.095, 0.085), b["Head"], 14, 10)
    m.ellipsoid(HAIR, (0, head[1] + 0.11, 0.018), (0.092, 0.08, 0.09), b["Head"], 14, 6)
    m.sphere(HAIR, (0.03, head[1] + 0.095, -0.08), 0.012, b["Head"], 6, 4)   # eyes read as a face
    m.sphere(HAIR, (-0.03, head[1] + 0.095, -0.08), 0.012, b["Head"], 6, 4)
    m.tube(SKIN, (0, head[1] - 0.03, 0), (0, head[1] + 0.03, 0), 0.035, bone=b["Head"], seg=8, caps=False)
    # Torso: shirt from the waist to the shoulders, a little wider at the chest.
    m.tube(SHIRT, (0, spine[1] - 0.02, 0), (0, spine[1] + 0.16, 0), 0.11, 0.13, bone=b["Spine"], seg=14,
           caps=False, scale_v=0.65)
    m.tube(SHIRT, (0, spine[1] + 0.16, 0), (0, spine[1] + 0.27, 0), 0.13, 0.07, bone=b["Spine"], seg=14,
           scale_v=0.65)
    # Pelvis (trousers).
    m.tube(TROUSERS, (0, hips[1] - 0.07, 0), (0, hips[1] + 0.06, 0), 0.115, 0.11, bone=b["Hips"], seg=14,
           scale_v=0.7)
    for side in "LR":
        sh, el, wr = P("UpperArm" + side), P("LowerArm" + side), P("Hand" + side)
        m.sphere(SHIRT, sh, 0.045, b["UpperArm" + side], 8, 6)
        m.tube(SHIRT, sh, el, 0.042, 0.036, bone=b["UpperArm" + side], seg=8)
        m.sphere(SKIN, el, 0.033, b["LowerArm" + side], 8, 5)
        m.tube(SKIN, el, wr, 0.032, 0.027, bone=b["LowerArm" + side], seg=8)
        m.ellipsoid(SKIN, (wr[0], wr[1] - 0.035, wr[2]), (0.028, 0.042, 0.022), b["Hand" + side], 8, 5)
        hp, kn, an = P("UpperLeg" + side), P("LowerLeg" + side), P("Foot" + side)
        m.sphere(TROUSERS, hp, 0.06, b["UpperLeg" + side], 8, 6)
        m.tube(TROUSERS, hp, kn, 0.058, 0.048, bone=b["UpperLeg" + side], seg=9)
        m.sphere(TROUSERS, kn, 0.047, b["LowerLeg" + side], 8, 5)
        m.tube(TROUSERS, kn, an, 0.046, 0.038, bone=b["LowerLeg" + side], seg=9)
        # Shoe: points forward, toward the camera.
        m.box(SHOES, (an[0], an[1] - 0.015, an[2] - 0.03), (0.075, 0.05, 0.15), b["Foot" + side])
    return m


def bindposes():
    """Each bone's bind pose: from the figure's frame into the bone's (bones are unrotated at rest)."""
    out = []
    for name, _, _ in BONES:
        x, y, z = rest_position(name)
        out.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, r(-x), r(-y), r(-z), 1])
    return out


# --- poses ------------------------------------------------------------------
# Euler angles in degrees (x, y, z), the engine's order. For a bone that hangs
# down (arms, legs) +x swings it forward, toward the camera; for one that
# points up (spine, head) +x leans it back. +z turns a hanging left limb out
# to the left (+x) and a standing bone over to the right... see `limb_out`.

def limb_out(side, degrees):
    """z angle that lifts a hanging limb of `side` sideways, away from the body."""
    return degrees if side == "L" else -degrees


def clip(name, length, loop, keys, hips_height=None):
    """keys: {bone: [(time, (x, y, z)), ...]}; hips_height: [(time, y)] lowers the whole figure."""
    tracks = []
    for bone, frames in keys.items():
        track = {"path": bone_path(bone), "euler": [[r(t, 3)] + [r(a, 2) for a in e] for t, e in frames]}
        if bone == "Hips" and hips_height is not None:
            track["position"] = [[r(t, 3), 0, r(y), 0] for t, y in hips_height]
        tracks.append(track)
    if hips_height is not None and "Hips" not in keys:
        tracks.insert(0, {"path": "Hips", "position": [[r(t, 3), 0, r(y), 0] for t, y in hips_height]})
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def still(e):
    return [(0, e)]


def both(keys, bone, left, right=None):
    """The same pose on both sides, z mirrored (and y mirrored) for the right."""
    right = right if right is not None else [(t, (x, -y, -z)) for t, (x, y, z) in left]
    keys[bone + "L"] = left
    keys[bone + "R"] = right


def idle():
    k = {"Spine": [(0, (0, 0, 0)), (1.2, (-2, 0, 0)), (2.4, (0, 0, 0))],
         "Head": [(0, (0, 0, 0)), (1.2, (3, 4, 0)), (2.4, (0, 0, 0))]}
    both(k, "UpperArm", [(0, (0, 0, 8)), (1.2, (3, 0, 11)), (2.4, (0, 0, 8))])
    both(k, "LowerArm", [(0, (-8, 0, 0)), (1.2, (-12, 0, 0)), (2.4, (-8, 0, 0))])
    return clip("Idle", 2.4, True, k)


def laying_down():
    # On its back along the board, head to the left; the chest rises and falls.
    k = {"Hips": [(0, (0, 0, 90))],
         "Spine": [(0, (0, 0, 0)), (1.6, (-3, 0, 0)), (3.2, (0, 0, 0))],
         "Head": [(0, (-15, 0, 0)), (1.6, (-12, 0, -8)), (3.2, (-15, 0, 0))]}
    both(k, "UpperArm", still((0, 0, 12)))
    both(k, "LowerArm", still((-20, 0, 0)))
    k["UpperLegL"] = still((0, 0, 4))
    k["UpperLegR"] = [(0, (0, 0, -4)), (1.6, (-15, 0, -4)), (3.2, (0, 0, -4))]
    k["LowerLegR"] = [(0, (0, 0, 0)), (1.6, (25, 0, 0)), (3.2, (0, 0, 0))]
    return clip("LayingDown", 3.2, True, k, hips_height=[(0, 0.09)])


def sitting_floor():
    # On the floor, knees up, arms round the knees; the head nods a little.
    k = {"Spine": [(0, (-18, 0, 0))],
         "Head": [(0, (12, 0, 0)), (1.5, (4, 8, 0)), (3, (12, 0, 0))]}
    both(k, "UpperLeg", still((120, 0, 8)))
    both(k, "LowerLeg", still((-100, 0, 0)))
    both(k, "Foot", still((-20, 0, 0)))
    both(k, "UpperArm", still((50, 0, 10)))
    both(k, "LowerArm", still((45, 0, -20)))
    return clip("SittingFloorIdle", 3.0, True, k, hips_height=[(0, 0.12)])


def crouching():
    # Squatting on the heels, leaning forward, looking round.
    k = {"Spine": [(0, (-25, 0, 0))],
         "Head": [(0, (18, -15, 0)), (1.25, (18, 15, 0)), (2.5, (18, -15, 0))]}
    both(k, "UpperLeg", still((100, 0, 12)))
    both(k, "LowerLeg", still((-135, 0, 0)))
    both(k, "Foot", still((35, 0, 0)))
    both(k, "UpperArm", [(0, (50, 0, 14)), (1.25, (55, 0, 14)), (2.5, (50, 0, 14))])
    both(k, "LowerArm", still((-30, 0, 0)))
    return clip("IdleCrouching", 2.5, True, k, hips_height=[(0, 0.27)])


def sitting_bench():
    # Sitting on a seat 0.25 high: thighs level, shins down, the legs swinging in turn.
    k = {"Spine": [(0, (-4, 0, 0))], "Head": [(0, (6, 0, 0)), (1, (6, 10, 0)), (2, (6, 0, 0))]}
    both(k, "UpperLeg", still((88, 0, 3)))
    k["LowerLegL"] = [(0, (-95, 0, 0)), (1, (-70, 0, 0)), (2, (-95, 0, 0))]
    k["LowerLegR"] = [(0, (-70, 0, 0)), (1, (-95, 0, 0)), (2, (-70, 0, 0))]
    both(k, "UpperArm", still((30, 0, 8)))
    both(k, "LowerArm", still((-45, 0, 0)))
    return clip("SittingBenchIdle", 2.0, True, k, hips_height=[(0, 0.29)])


def dance():
    # Arms up and waving, hips swaying, one knee bending on each beat.
    T = 1.0
    k = {"Hips": [(0, (0, 0, 6)), (T / 2, (0, 0, -6)), (T, (0, 0, 6))],
         "Spine": [(0, (0, 10, -8)), (T / 2, (0, -10, 8)), (T, (0, 10, -8))],
         "Head": [(0, (0, 0, 10)), (T / 2, (0, 0, -10)), (T, (0, 0, 10))]}
    both(k, "UpperArm", [(0, (0, 0, 150)), (T / 4, (0, 0, 120)), (T / 2, (0, 0, 150)), (3 * T / 4, (0, 0, 120)),
                         (T, (0, 0, 150))])
    both(k, "LowerArm", [(0, (0, 0, 20)), (T / 2, (0, 0, -20)), (T, (0, 0, 20))])
    k["UpperLegL"] = [(0, (30, 0, 0)), (T / 2, (0, 0, 0)), (T, (30, 0, 0))]
    k["LowerLegL"] = [(0, (-50, 0, 0)), (T / 2, (0, 0, 0)), (T, (-50, 0, 0))]
    k["UpperLegR"] = [(0, (0, 0, 0)), (T / 2, (30, 0, 0)), (T, (0, 0, 0))]
    k["LowerLegR"] = [(0, (0, 0, 0)), (T / 2, (-50, 0, 0)), (T, (0, 0, 0))]
    return clip("Dance", T, True, k,
                hips_height=[(0, 0.47), (T / 4, 0.5), (T / 2, 0.47), (3 * T / 4, 0.5), (T, 0.47)])


def fall():
    # Arms and legs flailing.
    T = 0.5
    k = {"Spine": [(0, (15, 0, 0)), (T / 2, (8, 0, 0)), (T, (15, 0, 0))],
         "Head": [(0, (-20, 0, 0))]}
    both(k, "UpperArm", [(0, (0, 0, 160)), (T / 2, (0, 0, 110)), (T, (0, 0, 160))],
         [(0, (0, 0, -110)), (T / 2, (0, 0, -160)), (T, (0, 0, -110))])
    both(k, "LowerArm", still((0, 0, 20)))
    k["UpperLegL"] = [(0, (-30, 0, 20)), (T / 2, (30, 0, 20)), (T, (-30, 0, 20))]
    k["UpperLegR"] = [(0, (30, 0, -20)), (T / 2, (-30, 0, -20)), (T, (30, 0, -20))]
    both(k, "LowerLeg", still((-40, 0, 0)))
    return clip("Fall", T, True, k)


CLIPS = [idle, laying_down, sitting_floor, crouching, sitting_bench, dance, fall]

PARAMETERS = ["isWin", "isLose", "isIdle", "isLayingDown", "isSittingFloorIdle", "isIdleCrouching",
              "isSittingBenchIdle", "isDance", "isFall"]
# Resting pose -> the bool that leads to it from Idle.
POSES = {"LayingDown": "isLayingDown", "SittingFloorIdle": "isSittingFloorIdle",
         "IdleCrouching": "isIdleCrouching", "SittingBenchIdle": "isSittingBenchIdle", "Dance": "isDance"}


def controller():
    states = [{"name": c().get("name"), "clip": "Characters/Clips/" + c()["name"]} for c in CLIPS]
    transitions = []
    for state, param in POSES.items():
        # Into the pose while its bool is set, and back to Idle when it is cleared;
        # "Fall" is entered by playing it and is never left.
        transitions.append({"from": "Idle", "to": state, "conditions": [{"parameter": param, "value": True}]})
        transitions.append({"from": state, "to": "Idle", "conditions": [{"parameter": param, "value": False}]})
    transitions.append({"from": "Idle", "to": "Fall", "conditions": [{"parameter": "isFall", "value": True}]})
    return {"name": "Person",
            "parameters": [{"name": p, "default": False} for p in PARAMETERS],
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states,
                        "transitions": transitions}]}


# --- colours ----------------------------------------------------------------

SKINS = {"SkinLight": "#F2CBA4", "SkinTan": "#D69E72", "SkinDark": "#8D5A3B"}
SHIRTS = {"ShirtRed": "#D8433B", "ShirtBlue": "#3B78D8", "ShirtYellow": "#F2C230", "ShirtGreen": "#3FAE58",
          "ShirtPink": "#E86FB0"}
TROUSERS_C = {"TrousersNavy": "#2A3558", "TrousersBrown": "#6B4A2E", "TrousersGrey": "#5E6470",
              "TrousersDenim": "#3F5F8F"}
HAIRS = {"HairBlack": "#231A17", "HairBrown": "#6A3F22", "HairBlond": "#E3B94E", "HairRed": "#A4412A"}

# Colour variants: (skin, shirt, trousers, hair). Stages pick them by index.
VARIANTS = [
    ("SkinLight", "ShirtRed", "TrousersNavy", "HairBrown"),
    ("SkinTan", "ShirtBlue", "TrousersBrown", "HairBlack"),
    ("SkinDark", "ShirtYellow", "TrousersGrey", "HairBlack"),
    ("SkinLight", "ShirtGreen", "TrousersDenim", "HairBlond"),
    ("SkinTan", "ShirtPink", "TrousersNavy", "HairRed"),
]


def variant_materials(i):
    skin, shirt, trousers, hair = VARIANTS[i % len(VARIANTS)]
    return ["Characters/Materials/" + n for n in (skin, shirt, trousers, hair, "Shoes")]


def write_fixture():
    """The figure alone on a floor: the content tests play its poses."""
    import scenelib
    from assetlib import ROOT
    s = scenelib.Scene("Figure")
    s.add("Main Camera", tag="MainCamera", position=(0, 0.6, -3), components=[scenelib.comp("Camera")])
    root = s.add("Person")
    scenelib.person_model(s, root, 0)
    write_json(os.path.join(ROOT, "tests", "content", "Figure.scene.json"), s.to_json(),
               header="One figure, for the content tests. Made by scripts/content/figure.py.", compact_lists=True)


def main():
    m = build_mesh()
    write_json(os.path.join(OUT, "Person.mesh.json"), m.to_json("Person", bindposes()),
               compact_lists=True)
    write_json(os.path.join(OUT, "Person.avatar.json"), {"name": "PersonAvatar"})
    for c in CLIPS:
        doc = c()
        write_json(os.path.join(OUT, "Clips", doc["name"] + ".anim.json"), doc,
                   header="Made by scripts/content/figure.py", compact_lists=True)
    write_json(os.path.join(OUT, "Person.controller.json"), controller(),
               header="Made by scripts/content/figure.py: the resting poses and the fall of the people.")
    mats = dict(SKINS)
    mats.update(SHIRTS)
    mats.update(TROUSERS_C)
    mats.update(HAIRS)
    mats["Shoes"] = "#2B2623"
    for name, colour in mats.items():
        write_json(os.path.join(OUT, "Materials", name + ".mat.json"),
                   {"name": name, "shader": "Standard", "color": colour})
    write_fixture()
    print("figure: %d vertices, %d triangles, %d bones, %d clips" %
          (len(m.v), m.triangle_count(), len(BONES), len(CLIPS)))


if __name__ == "__main__":
    main()
