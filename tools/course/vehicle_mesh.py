"""Low-poly vehicle models: a shaped body lofted through cross sections, a cabin with its
windows, lights, trim for each body kind, and tyres with spoked rims. Each piece is a
convex solid; the models are written as "models" assets (docs/rendering.md) in the
vehicle's frame (origin at the chassis, +y up, +z forward).

Faces are wound counter-clockwise seen from outside. No face of one piece lies in the
plane of a face of another where the two overlap (they would flicker): parts that touch
sink into each other instead, and panels stand a little proud of the face they sit on;
coplanar_overlaps() checks it.
"""
import math

PROUD = 0.018  # metres a window, a light or a spoke stands off the face under it
SINK = 0.02  # metres a part that sits on another reaches into it

# Cabin shapes by body kind, as shares of the length from the middle (negative: back):
# where the cabin's base starts and ends, and where its roof does; the roof's share of
# the base's width; and whether the side windows are split by a pillar.
CABINS = {
    "hatch": (-0.47, 0.13, -0.43, -0.05, 0.82, False),
    "sedan": (-0.29, 0.19, -0.17, 0.04, 0.82, True),
    "pickup": (-0.09, 0.22, -0.07, 0.12, 0.84, False),
    "rally": (-0.40, 0.15, -0.33, -0.02, 0.80, True),
    "coupe": (-0.27, 0.13, -0.15, -0.02, 0.78, False),
    "gt": (-0.22, 0.11, -0.12, -0.02, 0.76, False),
}


# ---------------------------------------------------------------- solids

class Mesh:
    """Vertices and faces of one model, built from convex pieces."""

    def __init__(self):
        self.vertices = []
        self.faces = []
        self.pieces = []  # (first face, end face) of each piece

    def piece(self, points, faces):
        """A convex solid: its points and faces (lists of point numbers). Each face is
        turned to face away from the solid's centre."""
        base = len(self.vertices)
        cx = sum(p[0] for p in points) / len(points)
        cy = sum(p[1] for p in points) / len(points)
        cz = sum(p[2] for p in points) / len(points)
        first = len(self.faces)
        for f in faces:
            n = _normal([points[i] for i in f])
            fc = [sum(points[i][k] for i in f) / len(f) for k in range(3)]
            out = (fc[0] - cx) * n[0] + (fc[1] - cy) * n[1] + (fc[2] - cz) * n[2]
            self.faces.append([base + i for i in (f if out >= 0 else list(reversed(f)))])
        self.vertices += [tuple(p) for p in points]
        self.pieces.append((first, len(self.faces)))

    def asset(self):
        return {"vertices": [[round(c, 4) for c in p] for p in self.vertices],
                "faces": self.faces}


def _normal(pts):
    """Newell's normal of a polygon (not normalised)."""
    n = [0.0, 0.0, 0.0]
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return n


def box(mesh, x0, x1, y0, y1, z0, z1):
    pts = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    # Point i: x bit 1, y bit 2, z bit 4.
    mesh.piece(pts, [[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2],
                     [1, 3, 7, 5]])


def loft(mesh, rings):
    """A solid through cross sections: each ring the same number of points, all at one
    z, in the same order round. Side faces are split into triangles, which need not lie
    in one plane as quads would."""
    n = len(rings[0])
    pts = [p for r in rings for p in r]
    faces = [list(range(n)), [len(pts) - n + i for i in range(n)]]
    for k in range(len(rings) - 1):
        for i in range(n):
            a, b = k * n + i, k * n + (i + 1) % n
            c, d = a + n, b + n
            faces += [[a, b, d], [a, d, c]]
    mesh.piece(pts, faces)


def frustum(mesh, base, top):
    """A solid from a base polygon to a top polygon of as many corners (each corner's
    top edge parallel to its base edge keeps the sides flat)."""
    n = len(base)
    faces = [list(range(n)), [n + i for i in range(n)]]
    faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
    mesh.piece(list(base) + list(top), faces)


def panel(mesh, corners, inset, out, inside):
    """A thin slab on a flat face of a solid: the face's corners pulled in towards its
    middle by `inset` (a share), standing `out` metres proud of it on the side away from
    the point `inside`, PROUD / 2 thick below that."""
    cx = [sum(p[k] for p in corners) / len(corners) for k in range(3)]
    n = _normal(corners)
    ln = math.sqrt(sum(c * c for c in n)) or 1.0
    n = [c / ln for c in n]
    if sum(n[k] * (cx[k] - inside[k]) for k in range(3)) < 0:
        n = [-c for c in n]
    inner = [[cx[k] + (p[k] - cx[k]) * (1 - inset) for k in range(3)] for p in corners]
    lo = [[p[k] + n[k] * (out - PROUD / 2) for k in range(3)] for p in inner]
    hi = [[p[k] + n[k] * out for k in range(3)] for p in inner]
    frustum(mesh, lo, hi)


