"""From a level description to a course: centreline, road, walls, obstacles, lifters,
effect markers, finish, decoration and the racing line.

Distances are metres, angles degrees. Every segment starts and ends with the racing line
on the centreline, so segments can be put in any order; a bay, which ends the course in
place of the finish straight, comes last.
"""
import math
import random

import dressing
from geometry import Box, Path, add, direction, right_of, point_part_distance

WALL_T = 1.0  # wall thickness
WALL_H = 1.1
ROAD_T = 0.2  # road slab thickness; its top is the driving surface at y = 0
STRAIGHT_PIECE = 200.0  # longest single wall or road box
MAX_CHORD = 40.0  # degrees of arc per wall box
MAX_SAG = 0.95  # metres a wall chord may stand off the arc (under WALL_T)
LINE_STEP = 3.5  # spacing of the racing line's points in bends
LINE_MAX = 20.0  # and on straights
START_S = 5.0  # vehicle start along the first straight
START_LEN = 16.0
FINISH_LEN = 36.0
FINISH_AT = 12.0  # finish volume centre from the start of the finish straight
LINE_PAST_FINISH = 12.0
# A bay to reverse into closes a course in place of the finish straight: the line runs
# past it on the far side of a wider lot, stops, and backs round an arc into it.
BAY_RADIUS = 7.0  # of the rear axle's arc; the widest-turning vehicle manages 5.4 m
BAY_FAR_GAP = 2.8  # the line's offset from the far wall while passing the bay
BAY_BACK_LEG = 2.5  # straight back from the cusp before the arc
BAY_LINE_END = 1.6  # the rear axle stops this far short of the back wall
BAY_FINISH = (1.5, 0.2)  # the finish volume, as distances from the back wall
BAY_LOT = 13.5  # default width of the lot the bay opens from

SEGMENT_KINDS = ("straight", "turn", "slalom", "gate", "chicane", "lifter", "particles", "bay")
LIFTER_KINDS = ("gate", "bollards", "platform")
FINISH_KINDS = ("finish", "Finish_Point")


class CourseError(Exception):
    pass


def _without(lo, hi, gaps):
    """The stretches of [lo, hi] outside the gaps."""
    out = []
    at = lo
    for a, b in sorted(gaps):
        if a > at:
            out.append((at, min(a, hi)))
        at = max(at, b)
    if at < hi:
        out.append((at, hi))
    return [(a, b) for a, b in out if b - a > 1e-6]


def segment_kind(seg):
    kinds = [k for k in seg if k in SEGMENT_KINDS]
    if len(kinds) != 1:
        raise CourseError(f"a segment names exactly one kind of {SEGMENT_KINDS}: {seg}")
    return kinds[0]


class Part:
    """One generated object of the course."""

    def __init__(self, group, name, box, mesh="box", material=None, tag="Untagged",
                 solid=False, trigger=False, rotation=None, scale=None):
        self.group = group
        self.name = name
        self.box = box
        self.mesh = mesh
        self.material = material
        self.tag = tag
        self.solid = solid
        self.trigger = trigger
        self.rotation = rotation
        self.scale = scale
        self.children = []
        self.extra = {}
        self.radius = None  # a round part: its rim seen from above


