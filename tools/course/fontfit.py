"""Line widths of UI text in the game's font (DejaVu Sans), read from the font file's
metrics, so the tool can check that every label fits its rect."""
import os
import struct

FONTS = {False: "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         True: "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}


class Metrics:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        n = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack(">4sIII", data[12 + i * 16:28 + i * 16])
            tables[tag.decode()] = (off, ln)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        nmetrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(nmetrics)]
        self.cmap = self._cmap(data, tables["cmap"][0])

    @staticmethod
    def _cmap(data, base):
        count = struct.unpack(">H", data[base + 2:base + 4])[0]
        for i in range(count):
            pid, eid, off = struct.unpack(">HHI", data[base + 4 + i * 8:base + 12 + i * 8])
            sub = base + off
            if struct.unpack(">H", data[sub:sub + 2])[0] == 4 and pid in (0, 3):
                segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
                ends = struct.unpack(f">{segs}H", data[sub + 14:sub + 14 + 2 * segs])
                p = sub + 16 + 2 * segs
                starts = struct.unpack(f">{segs}H", data[p:p + 2 * segs])
                deltas = struct.unpack(f">{segs}h", data[p + 2 * segs:p + 4 * segs])
                ro_at = p + 4 * segs
                ranges = struct.unpack(f">{segs}H", data[ro_at:ro_at + 2 * segs])
                table = {}
                for k in range(segs):
                    for c in range(starts[k], min(ends[k], 0x2100) + 1):
                        if c == 0xFFFF:
                            continue
                        if ranges[k] == 0:
                            g = (c + deltas[k]) & 0xFFFF
                        else:
                            a = ro_at + 2 * k + ranges[k] + 2 * (c - starts[k])
                            g = struct.unpack(">H", data[a:a + 2])[0]
                            if g:
                                g = (g + deltas[k]) & 0xFFFF
                        table[c] = g
                return table
        return {}

    def width(self, text, size):
        total = 0
        for ch in text:
            g = self.cmap.get(ord(ch), 0)
            total += self.advances[min(g, len(self.advances) - 1)]
        return total * size / self.units


_cache = {}


def line_width(text, size, bold=False):
    """Width in reference pixels, or an estimate when the font is not installed."""
    path = FONTS[bold]
    if path not in _cache:
        _cache[path] = Metrics(path) if os.path.exists(path) else None
    m = _cache[path]
    if m is None:
        return len(text) * size * (0.68 if bold else 0.62)
    return m.width(text, size)


def line_height(size):
    return size * 1.17
