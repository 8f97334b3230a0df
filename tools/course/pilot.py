"""A quick stand-in for the engine's autopilot on a course: the same steering (pure
pursuit) and speed plan as the vehicle kit's Autopilot, on a kinematic bicycle model
with the vehicle's powertrain (drivetrain.py), brakes and steering rate. It times a course and reports how
close the vehicle's chassis came to anything solid, so a designer sees a bad course
before running the game. The content test in the engine is the real proof.
"""
import math

import drivetrain
import engine_defaults
from geometry import Box, box_gap, direction, part_gap
from vehicles import footprint

DT = 0.02
# The Autopilot component's defaults.
AUTOPILOT = {k: engine_defaults.AUTOPILOT[k] for k in (
    "cruise_speed", "corner_speed", "lateral_grip", "brake_decel", "lookahead", "reverse_speed",
    "reverse_lookahead")}
STEER_SPEED = engine_defaults.VEHICLE["steer_speed"]  # degrees per second the front wheels turn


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
        self.reversed = False


def stretch_bounds(n, cusps):
    """First point index of each stretch, then the last point's index."""
    inner = sorted({c for c in cusps if 0 < c < n - 1})
    return [0] + inner + [n - 1]


CUSP_REACH = engine_defaults.AUTOPILOT_RULES["cusp_reach"]  # metres short of a cusp that count as there
CUSP_STILL = engine_defaults.AUTOPILOT_RULES["cusp_still"]  # m/s under which it changes direction
ARRIVE = engine_defaults.AUTOPILOT_RULES["arrive"]  # m/s it may still have a step short of a stop
STOP_SHARE = engine_defaults.AUTOPILOT_RULES["stop_share"]  # share of the planned braking a stop is planned with


