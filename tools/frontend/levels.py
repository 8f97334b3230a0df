"""The level screen (scene LevelSelection): pages of level buttons side by side on a strip
that the screen slides into view, page arrows, the mode panel and a small settings panel."""
from style import (ACCENT, BLUE, GREEN, GREY, INK, LOCKED, MUTED, NIGHT, PURPLE, H, W, FILL,
                   FrontUi, Screen, assets, call, rect, set_active, sound)

LEVELS = 71   # buttons 0..70
PAGES = 14    # level 0 and 1..5 on page 0, then five a page: 66..70 on page 13
C = "Canvas/"
BW, BH, GAP = 220, 180, 24
TOP = 80  # below the banner


def page_of(i):
    return 0 if i <= 5 else (i - 1) // 5


def lv(method, arg=None):
    return call("Canvas", "level", method, arg)


def level_button(b, i, x, y, path):
    q = f"{path}/Level{i:02d}"
    return {"name": f"Level{i:02d}", "rect": rect(x, y, BW, BH),
            "components": [{"type": "Image", "color": BLUE},
                           {"type": "Button", "on_click": [lv("levelSelect", i)]}],
            "children": [
                b.text("Number", rect(4, 44, BW - 8, 110), str(i), 72, True, INK, path=q),
                # Child 1 is the locked marker: the level screen hides it on unlocked levels.
                b.image("Lock", rect(0, 0, BW, BH), LOCKED, raycast=False, children=[
                    b.image("Icon", rect(BW - 70, BH - 70, 56, 56), MUTED,
                            texture="IconLock", raycast=False)]),
                b.text("Caption", rect(4, 8, BW - 8, 36), "LEVEL", 22, True, MUTED, path=q)]}


def page(b, k):
    levels = [i for i in range(LEVELS) if page_of(i) == k]
    rows = [levels[:3], levels[3:]]
    kids = []
    for r, row in enumerate(rows):
        x0 = (W - len(row) * BW - (len(row) - 1) * GAP) / 2
        for j, i in enumerate(row):
            kids.append(level_button(b, i, x0 + j * (BW + GAP), TOP + 92 + r * (BH + GAP),
                                     f"{C}PanelMovement/Page{k:02d}"))
    first, last = levels[0], levels[-1]
    kids.append(b.text("Range", rect((W - 600) / 2, TOP + 92 + 2 * BH + GAP + 22, 600, 40),
                       f"LEVELS {first} - {last}", 24, True, MUTED,
                       path=f"{C}PanelMovement/Page{k:02d}"))
    return {"name": f"Page{k:02d}", "rect": rect(k * W, 0, W, H), "children": kids}


def header(b):
    p = "Canvas/Header"
    return {"name": "Header", "children": [
        b.button("BackButton", rect(16, TOP, 150, 60), GREY, [lv("ModeSelection")], "BACK", 24,
                 path=p),
        b.text("Title", rect((W - 600) / 2, TOP, 600, 60), "SELECT LEVEL", 40, True, INK, path=p),
        b.button("ModeButton", rect(W - 16 - 64 - 12 - 150, TOP, 150, 60), ACCENT,
                 [set_active("Canvas/ModePanel", True)], "MODE", 24, path=p),
        b.button("SettingsButton", rect(W - 16 - 64, TOP, 64, 60), BLUE,
                 [call("Canvas", "SettingScript", "SettingFunction")], icon="IconCog", path=p)]}


def mode_panel(b):
    w, h = 640, 470
    p = C + "ModePanel/Card"
    mode = lambda n: call("Canvas", "ModeSelectionScript", "ModeSelection", n)  # noqa: E731
    return b.card("ModePanel", w, h, "CHOOSE MODE", ACCENT, [
        b.button("Mode1Button", rect(40, 100, w - 80, 76), GREEN, [mode(1)], "MODE 1", 32, path=p),
        b.button("Mode2Button", rect(40, 192, w - 80, 76), PURPLE, [mode(2)], "MODE 2", 32,
                 path=p),
        b.para("Hint", rect(40, 280, w - 80, 64),
               "In mode 2, restarting or skipping a level takes you to the desert courses.", 20,
               path=p),
        b.button("GarageButton", rect(40, 364, w - 80, 66), BLUE,
                 [call("Canvas", "ModeSelectionScript", "LoadCarSelectionFunction")],
                 "BACK TO GARAGE", 26, path=p)],
        close=[set_active("Canvas/ModePanel", False)])