# ---------------------------------------------------------------- a vehicle

def _ring(hw, y0, y1, z, c=0.06, c2=0.09):
    """A body cross section: flat bottom and sides, chamfered all round."""
    c2 = min(c2, (y1 - y0) / 3)
    c = min(c, (y1 - y0) / 3)
    return [(-hw + c, y0, z), (hw - c, y0, z), (hw, y0 + c, z), (hw, y1 - c2, z),
            (hw - c2, y1, z), (-hw + c2, y1, z), (-hw, y1 - c2, z), (-hw, y0 + c, z)]


def vehicle_models(v, name, top, belt, ground, wheel_y, axle):
    """The models of one vehicle: {asset name: (material, Mesh)}. top: the roof's height
    over the origin, belt: the top of the body under the windows, ground: the ground's
    (negative), wheel_y: the wheel centres', axle: half the wheelbase."""
    kind = v["body"]
    r = v["wheel_radius"]
    w, length = v["width"], v["length"]
    hw, l2 = w / 2, length / 2
    c0, c1, r0, r1, roof_share, split = CABINS[kind]
    body, glass, trim, lights, tails = Mesh(), Mesh(), Mesh(), Mesh(), Mesh()

    # The shell over the wheels, lofted back to front: bumper, deck, the flat under the
    # cabin, the bonnet falling to the nose. Its top line only ever bends down, so the
    # loft stays convex.
    shell_low = wheel_y + 0.7 * r
    # How far the bonnet and the deck fall at the ends, as shares of the shell's depth.
    deep = belt - shell_low
    nose_drop = deep * {"pickup": 0.22, "gt": 0.42, "coupe": 0.4}.get(kind, 0.34)
    tail_drop = deep * {"hatch": 0.1, "pickup": 0.08}.get(kind, 0.2)
    stations = [(-l2, hw - 0.07, belt - tail_drop - 0.05),
                (-l2 + 0.22, hw - 0.01, belt - 0.01),
                (-l2 + 0.45, hw, belt),
                (l2 - 0.9, hw, belt),
                (l2 - 0.28, hw - 0.02, belt - nose_drop * 0.55),
                (l2, hw - 0.09, belt - nose_drop)]
    loft(body, [_ring(h, shell_low, t, z) for z, h, t in stations])
    front_z, rear_z = stations[-1][0], stations[0][0]
    nose_top, tail_top = stations[-1][2], stations[0][2]
    # Below it, round the wheels' arches: the nose and tail blocks and the sills.
    low = ground + 0.17
    arch = r + 0.07
    box(body, -(hw - 0.05), hw - 0.05, low, shell_low + SINK, axle + arch, front_z - 0.04)
    box(body, -(hw - 0.05), hw - 0.05, low, shell_low + SINK, rear_z + 0.04, -axle - arch)
    box(body, -(hw - 0.04), hw - 0.04, low + 0.04, shell_low + SINK, -axle + arch, axle - arch)
    # Bumpers across the ends, standing out of the blocks.
    box(trim, -(hw - 0.12), hw - 0.12, low - 0.01, low + 0.11, front_z - 0.12, front_z + 0.03)
    box(trim, -(hw - 0.12), hw - 0.12, low - 0.01, low + 0.11, rear_z - 0.03, rear_z + 0.12)

    # The cabin: body-coloured, its base sunk into the shell's top.
    cb0, cb1, rr0, rr1 = c0 * length, c1 * length, r0 * length, r1 * length
    bw = hw - 0.08
    tw = bw * roof_share
    ybase = belt - SINK
    base = [(-bw, ybase, cb0), (bw, ybase, cb0), (bw, ybase, cb1), (-bw, ybase, cb1)]
    roof = [(-tw, top, rr0), (tw, top, rr0), (tw, top, rr1), (-tw, top, rr1)]
    frustum(body, base, roof)
    inside = (0.0, (ybase + top) / 2, (cb0 + cb1) / 2)

    # Windows on the cabin's four faces, clear of the pillars and the roof line.
    yb, yt = belt + 0.03, top - 0.06

    def at(y, a, b):  # the point at height y on the cabin's edge from base a to roof b
        k = (y - ybase) / (top - ybase)
        return tuple(a[i] + (b[i] - a[i]) * k for i in range(3))

    def face(a0, b0, a1, b1):  # the window band between two of the cabin's edges
        return [at(yb, a0, b0), at(yb, a1, b1), at(yt, a1, b1), at(yt, a0, b0)]

    panel(glass, face(base[3], roof[3], base[2], roof[2]), 0.08, PROUD, inside)  # windscreen
    panel(glass, face(base[1], roof[1], base[0], roof[0]), 0.1, PROUD, inside)  # rear window
    for a0, b0, a1, b1 in ((base[0], roof[0], base[3], roof[3]),
                           (base[1], roof[1], base[2], roof[2])):
        q = face(a0, b0, a1, b1)
        if split:
            # Two windows with a pillar between.
            m0 = tuple((q[0][i] + q[1][i]) / 2 for i in range(3))
            m1 = tuple((q[3][i] + q[2][i]) / 2 for i in range(3))
            panel(glass, [q[0], m0, m1, q[3]], 0.1, PROUD, inside)
            panel(glass, [m0, q[1], q[2], m1], 0.1, PROUD, inside)
        else:
            panel(glass, q, 0.08, PROUD, inside)

    # Lights on the shell's ends and a grille between the head lamps.
    middle = (0.0, (shell_low + belt) / 2, 0.0)
    ly1 = nose_top - 0.04
    ly0 = max(shell_low + 0.03, ly1 - 0.11)
    ty1 = tail_top - 0.04
    ty0 = max(shell_low + 0.03, ty1 - 0.11)
    for s in (-1, 1):
        x0, x1 = sorted((s * (hw - 0.37), s * (hw - 0.15)))
        panel(lights, _rect_z(x0, x1, ly0, ly1, front_z), 0.0, PROUD, middle)
        tx0, tx1 = sorted((s * (hw - 0.35), s * (hw - 0.13)))
        panel(tails, _rect_z(tx0, tx1, ty0, ty1, rear_z), 0.0, PROUD, middle)
    panel(trim, _rect_z(-(hw - 0.43), hw - 0.43, ly0, ly1, front_z), 0.0, PROUD, middle)

    if kind == "pickup":
        # The bed: a dark floor on the deck behind the cab, rails round it.
        bz0, bz1 = -l2 + 0.3, cb0 - 0.06
        # (Their feet, hidden in the deck, stand at different depths all the same.)
        box(trim, -(hw - 0.16), hw - 0.16, belt - SINK + 0.006, belt + 0.02, bz0, bz1)
        for s in (-1, 1):
            x0, x1 = sorted((s * (hw - 0.13), s * (hw - 0.01)))
            box(body, x0, x1, belt - SINK, belt + 0.2, bz0 - 0.06, bz1)
        box(body, -(hw - 0.03), hw - 0.03, belt - SINK - 0.012, belt + 0.18, bz0 - 0.12,
            bz0 + 0.03)
    if kind in ("rally", "gt"):
        # A wing on two posts over the tail.
        wz0, wz1 = -l2 + 0.08, -l2 + 0.36
        wy = belt + (0.26 if kind == "rally" else 0.22)
        box(trim, -(hw - 0.06), hw - 0.06, wy, wy + 0.05, wz0, wz1)
        for s in (-1, 1):
            x = s * (hw - 0.3)
            box(trim, x - 0.04, x + 0.04, belt - 0.12, wy + SINK, wz0 + 0.1, wz0 + 0.2)
    if kind == "rally":
        # A light bar on the roof's front edge.
        box(lights, -tw * 0.7, tw * 0.7, top - SINK, top + 0.08, rr1 - 0.2, rr1 - 0.06)
    # Door mirrors at the foot of the windscreen, reaching out of the cabin.
    for s in (-1, 1):
        x0, x1 = sorted((s * (bw - 0.06), s * (bw + 0.12)))
        box(trim, x0, x1, belt + 0.1, belt + 0.19, cb1 - 0.32, cb1 - 0.24)

    return {f"{name}Body": ("Body", body), f"{name}Glass": ("VehicleGlass", glass),
            f"{name}Trim": ("VehicleTrim", trim), f"{name}Lights": ("HeadLight", lights),
            f"{name}TailLights": ("TailLight", tails)}


