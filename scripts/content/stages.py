"""Writes the stage scenes assets/Scenes/StageN.scene.json, the walker's
scene, and the two build lists, from the compact descriptions in STAGES.

Every stage has the same frame: a camera fitted to the portrait screen, a
backdrop, the crane hook swinging at the bottom, the stage controller, the
tap area (a full-screen button bound to TapController.Tap), the swipe cutter
with its line and trail, a beam the ropes hang from, and then its own props,
ropes and people.

Units: the people are 1 tall; the camera sees x from about -4 to 4 and y from
about -2.5 to 11.5 at z = 0, where everything that plays stands (the swipe
cuts in that plane).

Run: python3 scripts/content/stages.py
"""

import math
import os

import figure
import props
from assetlib import ASSETS, write_json, write_text
from scenelib import Scene, comp, mesh, ref, person_model

SCENES = os.path.join(ASSETS, "Scenes")
CAMERA = {"position": (0, 4.5, -13.0), "fov": 60}
HOOK_Y = 0.0           # the hook's working height
GROUND_TOP = -2.5      # the grass or water of the stages with ground
HOOK_BOTTOM = props.HOOK["saddle"]["center"][1] - props.HOOK["saddle"]["size"][1] / 2  # below its origin
HOOK_START_Y = round(GROUND_TOP - HOOK_BOTTOM + 0.1, 2)  # where it waits: its bottom a little above the ground
BEAM_Y = 10.6          # the beam the ropes hang from
DEPTH = 0.9            # boards and prisms, along z

POSE_BOX = {  # collider (centre, size) of a person by resting pose
    "Idle": ((0, 0.5, 0), (0.34, 1.0, 0.3)),
    "Dance": ((0, 0.5, 0), (0.34, 1.0, 0.3)),
    "LayingDown": ((0, 0.12, 0), (1.0, 0.24, 0.3)),
    "SittingFloorIdle": ((0, 0.3, -0.08), (0.36, 0.6, 0.42)),
    "IdleCrouching": ((0, 0.35, -0.05), (0.36, 0.7, 0.4)),
    "SittingBenchIdle": ((0, 0.5, -0.08), (0.36, 1.0, 0.42)),  # down to the foot of the crate
}

# --- the descriptions -------------------------------------------------------
# board: {"x", "y" (underside), "w"} held by "ropes": [(anchor x, attach dx from the board centre)].
# A rope's anchor on the beam is at (anchor x, BEAM_Y) unless it gives "anchor": (x, y) (a wall hook).
# people: [(dx from the board centre, pose, variant)].
# hook: centre x of the swing and its width; the hook opens toward +x, so it catches a left end.

def hanging(n, title, controller, board_cls, theme, ax, w, yf, delta, lap, people, heli=None, tethers=1, tether_dy=-1.0,
            **extra):
    """A board on one rope that a tether holds `delta` to the side, out of the hook's reach
    (the tether's wall hook `tether_dy` above the board's underside).
    Cut the tether and it swings back under its rope's anchor at x = ax, lower, where its
    left end (underside at yf) comes within the hook's swing: then tap. Cut the rope
    instead and the board drops with its people."""
    top_y = (heli[1] - 0.6) if heli else BEAM_Y
    length = top_y - (yf + 0.1)
    y0 = top_y - math.sqrt(length * length - delta * delta) - 0.1
    x0 = ax + delta
    side = 1 if delta > 0 else -1
    left_final = ax - w / 2
    lo, hi = left_final - 0.62, left_final - 0.13
    centre = (lo + hi) / 2 - lap * 0.55 * side
    prop = "prism" if extra.get("kind") == "prism" else "board_"
    d = dict(n=n, title=title, controller=controller, board=board_cls, theme=theme, hook=(centre, lap),
             people=people, cut=["Tether"])
    # Two parallel ropes of one length (a swing seat): the board stays level as it swings.
    a = w / 2 - 0.3
    hx = ax - (heli[0] if heli else 0)
    d["ropes"] = [dict(name="RopeL", anchor="heli" if heli else (ax - a, BEAM_Y), at=-a, hx=hx - a),
                  dict(name="RopeR", anchor="heli" if heli else (ax + a, BEAM_Y), at=a, hx=hx + a),
                  # Pulls from below and aside, clear of the ropes above the board. Where the weight
                  # hangs at the tethered end, the tether pulls level (tether_dy about 0): one pulling
                  # down there as well overloads that end's rope, which then gives way.
                  dict(name="Tether", anchor=(x0 + side * (w / 2 + 0.8), y0 + tether_dy), at=side * w / 2, wall=True)]
    if tethers == 2:
        # A second one above: either alone still holds the board aside.
        d["ropes"].append(dict(name="Tether2", anchor=(x0 + side * (w / 2 + 0.8), y0 + 1.0), at=side * w / 2,
                               wall=True))
        d["cut"] = ["Tether", "Tether2"]
    d[prop] = dict(x=x0, y=y0 - (0.6 if prop == "prism" else 0.0), w=w)
    if heli:
        d["helicopter"] = dict(x=heli[0], y=heli[1])
    d.update(extra)
    return d


