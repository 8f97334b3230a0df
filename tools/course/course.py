#!/usr/bin/env python3
"""Kerbside course tool.

  course.py build            write the level files, the vehicle prefabs, the UI pictures and
                             the two gameplay scenes from the descriptions
  course.py check            regenerate in memory; fail when a committed file differs or a
                             course breaks a rule (overlaps, clearance, countdown margin,
                             text that does not fit)
  course.py table            the level table (length, minutes, emulated autopilot time,
                             obstacles) as Markdown
  course.py show N           one level's summary and its emulated drive with every vehicle
  course.py vehicles         each vehicle's straight-line shape as the emulator drives it
                             (0 to 60 km/h, top speed, coast-down, shift speeds)
  course.py draft N          a description for level N on the difficulty curve, with the
                             fewest minutes that leave a fair margin (paste it into
                             courses.json and edit)

Sources: content/levels/courses.json (the courses), content/levels/looks.json (the two
settings), content/prefabs/vehicles/lineup.json (the vehicles), and the engine's defaults in
engine_defaults.json (rewrite it with engine_defaults.py after changing one in the code).
"""
import argparse
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the tool folder clean

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import icons  # noqa: E402
import jsonfmt  # noqa: E402
from layout import Course, CourseError  # noqa: E402
from level_file import PART_NAMES, count_objects, level_file, part_prefab  # noqa: E402
from pilot import drive  # noqa: E402
import scene as scene_mod  # noqa: E402
from scene import Ui, gameplay_scene  # noqa: E402
from vehicles import VEHICLE_ASSETS, load_lineup, prefab  # noqa: E402
from geometry import box_gap, point_part_distance  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(ROOT, "content")
SCENES = ("GamePlay", "GamePlay2")
LEVELS = 71
MIN_GAP = 0.5  # metres the emulated chassis must stay off anything solid
MIN_MARGIN = 0.35  # share of the countdown left when the emulated autopilot completes
MAX_OBJECTS = 160  # per level


def dump(obj):
    return jsonfmt.dumps(obj)


def load_sources():
    with open(os.path.join(CONTENT, "levels", "courses.json")) as f:
        courses = json.load(f)
    with open(os.path.join(CONTENT, "levels", "looks.json")) as f:
        looks = json.load(f)
    return courses, looks, load_lineup(CONTENT)


def countdown(minutes, seconds=60.0):
    """Seconds of game time until the countdown fails the level."""
    return seconds - 1 + 59 * minutes


def make_courses(desc):
    defaults = desc.get("defaults", {})
    courses = [Course(lv, defaults) for lv in desc["levels"]]
    numbers = [c.number for c in courses]
    if numbers != list(range(len(numbers))) or not 0 < len(numbers) <= LEVELS:
        raise CourseError(f"courses.json lists levels {numbers[:3]}...; it needs 0, 1, 2, ... "
                          f"in order, at most {LEVELS}")
    return courses


def bounds(courses):
    xs, zs = [], []
    for c in courses:
        for p in c.parts:
            for x, z in p.box.corners():
                xs.append(x)
                zs.append(z)
    m = 30
    return (min(xs) - m, min(zs) - m), (max(xs) + m, max(zs) + m)


def ground_cells(courses, tile):
    """Ground tiles (grid cells) under any road of any course."""
    cells = set()
    for c in courses:
        for p in c.parts:
            if p.group != "Road":
                continue
            xs = [x for x, _ in p.box.corners()]
            zs = [z for _, z in p.box.corners()]
            for i in range(math.floor(min(xs) / tile), math.floor(max(xs) / tile) + 1):
                for k in range(math.floor(min(zs) / tile), math.floor(max(zs) / tile) + 1):
                    cells.add((i, k))
    return cells


