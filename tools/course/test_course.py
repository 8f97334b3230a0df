"""Tests of the course tool: python3 tools/course/test_course.py"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the tool folder clean
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from geometry import Box, Path, box_gap, point_box_distance, point_part_distance  # noqa: E402
from layout import WALL_T, Course, CourseError  # noqa: E402
from level_file import level_object  # noqa: E402
from pilot import drive  # noqa: E402
from vehicles import load_lineup  # noqa: E402
import vehicles  # noqa: E402
import vehicle_mesh  # noqa: E402
import drivetrain  # noqa: E402
import course as tool  # noqa: E402

CAR = {"name": "Test", "body": "sedan", "color": "#ffffff", "width": 1.9, "length": 4.6,
       "height": 1.5, "mass": 1250, "engine_force": 7600, "brake_force": 9500,
       "torque_curve": [[900, 0.8], [3400, 1.0], [5300, 0.92], [6200, 0.55]], "redline_rpm": 6200,
       "gears": 5, "first_gear_speed": 10.0, "top_speed": 34, "drag": 0.8, "friction": 1.6, "max_steer": 32, "wheelbase": 2.7, "wheel_radius": 0.33, "drive": 0,
       "spec": {}}


def level(segments, **kw):
    desc = {"level": kw.pop("number", 3), "seed": 5, "width": kw.pop("width", 10),
            "segments": segments}
    desc.update(kw)
    return Course(desc, {})


def find(obj, name):
    if obj.get("name") == name:
        return obj
    for c in obj.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


class PathTest(unittest.TestCase):
    def test_arcs_join_their_neighbours(self):
        cases = [(90, 20), (-90, 20), (45, 60), (-150, 14), (180, 12)]
        for angle, radius in cases:
            with self.subTest(angle=angle, radius=radius):
                p = Path()
                p.straight(10)
                arc = p.arc(angle, radius)
                self.assertAlmostEqual(arc.length, math.radians(abs(angle)) * radius)
                self.assertAlmostEqual(p.end_heading, angle)
                # The arc stays at its radius from its centre all along.
                c = arc.center()
                for k in range(11):
                    x, z = arc.point_at(arc.s0 + arc.length * k / 10)
                    self.assertAlmostEqual(math.hypot(x - c[0], z - c[1]), radius, places=6)
                nxt = p.straight(5)
                self.assertAlmostEqual(nxt.start[0], arc.end[0])
                self.assertAlmostEqual(nxt.start[1], arc.end[1])

    def test_right_turn_goes_toward_plus_x(self):
        p = Path()
        p.arc(90, 10)
        x, z = p.end
        self.assertAlmostEqual(x, 10)
        self.assertAlmostEqual(z, 10)


class BoxTest(unittest.TestCase):
    def test_gap_between_boxes(self):
        a = Box((0, 0), 0, 2, 2)
        for center, heading, want in [((3, 0), 0, 1.0), ((2, 0), 0, 0.0), ((1, 0), 0, -1.0),
                                      ((0, 4), 45, 3 - math.sqrt(2))]:
            with self.subTest(center=center, heading=heading):
                self.assertAlmostEqual(box_gap(a, Box(center, heading, 2, 2)), want, places=6)


class CourseTest(unittest.TestCase):
    def test_walls_never_narrow_the_road(self):
        for seg in ({"turn": 90, "radius": 14}, {"turn": -170, "radius": 20},
                    {"turn": 35, "radius": 60}):
            with self.subTest(seg=seg):
                c = level([{"straight": 10}, seg, {"straight": 10}], width=9)
                walls = [p for p in c.parts if p.group == "Walls" and p.name[0] in "WI"]
                s = 0.0
                while s < c.path.length - 20:
                    centre = c.path.point_at(s)
                    near = min(point_part_distance(centre, w.box, w.radius) for w in walls)
                    self.assertGreaterEqual(near, 9 / 2 - 0.06, f"at s = {s:.1f}")
                    s += 0.5

    def test_racing_line_runs_from_the_start_through_the_finish(self):
        c = level([{"straight": 30}, {"turn": 60, "radius": 25}, {"slalom": 4, "spacing": 16}])
        (sx, sz), _ = c.start_pose
        self.assertAlmostEqual(c.line[0][0], sx)
        self.assertAlmostEqual(c.line[0][1], sz)
        f = c.finish.box
        dense = [(a[0] + (b[0] - a[0]) * k / 20, a[1] + (b[1] - a[1]) * k / 20)
                 for a, b in zip(c.line, c.line[1:]) for k in range(20)]
        self.assertTrue(any(point_box_distance(p, f) == 0 for p in dense))
        self.assertGreater(point_box_distance(c.line[-1], f), 5)

    def test_rules_of_the_description(self):
        bad = [
            ([{"bay": "right"}, {"straight": 10}], "last segment"),
            ([{"bay": "up"}], "left"),
            ([{"bay": "left", "opening": 3.2}], "too narrow"),
            ([{"bay": "left", "width": 10}], "no room to swing"),
            ([{"straight": 10, "turn": 30}], "exactly one kind"),
            ([{"gate": 2.5}], "narrower than a vehicle"),
            ([{"gate": 5, "offset": 4}], "into a wall"),
            ([{"turn": 90, "radius": 6}], "too tight"),
            ([{"slalom": 1}], "at least 2 cones"),
            ([{"particles": 3}, {"particles": 3}], "one effect chain"),
            ([{"chicane": 7}], "leaves"),
            ([{"lifter": "drawbridge"}], "lifter is one of"),
        ]
        for segs, message in bad:
            with self.subTest(segs=segs):
                with self.assertRaises(CourseError) as e:
                    level(segs)
                self.assertIn(message, str(e.exception))
        with self.assertRaises(CourseError):
            level([{"straight": 10}], finish="goal")

    def test_level_object_holds_what_the_rules_need(self):
        c = level([{"straight": 20}, {"lifter": "gate"}, {"particles": 4, "spacing": 14}],
                  finish="Finish_Point")
        obj = level_object(c)
        self.assertEqual(obj["children"][0]["name"], "Start")
        finish = find(obj, "Finish")
        self.assertEqual(finish["tag"], "Finish_Point")
        self.assertEqual(finish["children"][0]["name"], "Flag")
        self.assertIs(finish["children"][0]["active"], False)
        self.assertTrue(finish["components"][0]["is_trigger"])
        lifter = find(obj, "Lifter0")
        self.assertEqual(lifter["tag"], "Lifter")
        anim = [x for x in lifter["components"] if x["type"] == "Animator"][0]
        self.assertIs(anim["enabled"], False)
        self.assertEqual(find(lifter, "Boom")["include"], "parts/boom.json")
        chain = [x for x in obj["components"] if x["type"] == "ParticleArrayScript"][0]
        self.assertEqual(chain["ParticleArray"], [f"Effect{k}" for k in range(4)])
        effects = [find(obj, f"Effect{k}") for k in range(4)]
        self.assertEqual([e.get("active", True) for e in effects], [True, False, False, False])
        markers = [c for c in obj["children"] if c["name"].startswith("Marker")]
        self.assertEqual([m["tag"] for m in markers], ["particle"] * 3)


class PilotTest(unittest.TestCase):
    def test_drives_a_plain_course(self):
        c = level([{"straight": 40}, {"turn": 90, "radius": 25}, {"straight": 30}])
        r = drive(c, CAR)
        self.assertTrue(r.finished)
        self.assertIsNone(r.hit)
        self.assertGreater(r.min_gap, 2.0)
        self.assertLess(r.complete_time, 40)

    def test_a_cone_on_the_line_is_hit(self):
        c = level([{"straight": 60}])
        # A fail cone right on the racing line, halfway.
        from layout import Part
        mid = c.path.point_at(35)
        c.parts.append(Part("Obstacles", "Blocker", Box(mid, 0, 0.5, 0.5, 0, 0.9), mesh="cone",
                            material="Cone", tag="fail", solid=True))
        r = drive(c, CAR)
        self.assertEqual(r.hit.split()[0], "Blocker")
        self.assertFalse(r.finished)

    def test_a_closed_lifter_gate_stops_a_fast_car_only_when_it_never_opens(self):
        c = level([{"straight": 20}, {"lifter": "gate"}, {"straight": 20}])
        self.assertIsNone(drive(c, CAR).hit)
        c.lifters[0]["rise"] = 0.0  # a gate that never opens
        self.assertIn("Boom", drive(c, CAR).hit)


class BayTest(unittest.TestCase):
    def test_a_course_ends_backing_into_its_bay(self):
        for side in ("left", "right"):
            with self.subTest(side=side):
                c = level([{"straight": 30}, {"bay": side}], finish="Finish_Point")
                # One cusp: forward past the bay, then backwards to the line's end in it.
                self.assertEqual(len(c.cusps), 1)
                cusp = c.line[c.cusps[0]]
                self.assertGreater(point_part_distance(cusp, c.finish.box), 8)
                self.assertLess(point_part_distance(c.line[-1], c.finish.box), 0.8)
                self.assertEqual(level_object(c)["components"][0]["cusps"], c.cusps)
                # The lot's wall leaves the mouth open: nothing solid between the road
                # and the finish along the last leg.
                a, b = c.line[-3], c.line[-1]
                mouth = [(a[0] + (b[0] - a[0]) * k / 20, a[1] + (b[1] - a[1]) * k / 20)
                         for k in range(21)]
                for p in c.solid_boxes():
                    for q in mouth:
                        self.assertGreater(point_part_distance(q, p.box, p.radius), 1.2,
                                           p.name)
                r = drive(c, CAR)
                self.assertTrue(r.reversed)
                self.assertTrue(r.finished, r.hit)
                self.assertGreater(r.min_gap, 0.5)

    def test_driving_past_the_bay_does_not_finish(self):
        c = level([{"straight": 30}, {"bay": "right"}])
        c.line = c.line[:c.cusps[0] + 1]
        c.cusps = []
        r = drive(c, CAR, max_time=60)
        self.assertFalse(r.finished)
        self.assertIsNone(r.hit)


class GearboxTest(unittest.TestCase):
    def test_every_vehicle_shifts_up_in_order_without_hunting_at_any_throttle(self):
        # A gear spacing that drops the revs under the down-shift point after an up-shift
        # would make the gearbox hunt between two gears.
        for v in load_lineup(tool.CONTENT):
            spec = drivetrain.spec_of(v)
            for throttle in (0.3, 0.6, 1.0):
                with self.subTest(vehicle=v["name"], throttle=throttle):
                    p, speed, seen = drivetrain.Powertrain(), 0.0, [1]
                    for _ in range(1500):
                        f, r, d = p.step(spec, throttle, 0, False, speed, v["mass"],
                                         v["wheel_radius"], 0.02)
                        speed = drivetrain.advance(speed, f, r, d, v["mass"], 2, 0.02)
                        if p.gear != seen[-1]:
                            seen.append(p.gear)
                    self.assertEqual(seen, list(range(1, len(seen) + 1)))
                    self.assertGreater(len(seen), 2)


class VehicleModelTest(unittest.TestCase):
    def test_no_two_parts_of_a_vehicle_share_a_face_plane_where_they_overlap(self):
        for i, v in enumerate(load_lineup(tool.CONTENT)):
            with self.subTest(vehicle=v["name"]):
                pieces = [(name, mesh, lambda p: p)
                          for name, (_, mesh) in vehicles.models_of(v, i).items()]
                places, (sx, sy, sz) = vehicles.wheel_layout(v)
                for wheel, x, y, z in places:
                    def xf(p, x=x, y=y, z=z):
                        return (x + p[0] * sx, y + p[1] * sy, z + p[2] * sz)
                    pieces += [(wheel + "Tyre", vehicle_mesh.tyre(), xf),
                               (wheel + "Rim", vehicle_mesh.rim(), xf)]
                self.assertEqual(vehicle_mesh.coplanar_overlaps(pieces), [])

    def test_the_check_finds_two_boxes_sharing_a_face(self):
        a, b = vehicle_mesh.Mesh(), vehicle_mesh.Mesh()
        vehicle_mesh.box(a, 0, 1, 0, 1, 0, 1)
        vehicle_mesh.box(b, 0.5, 1.5, 0, 1, 0.2, 0.8)  # same floor, same top
        same = lambda p: p  # noqa: E731
        self.assertEqual(len(vehicle_mesh.coplanar_overlaps([("a", a, same), ("b", b, same)])), 2)
        vehicle_mesh.box(b, 0.5, 1.5, 0.01, 0.99, 0.2, 0.8)
        c = vehicle_mesh.Mesh()
        vehicle_mesh.box(c, 0.5, 1.5, 0.01, 0.99, 0.2, 0.8)
        self.assertEqual(vehicle_mesh.coplanar_overlaps([("a", a, same), ("c", c, same)]), [])

    def test_every_face_of_every_model_faces_outwards(self):
        # Faces are seen from outside only: each piece's faces must point away from it.
        for i, v in enumerate(load_lineup(tool.CONTENT)):
            models = dict(vehicles.models_of(v, i))
            models["Tyre"] = (None, vehicle_mesh.tyre())
            models["Rim"] = (None, vehicle_mesh.rim())
            for name, (_, mesh) in models.items():
                for f0, f1 in mesh.pieces:
                    pts = {c for f in mesh.faces[f0:f1] for c in f}
                    centre = [sum(mesh.vertices[c][k] for c in pts) / len(pts) for k in range(3)]
                    for f in mesh.faces[f0:f1]:
                        corners = [mesh.vertices[c] for c in f]
                        n = vehicle_mesh._normal(corners)
                        mid = [sum(p[k] for p in corners) / len(corners) for k in range(3)]
                        out = sum(n[k] * (mid[k] - centre[k]) for k in range(3))
                        self.assertGreater(out, 0, f"{v['name']} {name}")


class CountdownTest(unittest.TestCase):
    def test_countdown_lengths(self):
        for minutes, seconds in [(0, 59), (1, 118), (2, 177), (4, 295)]:
            self.assertEqual(tool.countdown(minutes), seconds)


if __name__ == "__main__":
    unittest.main()
