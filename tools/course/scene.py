"""The gameplay scenes: level manager, environment, cameras, sounds, the level templates,
the vehicles and the whole canvas (read-outs, panels, settings, driving controls)."""
import math

import fontfit
from vehicles import ride_height

W, H = 1280, 720
GM = "GameManager"

# UI colours.
INK = "#ffffff"
MUTED = "#c9d3e6"
PANEL = "#14213dee"
CARD = "#1b2a4a"
DIM = "#00000099"
GREEN = "#2a9d8f"
RED = "#e63946"
BLUE = "#3a6ea5"
GREY = "#4a5568"


class Ui:
    """Collects text boxes so every label can be checked against its rect."""

    def __init__(self):
        self.texts = []

    def fit_errors(self):
        errs = []
        for path, text, size, bold, w, h in self.texts:
            tw = fontfit.line_width(text, size, bold)
            if tw > w - 6 or fontfit.line_height(size) > h + 1:
                errs.append(f"'{text}' ({size}px) needs {tw:.0f} x {fontfit.line_height(size):.0f}"
                            f" in {w} x {h} at {path}")
        return errs


def rect(x, y, w, h):
    return {"anchor": [0, 0], "pivot": [0, 0], "position": [x, y], "size": [w, h]}


FILL = {"anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
        "size": [0, 0]}