def _rect_z(x0, x1, y0, y1, z):
    return [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)]


def tyre():
    """A tyre of unit size (1 across, 1 wide along x, the axle): a tread band chamfered
    into its two side walls."""
    m = Mesh()
    k = 18
    rings = []
    for x, r in ((-0.5, 0.43), (-0.4, 0.5), (0.4, 0.5), (0.5, 0.43)):
        rings.append([(x, r * math.cos(2 * math.pi * i / k), r * math.sin(2 * math.pi * i / k))
                      for i in range(k)])
    pts = [p for ring in rings for p in ring]
    faces = [list(range(k)), [3 * k + i for i in range(k)]]
    for j in range(3):
        for i in range(k):
            a, b = j * k + i, j * k + (i + 1) % k
            faces.append([a, b, b + k, a + k])
    m.piece(pts, faces)
    return m


def rim():
    """Both faces of a wheel's rim, in the tyre's unit frame: a hub and five spokes
    standing proud of each side wall, so the wheel is seen to turn."""
    m = Mesh()
    for s in (-1, 1):
        xa, xb = s * 0.44, s * 0.54
        x0, x1 = min(xa, xb), max(xa, xb)
        hub = [(x, 0.15 * math.cos(2 * math.pi * i / 10), 0.15 * math.sin(2 * math.pi * i / 10))
               for x in (x0, x1) for i in range(10)]
        faces = [list(range(10)), list(range(10, 20))]
        faces += [[i, (i + 1) % 10, 10 + (i + 1) % 10, 10 + i] for i in range(10)]
        m.piece(hub, faces)
        for j in range(5):
            a = 2 * math.pi * j / 5
            ca, sa = math.cos(a), math.sin(a)
            pts = []
            for x in (x0 + 0.01, x1 - 0.02):
                for r in (0.1, 0.38):
                    for t in (-0.045, 0.045):
                        pts.append((x, r * ca - t * sa, r * sa + t * ca))
            m.piece(pts, [[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2],
                          [1, 3, 7, 5]])
    return m


