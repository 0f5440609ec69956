"""The stage report: how hard each stage is, measured.

For each release stage it plays the stage's winning cuts (its "cut" list:
swipes across those ropes), then taps at many moments spread over one swing
of the hook, each in its own headless run of the program (in parallel), and
counts the runs that end in Clear. A stage must be winnable (a fraction
above 0) and, past the first, teaching stage, not trivial (below 0.6).

    python3 scripts/content/stage_report.py [--moments K] [--jobs J] [--stages 1,2] [--write-scripts]

--write-wrong-cuts writes only assets/Input/StageN.wrongcut.json (a swipe across a
rope the board hangs from, which drops the people: Failed).

--write-scripts writes assets/Input/StageN.win.json (the cuts and the winning
tap nearest the middle of the widest run of winning moments) and
StageN.lose.json (the cuts and a tap that strikes), and
assets/Input/Progression.json, which plays the release list from the start
scene. Exit status 1 when a stage is out of bounds.
"""

import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile

import stages
from assetlib import ASSETS, ROOT, write_json

PROGRAM = os.path.join(ROOT, "build", "release", "app", "scindra", "scindra")
WIDTH, HEIGHT = 1080, 1920          # the headless screen
TAP_AT = (540, 700)                 # where taps land (a see-through button covers the screen)
PERIOD = 2 * math.pi / stages.LAP_SPEED
CUT_AT = 0.6                        # seconds after the load of the first swipe
CUT_GAP = 0.35                      # between swipes
SETTLE = 2.5                        # after the last cut, before the first tap moment


def to_screen(x, y):
    return stages.to_screen(x, y)


