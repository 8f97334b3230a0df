"""A course as a level prefab: content/levels/level_NN.json.

Level files name materials only; each gameplay scene defines them in its own palette.
"""
import math

import dressing

from geometry import direction, right_of, sub, dot

START_HEIGHT = 0.62  # vehicle origin over the road at the start; every vehicle settles from here
GROUP_ORDER = ["Road", "Walls", "Obstacles", "Lifters", "Markers", "Effects", "Finish",
               "FinishArch", "Decor"]


def r3(v):
    out = round(v, 2)
    return int(out) if out == int(out) else out


def r1(v):
    out = round(v, 1)
    return int(out) if out == int(out) else out


def yaw(h):
    h = round(h % 360.0, 2)
    if h in (0.0, 360.0):
        return 0
    return int(h) if h == int(h) else h


def _local(part_box, parent_box):
    """Position of a box's centre in the frame of a parent box (unscaled, yawed)."""
    if parent_box is None:
        return part_box.center, part_box.heading
    v = sub(part_box.center, parent_box.center)
    r = right_of(parent_box.heading)
    d = direction(parent_box.heading)
    return (dot(v, r), dot(v, d)), part_box.heading - parent_box.heading


# Shared part prefabs (content/parts/): a level object names one and sets only its
# place and size, which keeps the level files small and quick to load.
PART_NAMES = {
    ("box", "Road", "Untagged", True): "road",
    ("box", "Barrier", "Barrier", True): "wall_a",
    ("box", "BarrierAlt", "Barrier", True): "wall_b",
    ("cone", "Cone", "fail", True): "cone",
    ("cone", "Cone", "Barrier", True): "cone_barrier",
    ("box", "Block", "Barrier", True): "block",
    ("box", "GateBeam", "Untagged", False): "beam",
    ("box", "LifterBar", "Barrier", True): "boom",
    ("box", "LifterPost", "Untagged", False): "post",
    ("cylinder", "Bollard", "Barrier", True): "bollard",
    ("box", "Platform", "Untagged", False): "platform",
    ("box", "PlatformSign", "Untagged", False): "sign",
    ("sphere", "Effect", "Untagged", False): "effect",
    ("plane", "FinishLine", "Untagged", False): "finish_line",
    ("box", "FinishPillar", "Untagged", False): "pillar",
    ("box", "FinishBanner", "Untagged", False): "banner",
    ("box", "Flag", "Untagged", False): "flag",
    ("cylinder", "FlagPole", "Untagged", False): "pole",
    ("cylinder", "Island", "Barrier", True): "island",
    ("box", "BarrierB", "Barrier", True): "wall_c",
    ("box", "BarrierBAlt", "Barrier", True): "wall_d",
    ("box", "BarrierC", "Barrier", True): "wall_e",
    ("box", "BarrierCAlt", "Barrier", True): "wall_f",
}
PART_NAMES.update({(mesh, material, "Untagged", False): name
                   for (mesh, material), name in dressing.PIECES.items()})
# Surfaces the vehicles' shadows fall on, besides the ground.
RECEIVERS = {"Road"}


def part_prefab(key):
    mesh, material, tag, solid = key
    comps = [{"type": "MeshRenderer", "material": material}]
    if mesh != "box":
        comps[0] = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if material in RECEIVERS:
        comps[0]["receive_shadow"] = True
    if solid and mesh == "cylinder" and material == "Island":
        # A sphere the size of the drum: at the height of a vehicle its section is the
        # drum's rim, and a sphere is one shape where a ring of boxes would be many.
        comps.append({"type": "SphereCollider", "radius": 0.5})
    elif solid:
        comps.append({"type": "BoxCollider"})
    obj = {"name": PART_NAMES[key]}
    if tag != "Untagged":
        obj["tag"] = tag
    obj["components"] = comps
    return {"_generated": "by tools/course/course.py build", "object": obj}


def _object(part, parent=None, parent_y=0.0):
    box = part.box
    (x, z), h = _local(box, parent.box if parent else None)
    cy = (box.y0 + box.y1) / 2
    o = {"name": part.name}
    key = (part.mesh, part.material, part.tag, part.solid)
    if part.material is not None:
        if key not in PART_NAMES:
            raise KeyError(f"no part prefab for {key}")
        o = {"include": f"parts/{PART_NAMES[key]}.json", "name": part.name}
    elif part.tag != "Untagged":
        o["tag"] = part.tag
    if part.extra.get("active") is False:
        o["active"] = False
    # Centimetres up, decimetres across: enough for a course, and short to load.
    o["position"] = [r1(x), r3(cy - parent_y), r1(z)]
    if yaw(h):
        o["rotation"] = [0, yaw(h), 0]
    comps = []
    if part.material is not None:
        height = 1.0 if part.mesh == "plane" else box.y1 - box.y0
        o["scale"] = [r3(box.across), r3(max(height, 0.01)), r3(box.along)]
    elif part.trigger:
        comps.append({"type": "BoxCollider", "size": [r3(box.across), r3(box.y1 - box.y0),
                                                      r3(box.along)], "is_trigger": True})
    comps += part.extra.get("components", [])
    if comps:
        o["components"] = comps
    if part.children:
        o["children"] = [_object(c, part, cy) for c in part.children]
    return o


def level_object(course):
    (sx, sz), sh = course.start_pose
    line = {"type": "RacingLine", "points": [[r3(x), 0, r3(z)] for x, z in course.line]}
    if course.cusps:
        line["cusps"] = list(course.cusps)
    root = {"name": f"Level{course.number:02d}", "components": [line]}
    children = [{"name": "Start", "position": [r3(sx), START_HEIGHT, r3(sz)]}]
    if yaw(sh):
        children[0]["rotation"] = [0, yaw(sh), 0]
    groups = {}
    for p in course.parts:
        groups.setdefault(p.group, []).append(p)
    bob = {"type": "Animator", "loop": True, "keys": [
        {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
        {"time": 0.8, "position": [0, 0.35, 0], "rotation": [0, 90, 0]},
        {"time": 1.6, "position": [0, 0, 0], "rotation": [0, 180, 0]}]}
    for k, e in enumerate(course.effects):
        e.extra["components"] = [dict(bob)]
        if k > 0:
            e.extra["active"] = False
    for lf in course.lifters:
        # Authored disabled: entering the volume enables it and the motion plays.
        lf["part"].extra["components"] = [
            {"type": "Animator", "enabled": False, "loop": False, "relative": True,
             "keys": lf["keys"]}]
    groups["Markers"] = list(course.markers)
    groups["Effects"] = list(course.effects)
    groups["Finish"] = [course.finish]
    # Every part straight under the root, in this order: no group objects to load.
    for g in GROUP_ORDER:
        children += [_object(p) for p in groups.get(g, [])]
    root["children"] = children
    if course.effects:
        root["components"].append({"type": "ParticleArrayScript", "ParticleArray": [
            e.name for e in course.effects]})
    return root


def level_file(course):
    return {
        "_generated": "by tools/course/course.py build from content/levels/courses.json; "
                      "edit that instead",
        "_summary": {"level": course.number, "length_m": round(course.length),
                     "minutes": course.minutes, "finish": course.finish_kind,
                     "obstacles": course.used},
        "object": level_object(course),
    }


def count_objects(obj):
    return 1 + sum(count_objects(c) for c in obj.get("children", []))