def outputs():
    """Every generated file: path relative to the repository -> bytes."""
    desc, looks, lineup = load_sources()
    courses = make_courses(desc)
    files = {}
    for c in courses:
        files[f"content/levels/level_{c.number:02d}.json"] = dump(level_file(c)).encode()
    for key, name in PART_NAMES.items():
        files[f"content/parts/{name}.json"] = dump(part_prefab(key)).encode()
    for i, v in enumerate(lineup):
        files[f"content/prefabs/vehicles/vehicle_{i}.json"] = dump(prefab(v, i)).encode()
    files["content/prefabs/vehicles/vehicle_assets.json"] = dump(VEHICLE_ASSETS).encode()
    ui_errors = []
    box = bounds(courses)
    cells = ground_cells(courses, scene_mod.TILE)
    for name in SCENES:
        ui = Ui()
        files[f"content/scenes/{name}.json"] = dump(
            gameplay_scene(name, looks[name], courses, lineup, box, cells, ui)).encode()
        ui_errors += [f"{name}: {e}" for e in ui.fit_errors()]
    return files, courses, lineup, ui_errors


def overlaps(course):
    """Solid parts of one stretch of the course standing on the road of another."""
    errs = []
    road = [p for p in course.parts if p.group == "Road"]
    solid = [p for p in course.parts if p.solid and p.group != "Road"]
    line = course.line
    # Any solid thing within reach of the racing line, except where the line is meant to
    # pass close (checked by the drive), is a sign of the course crossing itself.
    for p in solid:
        for i in range(0, len(line), 2):
            x, z = line[i]
            if abs(x - p.box.center[0]) > 40 or abs(z - p.box.center[1]) > 40:
                continue
            if point_part_distance((x, z), p.box, p.radius) < 0.9:
                errs.append(f"{p.name} stands on the racing line near point {i}")
                break
    # Roads of stretches far apart along the course must not touch.
    for i, a in enumerate(road):
        for b in road[i + 1:]:
            if abs(a.box.center[0] - b.box.center[0]) > 130 or \
               abs(a.box.center[1] - b.box.center[1]) > 130:
                continue
            ia, ib = _piece_index(a.name), _piece_index(b.name)
            if abs(ia - ib) <= 1:
                continue
            if box_gap(a.box, b.box) < 1.0:
                errs.append(f"the course crosses itself: {a.name} meets {b.name}")
    return errs


def _piece_index(name):
    return int(name[1:].split("_")[0])


def evaluate(courses, lineup, which=None):
    rows = []
    problems = []
    for c in courses:
        if which is not None and c.number not in which:
            continue
        limit = countdown(c.minutes)
        runs = [drive(c, v) for v in lineup]
        worst = max((r.complete_time or math.inf) for r in runs)
        gap = min(r.min_gap for r in runs)
        where = f"level {c.number}"
        for v, r in zip(lineup, runs):
            if not r.finished:
                problems.append(f"{where}: the {v['name']} does not finish"
                                f"{' (hit ' + r.hit + ')' if r.hit else ''}")
        if gap < MIN_GAP:
            worst_run = min(runs, key=lambda r: r.min_gap)
            problems.append(f"{where}: a chassis comes {gap:.2f} m from {worst_run.min_gap_at}")
        if worst > limit * (1 - MIN_MARGIN):
            problems.append(f"{where}: completes at {worst:.0f} s of a {limit:.0f} s countdown")
        problems += [f"{where}: {e}" for e in overlaps(c)]
        n = count_objects(level_file(c)["object"])
        if n > MAX_OBJECTS:
            problems.append(f"{where}: {n} objects (at most {MAX_OBJECTS})")
        rows.append({"level": c.number, "length": c.length, "minutes": c.minutes,
                     "countdown": limit, "time": worst, "gap": gap, "objects": n,
                     "finish": c.finish_kind, "used": c.used, "width": c.width})
    return rows, problems


def table(rows):
    out = ["| Level | Length (m) | Minutes | Countdown (s) | Autopilot (s, slowest vehicle, "
           "emulated) | Margin | Objects | Finish | Obstacles |",
           "|---:|---:|---:|---:|---:|---:|---:|---|---|"]
    for r in rows:
        out.append(f"| {r['level']} | {r['length']:.0f} | {r['minutes']} | {r['countdown']:.0f} "
                   f"| {r['time']:.1f} | {100 * (1 - r['time'] / r['countdown']):.0f} % "
                   f"| {r['objects']} | {r['finish']} | {', '.join(r['used']) or 'walls only'} |")
    return "\n".join(out)