def gm(method, arg=None):
    b = {"target": GM, "component": "GameManagerScript", "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


class Builder:
    def __init__(self, ui):
        self.ui = ui

    def image(self, name, r, color, children=(), active=True, texture=None, raycast=True,
              extra=()):
        comp = {"type": "Image", "color": color}
        if texture:
            comp["texture"] = texture
        if not raycast:
            comp["raycast_target"] = False
        o = {"name": name, "rect": r, "components": [comp] + list(extra)}
        if not active:
            o["active"] = False
        if children:
            o["children"] = list(children)
        return o

    def text(self, name, r, text, size, bold=False, color=INK, align=1, path=""):
        self.ui.texts.append((path + "/" + name, text, size, bold, r["size"][0], r["size"][1]))
        return {"name": name, "rect": r, "components": [
            {"type": "Text", "text": text, "font_size": size, "bold": bold, "color": color,
             "alignment": align}]}

    def button(self, name, r, color, bindings, label=None, size=24, path="", children=(),
               active=True, icon=None, label_color=INK):
        kids = []
        w, h = r["size"]
        if icon:
            s = min(w, h) * 0.62
            kids.append(self.image("Icon", rect((w - s) / 2, (h - s) / 2, s, s), INK,
                                   texture=icon, raycast=False))
        if label is not None:
            kids.append(self.text("Label", rect(4, 0, w - 8, h), label, size, True, label_color,
                                  path=path + "/" + name))
        kids += list(children)
        o = {"name": name, "rect": r, "components": [
            {"type": "Image", "color": color},
            {"type": "Button", "on_click": list(bindings)}]}
        if not active:
            o["active"] = False
        if kids:
            o["children"] = kids
        return o

    def hold(self, name, r, label, color, gradual=False, icon=None, path="", active=True):
        w, h = r["size"]
        kids = []
        if icon:
            kids.append(self.image("Icon", rect(w * 0.2, h * 0.12, w * 0.6, h * 0.6), "#ffffff55",
                                   texture=icon, raycast=False))
        if label:
            kids.append(self.text("Label", rect(4, h - 44, w - 8, 40), label, 22, True,
                                  path=path + "/" + name))
        comp = {"type": "HoldButton"}
        if gradual:
            comp.update({"gradual": True, "ramp_seconds": 1.2})
        o = {"name": name, "rect": r,
             "components": [{"type": "Image", "color": color}, comp], "children": kids}
        if not active:
            o["active"] = False
        return o


# ---------------------------------------------------------------- canvas parts

def hud(b):
    p = "Canvas/Hud"
    def box(name, x, w, label, value_name, value, lw):
        return b.image(name, rect(x, 16, w, 60), PANEL, raycast=False, children=[
            b.text("Label", rect(12, 0, lw, 60), label, 20, True, MUTED, 0, path=p + "/" + name),
            b.text(value_name, rect(12 + lw, 0, w - lw - 22, 60), value, 34, True, INK, 2,
                   path=p + "/" + name)])
    timer = b.image("TimerBox", rect((W - 250) / 2, 16, 250, 60), PANEL, raycast=False, children=[
        b.text("Label", rect(12, 0, 70, 60), "TIME", 20, True, MUTED, 0, path=p + "/TimerBox"),
        b.text("MinutText", rect(84, 0, 60, 60), "0", 34, True, INK, 2, path=p + "/TimerBox"),
        b.text("Colon", rect(146, 0, 22, 60), ":", 34, True, INK, 1, path=p + "/TimerBox"),
        b.text("SecondText", rect(170, 0, 70, 60), "60", 34, True, INK, 0, path=p + "/TimerBox")])
    # The barrier counter starts at 0 and drops by one at every barrier touched: a
    # penalty, not a number of chances (the first touch fails the level).
    return {"name": "Hud", "components": [dashboard()], "children": [
        box("LevelBox", 16, 190, "LEVEL", "LevelImageText", "0", 90),
        box("ChanceBox", 218, 230, "PENALTY", "ChanceCollisionText", "0", 130),
        timer, speed_box(b, p), gear_box(b, p)]}


def dashboard():
    return {"type": "Dashboard", "speed_text": "./SpeedBox/SpeedText",
            "gear_text": "./GearBox/GearText", "gear_number_text": "./GearBox/GearNumber",
            "rpm_bar": "./SpeedBox/Revs/Bar"}


def speed_box(b, p):
    """The speed in km/h over a bar of the engine's revs, which drops at every gear
    change."""
    w = 224
    q = p + "/SpeedBox"
    bar = b.image("Bar", FILL, "#fca311", raycast=False)
    bar["components"][0].update({"fill_method": 1, "fill_amount": 0})
    return b.image("SpeedBox", rect(777, 16, w, 60), PANEL, raycast=False, children=[
        b.text("SpeedText", rect(10, 0, 120, 52), "0", 34, True, INK, 2, path=q),
        b.text("Unit", rect(136, 0, w - 146, 52), "KM/H", 20, True, MUTED, 0, path=q),
        b.image("Revs", rect(10, 48, w - 20, 6), "#0b1020", raycast=False, children=[bar])])


def gear_box(b, p):
    q = p + "/GearBox"
    return b.image("GearBox", rect(1013, 16, 99, 60), PANEL, raycast=False, children=[
        b.text("GearText", rect(8, 0, 44, 60), "D", 34, True, INK, 2, path=q),
        b.text("GearNumber", rect(54, 6, 38, 54), "1", 24, True, "#fca311", 0, path=q)])


MIRROR_RECT = (16, 88, 432, 118)  # top left, under the read-outs, clear of the road ahead
MIRROR_TEXTURE = [560, 144]  # the feed's shape: the mirror's inside


def mirror(b, vehicles):
    x, y, w, h = MIRROR_RECT
    feeds = [b.image(f"Feed{i}", rect(6, 6, w - 12, h - 12), "#ffffff", raycast=False,
                     extra=()) for i in range(len(vehicles))]
    for i, f in enumerate(feeds):
        f["components"][0]["camera_feed"] = f"Vehicles/Car{i}/MirrorCamera"
    return b.image("BackMirrorOfCar", rect(x, y, w, h), "#0b1020", raycast=False,
                   children=feeds)


def mirror_camera(v, sky):
    """Just behind the vehicle's tail at roof height, looking back: from further in it
    would see the vehicle's own boot and spoiler."""
    return {"name": "MirrorCamera", "active": False,
            "position": [0, round(v["height"] - ride_height(v) - 0.12, 2),
                         round(-v["length"] / 2 - 0.12, 2)],
            "rotation": [4, 180, 0],
            "components": [{"type": "Camera", "fov": 40, "near": 0.2, "far": 400,
                            "render_to_texture": True, "mirror": True,
                            "texture_size": MIRROR_TEXTURE, "background": sky["horizon"],
                            "sky_top": sky["top"], "fog_start": sky["fog_start"],
                            "fog_end": sky["fog_end"]}]}


def mirror_switch(on):
    """One of the mirror's two buttons; the one that shows tells the mirror's state, and
    pressing it switches the mirror (the flag that the level's per-frame pass applies).
    The level manager shows its gear-up button while the mirror is on and its gear-down
    button while it is off, so those two are the switch."""
    switch = {"target": "Canvas/AllButtonPanel", "component": "MirrorSwitch",
              "method": "MirrorOff" if on else "MirrorOn"}
    return [switch, gm("CameraClose" if on else "CameraOpen"),
            gm("GearDownFunction" if on else "GearUpFunction")]


def button_panel(b, accent):
    p = "Canvas/AllButtonPanel"
    x = W - 16 - 128
    kids = [
        b.button("PauseButton", rect(W - 16 - 64, 16, 64, 60), accent,
                 [gm("AllButtonHandler_Function", "pause")], icon="IconPause", path=p),
        b.button("SettingsButton", rect(W - 16 - 64 - 12 - 64, 16, 64, 60), BLUE,
                 [gm("SettingPanelFunction")], icon="IconCog", path=p),
        # Labels and buttons sit on a panel: over the sky they would not read.
        b.image("SideBar", rect(x - 8, 84, 144, 206), PANEL, raycast=False),
        b.button("StyleButton", rect(x, 92, 128, 48), GREY, [gm("ControlllerChangerFunction")],
                 "STYLE", 20, path=p),
        b.button("GearUpButton", rect(x, 148, 128, 48), GREEN, mirror_switch(True),
                 "MIRROR ON", 16, path=p),
        b.button("GearDownButton", rect(x, 148, 128, 48), GREY,
                 mirror_switch(False), "MIRROR OFF", 16, path=p,
                 active=False),
        b.text("DriveLabel", rect(x, 204, 128, 24), "DRIVE SIDE", 16, True, INK, path=p),
        b.button("LeftDriveButton", rect(x, 232, 62, 48), GREY, [gm("LeftDriveFunction")], "LHD",
                 18, path=p),
        b.button("RightDriveButton", rect(x + 66, 232, 62, 48), GREY, [gm("RightDriveFunction")],
                 "RHD", 18, path=p),
    ]
    return {"name": "AllButtonPanel", "components": [{"type": "MirrorSwitch"}], "children": kids}


def steer_button(b, name, r, icon, path):
    """A steer button: a light frame round dark glass and an outlined arrow, so it shows
    over white walls and dark asphalt alike."""
    w, h = r["size"]
    o = b.hold(name, r, "", "#ffffffb0", path=path)
    o["children"] = [
        b.image("Glass", rect(5, 5, w - 10, h - 10), "#0b1020a0", raycast=False),
        b.image("Icon", rect(w * 0.18, h * 0.18, w * 0.64, h * 0.64), INK, texture=icon,
                raycast=False)]
    return o


def drive_panel(b):
    p = "Canvas/AllDriveButtonPanel"

    def layout(name, steer_left_side, active):
        q = p + "/" + name
        if steer_left_side:
            sl, sr, wheel, gas, brake = (36, 548), (188, 548), (34, 414), (1116, 452), (964, 512)
        else:
            sl, sr, wheel, gas, brake = (940, 548), (1092, 548), (976, 414), (34, 452), (186, 512)
        return {"name": name, "active": active, "children": [
            steer_button(b, "SteerLeft", rect(*sl, 140, 140), "IconLeft", q),
            steer_button(b, "SteerRight", rect(*sr, 140, 140), "IconRight", q),
            {"name": "SteeringWheel", "active": False, "rect": rect(*wheel, 270, 270),
             "components": [{"type": "Image", "color": "#ffffffd0", "texture": "IconWheel"},
                            {"type": "SteeringWheel", "max_angle": 450}]},
            b.hold("Gas", rect(*gas, 130, 210), "GAS", "#2a9d8fcc", icon="IconPedal", path=q),
            b.hold("Brake", rect(*brake, 130, 150), "BRAKE", "#e63946cc", icon="IconPedal",
                   path=q),
        ]}

    left = layout("LeftController", True, True)
    right = layout("RightController", False, False)
    gradual = b.hold("GradualGas", rect((W - 150) / 2, 628, 150, 72), "", "#2a9d8f99",
                     gradual=True, path=p)
    gradual["children"].append(b.text("Label", rect(4, 0, 142, 72), "SOFT GAS", 22, True,
                                      path=p + "/GradualGas"))
    L, R = "./LeftController/", "./RightController/"
    controls = {"type": "HandDriveControls",
                "leftButton": L + "SteerLeft", "rightButton": L + "SteerRight",
                "steeringWheel": L + "SteeringWheel", "gasButton": L + "Gas",
                "brakeButton": L + "Brake", "gradualGasButton": "./GradualGas",
                "leftButtonRight": R + "SteerLeft", "rightButtonRight": R + "SteerRight",
                "steeringWheelRight": R + "SteeringWheel", "gasButtonLeft": R + "Gas",
                "brakeButtonLeft": R + "Brake"}
    return {"name": "AllDriveButtonPanel", "active": False, "components": [controls],
            "children": [gradual, left, right]}


def card_panel(b, name, w, h, title, title_color, body, active=False):
    x, y = (W - w) / 2, (H - h) / 2
    p = f"Canvas/{name}/Card"
    card = b.image("Card", rect(x, y, w, h), CARD, children=[
        b.image("TitleBar", rect(0, 0, w, 76), title_color, raycast=False),
        b.text("Title", rect(10, 6, w - 20, 64), title, 38, True, INK, path=p)] + body(p, w))
    return b.image(name, FILL, DIM, active=active, children=[card])


def pause_panel(b, accent):
    def body(p, w):
        bw = w - 100
        rows = [("ResumeButton", "RESUME", "resume", GREEN), ("RestartButton", "RESTART",
                                                             "restart", BLUE),
                ("LevelsButton", "LEVELS", "Back", BLUE), ("HomeButton", "HOME", "home", GREY)]
        return [b.button(n, rect(50, 100 + i * 76, bw, 60), c,
                         [gm("AllButtonHandler_Function", arg)], label, 28, path=p)
                for i, (n, label, arg, c) in enumerate(rows)]
    return card_panel(b, "PausePanel", 420, 420, "PAUSED", accent, body)


def complete_panel(b, accent):
    def body(p, w):
        rows = []
        for i, (lab, field, val) in enumerate((("BONUS", "DollarText", "0"),
                                               ("COINS", "TotalCoinText", "0"))):
            y = 100 + i * 70
            rows.append(b.image(f"{lab.title()}Row", rect(40, y, w - 80, 58), "#0f1a30",
                                raycast=False, children=[
                b.text("Label", rect(16, 0, 160, 58), lab, 24, True, MUTED, 0,
                       path=f"{p}/{lab.title()}Row"),
                b.text(field, rect(180, 0, w - 80 - 196, 58), val, 32, True, accent, 2,
                       path=f"{p}/{lab.title()}Row")]))
        rows.append(b.button("NextButton", rect(40, 256, w - 80, 66), GREEN,
                             [gm("AllButtonHandler_Function", "next")], "NEXT", 32, path=p))
        half = (w - 80 - 16) / 2
        rows.append(b.button("RestartButton", rect(40, 338, half, 58), BLUE,
                             [gm("AllButtonHandler_Function", "restart")], "RESTART", 26,
                             path=p))
        rows.append(b.button("HomeButton", rect(40 + half + 16, 338, half, 58), GREY,
                             [gm("AllButtonHandler_Function", "home")], "HOME", 26, path=p))
        return rows
    return card_panel(b, "CompletePanel", 520, 424, "LEVEL COMPLETE!", GREEN, body)


def fail_panel(b):
    def body(p, w):
        half = (w - 80 - 16) / 2
        return [
            b.text("Hint", rect(30, 92, w - 60, 40), "Mind the barriers and the clock.", 22,
                   False, MUTED, path=p),
            b.button("RestartButton", rect(40, 148, w - 80, 66), GREEN,
                     [gm("AllButtonHandler_Function", "restart")], "TRY AGAIN", 30, path=p),
            b.button("SkipButton", rect(40, 230, w - 80, 58), "#7b4fc9",
                     [gm("AllButtonHandler_Function", "skip")], "SKIP LEVEL (VIDEO)", 24,
                     path=p),
            b.button("LevelsButton", rect(40, 304, half, 58), BLUE,
                     [gm("AllButtonHandler_Function", "Back")], "LEVELS", 26, path=p),
            b.button("HomeButton", rect(40 + half + 16, 304, half, 58), GREY,
                     [gm("AllButtonHandler_Function", "home")], "HOME", 26, path=p)]
    return card_panel(b, "FailPanel", 520, 392, "LEVEL FAILED", RED, body)


def exit_panel(b, accent):
    def body(p, w):
        half = (w - 80 - 16) / 2
        return [
            b.text("Question", rect(30, 96, w - 60, 44), "Leave the game now?", 26, False,
                   INK, path=p),
            b.button("YesButton", rect(40, 164, half, 62), RED,
                     [gm("AllButtonHandler_Function", "Yes")], "YES", 30, path=p),
            b.button("NoButton", rect(40 + half + 16, 164, half, 62), GREEN,
                     [gm("AllButtonHandler_Function", "No")], "NO", 30, path=p)]
    return card_panel(b, "ExitPanel", 440, 256, "QUIT GAME?", accent, body)


def setting_panel(b, accent):
    w, h = 720, 620
    p = "Canvas/SettingPanel/Card"

    def toggle(name, r, handler, on_name, off_name):
        bw, bh = r["size"]
        return b.button(name, r, "#0f1a30", [gm(handler)], path=p, children=[
            b.image(on_name, rect(0, 0, bw, bh), GREEN, raycast=False, children=[
                b.text("Label", rect(4, 0, bw - 8, bh), "ON", 26, True, path=f"{p}/{name}/{on_name}")]),
            b.image(off_name, rect(0, 0, bw, bh), RED, raycast=False, active=False, children=[
                b.text("Label", rect(4, 0, bw - 8, bh), "OFF", 26, True,
                       path=f"{p}/{name}/{off_name}")])])

    def slider_row(prefix, y, title, slider_name, minus, plus):
        sw = w - 80 - 2 * 64 - 2 * 16
        return [
            b.text(prefix + "Label", rect(40, y, 300, 30), title, 22, True, MUTED, 0, path=p),
            b.button(prefix + "Minus", rect(40, y + 34, 64, 52), BLUE, [gm(minus)], "-", 36,
                     path=p),
            {"name": slider_name, "rect": rect(40 + 64 + 16, y + 48, sw, 24),
             "components": [{"type": "Image", "color": "#0f1a30"},
                            {"type": "Slider", "min": 0, "max": 1, "value": 0.5,
                             "fill": "./Fill", "handle": "./Handle"}],
             "children": [
                 {"name": "Fill", "rect": FILL, "components": [
                     {"type": "Image", "color": accent, "fill_method": 1, "fill_amount": 0.5,
                      "raycast_target": False}]},
                 {"name": "Handle", "rect": {"anchor": [0.5, 0.5], "pivot": [0.5, 0.5],
                                             "position": [0, 0], "size": [30, 40]},
                  "components": [{"type": "Image", "color": INK, "raycast_target": False}]}]},
            b.button(prefix + "Plus", rect(w - 40 - 64, y + 34, 64, 52), BLUE, [gm(plus)], "+",
                     36, path=p)]

    def option(name, r, label, bindings, circle, circle_on):
        bw, bh = r["size"]
        return b.button(name, r, "#0f1a30", bindings, path=p, children=[
            b.image("Ring", rect(16, (bh - 30) / 2, 30, 30), MUTED, texture="IconRing",
                    raycast=False),
            b.image(circle, rect(16, (bh - 30) / 2, 30, 30), accent, texture="IconDot",
                    raycast=False, active=circle_on),
            b.text("Label", rect(56, 0, bw - 64, bh), label, 24, True, INK, 0,
                   path=f"{p}/{name}")])

    half = (w - 80 - 20) / 2
    kids = [
        b.image("TitleBar", rect(0, 0, w, 76), accent, raycast=False),
        b.text("Title", rect(10, 6, w - 80, 64), "SETTINGS", 38, True, INK, path=p),
        b.button("CloseButton", rect(w - 64, 14, 48, 48), RED, [gm("HideSettingPanelFunction")],
                 "X", 28, path=p),
        b.text("MusicLabel", rect(40, 96, 120, 56), "MUSIC", 24, True, MUTED, 0, path=p),
        toggle("MusicButton", rect(170, 96, 140, 56), "MusicYesFunction", "MusicSound1",
               "MusicSound0"),
        b.text("SoundLabel", rect(370, 96, 120, 56), "SOUND", 24, True, MUTED, 0, path=p),
        toggle("SoundButton", rect(500, 96, 140, 56), "SoundNoFunction", "Sound1", "Sound0"),
    ]
    kids += slider_row("MusicVolume", 166, "MUSIC VOLUME", "MusicSlider",
                       "MusicSoundNegativeSliderFunction", "MusicSoundPositiveSliderFunction")
    kids += slider_row("CarVolume", 270, "CAR VOLUME", "CarSlider",
                       "CarSoundNegativeSliderFunction", "CarSoundPositiveSliderFunction")
    kids += [
        b.text("SideLabel", rect(40, 378, 300, 30), "DRIVING SIDE", 22, True, MUTED, 0, path=p),
        option("LeftHandButton", rect(40, 412, half, 58), "LEFT HAND", [gm("LeftDriveFunction")],
               "ShowCircleLeftHandSideSteering", True),
        option("RightHandButton", rect(40 + half + 20, 412, half, 58), "RIGHT HAND",
               [gm("RightDriveFunction")], "ShowCircleRightHandSideSteering", False),
        b.text("StyleLabel", rect(40, 486, 300, 30), "CONTROLS", 22, True, MUTED, 0, path=p),
        option("LeftRightButton", rect(40, 520, half, 58), "BUTTONS",
               [gm("LeftRightControllerFunction")], "ShowCircleLeftRightButton", True),
        option("SteeringButton", rect(40 + half + 20, 520, half, 58), "WHEEL",
               [gm("SteeringControllerFunction")], "ShowCircleSteeringButton", False),
    ]
    card = b.image("Card", rect((W - w) / 2, (H - h) / 2, w, h), CARD, children=kids)
    return b.image("SettingPanel", FILL, DIM, active=False, children=[card])


def warning_sign(b):
    return b.image("WarningSignImage", rect((W - 420) / 2, 250, 420, 150), "#e63946e6",
                   active=False, raycast=False, children=[
                       b.image("Icon", rect(20, 25, 100, 100), INK, texture="IconWarning",
                               raycast=False),
                       b.text("Label", rect(130, 0, 276, 150), "BARRIER HIT!", 34, True,
                              path="Canvas/WarningSignImage")])


def loading_panel(b, accent):
    return b.image("LoadingPanel", FILL, "#0d1628", active=False, children=[
        b.text("Label", rect((W - 500) / 2, 300, 500, 70), "LOADING...", 44, True,
               path="Canvas/LoadingPanel"),
        b.image("Bar", rect((W - 420) / 2, 390, 420, 14), accent, raycast=False)])


def canvas(b, look, vehicles):
    accent = look["accent"]
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        hud(b), mirror(b, vehicles), drive_panel(b), button_panel(b, accent), warning_sign(b),
        pause_panel(b, accent), complete_panel(b, accent), fail_panel(b), setting_panel(b, accent),
        exit_panel(b, accent), loading_panel(b, accent)]}


