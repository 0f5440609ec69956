"""Pictures of every release stage at its start, for docs/stages/, drawn by the
program itself: each stage runs headless until the hook swings at its working
position, and that frame is kept. Then a contact sheet of them all.

Run: python3 scripts/content/preview.py [OUT_DIR]   (default docs/stages)
"""
import os
import subprocess
import sys
import tempfile

import stages
from assetlib import ROOT, read_png, write_png

FRAME = 130  # 2.2 s: the hook has come up to its working position


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "stages")
    os.makedirs(out, exist_ok=True)
    program = os.path.join(ROOT, "build", "release", "app", "scindra", "scindra")
    names = []
    with tempfile.TemporaryDirectory() as tmp:
        for index, d in enumerate(stages.STAGES, start=1):
            shots = os.path.join(tmp, str(index))
            subprocess.run([program, "--headless", "--build-index", str(index), "--frames", str(FRAME + 1),
                            "--screenshot", shots, "--every", str(FRAME), "--resolution", "414x736"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            name = "Stage%d" % d["n"]
            os.replace(os.path.join(shots, "frame_%06d.png" % (FRAME + 1)), os.path.join(out, name + ".png"))
            names.append(name)
            print("wrote", os.path.join(out, name + ".png"))
    contact_sheet(out, names)
    play_strip(out, program, 2, [30, 150, 300, 400, 470])
    screens(out, program)


def screens(out, program, shrink=3):
    """The game from the splash: stage 1 cleared (clear.png), and stage 1 struck (failed.png)."""
    import json
    with open(os.path.join(ROOT, "assets", "Input", "Progression.json")) as f:
        progression = json.load(f)["events"]
    with open(os.path.join(ROOT, "assets", "Input", "Stage1.lose.json")) as f:
        lose = json.load(f)["events"]
    stage1_load = 3.0167  # the splash's length: stage 1 loads at frame 181
    losing = [dict(e, time=round(e["time"] + stage1_load, 3)) for e in lose]
    for name, events, frame in (("clear", progression, 560), ("failed", losing, 520)):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "script.json")
            with open(script, "w") as f:
                json.dump({"events": [e for e in events if e["time"] < frame / 60.0]}, f)
            subprocess.run([program, "--headless", "--frames", str(frame), "--input", script, "--screenshot", tmp,
                            "--every", str(frame - 1)], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            w, h, rows = read_png(os.path.join(tmp, "frame_%06d.png" % frame))
        write_png(os.path.join(out, name + ".png"), w // shrink, h // shrink,
                  lambda x, y: rows[y * shrink][x * shrink])
        print("wrote", os.path.join(out, name + ".png"))


def play_strip(out, program, index, frames, shrink=4):
    """Stage `index` played by its winning script, a few moments side by side: StageN-play.png."""
    script = os.path.join(ROOT, "assets", "Input", "Stage%d.win.json" % index)
    with tempfile.TemporaryDirectory() as shots:
        subprocess.run([program, "--headless", "--build-index", str(index), "--frames", str(max(frames)),
                        "--input", script, "--screenshot", shots, "--every", "1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pictures = [read_png(os.path.join(shots, "frame_%06d.png" % f)) for f in frames]
    w, h = pictures[0][0] // shrink, pictures[0][1] // shrink
    write_png(os.path.join(out, "Stage%d-play.png" % index), w * len(pictures), h,
              lambda x, y: pictures[x // w][2][y * shrink][(x % w) * shrink])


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
