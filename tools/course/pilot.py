"""A quick stand-in for the engine's autopilot on a course: the same steering (pure
pursuit) and speed plan as the vehicle kit's Autopilot, on a kinematic bicycle model
with the vehicle's engine, brakes and steering rate. It times a course and reports how
close the vehicle's chassis came to anything solid, so a designer sees a bad course
before running the game. The content test in the engine is the real proof.
"""
import math

from geometry import Box, box_gap, direction, part_gap
from vehicles import footprint

DT = 0.02
# The Autopilot component's defaults.
AUTOPILOT = {"cruise_speed": 11.0, "corner_speed": 3.5, "lateral_grip": 3.5,
             "brake_decel": 3.5, "lookahead": 4.5}
IDLE_BRAKE = 250.0
STEER_SPEED = 180.0  # degrees per second the front wheels turn


def _seg_distance(p, a, b):
    abx, abz = b[0] - a[0], b[1] - a[1]
    l2 = abx * abx + abz * abz
    t = 0.0 if l2 < 1e-9 else max(0.0, min(1.0, ((p[0] - a[0]) * abx + (p[1] - a[1]) * abz) / l2))
    q = (a[0] + abx * t, a[1] + abz * t)
    return math.hypot(q[0] - p[0], q[1] - p[1]), t


class Result:
    def __init__(self):
        self.finished = False
        self.finish_time = None
        self.complete_time = None
        self.hit = None  # name of what was touched
        self.min_gap = math.inf
        self.min_gap_at = None
        self.max_lateral = 0.0
        self.top_speed = 0.0


