"""The splash with its privacy-policy panel, the loading screen and the ad test screen."""
import json
import os

from style import (ACCENT, BLUE, CONTENT, GREEN, GREY, INK, MUTED, NIGHT, PURPLE, RED, H, W,
                   FILL, FrontUi, Screen, assets, call, rect, set_active)

GENERATED = "by tools/frontend/screens.py build; edit that instead"


def ad_service():
    """The ad service object of a first scene, with its no-video panel (copied into the scene
    when no rewarded video is ready; its close button closes the copy it sits in)."""
    b = Screen(FrontUi())
    p = "TulvaneSDK/NoVideoPanel"
    w, h = 640, 300
    x, y = (W - w) / 2, (H - h) / 2
    card = b.image("Card", rect(x, y, w, h), "#1b2a4a", children=[
        b.image("TitleBar", rect(0, 0, w, 76), ACCENT, raycast=False),
        b.text("Title", rect(10, 6, w - 20, 64), "NO VIDEO", 38, True, INK, path=p + "/Card"),
        b.para("Message", rect(40, 96, w - 80, 90),
               "No video is available right now. Please try again later.", 26, INK,
               path=p + "/Card")])
    close = b.button("CloseButton", rect(x + (w - 240) / 2, y + 206, 240, 66), GREEN,
                     [set_active("..", False)], "OK", 30, path=p)
    panel = {"name": "NoVideoPanel", "active": False,
             "components": [{"type": "Canvas", "sort_order": 50},
                            {"type": "Image", "color": "#000000b0"}],
             "children": [card, close]}
    return {"name": "TulvaneSDK",
            "components": [{"type": "TulvaneSDK", "videoPanelPrefeb": "./NoVideoPanel"}],
            "children": [panel]}, b.ui


def splash():
    ui = FrontUi()
    b = Screen(ui)
    p = "Canvas/PolicyPanel/Card"
    w, h = 760, 470
    sp = lambda m: call("Canvas", "Splash", m)  # noqa: E731
    third = (w - 80 - 2 * 16) / 3
    policy = b.card("PolicyPanel", w, h, "YOUR PRIVACY", ACCENT, [
        b.para("Body", rect(40, 96, w - 80, 190),
               "Kerbside is free to play because it shows ads. Our ad partners may use a "
               "device identifier to choose the ads you see. Read the privacy policy to learn "
               "more. Agree to allow personalised ads; decline and the game asks again next "
               "time.", 24, INK, path=p),
        b.button("ReadButton", rect(40, 300, w - 80, 60), BLUE, [sp("PrivacyPolicyLink")],
                 "READ THE PRIVACY POLICY", 24, path=p),
        b.button("DeclineButton", rect(40, 380, third, 62), GREY, [sp("DisAgreePolicy")],
                 "DECLINE", 26, path=p),
        b.button("AgreeButton", rect(40 + third + 16, 380, 2 * third + 16, 62), GREEN,
                 [sp("AgreePolicy")], "AGREE", 30, path=p)])
    sdk, sdk_ui = ad_service()
    ui.texts += sdk_ui.texts
    ui.wrapped += sdk_ui.wrapped
    canvas = {"name": "Canvas",
              "components": [{"type": "Canvas"},
                             {"type": "Splash", "PolicyPanel": "Canvas/PolicyPanel",
                              "developer_button": "Canvas/DevButton"},
                             {"type": "Testing"},
                             # Back on the policy panel declines, as closing it would.
                             {"type": "BackKey", "buttons": [p + "/DeclineButton"]}],
              "children": [
                  b.image("Background", FILL, NIGHT, raycast=False),
                  b.image("Road", rect(0, 470, W, 120), "#1b2a4a", raycast=False, children=[
                      b.image(f"Stripe{i}", rect(40 + i * 160, 54, 90, 12), ACCENT,
                              raycast=False) for i in range(8)] + [
                      # The kerb along the road's edge, red and white.
                      b.image(f"Kerb{i}", rect(i * 80, -18, 80, 18),
                              RED if i % 2 == 0 else INK, raycast=False) for i in range(16)]),
                  b.image("Wheel", rect((W - 150) / 2, 90, 150, 150), ACCENT,
                          texture="IconWheel", raycast=False),
                  b.text("Title", rect((W - 900) / 2, 250, 900, 120), "KERBSIDE", 100, True, INK,
                         path="Canvas"),
                  b.text("Tagline", rect((W - 900) / 2, 366, 900, 44),
                         "Drive it to the finish before the clock runs out.", 28, False, MUTED,
                         path="Canvas"),
                  b.button("DevButton", rect(W - 16 - 300, H - 16 - 60, 300, 60), PURPLE,
                           [call("Canvas", "Testing", "ReloadScene")], "AD TEST SCREEN", 24,
                           path="Canvas", active=False),
                  policy]}
    return {"_generated": GENERATED,
            "assets": assets(("IconWheel", "IconDot", "IconRing")),
            "objects": [sdk, canvas]}, ui