STAGES = [
    dict(n=1, title="Take the hammer", controller="Stage1Controller", kind="hammer", theme="day",
         hook=(-0.8, 1.3), hammer=dict(x=2.0, y=3.2), ropes=[dict(name="Rope", anchor=(2.35, BEAM_Y), at=0.35)],
         people=[(2.4, 0.0, "IdleCrouching", 0), (1.5, 0.0, "Idle", 2)], tutorial="tap"),
    hanging(2, "Cut it loose", "Stage7Controller", "Stage7BoardController", "day", ax=0.4, w=2.4, yf=4.3,
            delta=1.3, lap=1.3, people=[(0.3, "Idle", 1), (0.8, "SittingFloorIdle", 2)], tutorial="swipe"),
    hanging(3, "The prism", "Stage8Controller", None, "day", ax=0.6, w=2.6, yf=4.2, delta=1.3, lap=1.3,
            kind="prism", people=[(0.0, "Dance", 3)]),
    hanging(4, "The other way", "Stage7Controller", "Stage7BoardController", "sunset", ax=1.0, w=2.4, yf=4.0,
            delta=-1.4, lap=1.3, people=[(0.1, "LayingDown", 4), (0.8, "Idle", 0)]),
    hanging(5, "Rocking", "Stage9Controller", "Stage9BoardController", "day", ax=0.6, w=2.4, yf=4.6,
            delta=1.4, lap=1.4, wobble=True, people=[(0.0, "SittingBenchIdle", 1), (0.7, "Idle", 2)]),
    hanging(6, "Helicopter", "Stage11Controller", "Stage11BoardController", "sky", ax=0.5, w=2.4, yf=4.2,
            delta=1.3, lap=1.4, heli=(0.5, 9.6), people=[(0.1, "Dance", 0), (0.8, "IdleCrouching", 3)]),
    hanging(7, "Heavy end", "Stage12Controller", "Stage12BoardController", "sunset", ax=0.8, w=2.6, yf=4.2,
            delta=1.4, lap=1.5, weight=dict(dx=1.0, force=(0.0, 0.0, 0.0)), tether_dy=0.25,
            people=[(-0.2, "SittingFloorIdle", 1), (0.4, "Idle", 4)]),
    hanging(8, "Rocking, higher", "Stage10Controller", "Stage10BoardController", "sky", ax=0.3, w=2.2, yf=5.0,
            delta=-1.3, lap=1.5, wobble=True, people=[(0.0, "IdleCrouching", 2), (0.6, "LayingDown", 3)]),
    hanging(9, "Swing across", "Stage7Controller", "Stage7BoardController", "day", ax=-0.2, w=2.0, yf=4.6,
            delta=1.6, lap=1.6, tethers=2, people=[(0.0, "Idle", 1), (0.5, "Dance", 0)]),
    hanging(10, "The weight swings", "Stage12Controller", "Stage12BoardController", "sky", ax=0.6, w=2.4, yf=4.4,
            delta=-1.4, lap=1.6, weight=dict(dx=0.9, force=(4.0, 0.0, 0.0)),
            people=[(-0.2, "SittingBenchIdle", 3), (0.5, "Idle", 2)]),
    hanging(11, "Long way down", "Stage11Controller", "Stage11BoardController", "sunset", ax=0.2, w=2.6, yf=4.8,
            delta=1.5, lap=1.7, tethers=2, people=[(-0.2, "Idle", 0), (0.4, "SittingFloorIdle", 1), (0.9, "Idle", 4)]),
    hanging(12, "Last lift", "Stage12Controller", "Stage12BoardController", "sky", ax=0.8, w=2.0, yf=5.2,
            delta=-1.5, lap=1.7, heli=(0.8, 9.8), tethers=2, people=[(0.0, "Dance", 2), (0.5, "Dance", 3)]),
]


