"""The vehicle kit's powertrain (src/platform/vehicle/Powertrain.cpp) step for step: an
engine with a torque curve over rpm, an automatic gearbox, brakes, rolling resistance, air
drag and engine braking. spec_of() turns a line-up entry into the controller's fields, so
the prefabs and the emulator read the same numbers.
"""
import math

import engine_defaults

RPM_PER_RAD_PER_SECOND = 60 / (2 * math.pi)
# The engine's powertrain constants.
PEDAL = engine_defaults.POWERTRAIN["pedal"]  # a pedal counts as pressed from here
STANDSTILL = engine_defaults.POWERTRAIN["standstill"]  # m/s under which the direction may change
GRAVITY = engine_defaults.POWERTRAIN["gravity"]
# Below this share of gas the gearbox shifts up as early as it ever does.
LIGHT_FOOT = engine_defaults.POWERTRAIN["light_foot"]
MIN_RADIUS = engine_defaults.POWERTRAIN["min_radius"]

# Line-up values a vehicle may leave out: the vehicle controller's own defaults, and shares
# that set the controller's absolute figures.
DEFAULTS = {
    **{k: engine_defaults.VEHICLE[k] for k in (
        "idle_rpm", "shift_time", "rolling_resistance", "max_reverse_speed")},
    "engine_braking_share": 0.22,  # of the engine force, at the redline in first gear
    "shift_up_share": 0.9,  # of the redline, at full gas
    "shift_down_share": 0.35,
}


def gear_ratios(redline, radius, first_speed, top_speed, count):
    """Ratios from the speeds at the redline in first and in top gear, evenly spaced
    (each gear the same share of the one before)."""
    first = redline / RPM_PER_RAD_PER_SECOND * radius / first_speed
    top = redline / RPM_PER_RAD_PER_SECOND * radius / top_speed
    if count == 1:
        return [round(top, 3)]
    return [round(first * (top / first) ** (i / (count - 1)), 3) for i in range(count)]


def spec_of(v):
    """The VehicleController's powertrain fields for a line-up entry."""
    d = dict(DEFAULTS)
    d.update({k: v[k] for k in DEFAULTS if k in v})
    redline = v["redline_rpm"]
    ratios = gear_ratios(redline, v["wheel_radius"], v["first_gear_speed"], v["top_speed"],
                         v["gears"])
    return {
        "engine_force": v["engine_force"],
        "torque_curve": [[round(r), s] for r, s in v["torque_curve"]],
        "idle_rpm": round(d["idle_rpm"]),
        "redline_rpm": redline,
        "gear_ratios": ratios,
        "reverse_ratio": ratios[0],
        "shift_up_rpm": round(redline * d["shift_up_share"]),
        "shift_down_rpm": round(redline * d["shift_down_share"]),
        "shift_time": d["shift_time"],
        "engine_braking": round(v["engine_force"] * d["engine_braking_share"]),
        "brake_force": v["brake_force"],
        "rolling_resistance": d["rolling_resistance"],
        "drag": v["drag"],
        "max_reverse_speed": d["max_reverse_speed"],
    }


def torque_share(spec, rpm):
    if rpm >= spec["redline_rpm"]:
        return 0.0
    curve = spec["torque_curve"]
    if not curve:
        return 1.0
    if rpm <= curve[0][0]:
        return curve[0][1]
    for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
        if rpm <= x1:
            return y0 + (y1 - y0) * (rpm - x0) / (x1 - x0) if x1 > x0 else y1
    return curve[-1][1]


def ratio(spec, gear):
    if gear < 0:
        return spec["reverse_ratio"]
    if gear < 1 or gear > len(spec["gear_ratios"]):
        return 0.0
    return spec["gear_ratios"][gear - 1]


