"""Small UI pictures drawn in code and written as PNG (content/textures/ui/)."""
import math
import struct
import zlib

SIZE = 128
SS = 3  # samples per pixel side, for smooth edges


def _png(width, height, rgba):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgba[y * width * 4:(y + 1) * width * 4]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                              0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def _render(inside, size=SIZE):
    """inside(x, y) -> bool for x, y in -1..1 (y up); white where inside, clear outside."""
    out = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / size) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SS) / size) * 2
                    hits += 1 if inside(x, y) else 0
            a = round(255 * hits / (SS * SS))
            i = (py * size + px) * 4
            out[i:i + 4] = bytes((255, 255, 255, a))
    return _png(size, size, out)


OUTLINE = 0.12  # width of the dark edge of an outlined icon, in icon units
OUTLINE_RGB = (11, 16, 32)


def _render_outlined(inside, size=SIZE):
    """As _render, with a dark edge round the white shape, so it reads on light and dark
    backgrounds alike. The edge is the samples within OUTLINE of the shape, by a chamfer
    distance over the supersampled grid."""
    n = size * SS
    far = 1 << 30
    d = [0 if inside(((i + 0.5) / n) * 2 - 1, 1 - ((j + 0.5) / n) * 2) else far
         for j in range(n) for i in range(n)]
    for order in (range(n * n), range(n * n - 1, -1, -1)):
        step = 1 if order.step == 1 else -1
        for k in order:
            if d[k] == 0:
                continue
            j, i = divmod(k, n)
            best = d[k]
            jj = j - step
            if 0 <= jj < n:
                row = jj * n
                best = min(best, d[row + i] + 3)
                if 0 <= i - 1:
                    best = min(best, d[row + i - 1] + 4)
                if i + 1 < n:
                    best = min(best, d[row + i + 1] + 4)
            ii = i - step
            if 0 <= ii < n:
                best = min(best, d[k - step] + 3)
            d[k] = best
    reach = OUTLINE / 2 * n * 3
    out = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            white = edge = 0
            for sy in range(SS):
                base = (py * SS + sy) * n + px * SS
                for sx in range(SS):
                    v = d[base + sx]
                    if v == 0:
                        white += 1
                    elif v <= reach:
                        edge += 1
            if white + edge == 0:
                continue
            k = white / (white + edge)
            rgb = [round(255 * k + c * (1 - k)) for c in OUTLINE_RGB]
            i = (py * size + px) * 4
            out[i:i + 4] = bytes(rgb + [round(255 * (white + edge) / (SS * SS))])
    return _png(size, size, out)


def _seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - dx * t, y - ay - dy * t)


def wheel(x, y):
    r = math.hypot(x, y)
    if 0.74 <= r <= 0.96:
        return True
    if r <= 0.2:
        return True
    spokes = ((0, 0, -0.8, 0.05), (0, 0, 0.8, 0.05), (0, 0, 0, -0.8))
    return any(_seg_dist(x, y, *s) <= 0.09 for s in spokes)


def dot(x, y):
    return math.hypot(x, y) <= 0.55


def ring(x, y):
    return 0.72 <= math.hypot(x, y) <= 0.95


def disc(x, y):
    return math.hypot(x, y) <= 0.96


def _tri(x, y, pts):
    s = []
    for i in range(3):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % 3]
        s.append((bx - ax) * (y - ay) - (by - ay) * (x - ax))
    return all(v >= 0 for v in s) or all(v <= 0 for v in s)


def arrow_left(x, y):
    return _tri(x, y, ((-0.62, 0), (0.44, 0.62), (0.44, -0.62)))


def arrow_right(x, y):
    return arrow_left(-x, y)


def pause(x, y):
    return abs(y) <= 0.62 and (0.14 <= abs(x) <= 0.44)


def cog(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    tooth = (math.cos(8 * a) > 0.35)
    outer = 0.9 if tooth else 0.7
    return 0.3 <= r <= outer


def warning(x, y):
    inside = _tri(x, y, ((0, 0.9), (-0.95, -0.75), (0.95, -0.75)))
    edge = _tri(x, y, ((0, 0.62), (-0.68, -0.58), (0.68, -0.58)))
    bang = (abs(x) <= 0.07 and -0.12 <= y <= 0.4) or math.hypot(x, y + 0.33) <= 0.09
    return inside and (not edge or bang)


def pedal(x, y):
    if not (abs(x) <= 0.8 and abs(y) <= 0.92):
        return False
    # Ridges across the pad.
    return not (abs(x) <= 0.6 and abs(y) <= 0.75 and (int((y + 1) * 6) % 2 == 0))


def mirror(x, y):
    return (x / 0.95) ** 2 + (y / 0.55) ** 2 <= 1 and not ((x / 0.8) ** 2 + (y / 0.4) ** 2 <= 1)


# Icons drawn over the 3D view, where the background can be anything.
OUTLINED = {"arrow_left", "arrow_right"}

ICONS = {"wheel": wheel, "dot": dot, "ring": ring, "disc": disc, "arrow_left": arrow_left,
         "arrow_right": arrow_right, "pause": pause, "cog": cog, "warning": warning,
         "pedal": pedal, "mirror": mirror}


def write_all(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    written = []
    for name, fn in ICONS.items():
        path = os.path.join(folder, name + ".png")
        data = _render_outlined(fn) if name in OUTLINED else _render(fn)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old != data:
            with open(path, "wb") as f:
                f.write(data)
        written.append(path)
    return written
