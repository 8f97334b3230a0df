"""The main menu's canvas (prefab root "Canvas" of the main menu scene): the menu panel over
the showroom, the daily calendar, the settings panel, the quit dialog, the loading overlay,
the menu music and the click."""
from style import (ACCENT, BLUE, DEEP, GREEN, GREY, INK, MUTED, PURPLE, RED, H, W, FILL, Screen,
                   assets, call, rect, set_active, sound)

P = "Canvas"
REWARDS = [50, 75, 100, 150, 200, 250, 500]  # coins of calendar days 1..7


def ui(method, arg=None, args=None):
    return call("", "MainUI", method, arg, args)


def menu_panel(b):
    p = P + "/MainMenu"
    bw, bh, gap = 270, 64, 20
    x0 = (W - 4 * bw - 3 * gap) / 2
    row = [("DailyRewardButton", "DAILY REWARD", ACCENT,
            [ui("DailyRewardObjectFunction"), set_active("CalendarPanel", True)]),
           ("WatchAndEarnButton", "WATCH & EARN 100", PURPLE, [ui("WatchAndEarnFunction")]),
           ("RateUsButton", "RATE US", BLUE, [ui("Rateus")]),
           ("MoreAppsButton", "MORE GAMES", BLUE, [ui("MoreApp")])]
    buttons = [b.button(n, rect(x0 + i * (bw + gap), H - 40 - bh, bw, bh), c, bind, label, 22,
                        path=p) for i, (n, label, c, bind) in enumerate(row)]
    top = 80  # below the banner
    coin = b.box("CoinBox", rect(16, top, 300, 60), "COINS", "CoinText", "0", 100, path=p)
    coin["children"].insert(1, b.image("Icon", rect(86, 16, 28, 28), ACCENT, texture=b.t("IconCoin"),
                                       raycast=False))
    return b.image("MainMenu", FILL, "#0d162866", children=[
        b.image("Shade", rect(0, H - 150, W, 150), "#0d1628cc", raycast=False),
        coin,
        b.button("SettingsButton", rect(W - 16 - 64 - 12 - 140, top, 140, 60), BLUE,
                 [ui("Setting")], "SETTINGS", 20, path=p),
        b.button("QuitButton", rect(W - 16 - 64, top, 64, 60), RED, [ui("Quit")], "X", 30, path=p),
        b.text("Title", rect((W - 900) / 2, 160, 900, 120), "KERBSIDE", 96, True, INK, path=p),
        b.text("Tagline", rect((W - 900) / 2, 276, 900, 40),
               "Reach the finish before the clock runs out.", 26, False, MUTED, path=p),
        b.button("PlayButton", rect((W - 380) / 2, 370, 380, 100), GREEN, [ui("PlayBtn")],
                 "PLAY", 48, path=p),
    ] + buttons)


def calendar_panel(b):
    w, h = 1040, 470
    p = P + "/CalendarPanel/Card"
    cw, ch, gap = 128, 190, 14
    x0 = (w - 7 * cw - 6 * gap) / 2
    buttons, days, ticks = [], [], []
    for i, coins in enumerate(REWARDS):
        d = i + 1
        q = f"{p}/Day{d}"
        days.append(f"CalendarPanel/Card/Day{d}")
        ticks.append(f"CalendarPanel/Card/Day{d}/Claimed")
        buttons.append(b.button(
            f"Day{d}", rect(x0 + i * (cw + gap), 100, cw, ch), BLUE,
            [ui("CalendarButtonClicked", args=[d, coins, f"Day{d}"]),
             call("CalendarPanel", "DailyCalendar", "Claimed", d)],
            path=p, children=[
                b.text("Day", rect(4, 10, cw - 8, 36), f"DAY {d}", 24, True, MUTED, path=q),
                b.image("Coin", rect((cw - 56) / 2, 56, 56, 56), ACCENT, texture=b.t("IconCoin"),
                        raycast=False),
                b.text("Amount", rect(4, 124, cw - 8, 50), f"+{coins}", 34, True, INK, path=q),
                b.image("Claimed", rect(0, 0, cw, ch), "#14213dd8", raycast=False, active=False,
                        children=[b.image("Tick", rect((cw - 80) / 2, 50, 80, 80), GREEN,
                                          texture=b.t("IconTick"), raycast=False)])]))
    come_back = b.text("ComeBack", rect(40, 376, w - 80, 56),
                       "Come back tomorrow for the next day.", 26, False, INK, path=p)
    come_back["active"] = False
    kids = buttons + [
        b.text("CollectedLabel", rect(40, 312, 300, 56), "COLLECTED HERE", 24, True, MUTED, 0,
               path=p),
        b.text("UIRewardText", rect(340, 312, 200, 56), "0", 34, True, ACCENT, 0, path=p),
        come_back]
    panel = b.card("CalendarPanel", w, h, "DAILY REWARD", ACCENT, kids,
                   close=[set_active("CalendarPanel", False)])
    panel["components"].append({"type": "DailyCalendar", "days": days, "ticks": ticks,
                                "come_back": "CalendarPanel/Card/ComeBack"})
    return panel


