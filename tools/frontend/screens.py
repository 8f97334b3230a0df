#!/usr/bin/env python3
"""Kerbside front-end screens.

  screens.py build    write the front end's scenes, the main menu's canvas and its pictures
  screens.py check    regenerate in memory; fail when a committed file differs or a label
                      does not fit its box

Writes content/scenes/{Splash,LevelSelection,Loading,TulvaneSDK}.json,
content/prefabs/frontend/main_menu.json and content/textures/ui/{lock,tick,coin}.png. The
look (palette, fonts, buttons) is the level HUD's, from tools/course/scene.py.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the tool folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from style import CONTENT, FrontUi, Screen, pictures  # noqa: E402  (puts tools/course on the path)
import jsonfmt  # noqa: E402
import levels  # noqa: E402
import menu  # noqa: E402
import others  # noqa: E402


def outputs():
    """{path under content/: bytes} and the text-fit errors of every screen."""
    files, errors = {}, []

    def add(path, made):
        obj, ui = made
        files[path] = jsonfmt.dumps(obj).encode()
        errors.extend(f"{path}: {e}" for e in ui.fit_errors())

    ui = FrontUi()
    add("prefabs/frontend/main_menu.json", (menu.main_menu(Screen(ui, prefix="Menu")), ui))
    add("scenes/LevelSelection.json", levels.level_selection())
    add("scenes/Splash.json", others.splash())
    add("scenes/Loading.json", others.loading())
    add("scenes/TulvaneSDK.json", others.ad_test())
    for name, data in pictures().items():
        files["textures/ui/" + name] = data
    return files, errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    ap.add_argument("command", choices=["build", "check"])
    args = ap.parse_args()
    files, errors = outputs()
    for e in errors:
        print("does not fit: " + e, file=sys.stderr)
    stale = []
    for rel, data in files.items():
        path = os.path.join(CONTENT, rel)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if args.command == "build":
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote content/" + rel)
        else:
            stale.append(rel)
    for rel in stale:
        print(f"content/{rel} is out of date: run tools/frontend/screens.py build",
              file=sys.stderr)
    return 1 if errors or stale else 0


if __name__ == "__main__":
    sys.exit(main())
