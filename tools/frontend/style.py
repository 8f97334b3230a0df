"""The front end's look, shared with the level HUD: the course tool's palette, fonts and
widget builder, plus the pieces the front-end screens add (cards, wrapped text, icons)."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, os.path.join(ROOT, "tools", "course"))

import fontfit  # noqa: E402
import icons  # noqa: E402
from scene import (BLUE, CARD, DIM, FILL, GREEN, GREY, INK, MUTED, PANEL, RED, H, W,  # noqa: E402,F401
                   Builder, Ui, rect)

ACCENT = "#fca311"
PURPLE = "#7b4fc9"
DEEP = "#0f1a30"      # rows and tracks inside a card
NIGHT = "#0d1628"     # full-screen backgrounds
LOCKED = "#0b1222c0"  # the cover of a locked level

# Pictures of the UI folder (content/textures/ui/<file>.png), by texture name.
TEXTURES = {"IconPause": "pause", "IconCog": "cog", "IconLeft": "arrow_left",
            "IconRight": "arrow_right", "IconWheel": "wheel", "IconDot": "dot",
            "IconRing": "ring", "IconLock": "lock", "IconTick": "tick", "IconCoin": "coin"}

CLIPS = {
    "Click": {"synth": "click", "frequency": 1200, "duration": 0.05, "volume": 0.7},
    "MenuMusic": {"synth": "music", "tempo": 112, "volume": 0.5,
                  "notes": [330, 0, 392, 440, 494, 0, 440, 392, 330, 0, 294, 330, 392, 0, 330, 0,
                            440, 0, 494, 523, 494, 0, 440, 392, 440, 0, 392, 330, 294, 0, 330, 0]},
}


def assets(textures=(), clips=(), prefix=""):
    """Asset tables of the named pictures and clips. A prefab shared with other files names
    its assets with a prefix, since one name may be defined in one file only."""
    out = {}
    if textures:
        out["textures"] = {prefix + n: {"file": f"textures/ui/{TEXTURES[n]}.png"}
                           for n in textures}
    if clips:
        out["clips"] = {prefix + n: CLIPS[n] for n in clips}
    return out


def _lock(x, y):
    body = abs(x) <= 0.62 and -0.85 <= y <= 0.1
    hole = math.hypot(x, y + 0.3) <= 0.14 or (abs(x) <= 0.06 and -0.62 <= y <= -0.3)
    r = math.hypot(x, y - 0.1)
    shackle = y >= 0.1 and 0.3 <= r <= 0.46
    return (body and not hole) or shackle


def _tick(x, y):
    return (icons._seg_dist(x, y, -0.65, 0.0, -0.2, -0.5) <= 0.16 or
            icons._seg_dist(x, y, -0.2, -0.5, 0.7, 0.55) <= 0.16)


def _coin(x, y):
    r = math.hypot(x, y)
    return r <= 0.95 and not (0.66 <= r <= 0.76)


PICTURES = {"lock": _lock, "tick": _tick, "coin": _coin}


def pictures():
    """The front end's own pictures, as {file name: PNG bytes}."""
    return {f"{name}.png": icons._render(fn) for name, fn in PICTURES.items()}


class FrontUi(Ui):
    """Checks labels as the course tool does, and wrapped texts line by line."""

    def __init__(self):
        super().__init__()
        self.wrapped = []

    def fit_errors(self):
        errs = super().fit_errors()
        for path, text, size, bold, w, h in self.wrapped:
            lines = wrap(text, size, bold, w)
            widest = max(fontfit.line_width(ln, size, bold) for ln in lines)
            need = fontfit.line_height(size) * len(lines)
            if widest > w + 0.5 or need > h + 1:
                errs.append(f"'{text[:30]}...' ({size}px) needs {len(lines)} lines, "
                            f"{need:.0f} high, in {w} x {h} at {path}")
        return errs


def wrap(text, size, bold, width):
    """Lines as the renderer breaks them: at blanks, at most `width` wide, and at line feeds."""
    lines = []
    for para in text.split("\n"):
        line = ""
        for word in para.split(" "):
            cand = word if not line else line + " " + word
            if line and fontfit.line_width(cand, size, bold) > width + 0.5:
                lines.append(line)
                line = word
            else:
                line = cand
        lines.append(line)
    return lines