def loading():
    ui = FrontUi()
    b = Screen(ui)
    bw = 720
    canvas = {"name": "Canvas",
              "components": [{"type": "Canvas"},
                             {"type": "Loading", "sceneToLoad": "Game_Play",
                              "fillImag": "Canvas/Bar/Fill"}],
              "children": [
                  b.image("Background", FILL, NIGHT, raycast=False),
                  b.image("Wheel", rect((W - 120) / 2, 170, 120, 120), ACCENT,
                          texture="IconWheel", raycast=False),
                  b.text("Title", rect((W - 600) / 2, 310, 600, 70), "LOADING...", 48, True, INK,
                         path="Canvas"),
                  b.image("Bar", rect((W - bw) / 2, 410, bw, 28), "#1b2a4a", raycast=False,
                          children=[b.image("Fill", FILL, ACCENT, raycast=False,
                                            extra=())]),
                  b.para("Tip", rect((W - 900) / 2, 480, 900, 80),
                         "Tip: touching a barrier ends the run. Slow down before the cones.", 24,
                         path="Canvas")]}
    fill = canvas["children"][3]["children"][0]["components"][0]
    fill.update({"fill_method": 1, "fill_amount": 0})
    return {"_generated": GENERATED, "assets": assets(("IconWheel",)), "objects": [canvas]}, ui


def ad_test():
    ui = FrontUi()
    b = Screen(ui)
    p = "Canvas"
    t = lambda m: call("Canvas", "Testing", m)  # noqa: E731
    rows = [("AdBeforeGPButton", "AD BEFORE GAMEPLAY", t("AdBeforeGP")),
            ("AdoOnLCButton", "AD ON LEVEL COMPLETE", t("AdoOnLC")),
            ("ShowBannerButton", "SHOW BANNER", t("ShowBanner")),
            ("HidBannerButton", "HIDE BANNER", t("HidBanner")),
            ("MoreGamesButton", "MORE GAMES", t("MoreGames")),
            ("FaceBookButton", "FACEBOOK", t("FaceBook")),
            ("TwitterButton", "TWITTER", t("Twitter")),
            ("GmailButton", "MAIL US", t("Gmail")),
            ("ReloadSceneButton", "RELOAD THIS SCREEN", t("ReloadScene"))]
    top = 80  # below the banner the screen's own buttons show
    bw, bh, gx, gy = 360, 70, 24, 20
    x0, y0 = (W - 3 * bw - 2 * gx) / 2, top + 134
    kids = [b.button(n, rect(x0 + (i % 3) * (bw + gx), y0 + (i // 3) * (bh + gy), bw, bh), BLUE,
                     [bind], label, 24, path=p) for i, (n, label, bind) in enumerate(rows)]
    reward = b.button("RewardButton", rect(x0, y0 + 3 * (bh + gy) + 10, bw, bh), PURPLE,
                      [call("Canvas/RewardButton", "Rewarder_Ad", "ShowRewardedAd")],
                      "REWARDED VIDEO +200", 22, path=p)
    reward["components"].append({"type": "Rewarder_Ad"})
    video = b.button("VideoNetButton", rect(x0 + bw + gx, y0 + 3 * (bh + gy) + 10, bw, bh), GREY,
                     [call("Canvas/VideoNetButton", "SceneLink", "Open")],
                     "VIDEO NETWORK TEST", 22, path=p)
    video["components"].append({"type": "SceneLink", "scene": "VideoNetAds"})
    back = b.button("BackButton", rect(16, top, 150, 60), GREY,
                    [call("Canvas/BackButton", "SceneLink", "Open")], "BACK", 24, path=p)
    back["components"].append({"type": "SceneLink", "scene": "MainMenu"})
    sdk, sdk_ui = ad_service()
    ui.texts += sdk_ui.texts
    ui.wrapped += sdk_ui.wrapped
    canvas = {"name": "Canvas",
              "components": [{"type": "Canvas"}, {"type": "Testing"},
                             {"type": "BackKey", "buttons": ["Canvas/BackButton"]}],
              "children": [b.image("Background", FILL, NIGHT, raycast=False),
                           b.text("Title", rect((W - 700) / 2, top, 700, 60), "AD TEST SCREEN",
                                  40, True, INK, path=p),
                           b.para("Hint", rect((W - 900) / 2, top + 70, 900, 40),
                                  "Every button calls one operation of the ad service.", 22,
                                  path=p),
                           back] + kids + [reward, video]}
    # This screen carries its own ad service so it also works as the first scene; opened
    # after the splash, that copy gives way to the one already running.
    return {"_generated": GENERATED, "objects": [sdk, canvas]}, ui