# ---------------------------------------------------------------- the scene

def manager(courses, vehicles):
    C = "Canvas/"
    fields = {
        "type": "GameManagerScript",
        "Seconds": 60, "Minuts": [float(c.minutes) for c in courses], "TimerOn": True,
        "ChanceCollision": 0, "BackMirrerFlag": True,
        "PausePanel": C + "PausePanel", "CompletePanel": C + "CompletePanel",
        "FailPanel": C + "FailPanel", "ExitPanel": C + "ExitPanel",
        "AllButtonPanel": C + "AllButtonPanel", "AllDriveButtonPanel": C + "AllDriveButtonPanel",
        "BackMirrorOfCar": C + "BackMirrorOfCar",
        "Camera": [f"Vehicles/Car{i}/MirrorCamera" for i in range(len(vehicles))],
        "GearUpButton": C + "AllButtonPanel/GearUpButton",
        "GearDownButton": C + "AllButtonPanel/GearDownButton",
        "LevelImageText": C + "Hud/LevelBox/LevelImageText",
        "ChanceCollisionText": C + "Hud/ChanceBox/ChanceCollisionText",
        "SecondText": C + "Hud/TimerBox/SecondText", "MinutText": C + "Hud/TimerBox/MinutText",
        "DollarText": C + "CompletePanel/Card/BonusRow/DollarText",
        "TotalCoinText": C + "CompletePanel/Card/CoinsRow/TotalCoinText",
        "Mm": "Audio/Music", "EngineStartSound": "Audio/EngineStart",
        "MusicSound1": C + "SettingPanel/Card/MusicButton/MusicSound1",
        "MusicSound0": C + "SettingPanel/Card/MusicButton/MusicSound0",
        "WarningSignImage": C + "WarningSignImage", "WarningSound": "Audio/Warning",
        "ButtonSound": "Audio/Click", "LoadingPanel": C + "LoadingPanel",
        "LeftController": C + "AllDriveButtonPanel/LeftController",
        "RightController": C + "AllDriveButtonPanel/RightController",
        "ShowCircleLeftHandSideSteering":
            C + "SettingPanel/Card/LeftHandButton/ShowCircleLeftHandSideSteering",
        "ShowCircleRightHandSideSteering":
            C + "SettingPanel/Card/RightHandButton/ShowCircleRightHandSideSteering",
        "Sound1": C + "SettingPanel/Card/SoundButton/Sound1",
        "Sound0": C + "SettingPanel/Card/SoundButton/Sound0",
        "MusicSoundFlag": False, "SoundFlag": False,
        "MusicSlider": C + "SettingPanel/Card/MusicSlider",
        "CarSlider": C + "SettingPanel/Card/CarSlider",
        "SettingPanel": C + "SettingPanel",
        "LeftRightButton": C + "SettingPanel/Card/LeftRightButton",
        "SteeringButton": C + "SettingPanel/Card/SteeringButton",
        "ShowCircleLeftRightButton":
            C + "SettingPanel/Card/LeftRightButton/ShowCircleLeftRightButton",
        "ShowCircleSteeringButton": C + "SettingPanel/Card/SteeringButton/ShowCircleSteeringButton",
        # The default style is buttons, so the first press of the style toggle brings the wheel.
        "ControllerChangerFlag": True,
    }
    level = {"type": "LevelManagerScript",
             "Levels": level_template_names(courses),
             "Players": [f"Vehicles/Car{i}" for i in range(len(vehicles))],
             "BodyMateriasls": [f"Body{i}" for i in range(len(vehicles))]}
    return {"name": GM, "components": [fields, level]}


