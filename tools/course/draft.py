"""Drafts a level description on the difficulty curve: later levels are longer and
narrower, with more and sharper turns, tighter slaloms and gates, more lifters and longer
effect chains, and from level 40 some end reversing into a bay. A draft is a starting point
to edit in courses.json, not a rule."""
import math
import random

from layout import Course, CourseError


def _turn(rng, d, heading, width):
    angle = rng.uniform(40 + 70 * d, 70 + 100 * d)
    # Lean back toward the course's overall direction when it has wandered off.
    if abs(heading) > 50:
        sign = -1 if heading > 0 else 1
    else:
        sign = rng.choice((-1, 1))
    r_min = max(12.0, width / 2 + 7)
    radius = max(r_min, rng.uniform(32 - 18 * d, 40 - 20 * d))
    return {"turn": round(sign * angle / 5) * 5, "radius": round(radius)}


def draft(level, seed=None):
    """A level on the curve: d runs from 0 at level 10 to 1 at level 70."""
    d = min(1.0, max(0.0, (level - 10) / 60))
    rng = random.Random(seed if seed is not None else 7000 + level)
    width = round(11.0 - 2.4 * d + rng.uniform(-0.2, 0.2), 1)
    feats = [{"slalom": 4 + round(3 * d) + rng.randint(0, 1),
              "spacing": round(20 - 4 * d + rng.uniform(-1, 1))},
             {"gate": max(3.8, round(5.6 - 1.8 * d + rng.uniform(-0.15, 0.15), 1))}]
    if level >= 12:
        kinds = [k for k, lv in (("gate", 12), ("platform", 16), ("bollards", 20)) if level >= lv]
        feats.append({"lifter": rng.choice(kinds)})
    if level >= 14:
        feats.append({"chicane": round(min(width - 4.8, 2.8 + 1.6 * d + rng.uniform(-0.2, 0.2)), 1),
                      "spacing": round(24 - 6 * d)})
    if level % 3 != 1:
        feats.append({"particles": 3 + round(2 * d), "spacing": 14})
    if d > 0.8:
        feats.append({"gate": max(3.8, round(5.3 - 1.5 * d + rng.uniform(-0.15, 0.15), 1))})
    rng.shuffle(feats)
    n_turns = 3 + (d > 0.5) + (rng.random() < 0.3)
    slots = sorted(rng.sample(range(len(feats) + n_turns), n_turns))
    segs = [{"straight": 20}]
    heading = 0.0
    fi = 0
    for k in range(len(feats) + n_turns):
        if k in slots:
            t = _turn(rng, d, heading, width)
            heading += t["turn"]
            segs.append(t)
        else:
            segs.append(feats[fi])
            fi += 1
        segs.append({"straight": 10})
    if level >= 40 and rng.random() < 0.4:
        segs.append({"bay": rng.choice(("left", "right")), "opening": round(5.0 - 0.8 * d, 1),
                     "depth": round(7.6 - 0.6 * d, 1)})
    # Longer courses as the levels go on: the straights take up the rest.
    target = 480 + 650 * d
    probe = Course({"level": level, "width": width, "segments": segs}, {})
    extra = max(0.0, target - probe.length)
    straights = [s for s in segs if "straight" in s]
    weights = [rng.uniform(0.5, 1.5) for _ in straights]
    for s, w in zip(straights, weights):
        s["straight"] = round(s["straight"] + extra * w / sum(weights))
    finish = "Finish_Point" if rng.random() < 0.5 else "finish"
    return {"level": level, "minutes": 1, "seed": rng.randint(1, 9999), "width": width,
            "finish": finish, "segments": segs}


def fit_minutes(course_desc, defaults, lineup, drive, margin=0.42):
    """The fewest whole minutes that leave `margin` of the countdown over the slowest
    emulated autopilot run."""
    c = Course(course_desc, defaults)
    worst = max(drive(c, v).complete_time or math.inf for v in lineup)
    if worst == math.inf:
        raise CourseError(f"level {course_desc['level']}: a vehicle does not finish")
    m = 0
    while 59 + 59 * m < worst / (1 - margin):
        m += 1
    return m, worst
