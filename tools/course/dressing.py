"""Roadside dressing: what stands beyond a course's walls to make each level look its own.
Every level picks a theme (park, forest, trackside, rocks) and a pair of wall colours
from its seed; the pieces are for the eye only (no colliders), set back from the walls.
"""
from geometry import Box, point_part_distance

# Wall colour pairs: the materials of the two alternating wall kinds. Both settings
# define all of them (looks.json).
WALL_PAIRS = (("Barrier", "BarrierAlt"), ("BarrierB", "BarrierBAlt"),
              ("BarrierC", "BarrierCAlt"))

# Themes: the kinds of piece a level's dressing draws from, with their weights.
THEMES = {
    "park": (("round_tree", 4), ("bush", 3), ("lamp", 2), ("pine", 1)),
    "forest": (("pine", 5), ("round_tree", 2), ("rock", 1), ("bush", 1)),
    "trackside": (("billboard", 2), ("tyres", 3), ("crates", 2), ("lamp", 2), ("pine", 1)),
    "rocks": (("rock", 4), ("bush", 2), ("pine", 1), ("tyres", 1)),
}

# Pieces per 100 m of course, and the fewest and most a level has.
PER_100M = 1.8
FEWEST, MOST = 4, 9


def wall_pair(rng):
    return WALL_PAIRS[rng.randrange(len(WALL_PAIRS))]


def theme(rng):
    names = sorted(THEMES)
    return names[rng.randrange(len(names))]


def dress(course, part_class, count=None):
    """Places the level's pieces beside its road; returns the parts made."""
    rng = course.rng
    kinds = THEMES[course.theme]
    total = sum(w for _, w in kinds)
    n = count if count is not None else max(FEWEST, min(MOST, round(course.path.length / 100 *
                                                                      PER_100M)))
    solids = [p for p in course.parts if p.group in ("Road", "Walls")]
    parts, placed, tries = [], 0, 0
    while placed < n and tries < n * 25:
        tries += 1
        s = rng.uniform(0, course.path.length)
        side = rng.choice((-1, 1))
        w = course._width_at(s)
        off = side * (w / 2 + 0.6 + rng.uniform(4.0, 15.0))
        c = course.path.point_at(s, off)
        if any(point_part_distance(c, p.box, p.radius) < 3.5 for p in solids):
            continue
        pick = rng.uniform(0, total)
        for kind, weight in kinds:
            pick -= weight
            if pick <= 0:
                break
        heading = course.path.heading_at(s)
        parts += BUILDERS[kind](part_class, c, heading, rng, f"Decor{placed}")
        placed += 1
    return parts


# ---------------------------------------------------------------- the pieces

def _at(c, h, along, across):
    """A point `along` and `across` (metres) from c in the frame of heading h."""
    from geometry import direction, right_of
    f, r = direction(h), right_of(h)
    return (c[0] + f[0] * along + r[0] * across, c[1] + f[1] * along + r[1] * across)


def pine(P, c, h, rng, name):
    size = rng.uniform(2.4, 3.8)
    height = size * rng.uniform(1.7, 2.3)
    trunk = 0.9
    return [P("Decor", name + "Trunk", Box(c, 0.0, 0.36, 0.36, 0.0, trunk + 0.2),
              mesh="cylinder", material="Trunk"),
            P("Decor", name, Box(c, rng.uniform(0, 90), size, size, trunk, trunk + height),
              mesh="cone", material="Tree")]


def round_tree(P, c, h, rng, name):
    size = rng.uniform(3.0, 4.6)
    trunk = rng.uniform(1.3, 1.9)
    return [P("Decor", name + "Trunk", Box(c, 0.0, 0.42, 0.42, 0.0, trunk + 0.5),
              mesh="cylinder", material="Trunk"),
            P("Decor", name, Box(c, rng.uniform(0, 90), size, size * rng.uniform(0.85, 1.0),
                                 trunk, trunk + size * rng.uniform(0.8, 1.0)),
              mesh="sphere", material="Leaves")]