def cmd_build(args):
    files, courses, lineup, ui_errors = outputs()
    for e in ui_errors:
        print("warning:", e)
    changed = 0
    for rel, data in files.items():
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            with open(path, "wb") as f:
                f.write(data)
            changed += 1
    icons.write_all(os.path.join(CONTENT, "textures", "ui"))
    print(f"{len(files)} files, {changed} changed")
    return 0


def cmd_check(args):
    files, courses, lineup, ui_errors = outputs()
    problems = list(ui_errors)
    for rel, data in files.items():
        path = os.path.join(ROOT, rel)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            problems.append(f"{rel} is not what the descriptions give: run course.py build")
    if not args.quick:
        _, p = evaluate(courses, lineup)
        problems += p
    for p in problems:
        print(p)
    print("ok" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


def cmd_table(args):
    _, courses, lineup, _ = outputs()
    rows, problems = evaluate(courses, lineup)
    print(table(rows))
    for p in problems:
        print(p, file=sys.stderr)
    return 0


def cmd_show(args):
    import signal
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    desc, looks, lineup = load_sources()
    courses = make_courses(desc)
    c = courses[args.level]
    print(f"level {c.number}: {c.length:.0f} m, {c.minutes} min ({countdown(c.minutes):.0f} s), "
          f"{count_objects(level_file(c)['object'])} objects, finish {c.finish_kind}, "
          f"{', '.join(c.used)}")
    for v in lineup:
        r = drive(c, v)
        print(f"  {v['name']:7} finished {r.finished} at {r.complete_time or 0:.1f} s, closest "
              f"{r.min_gap:.2f} m ({r.min_gap_at}), hit {r.hit}, top {r.top_speed:.1f} m/s, "
              f"lateral {r.max_lateral:.1f} m/s2")
    return 0


def cmd_vehicles(args):
    import drivetrain
    _, _, lineup = load_sources()
    print("| Vehicle | 0-60 km/h (s) | Top speed (m/s) | 20 m/s coasting 5 s (m/s) | "
          "Up-shifts at (m/s) |")
    print("|---|---:|---:|---:|---|")
    for v in lineup:
        f = drivetrain.figures(v)
        print(f"| {v['name']} | {f['to60']:.2f} | {f['top']:.1f} | {f['coast']:.1f} | "
              f"{', '.join(str(s) for s in f['shifts'])} |")
    return 0


def cmd_draft(args):
    import draft
    _, _, lineup = load_sources()
    # Each failed draft tries the next seed.
    base = args.seed if args.seed is not None else 7000 + args.level
    for attempt in range(200):
        desc = draft.draft(args.level, base + 1000 * attempt)
        try:
            course = Course(desc, {})
            if overlaps(course):
                continue
            desc["minutes"], _ = draft.fit_minutes(desc, {}, lineup, drive)
        except CourseError:
            continue
        if not evaluate([Course(desc, {})], lineup)[1]:
            print(json.dumps(desc))
            return 0
    print("error: no draft passed the checks", file=sys.stderr)
    return 2


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    sub.add_parser("build")
    c = sub.add_parser("check")
    c.add_argument("--quick", action="store_true", help="only compare the generated files")
    sub.add_parser("table")
    sub.add_parser("vehicles")
    s = sub.add_parser("show")
    s.add_argument("level", type=int)
    d = sub.add_parser("draft")
    d.add_argument("level", type=int)
    d.add_argument("--seed", type=int)
    args = ap.parse_args()
    try:
        return {"build": cmd_build, "check": cmd_check, "table": cmd_table,
                "show": cmd_show, "vehicles": cmd_vehicles, "draft": cmd_draft}[args.cmd](args)
    except CourseError as e:
        print("error:", e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