def drive(course, vehicle, ap=AUTOPILOT, max_time=900.0):
    pts = course.line
    n = len(pts)
    along = [0.0]
    for i in range(1, n):
        along.append(along[-1] + math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]))
    bounds = stretch_bounds(n, course.cusps)
    stretches = len(bounds) - 1
    width, length, y0, y1 = footprint(vehicle)
    wb = vehicle["wheelbase"]
    max_steer = vehicle["max_steer"]
    mass = vehicle["mass"]
    spec = drivetrain.spec_of(vehicle)
    power = drivetrain.Powertrain()
    driven_wheels = 4 if vehicle["drive"] == 2 else 2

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

    def steer_point(reverse):
        # The origin going forward, the rear axle (half the wheelbase back) in reverse.
        if not reverse:
            return (x, z)
        f = direction(heading)
        return (x - f[0] * wb / 2, z - f[1] * wb / 2)

    seg, stretch = 0, 0
    best = None
    for k in range(stretches):
        pos = steer_point(k % 2 == 1)
        for i in range(bounds[k], bounds[k + 1]):
            d, _ = _seg_distance(pos, pts[i], pts[i + 1])
            if best is None or d < best:
                best, seg, stretch = d, i, k
    res = Result()
    t = 0.0
    held = False
    while t < max_time:
        # ---- the autopilot's inputs ----
        reverse = stretch % 2 == 1
        first, last = bounds[stretch], bounds[stretch + 1]
        final = stretch == stretches - 1
        pos = steer_point(reverse)
        seg = max(first, min(seg, last - 1))
        _, tt = _seg_distance(pos, pts[seg], pts[seg + 1])
        while seg < last - 1:
            here, _ = _seg_distance(pos, pts[seg], pts[seg + 1])
            nxt, t_next = _seg_distance(pos, pts[seg + 1], pts[seg + 2])
            if tt < 1 and here <= nxt:
                break
            seg += 1
            tt = t_next
        s_here = along[seg] + tt * (along[seg + 1] - along[seg])
        s_end = along[last]
        gas = brake = 0.0
        steer_in = 0.0
        held = held or (final and s_here >= s_end - 0.25)
        if held:
            pass  # on the handbrake at the end of the line
        elif not final and s_here >= s_end - CUSP_REACH:
            # Stop on the pedal that drives the next stretch.
            if reverse:
                gas = 1.0
            else:
                brake = 1.0
            if abs(speed) < CUSP_STILL:
                stretch += 1
                seg = last
        else:
            spd = -speed if reverse else speed
            look = ap["reverse_lookahead"] if reverse else ap["lookahead"]
            ahead = s_here + look + 0.3 * abs(spd)
            if ahead >= s_end:
                dx, dz = pts[last][0] - pts[last - 1][0], pts[last][1] - pts[last - 1][1]
                dl = math.hypot(dx, dz)
                target = (pts[last][0] + dx / dl * (ahead - s_end),
                          pts[last][1] + dz / dl * (ahead - s_end))
            else:
                k = seg
                while k < last - 1 and along[k + 1] < ahead:
                    k += 1
                sl = along[k + 1] - along[k]
                u = (ahead - along[k]) / sl if sl > 1e-6 else 0.0
                target = (pts[k][0] + (pts[k + 1][0] - pts[k][0]) * u,
                          pts[k][1] + (pts[k + 1][1] - pts[k][1]) * u)
            fwd = direction(heading)
            rgt = (fwd[1], -fwd[0])
            trv = (-fwd[0], -fwd[1]) if reverse else fwd
            dx, dz = target[0] - pos[0], target[1] - pos[1]
            lx = dx * rgt[0] + dz * rgt[1]
            lz = dx * trv[0] + dz * trv[1]
            alpha = math.atan2(lx, lz)
            reach = max(1.0, math.hypot(lx, lz))
            wheel = math.atan(2 * wb * math.sin(alpha) / reach)
            steer_in = max(-1.0, min(1.0, wheel / math.radians(max(1.0, max_steer))))
            cruise = min(ap["reverse_speed"], ap["cruise_speed"]) if reverse else ap["cruise_speed"]
            slowest = min(ap["corner_speed"], cruise)
            allowed = cruise
            horizon = 8 + spd * spd / (2 * ap["brake_decel"])
            for j in range(seg + 1, last):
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
                corner = max(slowest, min(cruise, math.sqrt(ap["lateral_grip"] * radius)))
                allowed = min(allowed, math.sqrt(corner * corner +
                                                 2 * ap["brake_decel"] * max(0.0, dist)))
            allowed = min(allowed, math.sqrt(2 * STOP_SHARE * ap["brake_decel"] *
                                             max(0.0, s_end - s_here)) + ARRIVE)
            allowed = min(allowed, max(slowest, cruise * math.cos(alpha)))
            err = allowed - spd
            drive_p = slow_p = 0.0
            if err > 0:
                drive_p = max(0.0, min(1.0, 0.3 + err * 0.4))
            elif err < -0.75:
                slow_p = max(0.15, min(1.0, -err * 0.3))
            gas, brake = (slow_p, drive_p) if reverse else (drive_p, slow_p)

        # ---- the vehicle (the controller's powertrain) ----
        drive_f, resist, drag = power.step(spec, gas, brake, held, speed, mass,
                                           vehicle["wheel_radius"], DT)
        v_new = drivetrain.advance(speed, drive_f, resist, drag, mass, driven_wheels, DT)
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
        speed = v_new
        res.max_lateral = max(res.max_lateral, abs(speed * yaw_rate))
        res.top_speed = max(res.top_speed, abs(speed))
        if speed < 0:
            res.reversed = True
        t += DT

        # ---- contacts ----
        car = Box((x, z), heading, width, length, y0, y1)
        for lf in lifters:
            if lf["at"] is None and box_gap(car, lf["trigger"]) <= 0:
                lf["at"] = t
        if box_gap(car, finish) <= 0:
            # The finish freezes the vehicle where it is.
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
