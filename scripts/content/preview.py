"""Pictures of the stages as they stand at their start, for docs/stages/.

The stage scenes need the game's component types; this writes copies that
keep only the engine's own components (meshes, bodies, ropes, the camera) and
has the program draw their first frames, so that the set, the props and the
people can be looked at while the game code is still on its way.

Run: python3 scripts/content/preview.py [OUT_DIR]   (default docs/stages)
"""
import json
import os
import subprocess
import sys
import tempfile

from assetlib import ROOT, read_png, write_png

ENGINE = {"MeshFilter","MeshRenderer","SkinnedMeshRenderer","Camera","LineRenderer","ParticleSystem","Animator","AudioSource","Rigidbody","BoxCollider","SphereCollider","CapsuleCollider","CharacterJoint","ProceduralRope","RectTransform","Canvas","CanvasScaler","CanvasGroup","Image","Text","Toggle","Dropdown","EventSystem"}
def load(p):
    t = open(p).read()
    t = "\n".join(l for l in t.splitlines() if not l.lstrip().startswith("//"))
    return json.loads(t)


def strip(src, dst):
    d = load(src)
    for o in d["objects"]:
        cs = []
        for c in o.get("components", []):
            if c["type"] in ENGINE:
                if c["type"] == "ProceduralRope":
                    c["fields"].pop("boneComponents", None)
                if c["type"] == "Rigidbody":
                    # Held still: without the game's joints and controllers nothing would hold them up.
                    c.setdefault("fields", {})["isKinematic"] = True
                    c["fields"].pop("constraints", None)
                cs.append(c)
        if any(c["type"] == "HookController" for c in o.get("components", [])):
            # Where the hook swings once the stage has started.
            o["transform"]["position"] = next(c for c in o["components"]
                                              if c["type"] == "HookController")["fields"]["initPosition"]
        if o["name"] == "SwipeTrail":
            cs = []  # hidden until a swipe
        o["components"] = cs
    with open(dst, "w") as f:
        json.dump(d, f)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "stages")
    os.makedirs(out, exist_ok=True)
    program = os.path.join(ROOT, "build", "release", "app", "scindra", "scindra")
    scenes = os.path.join(ROOT, "assets", "Scenes")
    names = sorted((f for f in os.listdir(scenes) if f.startswith("Stage")), key=lambda f: int(f[5:].split(".")[0]))
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            stripped = os.path.join(tmp, name)
            strip(os.path.join(scenes, name), stripped)
            shots = os.path.join(tmp, name + ".shots")
            subprocess.run([program, "--headless", "--scene", stripped, "--frames", "1", "--screenshot", shots,
                            "--resolution", "414x736"], check=True, stdout=subprocess.DEVNULL)
            os.replace(os.path.join(shots, "frame_000001.png"), os.path.join(out, name.split(".")[0] + ".png"))
            print("wrote", os.path.join(out, name.split(".")[0] + ".png"))
    contact_sheet(out, [n.split(".")[0] for n in names])


def contact_sheet(out, names, columns=6, shrink=2):
    """All stages side by side, at half size, in stage order: docs/stages/contact-sheet.png."""
    pictures = [read_png(os.path.join(out, n + ".png")) for n in names]
    w, h = pictures[0][0] // shrink, pictures[0][1] // shrink
    rows = (len(pictures) + columns - 1) // columns

    def pixel(x, y):
        i = (y // h) * columns + x // w
        if i >= len(pictures):
            return (255, 255, 255)
        return pictures[i][2][(y % h) * shrink][(x % w) * shrink]
    write_png(os.path.join(out, "contact-sheet.png"), w * columns, h * rows, pixel)


if __name__ == "__main__":
    main()