# --- pieces -----------------------------------------------------------------

SKY = {"day": [0.62, 0.8, 0.95, 1], "sky": [0.55, 0.75, 0.95, 1], "sunset": [0.93, 0.66, 0.52, 1]}


def camera(s, theme="day"):
    # The sky is the camera's clear colour: a backdrop quad over the whole
    # screen would cost a full-screen fill on a software rasteriser.
    cam = s.add("Main Camera", tag="MainCamera", position=CAMERA["position"], components=[
        comp("Camera", fieldOfView=CAMERA["fov"], nearClipPlane=0.3, farClipPlane=80,
             backgroundColor=SKY[theme], cullingMask=-257),
        comp("HorizontalFOVFitter", _baseAspect=[1242, 2208], _isDisable=False)])
    return cam


def backdrop(s, theme):
    if theme == "sky":
        # High up among clouds: no ground in sight, a crane tower far below.
        for i, (x, y, sc) in enumerate([(-6, 9, 1.6), (5, 12, 2.0), (-2, 2, 1.3), (7, -1, 1.8)]):
            s.add("Cloud%d" % i, position=(x, y, 24), scale=(sc * 2.4, sc, 1),
                  components=mesh("Procedural/Sphere?radius=1&longitudeSegments=12&latitudeSegments=6",
                                  ["Props/Materials/Cloud"]))
        s.add("Crane", position=(-7, -14, 16), components=mesh("Props/Meshes/Crane", ["Props/Materials/Crane"]))
    else:
        ground = "Props/Materials/Ground" if theme == "day" else "Props/Materials/Water"
        s.add("Ground", position=(0, GROUND_TOP - 0.5, 8), components=mesh("Procedural/Box?size=60,1,24", [ground]))
        s.add("Building", position=(-10.5, 3.5, 18),
              components=mesh("Procedural/Box?size=7,14,4", ["Props/Materials/Building"]))
        s.add("Building2", position=(-3, 0.0, 26),
              components=mesh("Procedural/Box?size=8,10,4", ["Props/Materials/Bricks"]))
        s.add("Crane", position=(8.5, -2.5, 22), components=mesh("Props/Meshes/Crane", ["Props/Materials/Crane"]))


def beam(s):
    """The red steel beam across the top that ropes hang from (a kinematic body: rope anchors)."""
    return s.add("Beam", position=(0, BEAM_Y + 0.2, 0), components=mesh(
        "Procedural/Box?size=9,0.4,0.5", ["Props/Materials/Beam"],
        comp("BoxCollider", size=[9, 0.4, 0.5])) + [comp("Rigidbody", isKinematic=True, useGravity=False)])


def wall_anchor(s, pos):
    return s.add("WallHook", position=pos, components=mesh(
        "Procedural/Box?size=0.3,0.3,0.3", ["Props/Materials/Anchor"]) +
        [comp("Rigidbody", isKinematic=True, useGravity=False)])


