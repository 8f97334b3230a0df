"""Plane geometry of a course, in the x-z plane of the world (+x right, +z forward).

A heading is a yaw in degrees: 0 faces +z, 90 faces +x (a right turn raises it).
"""
import math


def direction(heading):
    h = math.radians(heading)
    return (math.sin(h), math.cos(h))


def right_of(heading):
    h = math.radians(heading)
    return (math.cos(h), -math.sin(h))


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def length(a):
    return math.hypot(a[0], a[1])


def heading_of(v):
    return math.degrees(math.atan2(v[0], v[1]))


class Piece:
    """One stretch of centreline: straight, or an arc turning by `angle` degrees."""

    def __init__(self, start, heading, length, s0, angle=0.0, radius=0.0):
        self.start = start
        self.heading = heading
        self.length = length
        self.s0 = s0
        self.angle = angle
        self.radius = radius
        self.gaps = []  # (side -1 left | 1 right, s_from, s_to): openings in that side's wall

    @property
    def s1(self):
        return self.s0 + self.length

    @property
    def is_arc(self):
        return self.angle != 0.0

    def heading_at(self, s):
        if not self.is_arc:
            return self.heading
        turned = math.degrees((s - self.s0) / self.radius)
        return self.heading + (turned if self.angle > 0 else -turned)

    def center(self):
        side = 1.0 if self.angle > 0 else -1.0
        return add(self.start, right_of(self.heading), self.radius * side)

    def point_at(self, s, offset=0.0):
        """Centreline point at arc length s, moved `offset` metres to the right."""
        h = self.heading_at(s)
        if not self.is_arc:
            p = add(self.start, direction(self.heading), s - self.s0)
        else:
            side = 1.0 if self.angle > 0 else -1.0
            p = add(self.center(), right_of(h), -self.radius * side)
        return add(p, right_of(h), offset)

    @property
    def end(self):
        return self.point_at(self.s1)

    @property
    def end_heading(self):
        return self.heading_at(self.s1)


class Path:
    """The centreline of a course: pieces laid end to end."""

    def __init__(self, start=(0.0, 0.0), heading=0.0):
        self.pieces = []
        self._start = start
        self._heading = heading

    @property
    def end(self):
        return self.pieces[-1].end if self.pieces else self._start

    @property
    def end_heading(self):
        return self.pieces[-1].end_heading if self.pieces else self._heading

    @property
    def length(self):
        return self.pieces[-1].s1 if self.pieces else 0.0

    def straight(self, length):
        p = Piece(self.end, self.end_heading, float(length), self.length)
        self.pieces.append(p)
        return p

    def arc(self, angle, radius):
        length = math.radians(abs(angle)) * radius
        p = Piece(self.end, self.end_heading, length, self.length, float(angle), float(radius))
        self.pieces.append(p)
        return p

    def piece_at(self, s):
        for p in self.pieces:
            if s <= p.s1 + 1e-9:
                return p
        return self.pieces[-1]

    def point_at(self, s, offset=0.0):
        if s < 0:
            p = self.pieces[0]
            return add(p.point_at(0.0, offset), direction(p.heading), s)
        if s > self.length:
            p = self.pieces[-1]
            return add(p.point_at(p.s1, offset), direction(p.end_heading), s - self.length)
        return self.piece_at(s).point_at(s, offset)

    def heading_at(self, s):
        s = min(max(s, 0.0), self.length)
        return self.piece_at(s).heading_at(s)


class Box:
    """A box standing on the ground plane, seen from above: centre, heading, size across
    (x in its own frame), size along (z), plus its height range."""

    def __init__(self, center, heading, across, along, y0=0.0, y1=1.0):
        self.center = center
        self.heading = heading
        self.across = across
        self.along = along
        self.y0 = y0
        self.y1 = y1

    def corners(self):
        d = direction(self.heading)
        r = right_of(self.heading)
        out = []
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = add(self.center, r, a * self.across / 2)
            out.append(add(p, d, b * self.along / 2))
        return out

    def axes(self):
        return [right_of(self.heading), direction(self.heading)]


def _project(corners, axis):
    vals = [dot(c, axis) for c in corners]
    return min(vals), max(vals)


def box_gap(a, b):
    """Separation of two boxes seen from above: the largest gap along the separating
    axes, negative when they overlap (then its size is the least overlap)."""
    ca, cb = a.corners(), b.corners()
    best = -math.inf
    for axis in a.axes() + b.axes():
        a0, a1 = _project(ca, axis)
        b0, b1 = _project(cb, axis)
        gap = max(b0 - a1, a0 - b1)
        best = max(best, gap)
    if best > 0:
        # The axis gap understates the distance between corners; good enough as a
        # clearance measure, which errs on the safe side.
        return best
    return best


def point_box_distance(p, box):
    """Distance from a point to a box seen from above (0 inside)."""
    d = direction(box.heading)
    r = right_of(box.heading)
    v = sub(p, box.center)
    x = abs(dot(v, r)) - box.across / 2
    z = abs(dot(v, d)) - box.along / 2
    return math.hypot(max(x, 0.0), max(z, 0.0))


def part_gap(box, other, radius=None):
    """Gap between a box and a part that is a box or, with radius, a disc of that radius
    centred on `other`'s centre."""
    if radius is None:
        return box_gap(box, other)
    return point_box_distance(other.center, box) - radius


def point_part_distance(p, box, radius=None):
    if radius is None:
        return point_box_distance(p, box)
    return math.hypot(p[0] - box.center[0], p[1] - box.center[1]) - radius