def setting_panel(b):
    w, h = 720, 520
    p = C + "SettingPanel/Card"
    ss = lambda m: call("Canvas/SettingPanel", "SoundSetting", m)  # noqa: E731
    st = lambda m: call("Canvas", "SettingScript", m)  # noqa: E731
    kids = [
        b.text("MusicLabel", rect(40, 96, 300, 30), "MUSIC VOLUME", 22, True, MUTED, 0, path=p),
        b.slider("MusicSlider", rect(40, 136, w - 80, 28)),
        b.text("CarLabel", rect(40, 190, 300, 30), "CAR VOLUME", 22, True, MUTED, 0, path=p),
        b.slider("CarSlider", rect(40, 230, w - 80, 28)),
    ] + b.side_and_style(290, w, [ss("LeftHandDriveFunction"), ss("RightHandDriveFunction")],
                         [st("LeftRightFunction"), st("SteeringFunction")], p)
    panel = b.card("SettingPanel", w, h, "SETTINGS", ACCENT, kids,
                   close=[st("HideSettingPanel")])
    S = C + "SettingPanel/Card/"
    panel["components"].append({
        "type": "SoundSetting", "slider1": S + "MusicSlider", "CarSlider": S + "CarSlider",
        "audioSrc": "Audio/Music", "ButtonSound": "Audio/Click",
        "LeftHandSideSteeringCircle": S + "LeftHandButton/LeftHandSideSteeringCircle",
        "RightHandSideSteeringCircle": S + "RightHandButton/RightHandSideSteeringCircle",
        "CheckLeftRight": S + "LeftRightButton/CheckLeftRight",
        "CheckSteering": S + "SteeringButton/CheckSteering"})
    return panel


def level_selection():
    ui = FrontUi()
    b = Screen(ui)
    pages = [page(b, k) for k in range(PAGES)]
    S = C + "SettingPanel/Card/"
    screen = {
        "type": "level",
        "levels": [f"{C}PanelMovement/Page{page_of(i):02d}/Level{i:02d}" for i in range(LEVELS)],
        "loading": C + "LoadingPanel",
        "LevelPanel": [f"{C}PanelMovement/Page{k:02d}" for k in range(PAGES)],
        "LevelPosition": [f"{C}PagePositions/Page{k:02d}" for k in range(PAGES)],
        "RightButton": C + "RightButton", "LeftButton": C + "LeftButton",
        "PanelMovement": C + "PanelMovement",
        "Mm": "Audio/Music", "ButtonSound": "Audio/Click"}
    modes = {"type": "ModeSelectionScript", "loading": C + "LoadingPanel",
             "ButtonSound": "Audio/Click", "MainMenuSound": "Audio/Music"}
    settings = {"type": "SettingScript", "SettingPanel": C + "SettingPanel",
                "CheckLeftRight": S + "LeftRightButton/CheckLeftRight",
                "CheckSteering": S + "SteeringButton/CheckSteering"}
    # The back key closes the panel on top, else goes back to the main menu.
    back = {"type": "BackKey", "buttons": [
        S + "CloseButton", C + "ModePanel/Card/CloseButton", C + "Header/BackButton"]}
    # Page k shows when the strip's left edge sits k screens to the left.
    anchors = [{"name": f"Page{k:02d}", "rect": rect(-k * W, 0, 0, 0)} for k in range(PAGES)]
    arrow = lambda name, x, icon, method: b.button(  # noqa: E731
        name, rect(x, TOP + 200, 96, 140), "#3a6ea5cc", [lv(method)], icon=icon, path="Canvas")
    left = arrow("LeftButton", 24, "IconLeft", "LeftFunction")
    left["active"] = False  # until a page past the first
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}, screen, modes, settings, back],
              "children": [
                  b.image("Background", FILL, NIGHT, raycast=False),
                  {"name": "PagePositions", "children": anchors},
                  {"name": "PanelMovement", "rect": rect(0, 0, PAGES * W, H), "children": pages},
                  header(b), left,
                  arrow("RightButton", W - 24 - 96, "IconRight", "RightFunction"),
                  mode_panel(b), setting_panel(b), b.loading_panel()]}
    scene = {
        "_generated": "by tools/frontend/screens.py build; edit that instead",
        "assets": assets(("IconLeft", "IconRight", "IconCog", "IconLock", "IconDot", "IconRing"),
                         ("Click", "MenuMusic")),
        "objects": [
            {"name": "Audio", "children": [sound("Music", "MenuMusic", loop=True, play=True),
                                           sound("Click", "Click")]},
            canvas]}
    return scene, ui