def hook(s, centre_x, lap_width):
    h = props.HOOK
    # It waits in sight, its bend above the grass (the ground's top is at y = -2.5, and the
    # ground reaches in front of the plane the hook moves in), and rises from there to its
    # working height. Deeper down, a tap before it has risen sent it up through the ground,
    # where only its cable showed.
    hid = s.add("Hook", tag="Hook", position=(centre_x, HOOK_START_Y, 0))
    s.component(hid, comp("Rigidbody", isKinematic=True, useGravity=False))
    s.component(hid, comp("HookController", hookTransform=hid, hookRigidbody=ref(hid, "Rigidbody"),
                          initPosition=[centre_x, HOOK_Y, 0], upPosition=[0, 6, 0], liftPosition=[0, 8, 0],
                          lapWidth=lap_width))
    s.add("HookMesh", parent=hid, components=mesh("Props/Meshes/Hook", [
        "Props/Materials/HookSteel", "Props/Materials/HookPaint", "Props/Materials/HookDark"]))
    # The cable runs behind the boards (z 0.55) so that it never seems to pass through them.
    s.add("Cable", parent=hid, position=(0, 0, 0.55), components=mesh("Props/Meshes/Cable", ["Props/Materials/Cable"]))
    s.add("CableArm", parent=hid, position=(0, 0.42, 0.3), components=mesh(
        "Procedural/Box?size=0.06,0.06,0.55", ["Props/Materials/Cable"]))
    for part in ("block", "shank", "saddle"):
        s.add("Body" if part == "block" else part.capitalize(), parent=hid, tag="Hook",
              position=h[part]["center"], components=[comp("BoxCollider", size=list(h[part]["size"]))])
    s.add("Catch", parent=hid, tag="Hook", position=h["catch"]["center"],
          components=[comp("BoxCollider", size=list(h["catch"]["size"]), isTrigger=True)])
    return hid


WIDTH, HEIGHT = 1080, 1920      # the headless screen; the canvases are laid out for 1242 x 2208


def to_screen(x, y):
    """Pixel position (bottom-left origin) of a point of the plane z = 0 on the headless screen."""
    cx, cy, cz = CAMERA["position"]
    half_h = -cz * math.tan(math.radians(CAMERA["fov"] / 2))
    half_w = half_h * WIDTH / HEIGHT
    return (WIDTH / 2 + (x - cx) / half_w * WIDTH / 2, HEIGHT / 2 + (y - cy) / half_h * HEIGHT / 2)


def to_canvas(x, y):
    """The same point in the stage canvas's units, from its centre (1242 x 2208 reference)."""
    px, py = to_screen(x, y)
    return [round(px / WIDTH * 1242 - 621, 1), round(py / HEIGHT * 2208 - 1104, 1), 0]


def tutorial(s, canvas, ctrl, d):
    """The hand that shows the stage's gesture: a tap under the hook, or a drag across the first rope to cut."""
    hand = s.add("TutorialHand", parent=canvas, components=[
        comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], sizeDelta=[230, 230],
             pivot=[0.3, 0.9]),
        comp("Image", sprite="UI/Hand", raycastTarget=False)])
    s.component(hand, comp("TutrialHandController", handImage=ref(hand, "Image"),
                           rectTransform=ref(hand, "RectTransform")))
    if d["tutorial"] == "tap":
        points, gesture = [to_canvas(d["hook"][0], HOOK_Y - 1.2)], "Tap"
    else:
        top, bottom = next((t, b) for n, t, b in s.ropes if n == d["cut"][0])
        mx, my = (top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2
        dx, dy = bottom[0] - top[0], bottom[1] - top[1]
        n = math.hypot(dx, dy)
        px, py = -dy / n * 0.7, dx / n * 0.7
        points, gesture = [to_canvas(mx - px, my - py), to_canvas(mx + px, my + py)], "Drag"
    s.component(ctrl, comp("StageTutorial", hand=ref(hand, "TutrialHandController"), gesture=gesture,
                           points=points))


def tap_area(s, tap_target):
    """A full-screen, see-through button under the screens: a tap raises the hook.
    Its parent takes drags, so that a swipe is not a click."""
    canvas = s.add("TapCanvas", components=[
        comp("Canvas", sortingOrder=-10, renderMode="ScreenSpaceOverlay"),
        comp("CanvasScaler", referenceResolution={"x": 1242, "y": 2208})])
    pad = s.add("SwipePad", parent=canvas, components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Image", color=[1, 1, 1, 0]),
        comp("EventTrigger", triggers=[{"eventID": "Drag", "callback": []}])])
    s.add("TapButton", parent=pad, components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Image", color=[1, 1, 1, 0]),
        comp("Button", onClick=[{"object": tap_target, "type": "TapController", "method": "Tap"}])])
    return canvas