# ---------------------------------------------------------------- the flicker check

def coplanar_overlaps(meshes, tol=1e-3):
    """Pairs of faces of different pieces that lie in one plane and overlap: they would
    flicker. meshes: list of (name, Mesh, transform) with transform(point) -> point."""
    faces = []
    for name, mesh, xf in meshes:
        for pi, (f0, f1) in enumerate(mesh.pieces):
            for fi in range(f0, f1):
                pts = [xf(mesh.vertices[i]) for i in mesh.faces[fi]]
                n = _normal(pts)
                ln = math.sqrt(sum(c * c for c in n))
                if ln < 1e-9:
                    continue
                n = [c / ln for c in n]
                d = sum(n[k] * pts[0][k] for k in range(3))
                faces.append(((name, pi), n, d, pts))
    out = []
    for i in range(len(faces)):
        pa, na, da, a = faces[i]
        for j in range(i + 1, len(faces)):
            pb, nb, db, b = faces[j]
            if pa == pb:
                continue
            dot = sum(na[k] * nb[k] for k in range(3))
            if abs(abs(dot) - 1) > tol:
                continue
            if abs(da - db * (1 if dot > 0 else -1)) > tol:
                continue
            if _overlap(a, b, na):
                out.append((pa, pb))
    return out


def _overlap(a, b, n):
    """Convex polygons in one plane overlap (more than touching): no separating axis."""
    # A basis of the plane.
    t = (1, 0, 0) if abs(n[0]) < 0.9 else (0, 1, 0)
    u = _cross(n, t)
    lu = math.sqrt(sum(c * c for c in u))
    u = [c / lu for c in u]
    w = _cross(n, u)
    pa = [(sum(p[k] * u[k] for k in range(3)), sum(p[k] * w[k] for k in range(3))) for p in a]
    pb = [(sum(p[k] * u[k] for k in range(3)), sum(p[k] * w[k] for k in range(3))) for p in b]
    for poly in (pa, pb):
        for i in range(len(poly)):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % len(poly)]
            ax, ay = y1 - y0, x0 - x1
            la = math.hypot(ax, ay)
            if la < 1e-9:
                continue
            ax, ay = ax / la, ay / la
            ra = [x * ax + y * ay for x, y in pa]
            rb = [x * ax + y * ay for x, y in pb]
            if min(ra) >= max(rb) - 1e-4 or min(rb) >= max(ra) - 1e-4:
                return False
    return True


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