def drive(course, vehicle, ap=AUTOPILOT, max_time=900.0):
    pts = course.line
    n = len(pts)
    along = [0.0]
    for i in range(1, n):
        along.append(along[-1] + math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]))
    total = along[-1]
    width, length, y0, y1 = footprint(vehicle)
    wb = vehicle["wheelbase"]
    max_steer = vehicle["max_steer"]
    mass = vehicle["mass"]

    solids = []
    for p in course.solid_boxes():
        solids.append((p, None))
    lifters = []
    for lf in course.lifters:
        moving = [c for c in lf["part"].children if c.solid]
        lifters.append({"trigger": lf["part"].box, "moving": moving, "rise": lf["rise"],
                        "seconds": lf["seconds"], "at": None})
    finish = course.finish.box
    delay = 2.0 if course.finish_kind == "Finish_Point" else 1.0

    (x, z), heading = course.start_pose
    speed = 0.0
    steer = 0.0
    seg = 0
    best = None
    for i in range(n - 1):
        d, _ = _seg_distance((x, z), pts[i], pts[i + 1])
        if best is None or d < best:
            best, seg = d, i
    res = Result()
    t = 0.0
    while t < max_time:
        # ---- the autopilot's inputs ----
        pos = (x, z)
        seg = max(0, min(seg, n - 2))
        _, tt = _seg_distance(pos, pts[seg], pts[seg + 1])
        while seg < n - 2:
            here, _ = _seg_distance(pos, pts[seg], pts[seg + 1])
            nxt, t_next = _seg_distance(pos, pts[seg + 1], pts[seg + 2])
            if tt < 1 and here <= nxt:
                break
            seg += 1
            tt = t_next
        s_here = along[seg] + tt * (along[seg + 1] - along[seg])
        gas = brake = 0.0
        steer_in = 0.0
        handbrake = s_here >= total - 0.25
        if not handbrake:
            ahead = s_here + ap["lookahead"] + 0.3 * abs(speed)
            if ahead >= total:
                dx, dz = pts[-1][0] - pts[-2][0], pts[-1][1] - pts[-2][1]
                dl = math.hypot(dx, dz)
                target = (pts[-1][0] + dx / dl * (ahead - total),
                          pts[-1][1] + dz / dl * (ahead - total))
            else:
                k = seg
                while k < n - 2 and along[k + 1] < ahead:
                    k += 1
                sl = along[k + 1] - along[k]
                u = (ahead - along[k]) / sl if sl > 1e-6 else 0.0
                target = (pts[k][0] + (pts[k + 1][0] - pts[k][0]) * u,
                          pts[k][1] + (pts[k + 1][1] - pts[k][1]) * u)
            fwd = direction(heading)
            rgt = (fwd[1], -fwd[0])
            dx, dz = target[0] - x, target[1] - z
            lx = dx * rgt[0] + dz * rgt[1]
            lz = dx * fwd[0] + dz * fwd[1]
            alpha = math.atan2(lx, lz)
            reach = max(1.0, math.hypot(lx, lz))
            wheel = math.atan(2 * wb * math.sin(alpha) / reach)
            steer_in = max(-1.0, min(1.0, wheel / math.radians(max(1.0, max_steer))))
            allowed = ap["cruise_speed"]
            horizon = 8 + speed * speed / (2 * ap["brake_decel"])
            for j in range(seg + 1, n - 1):
                dist = along[j] - s_here
                if dist > horizon:
                    break
                ax, az = pts[j][0] - pts[j - 1][0], pts[j][1] - pts[j - 1][1]
                bx, bz = pts[j + 1][0] - pts[j][0], pts[j + 1][1] - pts[j][1]
                la, lb = math.hypot(ax, az), math.hypot(bx, bz)
                c = max(-1.0, min(1.0, (ax * bx + az * bz) / (la * lb)))
                turn = math.acos(c)
                if turn < 0.05:
                    continue
                shorter = min(la, lb)
                radius = shorter * 0.5 / math.tan(turn * 0.5)
                corner = max(ap["corner_speed"], min(ap["cruise_speed"],
                                                     math.sqrt(ap["lateral_grip"] * radius)))
                allowed = min(allowed, math.sqrt(corner * corner +
                                                 2 * ap["brake_decel"] * max(0.0, dist)))
            allowed = min(allowed, math.sqrt(2 * ap["brake_decel"] * max(0.0, total - s_here)) + 1)
            allowed = min(allowed, max(ap["corner_speed"], ap["cruise_speed"] * math.cos(alpha)))
            err = allowed - speed
            if err > 0:
                gas = max(0.0, min(1.0, 0.3 + err * 0.4))
            elif err < -0.75:
                brake = max(0.15, min(1.0, -err * 0.3))

        # ---- the vehicle ----
        throttle, braking = gas, brake
        if handbrake:
            throttle, braking = 0.0, 1.0
        if speed >= vehicle["max_speed"]:
            throttle = 0.0
        force = throttle * vehicle["engine_force"]
        resist = braking * vehicle["brake_force"] if braking > 0 else 0.0
        if throttle <= 0 and braking <= 0:
            resist = IDLE_BRAKE
        acc = (force - (resist if speed > 0 else 0.0)) / mass
        target_steer = steer_in * max_steer
        step = STEER_SPEED * DT
        steer += max(-step, min(step, target_steer - steer))
        d = math.radians(steer)
        beta = math.atan(0.5 * math.tan(d))
        yaw_rate = speed * math.cos(beta) * math.tan(d) / wb
        hd = math.radians(heading) + beta
        x += math.sin(hd) * speed * DT
        z += math.cos(hd) * speed * DT
        heading += math.degrees(yaw_rate * DT)
        speed = max(0.0, speed + acc * DT)
        res.max_lateral = max(res.max_lateral, abs(speed * yaw_rate))
        res.top_speed = max(res.top_speed, speed)
        t += DT

        # ---- contacts ----
        car = Box((x, z), heading, width, length, y0, y1)
        for lf in lifters:
            if lf["at"] is None and box_gap(car, lf["trigger"]) <= 0:
                lf["at"] = t
        if box_gap(car, finish) <= 0:
            res.finished = True
            res.finish_time = t
            res.complete_time = t + delay
            return res
        for p, _ in solids:
            _check(res, car, p, p.box, 0.0, t, p.radius)
        for lf in lifters:
            frac = 0.0 if lf["at"] is None else min(1.0, (t - lf["at"]) / lf["seconds"])
            dy = lf["rise"] * frac
            for p in lf["moving"]:
                b = p.box
                _check(res, car, p, b, dy, t)
        if res.hit:
            return res
    return res


def _check(res, car, part, box, dy, t, radius=None):
    if box.y1 + dy <= car.y0 or box.y0 + dy >= car.y1:
        return
    # Cheap reject by centre distance.
    reach = (math.hypot(box.across, box.along) + math.hypot(car.across, car.along)) / 2 + 3
    if math.hypot(box.center[0] - car.center[0], box.center[1] - car.center[1]) > reach:
        return
    gap = part_gap(car, box, radius)
    if gap < res.min_gap:
        res.min_gap = gap
        res.min_gap_at = part.name
    if gap <= 0 and res.hit is None:
        res.hit = f"{part.name} at {t:.1f} s"