def cutter(s):
    line = s.add("SwipeLine", components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                                                startWidth=0.06, endWidth=0.06,
                                                startColor=[1, 1, 1, 0.9], endColor=[1, 1, 1, 0.9])])
    trail = s.add("SwipeTrail", components=mesh("Procedural/Box?size=7,0.5,0.01", ["Props/Materials/Trail"]) +
                  [comp("Animation_seq", frames=["Props/Textures/Trail%d" % i for i in range(8)])])
    cid = s.add("Cutter")
    s.component(cid, comp("Cutter", _needAnimation=True, _workerThreadCount=2))
    s.component(cid, comp("CutterController", cutter=ref(cid, "Cutter"), cutLR=ref(line, "LineRenderer"),
                          animation_Seq=ref(trail, "Animation_seq")))
    return cid


def rope(s, name, top, bottom, anchor_body, target_body):
    """A rope from `top` down to `bottom`, anchored at the top, holding `target_body` at the bottom."""
    dx, dy = bottom[0] - top[0], bottom[1] - top[1]
    length = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(-dx, dy))
    bones = max(4, min(12, int(round(length / 0.5))))
    rid = s.add(name, position=(top[0], top[1], 0), rotation=(0, 0, angle))
    s.ropes.append((name, top, bottom))
    mesh_id = s.add(name + "Mesh", parent=rid, components=[comp("SkinnedMeshRenderer")])
    s.find(rid)["components"] = [
        comp("ProceduralRope", boneCount=bones, length=round(length, 3), radius=0.05, radialSegments=8,
             lengthSegments=bones * 3, material="Props/Materials/Rope", meshObject=mesh_id, addPhysics=True,
             mass=0.1, drag=0.2, anchorBody=ref(anchor_body), swing1Limit={"limit": 60},
             swing2Limit={"limit": 60}, boneComponents=["RopeBoneController"]),
        comp("RopeController"),
        comp("CutterTarget", _mesh=mesh_id, _cutMaterial="Props/Materials/RopeCut")]
    s.component(target_body, comp("RopeAttachment", rope=ref(rid, "RopeController")))
    return rid


def person(s, pos, pose, variant, i):
    centre, size = POSE_BOX[pose]
    turn = {"SittingFloorIdle": 35, "SittingBenchIdle": 35, "IdleCrouching": 25}.get(pose, 0)
    pid = s.add("Person%d" % i, position=pos, rotation=(0, turn, 0))
    model = person_model(s, pid, variant)
    s.component(model, comp("PlayerAnimation", animator=ref(model, "Animator"), characterDefaultAnimation=pose))
    s.find(pid)["components"] = [
        comp("Rigidbody", mass=1, drag=0.5, angularDrag=1, constraints="FreezeRotation"),
        comp("BoxCollider", center=list(centre), size=list(size)),
        comp("CommonCharacterController", rigidBody=ref(pid, "Rigidbody"), boxCollider=ref(pid, "BoxCollider"),
             playerAnimation=ref(model, "PlayerAnimation"))]
    if pose == "SittingBenchIdle":
        # The seat, a crate under the person: part of the person (the collider above reaches down to
        # its foot), so that it rides, and falls, with them. A body of its own was left behind, or
        # thrown off, when the hook lifted the board and its people.
        s.add("Seat%d" % i, parent=pid, position=(0, 0.13, 0.12), components=mesh(
            "Procedural/Box?size=0.5,0.26,0.4", ["Props/Materials/Bench"]))
    return pid


def board(s, cls, b, eye=True):
    """A plank with its rigid body, scale 1 (the people ride on it as its children); the visual is a child."""
    bid = s.add("Board", position=(b["x"], b["y"] + 0.1, 0))
    s.component(bid, comp("Rigidbody", mass=4, drag=0.3, angularDrag=0.5))
    s.component(bid, comp("BoxCollider", size=[b["w"], 0.2, DEPTH]))
    s.component(bid, comp(cls, boardRigidbody=ref(bid, "Rigidbody")))
    s.add("Plank", parent=bid, components=mesh("Procedural/Box?size=%g,0.2,%g" % (b["w"], DEPTH),
                                                ["Props/Materials/Board"]))
    if eye:
        # The end the hook takes: striped, with a ring.
        s.add("CatchEnd", parent=bid, position=(-b["w"] / 2 + 0.2, 0, 0), components=mesh(
            "Procedural/Box?size=0.4,0.21,%g" % (DEPTH + 0.01), ["Props/Materials/BoardEdge"]))
        s.add("Ring", parent=bid, position=(-b["w"] / 2 + 0.2, -0.2, -DEPTH / 2 - 0.03),
              components=mesh("Props/Meshes/Eye", ["Props/Materials/Eye"]))
    return bid