class Course:
    def __init__(self, desc, defaults):
        self.desc = desc
        self.number = desc["level"]
        self.seed = desc.get("seed", self.number)
        self.rng = random.Random(self.seed)
        self.width = float(desc.get("width", defaults.get("width", 10)))
        self.finish_kind = desc.get("finish", defaults.get("finish", "finish"))
        if self.finish_kind not in FINISH_KINDS:
            raise CourseError(f"level {self.number}: finish is one of {FINISH_KINDS}")
        self.minutes = desc.get("minutes", defaults.get("minutes", 1))
        self.car_half = defaults.get("car_half_width", 1.0)
        self.path = Path()
        self.knots = [(0.0, 0.0)]
        self.pieces = []  # (piece, width)
        self.parts = []
        self.lifters = []  # dicts: part, trigger box, keys, moving parts
        self.markers = []
        self.effects = []
        self.finish = None
        self.bay = None  # the bay a course ends in, if any
        self.reverse_leg = []  # line points after the cusp, backwards into the bay
        self.cusps = []
        self.used = []  # obstacle kinds used, in order
        self.counts = {}
        self._wall_flip = 0
        # The level's look comes from a generator of its own, so restyling the dressing
        # leaves the course itself (gates, slaloms) as it was.
        self.looks_rng = random.Random(self.seed * 7919 + 1)
        self.wall_pair = dressing.wall_pair(self.looks_rng)
        self.theme = desc.get("theme") or dressing.theme(self.looks_rng)
        if self.theme not in dressing.THEMES:
            raise CourseError(f"level {self.number}: theme is one of {sorted(dressing.THEMES)}")
        self._build()

    # ---- building ----

    def _build(self):
        self._straight(START_LEN, self.width, first=True)
        segments = self.desc["segments"]
        for i, seg in enumerate(segments):
            kind = segment_kind(seg)
            width = float(seg.get("width", BAY_LOT if kind == "bay" else self.width))
            where = f"level {self.number} segment {i} ({kind})"
            if width < 2 * self.car_half + 3.0:
                raise CourseError(f"{where}: width {width} leaves no room to drive")
            if kind == "bay" and i != len(segments) - 1:
                raise CourseError(f"{where}: a bay ends the course, so it is the last segment")
            getattr(self, "_seg_" + kind)(seg, width, where)
        if self.bay is None:
            self._finish()
        self._emit_road_and_walls()
        self._racing_line()
        self._decor()

    def _use(self, kind):
        if kind not in self.used:
            self.used.append(kind)
        self.counts[kind] = self.counts.get(kind, 0) + 1

    def _add_piece(self, piece, width):
        prev = self.pieces[-1] if self.pieces else None
        self.pieces.append((piece, width))
        if prev and abs(prev[1] - width) > 1e-6:
            self._width_caps(piece.s0, prev[1], width)

    def _straight(self, length, width, first=False):
        p = self.path.straight(length)
        self._add_piece(p, width)
        return p

    def _seg_straight(self, seg, width, where):
        length = float(seg["straight"])
        if length <= 0:
            raise CourseError(f"{where}: length must be positive")
        self._straight(length, width)

    def _seg_turn(self, seg, width, where):
        angle = float(seg["turn"])
        radius = float(seg.get("radius", 25))
        if angle == 0 or abs(angle) > 180:
            raise CourseError(f"{where}: angle in -180..180, not 0")
        if radius - width / 2 < 4.0:
            raise CourseError(f"{where}: radius {radius} too tight for width {width}")
        s0 = self.path.length
        p = self.path.arc(angle, radius)
        self.knots += [(s0, 0.0), (p.s1, 0.0)]
        self._add_piece(p, width)
        self._use("sharp turn" if radius < 16 else "turn")

    def _seg_bay(self, seg, width, where):
        side = {"right": 1, "left": -1}.get(seg["bay"])
        if side is None:
            raise CourseError(f"{where}: a bay opens to the \"left\" or the \"right\"")
        opening = float(seg.get("opening", 4.6))
        depth = float(seg.get("depth", 7.5))
        if opening < 2 * self.car_half + 1.6:
            raise CourseError(f"{where}: a {opening} m bay is too narrow to reverse into")
        if depth < 6.5:
            raise CourseError(f"{where}: a bay under 6.5 m deep does not hold a vehicle")
        if width < BAY_RADIUS + BAY_FAR_GAP + 2.2:
            raise CourseError(f"{where}: a {width} m lot leaves no room to swing into the bay")
        pass_at = -side * (width / 2 - BAY_FAR_GAP)
        s0 = self.path.length
        ramp = 14.0
        s_bay = s0 + ramp + 6.0
        s_cusp = s_bay + BAY_RADIUS + BAY_BACK_LEG
        p = self._straight(s_cusp + 6.5 - s0, width)
        p.gaps = [(side, s_bay - opening / 2, s_bay + opening / 2)]
        self.knots += [(s0, 0.0), (s0 + ramp, pass_at), (s_cusp, pass_at)]
        self.line_end = s_cusp
        # Backwards: straight, a quarter circle round toward the bay, then straight in.
        leg = [(s_cusp, pass_at), (s_bay + BAY_RADIUS, pass_at)]
        for k in range(1, 10):
            a = math.radians(10 * k)
            leg.append((s_bay + BAY_RADIUS * (1 - math.sin(a)),
                        pass_at + side * BAY_RADIUS * (1 - math.cos(a))))
        mouth = side * width / 2
        end = side * (width / 2 + depth - BAY_LINE_END)
        leg += [(s_bay, mouth), (s_bay, end)]
        self.reverse_leg = [self.path.point_at(ls, lo) for ls, lo in leg]
        self.bay = {"piece": p, "side": side, "s": s_bay, "opening": opening, "depth": depth,
                    "width": width}
        self._bay_finish()
        self._cross_wall(p.s1 + WALL_T / 2, width, "EndWall")
        self._use("reverse bay")

    def _bay_point(self, along, into):
        """A point of the bay: `along` the road from its centre line, `into` it from the
        road's edge."""
        b = self.bay
        return self.path.point_at(b["s"] + along, b["side"] * (b["width"] / 2 + into))

    def _bay_finish(self):
        b = self.bay
        h = self.path.heading_at(b["s"])
        far, near = b["depth"] - BAY_FINISH[0], b["depth"] - BAY_FINISH[1]
        vol = Box(self._bay_point(0.0, (far + near) / 2), h, near - far, b["opening"], 0.0, 3.0)
        self.finish = Part(None, "Finish", vol, tag=self.finish_kind, trigger=True)
        if self.finish_kind == "Finish_Point":
            # The flag flies beside the arch at the bay's mouth, its cloth outwards, clear
            # of the chase camera's view from behind the back wall.
            pole = b["opening"] / 2 + WALL_T + 1.4
            pole_at = self._bay_point(pole, WALL_T / 2)
            flag = Part(None, "Flag", Box(pole_at, h, 0.1, 0.1, 0.0, 0.0))
            flag.extra["active"] = False
            flag.children.append(Part(None, "Cloth", Box(
                self._bay_point(pole + 0.95, WALL_T / 2), h, 0.06, 1.7, 2.5, 3.5),
                material="Flag"))
            flag.children.append(Part(None, "Pole", Box(pole_at, h, 0.16, 0.16, 0.0, 3.6),
                                      mesh="cylinder", material="FlagPole"))
            self.finish.children.append(flag)
        self.parts.append(Part("FinishArch", "FinishLine", Box(vol.center, h, near - far,
                                                                b["opening"], 0.0, 0.01),
                               mesh="plane", material="FinishLine"))
        # The arch frames the bay's mouth: over its back wall it would stand where the
        # chase camera looks from, behind a car that has backed in.
        mouth = WALL_T / 2
        for along, nm in ((-1, "PillarL"), (1, "PillarR")):
            c = self._bay_point(along * (b["opening"] / 2 + WALL_T + 0.6), mouth)
            self.parts.append(Part("FinishArch", nm, Box(c, h, 0.7, 0.7, 0.0, 4.4),
                                   material="FinishPillar"))
        self.parts.append(Part("FinishArch", "Banner", Box(
            self._bay_point(0.0, mouth), h, 0.3, b["opening"] + 2 * WALL_T + 1.9, 3.6, 4.4),
            material="FinishBanner"))

    def _bay_parts(self, idx):
        """The bay's floor and its three walls, which meet the lot's wall ends."""
        b = self.bay
        h = self.path.heading_at(b["s"])
        half, d = b["opening"] / 2, b["depth"]
        self._road_box(self._bay_point(0.0, (d + WALL_T) / 2 - 0.25), h, d + WALL_T + 0.5,
                       b["opening"] + 2 * WALL_T, f"R{idx}_bay")
        for along, nm in ((-1, "L"), (1, "R")):
            c = self._bay_point(along * (half + WALL_T / 2), (d + WALL_T) / 2)
            box = Box(c, h, d + WALL_T, WALL_T, 0.0, WALL_H)
            self.parts.append(Part("Walls", f"Bay{nm}", box, material=self.wall_pair[0],
                                   tag="Barrier", solid=True))
        box = Box(self._bay_point(0.0, d + WALL_T / 2), h, WALL_T, b["opening"] + 2 * WALL_T,
                  0.0, WALL_H)
        self.parts.append(Part("Walls", "BayBack", box, material=self.wall_pair[0],
                               tag="Barrier", solid=True))

    def _seg_slalom(self, seg, width, where):
        n = int(seg["slalom"])
        spacing = float(seg.get("spacing", 15))
        tag = seg.get("tag", "fail")
        if n < 2:
            raise CourseError(f"{where}: a slalom has at least 2 cones")
        # Halfway between cone and wall, plus what the autopilot cuts off at each cone.
        amp = float(seg.get("offset", width * 0.33 + 0.15))
        s0 = self.path.length
        p = self._straight((n + 1) * spacing, width)
        side = 1 if self.rng.random() < 0.5 else -1
        self.knots.append((s0, 0.0))
        for k in range(n):
            s = s0 + (k + 1) * spacing
            self.knots.append((s, side * amp))
            side = -side
            self._cone(s, 0.0, tag, f"Cone{self.counts.get('cone', 0)}")
            self.counts["cone"] = self.counts.get("cone", 0) + 1
        self.knots.append((p.s1, 0.0))
        self._use("slalom")

    def _cone(self, s, offset, tag, name):
        c = self.path.point_at(s, offset)
        h = self.path.heading_at(s)
        box = Box(c, h, 0.5, 0.5, 0.0, 0.9)
        part = Part("Obstacles", name, box, mesh="cone", material="Cone", tag=tag, solid=True)
        self.parts.append(part)

    def _block(self, s, lo, hi, depth, name, tag="Barrier", height=1.2, material="Block"):
        """A solid block across the road from offset lo to hi at s."""
        mid = (lo + hi) / 2
        c = self.path.point_at(s, mid)
        h = self.path.heading_at(s)
        box = Box(c, h, hi - lo, depth, 0.0, height)
        part = Part("Obstacles", name, box, material=material, tag=tag, solid=True)
        self.parts.append(part)
        return part

    def _shift(self, s_from, s_to, offset):
        """Racing line moves to `offset` between s_from and s_to (cosine easing)."""
        self.knots.append((s_from, self._offset_at(s_from)))
        self.knots.append((s_to, offset))

    def _seg_gate(self, seg, width, where):
        gw = float(seg["gate"])
        room = width / 2 - gw / 2 - 0.4
        if gw < 2 * self.car_half + 1.0:
            raise CourseError(f"{where}: gate {gw} m is narrower than a vehicle and its margin")
        if room < 0:
            raise CourseError(f"{where}: gate {gw} m does not fit a {width} m road")
        if "offset" in seg:
            g = float(seg["offset"])
        else:
            g = round(self.rng.uniform(-room, room) * 0.85, 1)
        if abs(g) > room + 1e-6:
            raise CourseError(f"{where}: gate offset {g} puts the opening into a wall")
        ramp = 12 + 4 * abs(g)
        s0 = self.path.length
        p = self._straight(2 * ramp + 10, width)
        s_gate = s0 + ramp + 5
        self.knots += [(s0, 0.0), (s0 + ramp, g), (s0 + ramp + 8, g), (p.s1, 0.0)]
        n = self.counts.get("gate", 0)
        self.counts["gate"] = n + 1
        lo, hi = g - gw / 2, g + gw / 2
        self._block(s_gate, -width / 2 - WALL_T, lo, 1.0, f"Gate{n}L")
        self._block(s_gate, hi, width / 2 + WALL_T, 1.0, f"Gate{n}R")
        beam = Box(self.path.point_at(s_gate, 0.0), self.path.heading_at(s_gate),
                   width + 2 * WALL_T, 0.6, 3.4, 3.9)
        self.parts.append(Part("Obstacles", f"Gate{n}Beam", beam, material="GateBeam"))
        self._use("gate")

    def _seg_chicane(self, seg, width, where):
        depth = float(seg["chicane"])
        spacing = float(seg.get("spacing", 20))
        free = width - depth
        if free < 2 * self.car_half + 2.0:
            raise CourseError(f"{where}: a {depth} m chicane block leaves {free} m free")
        if spacing < 12:
            raise CourseError(f"{where}: chicane spacing under 12 m")
        o = depth / 2
        s0 = self.path.length
        lead = 14 + 2 * o
        p = self._straight(2 * lead + spacing, width)
        b1, b2 = s0 + lead, s0 + lead + spacing
        side = 1 if self.rng.random() < 0.5 else -1
        n = self.counts.get("chicane", 0)
        self.counts["chicane"] = n + 1
        if side > 0:  # first block from the left wall, pass it on the right
            self._block(b1, -width / 2 - WALL_T, -width / 2 + depth, 1.5, f"Chicane{n}A")
            self._block(b2, width / 2 - depth, width / 2 + WALL_T, 1.5, f"Chicane{n}B")
        else:
            self._block(b1, width / 2 - depth, width / 2 + WALL_T, 1.5, f"Chicane{n}A")
            self._block(b2, -width / 2 - WALL_T, -width / 2 + depth, 1.5, f"Chicane{n}B")
        self.knots += [(s0, 0.0), (b1 - 2, side * o), (b1 + 2, side * o),
                       (b2 - 2, -side * o), (b2 + 2, -side * o), (p.s1, 0.0)]
        self._use("chicane")

    def _seg_lifter(self, seg, width, where):
        kind = seg["lifter"]
        if kind not in LIFTER_KINDS:
            raise CourseError(f"{where}: lifter is one of {LIFTER_KINDS}")
        s0 = self.path.length
        p = self._straight(44, width)
        n = len(self.lifters)
        s_trig = s0 + 8
        h = self.path.heading_at(s_trig)
        trig = Box(self.path.point_at(s_trig, 0.0), h, width, 5.0, 0.0, 3.0)
        part = Part("Lifters", f"Lifter{n}", trig, tag="Lifter", trigger=True)
        s_obj = s0 + 30
        moving = []
        if kind == "gate":
            rise, seconds = 3.2, 1.2
            bar = Box(self.path.point_at(s_obj, 0.0), h, width + 2 * WALL_T, 0.6, 0.65, 1.15)
            moving.append(Part(None, "Boom", bar, material="LifterBar", tag="Barrier", solid=True))
            for side, nm in ((-1, "PostL"), (1, "PostR")):
                post = Box(self.path.point_at(s_obj, side * (width / 2 + WALL_T + 0.5)), h,
                           0.5, 0.5, 0.0, 4.6)
                self.parts.append(Part("Lifters", f"Lifter{n}{nm}", post, material="LifterPost"))
        elif kind == "bollards":
            rise, seconds = -1.45, 1.0
            k = max(3, int(width // 2.5))
            for i in range(k):
                off = -width / 2 + (i + 0.5) * width / k
                b = Box(self.path.point_at(s_obj, off), h, 0.6, 0.6, 0.0, 1.2)
                moving.append(Part(None, f"Bollard{i}", b, mesh="cylinder", material="Bollard",
                                   tag="Barrier", solid=True))
        else:
            rise, seconds = 2.6, 2.0
            side = 1 if self.rng.random() < 0.5 else -1
            c = self.path.point_at(s_obj, side * (width / 2 + WALL_T + 5.0))
            moving.append(Part(None, "Platform", Box(c, h, 6.0, 6.0, -1.0, 0.4),
                               material="Platform"))
            moving.append(Part(None, "Sign", Box(c, h, 4.0, 0.3, 1.2, 3.4),
                               material="PlatformSign"))
        part.children = moving
        keys = [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
                {"time": seconds, "position": [0, rise, 0], "rotation": [0, 0, 0]}]
        self.parts.append(part)
        self.lifters.append({"part": part, "kind": kind, "keys": keys, "rise": rise,
                             "seconds": seconds})
        self.knots += [(s0, 0.0), (p.s1, 0.0)]
        self._use("lifter " + kind)

    def _seg_particles(self, seg, width, where):
        n = int(seg["particles"])
        spacing = float(seg.get("spacing", 14))
        if self.effects:
            raise CourseError(f"{where}: a level has one effect chain")
        if n < 2:
            raise CourseError(f"{where}: an effect chain has at least 2 entries")
        s0 = self.path.length
        p = self._straight(n * spacing, width)
        for k in range(n - 1):
            s = s0 + (k + 0.5) * spacing
            h = self.path.heading_at(s)
            box = Box(self.path.point_at(s, 0.0), h, width, 2.0, 0.0, 3.0)
            self.markers.append(Part("Markers", f"Marker{k}", box, tag="particle", trigger=True))
        for k in range(n):
            s = s0 + (k + 0.5) * spacing if k < n - 1 else p.s1 - 2.0
            h = self.path.heading_at(s)
            box = Box(self.path.point_at(s, 0.0), h, 1.1, 1.1, 2.4, 3.5)
            self.effects.append(Part("Effects", f"Effect{k}", box, mesh="sphere",
                                     material="Effect"))
        self.knots += [(s0, 0.0), (p.s1, 0.0)]
        self._use(f"effects x{n}")

    def _finish(self):
        s0 = self.path.length
        p = self._straight(FINISH_LEN, self.width)
        s_f = s0 + FINISH_AT
        h = self.path.heading_at(s_f)
        w = self.width
        vol = Box(self.path.point_at(s_f, 0.0), h, w, 4.0, 0.0, 3.0)
        self.finish = Part(None, "Finish", vol, tag=self.finish_kind, trigger=True)
        if self.finish_kind == "Finish_Point":
            # The flag the finish shows: its first child, hidden until the vehicle arrives.
            at = self.path.point_at(s_f, w / 2 - 1.0)
            flag = Part(None, "Flag", Box(at, h, 0.1, 0.1, 0.0, 0.0))
            flag.extra["active"] = False
            flag.children.append(Part(None, "Cloth", Box(self.path.point_at(s_f, w / 2 - 1.9), h,
                                                         1.7, 0.06, 2.5, 3.5), material="Flag"))
            flag.children.append(Part(None, "Pole", Box(at, h, 0.16, 0.16, 0.0, 3.6),
                                      mesh="cylinder", material="FlagPole"))
            self.finish.children.append(flag)
        self.parts.append(Part("FinishArch", "FinishLine",
                               Box(vol.center, h, w, 2.0, 0.0, 0.01), mesh="plane",
                               material="FinishLine"))
        for side, nm in ((-1, "PillarL"), (1, "PillarR")):
            c = self.path.point_at(s_f, side * (w / 2 + WALL_T + 0.6))
            self.parts.append(Part("FinishArch", nm, Box(c, h, 0.7, 0.7, 0.0, 4.4),
                                   material="FinishPillar"))
        self.parts.append(Part("FinishArch", "Banner",
                               Box(vol.center, h, w + 2 * WALL_T + 1.9, 0.3, 3.6, 4.4),
                               material="FinishBanner"))
        self.line_end = s_f + LINE_PAST_FINISH
        self._cross_wall(p.s1 + WALL_T / 2, w, "EndWall")
        self._use_finish = True

    # ---- road and walls ----

    def _road_box(self, c, h, across, along, name):
        box = Box(c, h, across, along, -ROAD_T, 0.0)
        self.parts.append(Part("Road", name, box, material="Road", solid=True))

    def _wall(self, c, h, along, name, material=None):
        box = Box(c, h, WALL_T, along, 0.0, WALL_H)
        if material is None:
            material = self.wall_pair[self._wall_flip % 2]
        self.parts.append(Part("Walls", name, box, material=material, tag="Barrier",
                               solid=True))

    def _cross_wall(self, s, width, name):
        c = self.path.point_at(s, 0.0)
        h = self.path.heading_at(s)
        box = Box(c, h, width + 2 * WALL_T, WALL_T, 0.0, WALL_H)
        self.parts.append(Part("Walls", name, box, material=self.wall_pair[0], tag="Barrier",
                               solid=True))

    def _width_caps(self, s, wa, wb):
        lo, hi = min(wa, wb) / 2, max(wa, wb) / 2 + WALL_T
        # The cap stands inside the wider piece, against the narrower one's wall ends.
        s_cap = s - WALL_T / 2 if wa > wb else s + WALL_T / 2
        h = self.path.heading_at(s)
        for side in (-1, 1):
            c = self.path.point_at(s_cap, side * (lo + hi) / 2)
            box = Box(c, h, hi - lo, WALL_T, 0.0, WALL_H)
            self.parts.append(Part("Walls", f"Cap{len(self.parts)}", box,
                                   material=self.wall_pair[0], tag="Barrier", solid=True))

    def _emit_road_and_walls(self):
        """Road and walls per run: consecutive straights of one width share their boxes."""
        runs = []
        for piece, width in self.pieces:
            last = runs[-1] if runs else None
            if (last and not piece.is_arc and not last[0][0].is_arc and
                    abs(last[1] - width) < 1e-6):
                last[0].append(piece)
            else:
                runs.append(([piece], width))
        for idx, (pieces, width) in enumerate(runs):
            self._road_and_walls(pieces, width, idx)

    def _road_and_walls(self, pieces, width, idx):
        self._wall_flip += 1
        piece = pieces[0]
        if not piece.is_arc:
            s_a, s_b = pieces[0].s0, pieces[-1].s1
            n = max(1, math.ceil((s_b - s_a) / STRAIGHT_PIECE - 1e-9))
            step = (s_b - s_a) / n
            h = piece.heading
            for k in range(n):
                s = s_a + (k + 0.5) * step
                self._road_box(self.path.point_at(s), h, width + 2 * WALL_T, step + 0.02,
                               f"R{idx}_{k}")
            gaps = [g for pc in pieces for g in pc.gaps]
            walls = {}
            for side, nm in ((-1, "L"), (1, "R")):
                walls[nm] = []
                for lo, hi in _without(s_a, s_b, [(a, b) for sd, a, b in gaps if sd == side]):
                    m = max(1, math.ceil((hi - lo) / STRAIGHT_PIECE - 1e-9))
                    part = (hi - lo) / m
                    for j in range(m):
                        c = self.path.point_at(lo + (j + 0.5) * part,
                                               side * (width / 2 + WALL_T / 2))
                        walls[nm].append((c, part + 0.02))
            for k in range(max(len(w) for w in walls.values())):
                for nm in ("L", "R"):
                    if k < len(walls[nm]):
                        c, along = walls[nm][k]
                        self._wall(c, h, along, f"W{idx}_{k}{nm}")
            if self.bay is not None and self.bay["piece"] in pieces:
                self._bay_parts(idx)
            if idx == 0:
                self._cross_wall(-WALL_T / 2 - 1.0, width, "BackWall")
            return
        r = piece.radius
        ang = abs(piece.angle)
        ro_face = r + width / 2  # outer edge of the road
        ri_face = r - width / 2  # inner edge
        sign = 1 if piece.angle > 0 else -1
        c0 = piece.center()
        # Inside the bend, one round island whose rim is the road's inner edge. The straights
        # that meet the bend run along its rim, so it stands in the way of nothing.
        self._island(c0, ri_face, f"I{idx}")
        # The outer wall's face is a polygon around the outer edge, touching it mid-chord, so
        # the road is never narrower than its width. MAX_SAG bounds how far its corners stand
        # off, which also keeps them overlapping the straight walls they meet.
        max_d = min(MAX_CHORD, 2 * math.degrees(math.acos(ro_face / (ro_face + MAX_SAG))))
        n = max(1, math.ceil(ang / max_d - 1e-9))
        half = math.radians(ang / n / 2)
        corner = ro_face / math.cos(half) + WALL_T  # farthest reach of the outer wall
        for k in range(n):
            s_mid = piece.s0 + (k + 0.5) * piece.length / n
            h = piece.heading_at(s_mid)

            def at(rho):  # on the chord's middle ray from the centre
                return add(c0, right_of(h), -sign * rho)

            # Road from under the island out under the outer wall's corners.
            inner = ri_face * math.cos(half) - 0.5
            outer = ro_face / math.cos(half) + WALL_T / 2
            self._road_box(at((inner + outer) / 2), h, outer - inner,
                           2 * corner * math.tan(half) + 0.1, f"R{idx}_{k}")
            side = "R" if sign < 0 else "L"
            self._wall(at(ro_face + WALL_T / 2), h, 2 * (ro_face + WALL_T) * math.tan(half) + 0.05,
                       f"W{idx}_{k}{side}")

    def _island(self, c, radius, name):
        box = Box(c, 0.0, 2 * radius, 2 * radius, 0.0, WALL_H)
        part = Part("Walls", name, box, mesh="cylinder", material="Island", tag="Barrier",
                    solid=True)
        part.radius = radius
        self.parts.append(part)

    # ---- racing line ----

    def _offset_at(self, s):
        ks = sorted(self.knots)
        if s <= ks[0][0]:
            return ks[0][1]
        for (sa, oa), (sb, ob) in zip(ks, ks[1:]):
            if sa <= s <= sb:
                if sb - sa < 1e-9:
                    return ob
                t = (s - sa) / (sb - sa)
                return oa + (ob - oa) * (1 - math.cos(math.pi * t)) / 2
        return ks[-1][1]

    def _racing_line(self):
        self.knots.sort()
        dense = []
        s = START_S
        while s < self.line_end - 1e-6:
            dense.append(self.path.point_at(s, self._offset_at(s)))
            s += LINE_STEP
        dense.append(self.path.point_at(self.line_end, self._offset_at(self.line_end)))
        # Straight stretches keep a point every LINE_MAX metres; bends keep them all, so
        # the autopilot sees each corner's radius.
        pts = [dense[0]]
        for i in range(1, len(dense) - 1):
            a, b, c = pts[-1], dense[i], dense[i + 1]
            ab = (b[0] - a[0], b[1] - a[1])
            bc = (c[0] - b[0], c[1] - b[1])
            cross = ab[0] * bc[1] - ab[1] * bc[0]
            bend = abs(math.atan2(cross, ab[0] * bc[0] + ab[1] * bc[1]))
            far = math.hypot(c[0] - a[0], c[1] - a[1]) > LINE_MAX
            if bend > 0.002 or far:
                pts.append(b)
        pts.append(dense[-1])
        if self.reverse_leg:
            self.cusps = [len(pts) - 1]
            pts += self.reverse_leg[1:]
        self.line = pts

    @property
    def start_pose(self):
        return self.path.point_at(START_S), self.path.heading_at(START_S)

    @property
    def length(self):
        """Driven length: start marker to finish volume (by the cusp and back, for a bay)."""
        if self.bay is not None:
            back = sum(math.hypot(b[0] - a[0], b[1] - a[1])
                       for a, b in zip(self.reverse_leg, self.reverse_leg[1:]))
            return self.line_end - START_S + back - BAY_FINISH[0] + BAY_LINE_END
        return self.path.length - FINISH_LEN + FINISH_AT - START_S

    # ---- decoration ----

    def _decor(self):
        rng, self.rng = self.rng, self.looks_rng
        try:
            self.parts += dressing.dress(self, Part, self.desc.get("decor"))
        finally:
            self.rng = rng

    def _width_at(self, s):
        for piece, w in self.pieces:
            if s <= piece.s1:
                return w
        return self.width

    # ---- summaries ----

    def solid_boxes(self):
        """Every solid object the vehicle must not touch, with its name and tag."""
        out = []
        for p in self.parts:
            if p.solid and p.tag in ("Barrier", "fail"):
                out.append(p)
        return out