def _cluster(P, c, h, rng, name, counts, place, piece):
    """A few pieces about c: place(k) gives the k-th one's (along, across) offset and
    piece(k, at) its (box, mesh, material)."""
    out = []
    for k in range(rng.choice(counts)):
        box, mesh, material = piece(k, _at(c, h, *place(k)))
        out.append(P("Decor", f"{name}_{k}", box, mesh=mesh, material=material))
    return out


def _scatter(rng, along, across):
    return lambda k: (rng.uniform(-along, along), rng.uniform(-across, across))


def bush(P, c, h, rng, name):
    def piece(k, at):
        size = rng.uniform(1.1, 1.9)
        return Box(at, rng.uniform(0, 90), size, size * 0.9, -0.2, size * 0.7), "sphere", \
            "LeavesLight"
    return _cluster(P, c, h, rng, name, (1, 2), _scatter(rng, 1.2, 0.8), piece)


def rock(P, c, h, rng, name):
    def piece(k, at):
        size = rng.uniform(1.2, 3.0)
        return Box(at, rng.uniform(0, 180), size, size * rng.uniform(0.6, 0.9), -0.3,
                   size * rng.uniform(0.4, 0.7)), "sphere", "Rock"
    return _cluster(P, c, h, rng, name, (1, 2), _scatter(rng, 1.5, 1.0), piece)


def lamp(P, c, h, rng, name):
    height = 5.0
    head = _at(c, h, 0.0, 0.0)
    return [P("Decor", name + "Post", Box(c, 0.0, 0.18, 0.18, 0.0, height), mesh="cylinder",
              material="PostMetal"),
            P("Decor", name, Box(head, h, 0.5, 1.1, height - 0.05, height + 0.22),
              material="Lamp")]


def billboard(P, c, h, rng, name):
    # Facing the road: its face across the road's heading.
    width = rng.uniform(5.0, 7.0)
    out = []
    for s, nm in ((-1, "L"), (1, "R")):
        post = _at(c, h, s * (width / 2 - 0.6), 0.0)
        out.append(P("Decor", name + "Post" + nm, Box(post, h, 0.25, 0.25, 0.0, 2.4),
                     material="PostMetal"))
    out.append(P("Decor", name, Box(c, h, 0.3, width, 2.2, 4.6), material="Board"))
    return out


def tyres(P, c, h, rng, name):
    def piece(k, at):
        return Box(at, 0.0, 1.05, 1.05, 0.0, 0.36 * rng.choice((2, 3, 4))), "cylinder", \
            "TyreStack"
    return _cluster(P, c, h, rng, name, (2, 3), lambda k: (k * 1.15 - 1.2, 0.0), piece)


def crates(P, c, h, rng, name):
    def piece(k, at):
        size = rng.uniform(1.0, 1.5)
        y0 = 0.0 if k < 2 else size - 0.02  # the third on top of the others
        return Box(at, h + rng.uniform(-20, 20), size, size, y0, y0 + size), "box", "Crate"
    return _cluster(P, c, h, rng, name, (2, 3), _scatter(rng, 1.5, 1.2), piece)


BUILDERS = {"pine": pine, "round_tree": round_tree, "bush": bush, "rock": rock, "lamp": lamp,
            "billboard": billboard, "tyres": tyres, "crates": crates}

# The part prefab of every (mesh, material) the dressing uses.
PIECES = {("cylinder", "Trunk"): "trunk", ("cone", "Tree"): "tree",
          ("sphere", "Leaves"): "leaves", ("sphere", "LeavesLight"): "bush",
          ("sphere", "Rock"): "rock", ("cylinder", "PostMetal"): "post_round",
          ("box", "PostMetal"): "post_square", ("box", "Lamp"): "lamp",
          ("box", "Board"): "board", ("cylinder", "TyreStack"): "tyres",
          ("box", "Crate"): "crate"}