# --- a stage ----------------------------------------------------------------

def build(d):
    s = Scene("Stage%d" % d["n"])
    s.ropes = []
    camera(s, d["theme"])
    backdrop(s, d["theme"])
    # Ropes hang from the beam, or all from the helicopter: then there is no beam.
    top = None if "helicopter" in d else beam(s)
    ctrl = s.add("StageController")
    hid = hook(s, *d["hook"])
    s.component(ctrl, comp("TapController", hookController=ref(hid, "HookController")))
    canvas = tap_area(s, ctrl)
    # The stage's own dispatcher: the stage plays on its own too (the UI root then switches its one off).
    s.add("EventSystem", components=[comp("EventSystem")])
    cutter(s)

    heli = None
    if "helicopter" in d:
        hp = d["helicopter"]
        heli = s.add("Helicopter", position=(hp["x"], hp["y"], 0), components=mesh(
            "Props/Meshes/Helicopter", ["Props/Materials/Helicopter", "Props/Materials/HelicopterGlass",
                                        "Props/Materials/HelicopterMetal"]) +
            [comp("Rigidbody", isKinematic=True, useGravity=False)])
        rotor = s.add("Rotor", parent=heli, position=(0, 0.62, 0))
        s.component(rotor, comp("MeshFilter", sharedMesh="Props/Meshes/Rotor"))
        s.component(rotor, comp("MeshRenderer", sharedMaterials=["Props/Materials/Rotor"]))
        s.component(rotor, comp("HelicopterController", helicopterRigidbody=ref(heli, "Rigidbody"),
                                rotateSpeed=900))

    kind = d.get("kind", "board")
    if kind == "hammer":
        hp = d["hammer"]
        target = s.add("Hammer", position=(hp["x"], hp["y"], 0))
        s.component(target, comp("Rigidbody", mass=3, drag=0.3, angularDrag=0.5))
        s.component(target, comp("BoxCollider", center=[-0.38, 0, 0], size=[1.85, 0.2, 0.3]))
        s.component(target, comp("BoxCollider", center=[0.78, 0, 0], size=[0.5, 0.68, 0.68]))
        s.component(target, comp("HammerController", hammerRigidbody=ref(target, "Rigidbody")))
        s.add("HammerMesh", parent=target, components=mesh("Props/Meshes/Hammer", [
            "Props/Materials/HammerHandle", "Props/Materials/HammerHead"]))
        left, carrier = hp["x"] - 1.3, target
        base_y = -3.0 + 0.5  # the people stand on the ground under the hammer
        s.add("Slab", position=(1.5, -1.85, -0.6), components=mesh(
            "Procedural/Box?size=3,0.5,1.2", ["Props/Materials/Anchor"], comp("BoxCollider", size=[3, 0.5, 1.2])))
    elif kind == "prism":
        pp = d["prism"]
        target = s.add("Prism", position=(pp["x"], pp["y"], 0))
        s.component(target, comp("Rigidbody", mass=4, drag=0.3, angularDrag=0.5))
        s.component(target, comp("BoxCollider", center=[0, 0.35, 0], size=[pp["w"], 0.7, DEPTH]))
        s.component(target, comp("PrismController", boardRigidbody=ref(target, "Rigidbody")))
        # The first child carries the people when the prism is caught: scale 1, no collider.
        carrier = s.add("Carrier", parent=target)
        s.add("PrismMesh", parent=target, components=mesh("Props/Meshes/Prism", ["Props/Materials/Prism"]))
        left = pp["x"] - pp["w"] / 2
        base_y = pp["y"] + 0.7
    else:
        b = d["board_"]
        target = board(s, d["board"], b)
        carrier = target
        left = b["x"] - b["w"] / 2
        base_y = b["y"] + 0.2
    tx, ty = s.find(target)["transform"]["position"][:2]

    for i, rp in enumerate(d["ropes"]):
        at = (tx + rp["at"], ty + {"board": 0.1, "prism": 0.7}.get(kind, 0.0))
        if rp["anchor"] == "heli":
            anchor_pos, body = (d["helicopter"]["x"] + rp.get("hx", 0.0), d["helicopter"]["y"] - 0.6), heli
        elif rp.get("wall"):
            anchor_pos = rp["anchor"]
            body = wall_anchor(s, (anchor_pos[0], anchor_pos[1], 0))
        else:
            anchor_pos, body = rp["anchor"], top
        rope(s, rp.get("name", "Rope%d" % i), anchor_pos, at, body, target)

    if "weight" in d:
        w = d["weight"]
        wid = s.add("Weight", position=(tx + w["dx"], ty - 1.2, 0), components=mesh(
            "Props/Meshes/Weight", ["Props/Materials/Weight"],
            comp("BoxCollider", size=[0.6, 0.6, 0.6])) + [comp("Rigidbody", mass=3, drag=0.1)])
        s.component(wid, comp("WeightController", rigidBody=ref(wid, "Rigidbody"), initForce=list(w["force"])))
        rope(s, "WeightRope", (tx + w["dx"], ty), (tx + w["dx"], ty - 0.9), target, wid)

    people = []
    for i, p in enumerate(d["people"]):
        if kind == "hammer":
            x, _, pose, variant = p[0], p[1], p[2], p[3]
            pos = (x, -1.6, -0.6)
        else:
            dx, pose, variant = p
            pos = (tx + dx, base_y, 0)
        people.append(person(s, pos, pose, variant, i))

    if d.get("tutorial"):
        tutorial(s, canvas, ctrl, d)
    fields = {"hookController": ref(hid, "HookController"),
              "commonCharacterControllers": [ref(p, "CommonCharacterController") for p in people]}
    if d.get("wobble"):
        wob = s.add("Wobble", position=(tx, ty, 0))
        s.component(wob, comp("WobbleController", wobbleTargetTransform=target))
        fields["wobbleController"] = ref(wob, "WobbleController")
    s.component(ctrl, comp(d["controller"], **fields))
    if kind != "hammer":
        # People who drop well below where they stood have fallen: a wrong cut fails the stage.
        s.component(ctrl, comp("FallLine", fallLineY=round(base_y - 2.5, 2)))
    return s, left