def level_template_names(courses):
    return [f"Level{c.number:02d}" for c in courses]


def level_templates(courses):
    """The level templates as prefab assets of the scene: the level setup copies the one it
    plays, so a load builds one course, not all of them."""
    return {name: {"file": f"levels/level_{c.number:02d}.json"}
            for name, c in zip(level_template_names(courses), courses)}


TILE = 100.0  # ground collider tiles, under the courses only


def ground(look, bounds, cells):
    """The ground: one plane to see and collider tiles under every stretch of road. The
    roads carry the vehicles; the tiles catch anything that leaves them."""
    (x0, z0), (x1, z1) = bounds
    tiles = []
    for i, k in sorted(cells):
        tiles.append({"name": f"T{i}_{k}",
                      "position": [round((i + 0.5) * TILE, 1), -0.52, round((k + 0.5) * TILE, 1)],
                      "components": [{"type": "BoxCollider", "size": [TILE, 1, TILE]}]})
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    span = max(x1 - x0, z1 - z0) + 1200
    names = list(look["ground"]["textures"])
    return [
        {"name": "Ground", "position": [round(cx, 1), -0.02, round(cz, 1)],
         "scale": [round(span), 1, round(span)],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Ground",
                         "cast_shadow": False, "receive_shadow": True},
                        {"type": "PlanColorChange", "PlanTexture": names}]},
        {"name": "GroundTiles", "children": tiles}]


