"""Checks that the libraries keep their layers: python3 tools/layers/layers.py [ROOT]

The libraries and their links are read from ROOT/CMakeLists.txt (kb_folder, kb_link); the
order they must keep is LAYERS below. It fails, with one line per fault, when
- a library links one that is not below it (the engine's libraries never link the game's),
- a file includes a header of another library that its library does not link, directly or
  through the libraries it links,
- a library links another library of ours that none of its files includes.
"""
import os
import re
import sys

# Lower numbers sit lower; a library may link only libraries with a lower number, so
# libraries that share a number never use each other.
LAYERS = {
    "kb_engine": 0,
    "kb_physics": 1, "kb_tween": 1, "kb_adnet": 1, "kb_render": 1,
    "kb_vehicle": 2,
    "kb_state": 10,
    "kb_ads": 11,
    "kb_gameplay": 12, "kb_showroom": 12, "kb_frontend": 12,
    "kb_app": 13,
}
GAME = 10  # the first number of the game's libraries

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp")


def read_build(root):
    """(folders, links): library -> its folder under root; library -> the libraries it links."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"#[^\n]*", "", text)
    folders = {m.group(1): m.group(2) for m in re.finditer(r"kb_folder\(\s*(\w+)\s+(\S+?)[\s)]", text)}
    links = {name: set() for name in folders}
    for m in re.finditer(r"kb_link\(\s*(\w+)([^)]*)\)", text):
        links.setdefault(m.group(1), set()).update(t for t in m.group(2).split() if t in folders)
    return folders, links


def reachable(lib, links):
    seen, todo = set(), list(links.get(lib, ()))
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(links.get(d, ()))
    return seen


def owner(path, folders):
    """The library whose folder holds path (relative to the repository), or None."""
    best = None
    for lib, folder in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = lib
    return best


def check(root):
    folders, links = read_build(root)
    faults = []
    for lib, deps in sorted(links.items()):
        if lib not in LAYERS:
            faults.append(f"CMakeLists.txt: {lib} has no place in the layers (tools/layers/layers.py)")
            continue
        for dep in sorted(deps):
            if dep in LAYERS and LAYERS[dep] >= LAYERS[lib]:
                kind = "a game library" if LAYERS[dep] >= GAME > LAYERS[lib] else "a library not below it"
                faults.append(f"CMakeLists.txt: {lib} links {dep}, {kind}")
    used = {lib: set() for lib in folders}
    for lib, folder in sorted(folders.items()):
        allowed = reachable(lib, links)
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        other = owner("src/" + m.group(1), folders)
                        if other is None or other == lib:
                            continue
                        used[lib].add(other)
                        if other not in allowed:
                            game = LAYERS.get(other, 0) >= GAME > LAYERS.get(lib, GAME)
                            why = "a game header" if game else f"a header of {other}"
                            faults.append(f"{rel}:{number}: {lib} includes {m.group(1)}, {why}, "
                                          f"and {lib} does not link {other}")
    for lib, deps in sorted(links.items()):
        for dep in sorted(deps - used.get(lib, set())):
            faults.append(f"CMakeLists.txt: {lib} links {dep} but none of its files includes it")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = check(os.path.abspath(root))
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
