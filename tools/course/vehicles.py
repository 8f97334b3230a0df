"""Vehicle prefabs from the line-up table (content/prefabs/vehicles/lineup.json)."""
import json
import os

import vehicle_mesh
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


def _part(name, model, material, shadow=True, pos=(0, 0, 0), scale=None, children=()):
    o = {"name": name}
    if any(pos):
        o["position"] = [round(x, 3) for x in pos]
    if scale:
        o["scale"] = [round(x, 3) for x in scale]
    r = {"type": "MeshRenderer", "model": model, "material": material}
    if not shadow:
        r["cast_shadow"] = False
    o["components"] = [r]
    if children:
        o["children"] = list(children)
    return o


# Parts that cast the vehicle's shadow; the rest are too small or thin to show in it.
SHADOWED = {"Body"}


def models_of(v, number):
    """The vehicle's models in its own frame: {asset name: (material, Mesh)}."""
    wheel_y = -(SUSPENSION - REST_COMPRESSION)
    top = v["height"] - ride_height(v)
    belt = min(0.42, top * 0.45)
    models = vehicle_mesh.vehicle_models(v, v["name"], top, belt, -ride_height(v), wheel_y,
                                         v["wheelbase"] / 2)
    return {k: (f"Body{number}" if mat == "Body" else mat, m) for k, (mat, m) in models.items()}


def wheel_layout(v):
    """(name, x, y, z) of each wheel's centre, and the wheel's scale."""
    half_track = v["width"] / 2 - 0.14
    axle = v["wheelbase"] / 2
    r = v["wheel_radius"]
    wheel_y = -(SUSPENSION - REST_COMPRESSION)
    places = [(name, x, wheel_y, z) for name, x, z in (
        ("FL", -half_track, axle), ("FR", half_track, axle),
        ("RL", -half_track, -axle), ("RR", half_track, -axle))]
    return places, (TYRE_WIDTH, 2 * r, 2 * r)


TYRE_WIDTH = 0.26


def prefab(v, number):
    mat = f"Body{number}"
    half_track = v["width"] / 2 - 0.14
    axle = v["wheelbase"] / 2
    r = v["wheel_radius"]
    top = v["height"] - ride_height(v)
    low = -0.1
    places, wheel_scale = wheel_layout(v)
    wheels = [_part(name, "Tyre", "VehicleTyre", pos=(x, y, z), scale=wheel_scale,
                    children=[_part("Rim", "Rim", "VehicleRim", shadow=False)])
              for name, x, y, z in places]
    models = models_of(v, number)
    body = []
    for asset, (material, _) in models.items():
        part = asset[len(v["name"]):]
        body.append(_part(part, asset, material, shadow=part in SHADOWED))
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
        "children": body + wheels,
    }
    return {
        "_generated": "by tools/course/course.py build from lineup.json; edit that instead",
        "_spec": dict(v["spec"]),
        "include_assets": ["prefabs/vehicles/vehicle_assets.json"],
        "assets": {"materials": {mat: {"color": v["color"]}},
                   "models": {k: m.asset() for k, (_, m) in models.items()}},
        "object": root,
    }


VEHICLE_ASSETS = {
    "_generated": "by tools/course/course.py build",
    "assets": {
        "materials": {
            "VehicleGlass": {"color": "#1f2d3d"},
            "VehicleTyre": {"color": "#1c1c1e"},
            "VehicleRim": {"color": "#c9ccd2"},
            "VehicleTrim": {"color": "#26272b"},
            "HeadLight": {"color": "#fff6d8", "unlit": True, "emission": 1.0},
            "TailLight": {"color": "#d0151b", "unlit": True, "emission": 0.8},
        },
        "models": {"Tyre": vehicle_mesh.tyre().asset(), "Rim": vehicle_mesh.rim().asset()},
    },
}
