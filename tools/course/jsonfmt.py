"""JSON for generated content: compact enough to load fast, one object per line where it
fits, so the committed files still read and diff well."""
import json

WIDTH = 160


def _inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _fmt(v, indent):
    pad = " " * indent
    s = _inline(v)
    if len(s) + indent <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return s
    if isinstance(v, dict):
        items = [f'{pad} {json.dumps(k)}: {_fmt(x, indent + 1).lstrip()}' for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if all(not isinstance(x, (dict, list)) or
           (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x)) for x in v):
        # Numbers and short vectors: packed into lines.
        lines, cur = [], ""
        for x in v:
            part = _inline(x)
            if cur and len(cur) + len(part) + 2 + indent + 1 > WIDTH:
                lines.append(cur + ",")
                cur = part
            else:
                cur = f"{cur}, {part}" if cur else part
        lines.append(cur)
        return "[\n" + "\n".join(pad + " " + ln for ln in lines) + "\n" + pad + "]"
    return "[\n" + ",\n".join(pad + " " + _fmt(x, indent + 1) for x in v) + "\n" + pad + "]"


def dumps(obj):
    return _fmt(obj, 0) + "\n"