def assets(look):
    tex = dict(look["textures"])
    tex.update(look["ground"]["textures"])
    for name, file in (("IconPause", "pause"), ("IconCog", "cog"), ("IconLeft", "arrow_left"),
                       ("IconRight", "arrow_right"), ("IconWheel", "wheel"), ("IconPedal", "pedal"),
                       ("IconDot", "dot"), ("IconRing", "ring"), ("IconWarning", "warning")):
        tex[name] = {"file": f"textures/ui/{file}.png"}
    mats = dict(look["materials"])
    first = next(iter(look["ground"]["textures"]))
    mats["Ground"] = {"color": look["ground"]["color"], "texture": first,
                      "texture_scale": look["ground"]["texture_scale"]}
    clips = {
        "Music": look["music"],
        "Engine": {"synth": "engine", "frequency": 70, "duration": 1.0, "volume": 0.5},
        "Warning": {"synth": "warning", "frequency": 660, "duration": 0.5, "volume": 0.8},
        "Click": {"synth": "click", "frequency": 1200, "duration": 0.05, "volume": 0.7},
    }
    return {"textures": tex, "materials": mats, "clips": clips}


def gameplay_scene(name, look, courses, vehicles, bounds, cells, ui):
    b = Builder(ui)
    sky = look["sky"]
    sun = look["sun"]
    cars = []
    for i in range(len(vehicles)):
        cars.append({
            "include": f"prefabs/vehicles/vehicle_{i}.json", "name": f"Car{i}", "active": False,
            "set": {"VehicleController": {"engine_sound": "/Audio/EngineStart"}},
            "components": [{"type": "PlayerScript"}],
            "children": [mirror_camera(vehicles[i], sky)]})
    objects = [
        manager(courses, vehicles),
        {"name": "Sun", "rotation": sun["rotation"], "components": [
            {"type": "Light", "color": sun["color"], "intensity": sun["intensity"],
             "ambient": sun["ambient"], "shadow_strength": sun["shadow_strength"]}]},
        {"name": "MainCamera", "position": [0, 3, -6], "components": [
            {"type": "Camera", "is_main": True, "fov": 60, "near": 0.3, "far": 900,
             "background": sky["horizon"], "sky_top": sky["top"], "fog": True,
             "fog_start": sky["fog_start"], "fog_end": sky["fog_end"]},
            {"type": "ChaseCamera", "distance": 7.0, "height": 2.8, "look_height": 1.0,
             "follow_speed": 5}]},
    ] + ground(look, bounds, cells) + [
        {"name": "Audio", "children": [
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "Music", "loop": True,
                                              "volume": 1}]},
            # Its pitch follows the player vehicle's revs (the vehicle sets it).
            {"name": "EngineStart", "components": [{"type": "AudioSource", "clip": "Engine",
                                                    "loop": True, "volume": 0.7,
                                                    "pitch_per_speed": 0}]},
            {"name": "Warning", "components": [{"type": "AudioSource", "clip": "Warning"}]},
            {"name": "Click", "components": [{"type": "AudioSource", "clip": "Click"}]}]},
        {"name": "Vehicles", "children": cars},
        canvas(b, look, vehicles),
    ]
    return {
        "_generated": "by tools/course/course.py build from content/levels/courses.json, "
                      "looks.json and prefabs/vehicles/lineup.json; edit those instead",
        "_setting": look["time_of_day"],
        "assets": {**assets(look), "prefabs": level_templates(courses)},
        "objects": objects,
    }