def setting_panel(b):
    # Kept clear of the banner along the top of the screen.
    w, h = 720, 580
    p = P + "/SettingPanel/Card"

    def slider_row(prefix, y, title, slider_name, minus, plus):
        sw = w - 80 - 2 * 64 - 2 * 16
        return [
            b.text(prefix + "Label", rect(40, y, 300, 30), title, 22, True, MUTED, 0, path=p),
            b.button(prefix + "Minus", rect(40, y + 32, 64, 52), BLUE, [ui(minus)], "-", 36,
                     path=p),
            b.slider(slider_name, rect(40 + 64 + 16, y + 46, sw, 24)),
            b.button(prefix + "Plus", rect(w - 40 - 64, y + 32, 64, 52), BLUE, [ui(plus)], "+",
                     36, path=p)]

    kids = [
        b.text("MusicLabel", rect(40, 90, 120, 56), "MUSIC", 24, True, MUTED, 0, path=p),
        b.toggle("MusicButton", rect(170, 90, 140, 56), [ui("MusicYesFunction")], "MusicSound1",
                 "MusicSound0", p),
        b.text("SoundLabel", rect(370, 90, 120, 56), "SOUND", 24, True, MUTED, 0, path=p),
        b.toggle("SoundButton", rect(500, 90, 140, 56), [ui("SoundNoFunction")], "Sound1",
                 "Sound0", p),
    ]
    kids += slider_row("MusicVolume", 158, "MUSIC VOLUME", "MusicSlider",
                       "MusicSoundNegativeSliderFunction", "MusicSoundPositiveSliderFunction")
    kids += slider_row("CarVolume", 256, "CAR VOLUME", "CarSlider",
                       "CarSoundNegativeSliderFunction", "CarSoundPositiveSliderFunction")
    kids += b.side_and_style(356, w, [ui("LeftHandDriveFunction"), ui("RightHandDriveFunction")],
                             [ui("LeftRightFunction"), ui("SteeringFunction")], p)
    return b.card("SettingPanel", w, h, "SETTINGS", ACCENT, kids, close=[ui("HideSetting")])


def exit_panel(b):
    w, h = 440, 256
    p = P + "/ExitPanel/Card"
    half = (w - 80 - 16) / 2
    return b.card("ExitPanel", w, h, "QUIT GAME?", ACCENT, [
        b.text("Question", rect(30, 96, w - 60, 44), "Leave the game now?", 26, False, INK,
               path=p),
        b.button("YesButton", rect(40, 164, half, 62), RED, [ui("Yes")], "YES", 30, path=p),
        b.button("NoButton", rect(40 + half + 16, 164, half, 62), GREEN, [ui("No")], "NO", 30,
                 path=p)])


def main_menu(b):
    S = "SettingPanel/Card/"
    fields = {
        "type": "MainUI",
        "HideMainMenu": "MainMenu", "exit": "ExitPanel", "setting": "SettingPanel",
        "CoinText": "MainMenu/CoinBox/CoinText", "UIRewardText": "CalendarPanel/Card/UIRewardText",
        "ButtonSound": "ButtonSound", "Mn": "MenuMusic",
        "MusicSound1": S + "MusicButton/MusicSound1", "MusicSound0": S + "MusicButton/MusicSound0",
        "Sound1": S + "SoundButton/Sound1", "Sound0": S + "SoundButton/Sound0",
        "MusicSoundFlag": False, "SoundFlag": False,
        "MusicSlider": S + "MusicSlider", "CarSlider": S + "CarSlider",
        "LeftHandSideSteeringCircle": S + "LeftHandButton/LeftHandSideSteeringCircle",
        "RightHandSideSteeringCircle": S + "RightHandButton/RightHandSideSteeringCircle",
        "CheckLeftRight": S + "LeftRightButton/CheckLeftRight",
        "CheckSteering": S + "SteeringButton/CheckSteering",
    }
    # The back key closes the dialog or panel on top, else asks before quitting. While the
    # showroom is up (the menu panel hidden) none of these can be pressed and the showroom's
    # own back button takes the key.
    back = {"type": "BackKey", "buttons": [
        "ExitPanel/Card/NoButton", "SettingPanel/Card/CloseButton",
        "CalendarPanel/Card/CloseButton", "MainMenu/QuitButton"]}
    canvas = {"name": "Canvas", "rect": {"anchor": [0.5, 0.5], "size": [W, H]},
              "components": [{"type": "Canvas", "sort_order": 10}, fields, back],
              "children": [
                  sound("MenuMusic", b.t("MenuMusic"), loop=True, play=True),
                  sound("ButtonSound", b.t("Click")),
                  menu_panel(b), calendar_panel(b), setting_panel(b), exit_panel(b),
                  b.loading_panel()]}
    return {
        "_generated": "by tools/frontend/screens.py build; edit that instead",
        "assets": assets(("IconCoin", "IconTick", "IconDot", "IconRing"), ("Click", "MenuMusic"),
                         b.prefix),
        "object": canvas,
    }