def swipe(t, top, bottom):
    """A short stroke across the rope's middle, at right angles to it."""
    mx, my = (top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2
    dx, dy = bottom[0] - top[0], bottom[1] - top[1]
    n = math.hypot(dx, dy)
    px, py = -dy / n * 0.45, dx / n * 0.45
    a, b = to_screen(mx - px, my - py), to_screen(mx + px, my + py)
    ev = [{"time": round(t, 3), "type": "pointerDown", "x": round(a[0]), "y": round(a[1])}]
    for k in range(1, 5):
        f = k / 4
        ev.append({"time": round(t + 0.02 * k, 3), "type": "pointerMove",
                   "x": round(a[0] + (b[0] - a[0]) * f), "y": round(a[1] + (b[1] - a[1]) * f)})
    ev.append({"time": round(t + 0.1, 3), "type": "pointerUp", "x": round(b[0]), "y": round(b[1])})
    return ev


def tap(t):
    return [{"time": round(t, 3), "type": "pointerDown", "x": TAP_AT[0], "y": TAP_AT[1]},
            {"time": round(t + 0.05, 3), "type": "pointerUp", "x": TAP_AT[0], "y": TAP_AT[1]}]


def cut_events(d, ropes):
    events, t = [], CUT_AT
    for name in d.get("cut", []):
        top, bottom = next((tp, bt) for n, tp, bt in ropes if n == name)
        events += swipe(t, top, bottom)
        t += CUT_GAP
    return events, t


def first_moment(d):
    n_cuts = len(d.get("cut", []))
    return max(stages.SWING_START, (CUT_AT + CUT_GAP * n_cuts + SETTLE) if n_cuts else 0.0)


def outcome(stage, events, seconds, workdir):
    """Plays one script; returns the last screen state (0 Game, 1 Clear, 2 Failed) and the trace's cut count."""
    fd, script = tempfile.mkstemp(suffix=".json", dir=workdir)
    with os.fdopen(fd, "w") as f:
        json.dump({"events": events}, f)
    trace = script + ".jsonl"
    subprocess.run([PROGRAM, "--headless", "--build-index", str(stage), "--frames", str(int(seconds * 60)),
                    "--input", script, "--trace", trace], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    state, cuts = 0, 0
    with open(trace) as f:
        for line in f:
            e = json.loads(line)
            if e.get("kind") == "value" and e.get("name") == "screenState":
                state = e["value"]
            elif e.get("kind") == "cut":
                cuts += 1
    os.remove(script)
    os.remove(trace)
    return state, cuts


def report(d, moments, pool, workdir):
    _, _ = stages.build(d)
    s, _ = stages.build(d)
    events, _ = cut_events(d, s.ropes)
    t0 = first_moment(d)
    times = [t0 + PERIOD * k / moments for k in range(moments)]
    jobs = [pool.submit(outcome, d["index"], events + tap(t), t + 4.5, workdir) for t in times]
    results = [j.result() for j in jobs]
    return times, results, events


def run_game(events, seconds, workdir):
    """Plays the game from the start scene; returns the trace's events."""
    script = os.path.join(workdir, "progression.json")
    with open(script, "w") as f:
        json.dump({"events": events}, f)
    trace = script + ".jsonl"
    subprocess.run([PROGRAM, "--headless", "--frames", str(int(seconds * 60)), "--input", script, "--trace", trace],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        return [json.loads(line) for line in f]


def progression(release, workdir):
    """One script that plays the whole release list from the splash: each stage's winning
    script, shifted to the moment that stage has loaded, then the next button once the
    clear panel is up (past the last stage, which has no next one, the script ends).
    Built stage by stage, since each load time comes from the run."""
    events, t_end = [], 8.0
    for i, d in enumerate(release):
        name = "Stage%d" % d["n"]
        trace = run_game(events, t_end, workdir)
        loads = [e for e in trace if e.get("kind") == "scene" and e.get("name") == name]
        if not loads:
            raise SystemExit("progression: %s did not load (trace ends at %.1f s)" % (name, t_end))
        start = loads[-1]["time"]
        with open(os.path.join(ASSETS, "Input", "%s.win.json" % name)) as f:
            stage_events = json.load(f)["events"]
        last = 0.0
        for e in stage_events:
            e = dict(e, time=round(e["time"] + start, 3))
            last = max(last, e["time"])
            events.append(e)
        t_end = last + 8.0
        if i + 1 == len(release):
            break  # the last stage has no next one: the script ends with its tap
        # Clear comes about two seconds after the tap (up to 3 s), its panel 1.2 s later.
        events.append({"time": round(last + 4.5, 3), "type": "click", "object": "NextButton"})
    trace = run_game(events, t_end, workdir)
    write_json(os.path.join(ASSETS, "Input", "Progression.json"), {"events": events})
    clears = sum(1 for e in trace if e.get("kind") == "value" and e.get("name") == "screenState" and e["value"] == 1)
    print("progression: %d stages cleared in %.1f s of play" % (clears, t_end))


WRONG_ROPES = ("RopeL", "RopeR")  # the two ropes a board hangs from; cutting one tips the people off
WRONG_CUT_WITHIN = 4.7             # the swipe, then the 4 s the playthrough test plays after its last event


def wrong_cuts(release, pool, workdir):
    """Writes StageN.wrongcut.json for every stage that hangs from main ropes: a swipe
    across one of them instead of the tether (the first that drops the people and
    fails the stage within WRONG_CUT_WITHIN seconds of the load, as the playthrough test
    plays it; which one depends on the side the tether pulls to)."""
    for d in release:
        s, _ = stages.build(d)
        names = [n for n in WRONG_ROPES if any(r == n for r, _, _ in s.ropes)]
        tries = [(n, cut_events(dict(d, cut=[n]), s.ropes)[0]) for n in names]
        jobs = [(n, events, pool.submit(outcome, d["index"], events, WRONG_CUT_WITHIN, workdir)) for n, events in tries]
        for n, events, job in jobs:
            state, cuts = job.result()
            print("stage %2d  cut %s: %s" % (d["n"], n, {0: "still playing", 1: "Clear", 2: "Failed"}[state]))
            if state == 2 and cuts == 1:
                write_json(os.path.join(ASSETS, "Input", "Stage%d.wrongcut.json" % d["n"]), {"events": events})
                break


def widest_run_middle(times, ok):
    best, run = None, []
    for t, good in zip(times + [None], ok + [False]):
        if good:
            run.append(t)
        else:
            if run and (best is None or len(run) > len(best)):
                best = run
            run = []
    return best[len(best) // 2] if best else None


def main():
    global PROGRAM
    ap = argparse.ArgumentParser()
    ap.add_argument("--moments", type=int, default=48)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--stages", default="")
    ap.add_argument("--program", default=None, help="the scindra program to run")
    ap.add_argument("--write-scripts", action="store_true")
    ap.add_argument("--write-wrong-cuts", action="store_true",
                    help="only write StageN.wrongcut.json: a swipe across a main rope, which fails the stage")
    ap.add_argument("--without-cuts", action="store_true",
                    help="tap without the winning cuts: a stage whose ropes matter is not won so")
    args = ap.parse_args()
    PROGRAM = args.program or PROGRAM
    chosen = {int(x) for x in args.stages.split(",") if x}
    release = [d for d in stages.STAGES]
    for i, d in enumerate(release):
        d["index"] = i + 1
    if args.write_wrong_cuts:
        with tempfile.TemporaryDirectory() as workdir, \
                concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            wrong_cuts([d for d in release if not chosen or d["n"] in chosen], pool, workdir)
        return
    bad = False
    rows = []
    with tempfile.TemporaryDirectory() as workdir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for d in release:
            if chosen and d["n"] not in chosen:
                continue
            if args.without_cuts:
                d = dict(d, cut=[])
            times, results, events = report(d, args.moments, pool, workdir)
            wins = [st == 1 for st, _ in results]
            strikes = [st == 2 for st, _ in results]
            fraction = sum(wins) / len(wins)
            first = d["n"] == release[0]["n"]
            ok = fraction > 0 and (first or fraction < 0.6)
            bad |= not ok
            rows.append((d["n"], d["title"], len(d.get("cut", [])), fraction, sum(strikes) / len(strikes), ok))
            print("stage %2d  %-22s cuts %d  wins %.2f  strikes %.2f  %s" % (rows[-1][:5] + (
                "ok" if ok else "OUT OF BOUNDS",)), flush=True)
            if args.write_scripts:
                win_t = widest_run_middle(times, wins)
                lose_t = widest_run_middle(times, strikes)
                if win_t is not None:
                    write_json(os.path.join(ASSETS, "Input", "Stage%d.win.json" % d["n"]),
                               {"events": events + tap(win_t)})
                if lose_t is not None:
                    write_json(os.path.join(ASSETS, "Input", "Stage%d.lose.json" % d["n"]),
                               {"events": events + tap(lose_t)})
    if args.write_scripts and not chosen:
        with tempfile.TemporaryDirectory() as workdir:
            progression(release, workdir)
    print()
    print("| Stage | Title | Cuts | Winning tap moments | Striking tap moments |")
    print("|---|---|---|---|---|")
    for n, title, cuts, fr, st, ok in rows:
        print("| %d | %s | %d | %.2f | %.2f |" % (n, title, cuts, fr, st))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
