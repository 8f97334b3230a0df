"""Checks that the libraries keep their layers: python3 tools/layers/layers.py [ROOT]

The libraries and their links are read from ROOT/CMakeLists.txt (kb_folder, kb_link); the
order they must keep is LAYERS below. It fails, with one line per fault, when
- a library links one that is not below it (the engine's libraries never link the game's),
- a file includes a header of another library that its library does not link, directly or
  through the libraries it links,
- a library links another library of ours that none of its files includes,
- a file outside a library that keeps an outside library to itself (KEPT) includes that
  library's headers, or a header of the keeper that includes them (its private headers).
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

# Outside libraries whose headers one library of ours keeps to itself: the rest reach them
# only through its headers that name none of their types.
KEPT = {
    "kb_physics": ("Bullet", re.compile(r"^(bt\w*\.h|Bullet\w*/|LinearMath/)")),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^">]+)[">]')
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
    files = {lib: includes_of(root, folder) for lib, folder in sorted(folders.items())}
    for lib, entries in files.items():
        allowed = reachable(lib, links)
        for rel, _, hits in entries:
            for number, included, quoted in hits:
                if not quoted:
                    continue
                other = owner("src/" + included, folders)
                if other is None or other == lib:
                    continue
                used[lib].add(other)
                if other not in allowed:
                    game = LAYERS.get(other, 0) >= GAME > LAYERS.get(lib, GAME)
                    why = "a game header" if game else f"a header of {other}"
                    faults.append(f"{rel}:{number}: {lib} includes {included}, {why}, "
                                  f"and {lib} does not link {other}")
    for lib, deps in sorted(links.items()):
        for dep in sorted(deps - used.get(lib, set())):
            faults.append(f"CMakeLists.txt: {lib} links {dep} but none of its files includes it")
    return faults + kept_faults(files)


def includes_of(root, folder):
    """(path relative to root, include path, [(line, included, quoted)]) of each source file
    under folder; quoted tells "x.h" from <x.h>."""
    found = []
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith(SOURCE):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as f:
                hits = [(n, m.group(1), bool(INCLUDE.match(line)))
                        for n, line in enumerate(f, 1) if (m := ANY_INCLUDE.match(line))]
            found.append((rel, re.sub(r"^src/", "", rel), hits))
    return found


def kept_faults(files):
    """Faults of libraries that reach what another keeps to itself; files as includes_of gives
    them, by library."""
    faults = []
    for keeper, (what, pattern) in sorted(KEPT.items()):
        if keeper not in files:
            continue
        # The keeper's headers that include the kept library, directly or through each other.
        private = set()
        grew = True
        while grew:
            grew = False
            for rel, inc, hits in files[keeper]:
                if inc in private or not rel.endswith((".h", ".hpp")):
                    continue
                if any(pattern.match(h) or h in private for _, h, _ in hits):
                    private.add(inc)
                    grew = True
        for lib, entries in sorted(files.items()):
            if lib == keeper:
                continue
            for rel, _, hits in entries:
                for number, h, _ in hits:
                    if pattern.match(h):
                        faults.append(f"{rel}:{number}: {lib} includes {h}, a {what} header that "
                                      f"{keeper} keeps to itself")
                    elif h in private:
                        faults.append(f"{rel}:{number}: {lib} includes {h}, a header private to "
                                      f"{keeper} (it includes {what})")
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
