#!/usr/bin/env python3
"""The engine's own field defaults for the components the emulator follows (the autopilot and
the vehicle controller) and the powertrain's constants, from engine_defaults.json, which the
engine writes:

  engine_defaults.py --engine build/release/kerbside           rewrite the file
  engine_defaults.py --engine build/release/kerbside --check   fail when it is stale (a test)

Run as a program it reads nothing of the file, so a stale or broken one can always be rewritten.
"""
import argparse
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the tool folder clean

HERE = os.path.dirname(os.path.abspath(__file__))
FILE = os.path.join(HERE, "engine_defaults.json")


def from_engine(program):
    """What the engine prints with --engine-defaults."""
    out = subprocess.run([program, "--engine-defaults"], check=True, capture_output=True,
                         text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                             SDL_AUDIODRIVER="dummy")).stdout
    return json.loads(out)


def main():
    sys.path.insert(0, HERE)
    import jsonfmt
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--engine", required=True, help="the kerbside program")
    ap.add_argument("--check", action="store_true", help="only compare with the committed file")
    args = ap.parse_args()
    data = jsonfmt.dumps(from_engine(args.engine)).encode()
    old = open(FILE, "rb").read() if os.path.exists(FILE) else None
    rel = os.path.relpath(FILE, os.path.dirname(os.path.dirname(HERE)))
    if args.check:
        if old == data:
            print("ok")
            return 0
        print(f"{rel} is not what the engine gives: run "
              f"tools/course/engine_defaults.py --engine {args.engine}")
        return 1
    if old != data:
        with open(FILE, "wb") as f:
            f.write(data)
    print(f"{rel} {'changed' if old != data else 'unchanged'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

with open(FILE) as _f:
    _DEFAULTS = json.load(_f)
AUTOPILOT = _DEFAULTS["Autopilot"]
VEHICLE = _DEFAULTS["VehicleController"]
POWERTRAIN = _DEFAULTS["Powertrain"]
AUTOPILOT_RULES = _DEFAULTS["AutopilotRules"]