class Powertrain:
    def __init__(self):
        self.gear = 1
        self.shift_left = 0.0
        self.rpm = 0.0

    def _choose_gear(self, spec, wheel_rpm, throttle):
        top = max(1, len(spec["gear_ratios"]))
        self.gear = max(1, min(self.gear, top))
        up = spec["shift_down_rpm"] + (spec["shift_up_rpm"] - spec["shift_down_rpm"]) * max(
            throttle, LIGHT_FOOT)
        if throttle > PEDAL and self.gear < top and wheel_rpm >= up:
            self.gear += 1
            self.shift_left = spec["shift_time"]
        elif self.gear > 1 and wheel_rpm <= spec["shift_down_rpm"]:
            self.gear -= 1
            self.shift_left = spec["shift_time"]

    def step(self, spec, gas, brake, handbrake, speed, mass, radius, dt, auto_reverse=True):
        """Returns (drive N signed along forward, resistance N at the wheels, drag N)."""
        gas_on, brake_on = gas > PEDAL, brake > PEDAL
        if auto_reverse:
            if self.gear > 0 and brake_on and not gas_on and speed < STANDSTILL:
                self.gear, self.shift_left = -1, 0.0
            if self.gear < 0 and gas_on and speed > -STANDSTILL:
                self.gear, self.shift_left = 1, 0.0
        elif self.gear < 0:
            self.gear = 1
        throttle, braking = (gas, brake) if self.gear > 0 else (brake, gas)
        if handbrake:
            throttle, braking = 0.0, 1.0
        radius = max(radius, MIN_RADIUS)

        def wheel_rpm(g):
            return abs(speed) / radius * ratio(spec, g) * RPM_PER_RAD_PER_SECOND

        self.shift_left = max(0.0, self.shift_left - dt)
        if self.gear > 0 and self.shift_left <= 0:
            self._choose_gear(spec, wheel_rpm(self.gear), throttle)
        r = ratio(spec, self.gear)
        self.rpm = max(spec["idle_rpm"], wheel_rpm(self.gear))
        first = ratio(spec, 1)
        pull = r / first if first > 0 else 0.0
        in_gear = self.shift_left <= 0 and r > 0
        gas_closed = throttle <= PEDAL
        drive = 0.0
        if in_gear and not gas_closed:
            drive = throttle * spec["engine_force"] * torque_share(spec, self.rpm) * pull
            if self.gear < 0 and -speed >= spec["max_reverse_speed"]:
                drive = 0.0
            drive = drive if self.gear > 0 else -drive
        engine = 0.0
        if in_gear and gas_closed:
            span = spec["redline_rpm"] - spec["idle_rpm"]
            revs = max(0.0, min(1.0, (self.rpm - spec["idle_rpm"]) / span)) if span > 0 else 0.0
            engine = spec["engine_braking"] * revs * pull
        resistance = (braking * spec["brake_force"] +
                      spec["rolling_resistance"] * mass * GRAVITY + engine)
        return drive, resistance, spec["drag"] * speed * speed


def advance(speed, drive, resistance, drag, mass, driven_wheels, dt):
    """The chassis's forward speed after one step, as Bullet's raycast vehicle moves it:
    drive and drag push, and the wheel brakes hold against the rolling without ever
    pushing back. A wheel with engine force on it rolls free of its brake."""
    v = speed + drive / mass * dt
    if speed != 0:
        v -= math.copysign(drag, speed) / mass * dt
    share = 1.0 if drive == 0 else (4 - driven_wheels) / 4
    stop = resistance * share / mass * dt
    if v > 0:
        v = max(0.0, v - stop)
    elif v < 0:
        v = min(0.0, v + stop)
    return v


def figures(v, dt=0.02):
    """A vehicle's shape on a straight, as the emulator drives it: seconds from 0 to 60
    km/h, its top speed after a minute of full gas, the speed left 5 s after letting go
    at 20 m/s, and the speeds of its up-shifts."""
    spec = spec_of(v)
    wheels = 4 if v["drive"] == 2 else 2
    p = Powertrain()
    speed, t, to60, shifts = 0.0, 0.0, None, []
    while t < 60:
        gear = p.gear
        f, r, d = p.step(spec, 1.0, 0.0, False, speed, v["mass"], v["wheel_radius"], dt)
        if p.gear > gear:
            shifts.append(round(speed, 1))
        speed = advance(speed, f, r, d, v["mass"], wheels, dt)
        t += dt
        if to60 is None and speed >= 60 / 3.6:
            to60 = t
    top = speed
    p, speed = Powertrain(), 0.0
    while speed < 20:
        f, r, d = p.step(spec, 1.0, 0.0, False, speed, v["mass"], v["wheel_radius"], dt)
        speed = advance(speed, f, r, d, v["mass"], wheels, dt)
    for _ in range(round(5 / dt)):
        f, r, d = p.step(spec, 0.0, 0.0, False, speed, v["mass"], v["wheel_radius"], dt)
        speed = advance(speed, f, r, d, v["mass"], wheels, dt)
    return {"to60": to60, "top": top, "coast": speed, "shifts": shifts}