def build_walker():
    """The walking stage: a figure walks over a moving bridge and is turned by dragging.
    It has no ending of its own (only the debug screen ends it), so it is in the
    development build list only."""
    s = Scene("Stage2Walker")
    camera(s)
    backdrop(s, "day")
    ctrl = s.add("StageController")
    walker = s.add("Walker", position=(-3, 1.0, 0))
    model = person_model(s, walker, 1)
    s.component(model, comp("PlayerAnimation", animator=ref(model, "Animator"), characterDefaultAnimation="Idle"))
    s.component(walker, comp("Stage2PlayerController", playerTransform=walker, walkSpeed=0.6,
                             walkVector=[1, 0, 0]))
    s.component(ctrl, comp("Stage2Controller", stage2PlayerController=ref(walker, "Stage2PlayerController")))
    s.add("Bridge", position=(0, 0.9, 0), components=mesh("Procedural/Box?size=3,0.2,1", ["Props/Materials/Board"]) +
          [comp("Stage2BridgeController")])
    touch = s.add("Touch")
    s.component(touch, comp("Stage2TouchController"))
    canvas = s.add("TouchCanvas", components=[comp("Canvas", sortingOrder=-10),
                                              comp("CanvasScaler", referenceResolution={"x": 1242, "y": 2208})])
    s.add("TouchPad", parent=canvas, components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Image", color=[1, 1, 1, 0]),
        comp("EventTrigger", triggers=[
            {"eventID": ev, "callback": [{"object": touch, "type": "Stage2TouchController", "method": m}]}
            for ev, m in (("PointerDown", "OnTouch"), ("Drag", "OnDrag"), ("PointerUp", "OffTouch"))])])
    return s


