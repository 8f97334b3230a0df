"""Vehicle prefabs from the line-up table (content/prefabs/vehicles/lineup.json)."""
import json
import os

from drivetrain import spec_of

SUSPENSION = 0.25  # rest length of every wheel's suspension
STIFFNESS = 30.0
REST_COMPRESSION = 9.81 / (4 * STIFFNESS)  # each wheel carries a quarter at rest


def load_lineup(content_dir):
    path = os.path.join(content_dir, "prefabs", "vehicles", "lineup.json")
    with open(path) as f:
        return json.load(f)["vehicles"]


def ride_height(v):
    """Height of the vehicle's origin over the ground at rest."""
    return SUSPENSION - REST_COMPRESSION + v["wheel_radius"]


def footprint(v):
    """Chassis size seen from above (width, length) and its height range over the ground."""
    y0 = ride_height(v) - 0.1
    return v["width"], v["length"], y0, v["height"]


def _box(name, pos, scale, material, mesh="box"):
    return {"name": name, "position": [round(x, 3) for x in pos],
            "scale": [round(x, 3) for x in scale],
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material}]}


def _body_parts(v, mat):
    w, l = v["width"], v["length"]
    top = v["height"] - ride_height(v)  # roof over the origin
    belt = min(0.42, top * 0.45)  # top of the lower body
    low = -0.1
    kind = v["body"]
    parts = [_box("Body", [0, (low + belt) / 2, 0], [w, belt - low, l], mat)]
    cabin = {"hatch": (0.58, -0.12), "sedan": (0.48, -0.06), "pickup": (0.34, 0.13),
             "rally": (0.56, -0.10), "coupe": (0.44, -0.10), "gt": (0.40, -0.12)}[kind]
    cab_len, cab_at = cabin
    parts.append(_box("Cabin", [0, (belt + top) / 2, cab_at * l],
                      [w * 0.86, top - belt, cab_len * l], "VehicleGlass"))
    parts.append(_box("Roof", [0, top - 0.03, cab_at * l], [w * 0.82, 0.06, cab_len * l * 0.8],
                      mat))
    if kind == "pickup":
        parts.append(_box("Bed", [0, belt + 0.12, -0.27 * l], [w * 0.96, 0.24, 0.42 * l],
                          "VehicleTrim"))
    if kind in ("rally", "gt"):
        parts.append(_box("Spoiler", [0, belt + 0.28, -0.46 * l], [w * 0.9, 0.06, 0.28],
                          "VehicleTrim"))
    if kind == "rally":
        parts.append(_box("RoofLights", [0, top + 0.08, cab_at * l + cab_len * l * 0.3],
                          [w * 0.6, 0.1, 0.14], "HeadLight"))
    parts.append(_box("HeadLights", [0, belt - 0.12, l / 2 + 0.01], [w * 0.84, 0.12, 0.04],
                      "HeadLight"))
    parts.append(_box("TailLights", [0, belt - 0.1, -l / 2 - 0.01], [w * 0.84, 0.1, 0.04],
                      "TailLight"))
    return parts


def prefab(v, number):
    mat = f"Body{number}"
    half_track = v["width"] / 2 - 0.14
    axle = v["wheelbase"] / 2
    r = v["wheel_radius"]
    wheel_y = -(SUSPENSION - REST_COMPRESSION)
    top = v["height"] - ride_height(v)
    low = -0.1
    wheels = []
    for name, x, z in (("FL", -half_track, axle), ("FR", half_track, axle),
                       ("RL", -half_track, -axle), ("RR", half_track, -axle)):
        wheels.append(_box(name, [x, wheel_y, z], [0.26, 2 * r, 2 * r], "VehicleTyre",
                           mesh="wheel"))
    controller = {"type": "VehicleController", "wheel_radius": r, "front_suspension": SUSPENSION,
                  "rear_suspension": SUSPENSION, "suspension_stiffness": STIFFNESS,
                  "friction": v["friction"], "front_axle": axle, "rear_axle": -axle,
                  "half_track": round(half_track, 3), "mount_height": 0,
                  "wheels": ["FL", "FR", "RL", "RR"]}
    controller.update(spec_of(v))
    controller.update({"max_steer": v["max_steer"], "drive": v["drive"]})
    root = {
        "name": v["name"],
        "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": v["mass"], "use_ccd": True,
             "center_of_mass": [0, -0.3, 0], "angular_drag": 0.1},
            {"type": "BoxCollider", "size": [v["width"], round(top - low, 3), v["length"]],
             "center": [0, round((top + low) / 2, 3), 0]},
            controller,
        ],
        "children": _body_parts(v, mat) + wheels,
    }
    return {
        "_generated": "by tools/course/course.py build from lineup.json; edit that instead",
        "_spec": dict(v["spec"]),
        "include_assets": ["prefabs/vehicles/vehicle_assets.json"],
        "assets": {"materials": {mat: {"color": v["color"]}}},
        "object": root,
    }


VEHICLE_ASSETS = {
    "_generated": "by tools/course/course.py build",
    "assets": {
        "materials": {
            "VehicleGlass": {"color": "#1d2733"},
            "VehicleTyre": {"color": "#1a1a1a"},
            "VehicleTrim": {"color": "#2b2b2e"},
            "HeadLight": {"color": "#fff6d8", "unlit": True, "emission": 1.0},
            "TailLight": {"color": "#d0151b", "unlit": True, "emission": 0.8},
        }
    },
}