class Screen(Builder):
    """The course tool's builder with the front end's extra pieces."""

    def __init__(self, ui, prefix=""):
        super().__init__(ui)
        self.prefix = prefix

    def t(self, name):
        """The asset name of a picture or clip in this file."""
        return self.prefix + name

    def para(self, name, r, text, size, color=MUTED, bold=False, path=""):
        self.ui.wrapped.append((path + "/" + name, text, size, bold, r["size"][0], r["size"][1]))
        return {"name": name, "rect": r, "components": [
            {"type": "Text", "text": text, "font_size": size, "bold": bold, "color": color,
             "alignment": 1}]}

    def card(self, name, w, h, title, title_color, kids, active=False, close=None, path="Canvas"):
        """A dimmed full-screen panel holding a centred card with a title bar; `close`
        binds the card's close button (named CloseButton)."""
        p = f"{path}/{name}/Card"
        body = [self.image("TitleBar", rect(0, 0, w, 76), title_color, raycast=False),
                self.text("Title", rect(70, 6, w - 140, 64), title, 38, True, INK, path=p)]
        if close is not None:
            body.append(self.button("CloseButton", rect(w - 64, 14, 48, 48), RED, close, "X", 28,
                                    path=p))
        card = self.image("Card", rect((W - w) / 2, (H - h) / 2, w, h), CARD,
                          children=body + list(kids))
        return self.image(name, FILL, DIM, active=active, children=[card])

    def box(self, name, r, label, value_name, value, label_w, path=""):
        """A read-out like the HUD's: a muted label on the left, the value on the right."""
        w, h = r["size"]
        q = path + "/" + name
        return self.image(name, r, PANEL, raycast=False, children=[
            self.text("Label", rect(12, 0, label_w, h), label, 20, True, MUTED, 0, path=q),
            self.text(value_name, rect(12 + label_w, 0, w - label_w - 22, h), value, 34, True,
                      INK, 2, path=q)])

    def slider(self, name, r, value=0.5, accent=ACCENT):
        return {"name": name, "rect": r,
                "components": [{"type": "Image", "color": DEEP},
                               {"type": "Slider", "min": 0, "max": 1, "value": value,
                                "fill": "./Fill", "handle": "./Handle"}],
                "children": [
                    {"name": "Fill", "rect": FILL, "components": [
                        {"type": "Image", "color": accent, "fill_method": 1,
                         "fill_amount": value, "raycast_target": False}]},
                    {"name": "Handle", "rect": {"anchor": [0.5, 0.5], "pivot": [0.5, 0.5],
                                                "position": [0, 0], "size": [30, 40]},
                     "components": [{"type": "Image", "color": INK, "raycast_target": False}]}]}

    def option(self, name, r, label, bindings, circle, circle_on, path, accent=ACCENT):
        """A radio choice: a ring, the dot that shows the choice (named `circle`), a label."""
        bw, bh = r["size"]
        return self.button(name, r, DEEP, bindings, path=path, children=[
            self.image("Ring", rect(16, (bh - 30) / 2, 30, 30), MUTED, texture=self.t("IconRing"),
                       raycast=False),
            self.image(circle, rect(16, (bh - 30) / 2, 30, 30), accent, texture=self.t("IconDot"),
                       raycast=False, active=circle_on),
            self.text("Label", rect(56, 0, bw - 64, bh), label, 24, True, INK, 0,
                      path=f"{path}/{name}")])

    def side_and_style(self, y, w, hands, styles, path):
        """The driving side and control style rows of a settings card, from y down: `hands`
        binds the left and right hand buttons, `styles` the buttons and wheel buttons."""
        half = (w - 80 - 20) / 2
        return [
            self.text("SideLabel", rect(40, y, 300, 30), "DRIVING SIDE", 22, True, MUTED, 0,
                      path=path),
            self.option("LeftHandButton", rect(40, y + 32, half, 58), "LEFT HAND", [hands[0]],
                        "LeftHandSideSteeringCircle", True, path),
            self.option("RightHandButton", rect(40 + half + 20, y + 32, half, 58), "RIGHT HAND",
                        [hands[1]], "RightHandSideSteeringCircle", False, path),
            self.text("StyleLabel", rect(40, y + 104, 300, 30), "CONTROLS", 22, True, MUTED, 0,
                      path=path),
            self.option("LeftRightButton", rect(40, y + 136, half, 58), "BUTTONS", [styles[0]],
                        "CheckLeftRight", True, path),
            self.option("SteeringButton", rect(40 + half + 20, y + 136, half, 58), "WHEEL",
                        [styles[1]], "CheckSteering", False, path)]

    def toggle(self, name, r, bindings, on_name, off_name, path):
        """An on/off button showing ON (named on_name) or OFF (off_name)."""
        bw, bh = r["size"]
        q = f"{path}/{name}"
        return self.button(name, r, DEEP, bindings, path=path, children=[
            self.image(on_name, rect(0, 0, bw, bh), GREEN, raycast=False, children=[
                self.text("Label", rect(4, 0, bw - 8, bh), "ON", 26, True, path=q + "/" + on_name)]),
            self.image(off_name, rect(0, 0, bw, bh), RED, raycast=False, active=False, children=[
                self.text("Label", rect(4, 0, bw - 8, bh), "OFF", 26, True,
                          path=q + "/" + off_name)])])

    def loading_panel(self, path="Canvas"):
        return self.image("LoadingPanel", FILL, NIGHT, active=False, children=[
            self.text("Label", rect((W - 500) / 2, 300, 500, 70), "LOADING...", 44, True,
                      path=path + "/LoadingPanel"),
            self.image("Bar", rect((W - 420) / 2, 390, 420, 14), ACCENT, raycast=False)])


def sound(name, clip, loop=False, play=False, volume=1.0):
    comp = {"type": "AudioSource", "clip": clip, "volume": volume}
    if loop:
        comp["loop"] = True
    if play:
        comp["play_on_awake"] = True
    return {"name": name, "components": [comp]}


def call(target, component, method, arg=None, args=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    if args is not None:
        b["args"] = args
    return b


def set_active(target, on):
    return {"target": target, "component": "GameObject", "method": "SetActive", "arg": on}
