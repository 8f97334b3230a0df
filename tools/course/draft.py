"""Drafts a level description on the difficulty curve: later levels are longer and
narrower, with more and sharper turns, tighter slaloms and gates, more lifters and longer
effect chains. A draft is a starting point to edit in courses.json, not a rule."""
import math
import random

from layout import Course, CourseError


def _turn(rng, d, heading, width):
    big = 40 + 100 * d
    angle = rng.uniform(30, big)
    # Lean back toward the course's overall direction when it has wandered off.
    if abs(heading) > 50:
        sign = -1 if heading > 0 else 1
    else:
        sign = rng.choice((-1, 1))
    r_min = max(12.0, width / 2 + 7)
    radius = max(r_min, rng.uniform(36 - 22 * d, 44 - 20 * d))
    return {"turn": round(sign * angle / 5) * 5, "radius": round(radius)}


def draft(level, seed=None):
    d = min(1.0, max(0.0, (level - 10) / 60))
    rng = random.Random(seed if seed is not None else 7000 + level)
    width = round(11.2 - 2.6 * d + rng.uniform(-0.3, 0.3), 1)
    n = 6 + round(7 * d)
    feats = ["slalom", "gate", "turns"]
    if level >= 12:
        feats.append("lifter")
    if level >= 14:
        feats.append("chicane")
    chain = level % 3 != 1
    segs = [{"straight": rng.choice((20, 25, 30, 35))}]
    heading = 0.0
    lifters = [k for k, lv in (("gate", 12), ("platform", 16), ("bollards", 20)) if level >= lv]
    used_chain = False
    for i in range(n):
        f = rng.choice(feats)
        if chain and not used_chain and i == n // 2:
            f = "particles"
        if f == "turns":
            for _ in range(1 + (rng.random() < 0.3 + 0.5 * d)):
                t = _turn(rng, d, heading, width)
                heading += t["turn"]
                segs.append(t)
        elif f == "slalom":
            segs.append({"slalom": int(3 + round(4 * d) + rng.randint(0, 1)),
                         "spacing": round(20 - 4 * d + rng.uniform(-1, 1))})
        elif f == "gate":
            gw = round(5.6 - 1.8 * d + rng.uniform(-0.2, 0.2), 1)
            segs.append({"gate": max(4.0, gw)})
        elif f == "chicane":
            depth = round(min(width - 4.8, 2.8 + 1.6 * d + rng.uniform(-0.3, 0.3)), 1)
            segs.append({"chicane": depth, "spacing": round(24 - 6 * d)})
        elif f == "lifter":
            segs.append({"lifter": rng.choice(lifters)})
        elif f == "particles":
            segs.append({"particles": 3 + round(3 * d), "spacing": 14})
            used_chain = True
        if rng.random() < 0.55:
            segs.append({"straight": rng.choice((12, 18, 24, 30, 40))})
        if f != "turns" and rng.random() < 0.6:
            t = _turn(rng, d, heading, width)
            heading += t["turn"]
            segs.append(t)
    segs.append({"straight": rng.choice((20, 30, 40))})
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