def trail_textures():
    """The swipe trail's frames: a bright streak that thins and fades."""
    from assetlib import write_png, RESOURCES
    for f in range(8):
        fade = 1.0 - f / 8.0

        def px(x, y, f=f, fade=fade):
            u, v = x / 63.0, abs(y - 7.5) / 7.5
            head = min(1.0, u * 1.5 + f * 0.15)
            width = 1.0 - v / max(0.15, fade)
            a = max(0.0, min(1.0, width)) * head * fade
            return (255, 255, 230, 255 * a)
        write_png(os.path.join(RESOURCES, "Props", "Textures", "Trail%d.png" % f), 64, 16, px)
    write_json(os.path.join(RESOURCES, "Props", "Materials", "Trail.mat.json"),
               {"name": "Trail", "shader": "Unlit/Transparent", "color": "#FFFFFF",
                "textures": {"_MainTex": "Props/Textures/Trail0"}})


LAP_SPEED = 1.5        # radians of swing phase a second (the hook's own)
SWING_START = 2.0      # seconds from the stage's first frame: 1 s to Init, 1 s to the working position


def catch_window(left):
    """Hook x at the tap for which the catching part, not the block, meets a prop whose left end is `left`."""
    h = props.HOOK
    block_right = h["block"]["center"][0] + h["block"]["size"][0] / 2
    catch_right = h["catch"]["center"][0] + h["catch"]["size"][0] / 2
    return left - catch_right, left - block_right


def tap_time(centre, width, x):
    """The first moment of the swing at which the hook passes x (None when it never does)."""
    s_ = (x - centre) / width
    if abs(s_) > 1:
        return None
    phase = math.asin(s_) if s_ >= 0 else math.pi - math.asin(s_)
    return SWING_START + phase / LAP_SPEED


def input_scripts(d, left):
    """Stage<N>.win.json taps in the middle of the catch window; Stage<N>.lose.json taps with the
    hook under the prop, so that the block strikes it. Times count from the stage's load
    (scindra --build-index N); the tap is a press and release in the lower half of the screen."""
    centre, width = d["hook"]
    lo, hi = catch_window(left)
    out = {}
    for name, x in (("win", (lo + hi) / 2), ("lose", left + 0.5)):
        t = tap_time(centre, width, x)
        if t is None:
            t = tap_time(centre, width, centre + width * 0.99)
        out[name] = {"events": [{"time": round(t, 3), "type": "pointerDown", "x": 621, "y": 1700},
                                {"time": round(t + 0.05, 3), "type": "pointerUp", "x": 621, "y": 1700}]}
        write_json(os.path.join(ASSETS, "Input", "Stage%d.%s.json" % (d["n"], name)), out[name])
    return out


def main():
    trail_textures()
    release = ["Scenes/Start.scene.json"]
    for d in STAGES:
        s, left = build(d)
        write_json(os.path.join(SCENES, "Stage%d.scene.json" % d["n"]), s.to_json(),
                   header="Stage %d: %s. Made by scripts/content/stages.py; edit the description there." %
                          (d["n"], d["title"]),
                   compact_lists=True)
        release.append("Scenes/Stage%d.scene.json" % d["n"])
    write_json(os.path.join(SCENES, "Walker.scene.json"), build_walker().to_json(),
               header="The walking stage (development builds only: it has no ending). "
                      "Made by scripts/content/stages.py.", compact_lists=True)
    write_text(os.path.join(ASSETS, "BuildList.json"),
               "{\n  // Build index -> scene. 0 is the start scene with the persistent UI root; the stages follow.\n"
               "  // Made by scripts/content/stages.py.\n  \"scenes\": [\n" +
               ",\n".join('    "%s"' % p for p in release) + "\n  ]\n}\n")
    dev = release + ["Scenes/Walker.scene.json"]
    write_text(os.path.join(ASSETS, "BuildList.development.json"),
               "{\n  // The release list and, last, the walking stage, which only the debug screen can end.\n"
               "  // Used by scindra --development. Made by scripts/content/stages.py.\n  \"scenes\": [\n" +
               ",\n".join('    "%s"' % p for p in dev) + "\n  ]\n}\n")
    print("stages: %d release stages, the walker in the development list" % len(STAGES))


if __name__ == "__main__":
    main()
