"""The engine's own field defaults for the components the emulator follows (the autopilot and
the vehicle controller), from engine_defaults.json. The engine writes that file:

  course.py defaults --engine build/release/kerbside

and `course.py defaults --check` (a test of the suite) fails when it is stale.
"""
import json
import os
import subprocess

FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "engine_defaults.json")


def load():
    with open(FILE) as f:
        return json.load(f)


def from_engine(program):
    """What the engine prints with --engine-defaults."""
    out = subprocess.run([program, "--engine-defaults"], check=True, capture_output=True,
                         text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                             SDL_AUDIODRIVER="dummy")).stdout
    return json.loads(out)


_DEFAULTS = load()
AUTOPILOT = _DEFAULTS["Autopilot"]
VEHICLE = _DEFAULTS["VehicleController"]
