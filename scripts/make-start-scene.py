#!/usr/bin/env python3
"""Writes assets/Scenes/Start.scene.json: the persistent UI root of the game.

    python3 scripts/make-start-scene.py [--without-services] [OUTPUT]

The layout is for a portrait phone (reference 1242 x 2208 canvas units); every
canvas scales with "Expand", so the whole reference area fits any screen and
anchored pieces keep to their edges. Ids are fixed so that the file can be
read and compared by hand.
"""

import json
import os
import sys

objects = []

INK = "#3A3F6B"
WHITE = "#FFFFFF"


def obj(id_, name, parent=None, components=(), active=True, layer=None, transform=None):
    o = {"id": id_, "name": name}
    if parent is not None:
        o["parent"] = parent
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if transform:
        o["transform"] = transform
    o["components"] = list(components)
    objects.append(o)
    return id_


def v2(x, y):
    return {"x": x, "y": y}


def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "fields": {
        "anchorMin": v2(*anchor), "anchorMax": v2(*(anchor_max or anchor)),
        "pivot": v2(*(pivot or anchor)), "sizeDelta": v2(*size), "anchoredPosition": v2(*pos)}}


def stretch(inset=(0, 0), pos=(0, 0)):
    return rect((0, 0), (-inset[0], -inset[1]), pos, pivot=(0.5, 0.5), anchor_max=(1, 1))


def image(sprite=None, color=WHITE, raycast=True):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    return {"type": "Image", "fields": f}


def text(t, size, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": t, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def canvas(order):
    return [{"type": "Canvas", "fields": {"sortingOrder": order}},
            {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                "referenceResolution": v2(1242, 2208),
                                                "screenMatchMode": "Expand"}}]


def ref(id_, type_):
    return {"object": id_, "type": type_}


def label(id_, parent, t, size, color=WHITE, pos=(0, 6), shadow=True):
    """A centred label over its parent, with a soft drop shadow under it."""
    if shadow:
        obj(id_ + 500, parent_name(parent) + "Shadow", parent, [stretch(pos=(pos[0] + 3, pos[1] - 6)),
                                                                  text(t, size, "#00000040")])
    obj(id_, parent_name(parent) + "Label", parent, [stretch(pos=pos), text(t, size, color)])


def parent_name(id_):
    for o in objects:
        if o["id"] == id_:
            return o["name"]
    return "Label"


def button(id_, name, parent, sprite, anchor, size, pos, caption=None, caption_size=72, pivot=None, extra=()):
    obj(id_, name, parent, [rect(anchor, size, pos, pivot), image(sprite),
                            {"type": "Button", "fields": {"targetGraphic": ref(id_, "Image")}}] + list(extra))
    if caption:
        label(id_ + 1, id_, caption, caption_size)
    return id_


def build(with_services):
    # The root, kept across scene loads by UIManager.
    obj(1, "UIRoot", components=[{"type": "UIManager", "fields": {
        "canvasesParentTf": 2, "isShowSplash": True, "initializeScreen": "Game", "isMultiScene": True,
        "eventSystem": ref(3, "EventSystem")}}])
    obj(2, "Canvases", 1)
    obj(3, "EventSystem", 1, [{"type": "EventSystem", "fields": {"pixelDragThreshold": 10}}])

    # The UI camera draws the confetti only, over the stage cameras.
    obj(4, "UICamera", 1, [
        {"type": "Camera", "fields": {"fieldOfView": 60, "depth": 10, "clearFlags": "Depth", "cullingMask": 256,
                                      "nearClipPlane": 0.3, "farClipPlane": 100}},
        {"type": "UICameraController", "fields": {"cam": ref(4, "Camera"), "confettiL": ref(5, "ParticleSystem"),
                                                   "confettiR": ref(6, "ParticleSystem")}}],
        transform={"position": [0, 0, -100]})
    palette = ["#FF5A5A", "#FFD93B", "#4CC9FF", "#7CF27C", "#FF7FE0", "#FFFFFF"]
    for id_, name, x, turn in ((5, "ConfettiL", -3.0, 32), (6, "ConfettiR", 3.0, -32)):
        obj(id_, name, 4, [{"type": "ParticleSystem", "fields": {
            "duration": 0.2, "loop": False, "playOnAwake": False, "startLifetime": 4.5, "startSpeed": 12,
            "startSize": 0.3, "palette": palette, "gravityModifier": 0.6, "maxParticles": 400,
            "burstCount": 170, "coneAngle": 24, "randomSeed": 7 if id_ == 5 else 11}}],
            active=False, transform={"position": [x, -5.6, 10], "rotation": [-62, turn, 0]})

    if with_services:
        obj(7, "SaveDataManager", 1, [{"type": "SaveDataManager",
                                       "fields": {"defaultSaveDataJson": "System/DefaultSaveData"}}])
        obj(8, "SocialScript", 1, [{"type": "SocialScript"}])

    # --- Game: the level label, retry, the sound and vibration switches.
    obj(10, "GameCanvas", 2, canvas(0) + [{"type": "GameCanvasManager", "fields": {
        "stageNumText": ref(12, "Text"), "retryButton": ref(14, "Button")}}])
    obj(11, "LevelPill", 10, [rect((0.5, 1), (540, 136), (0, -64)), image("UI/LevelPill", raycast=False)])
    obj(12, "LevelLabel", 11, [stretch(pos=(0, 6)), text("LEVEL 001", 76, INK)])
    button(14, "RetryButton", 10, "UI/Retry", (1, 1), (176, 176), (-44, -46))
    for id_, name, y, on, off, kind in ((16, "SoundSwitch", -46, "UI/SoundOn", "UI/SoundOff", "SwitchSEButtonController"),
                                        (18, "VibrationSwitch", -232, "UI/VibrationOn", "UI/VibrationOff",
                                         "SwitchVibrationButtonController")):
        button(id_, name, 10, on, (0, 1), (160, 160), (44, y),
               extra=[{"type": kind, "fields": {"onSprite": on, "offSprite": off}}])

    # --- Clear: dim, the card with three stars and the next button.
    obj(20, "ClearCanvas", 2, canvas(10) + [{"type": "ClearCanvasManager", "fields": {
        "nextButton": ref(28, "Button"), "dummyRectangleImage": ref(38, "Image")}}])
    # Fully transparent: it keeps taps off the stage below without a full-screen blend.
    obj(21, "Blocker", 20, [stretch(), image(color="#00000000")])
    obj(22, "ClearPanel", 20, [rect((0.5, 0.5), (960, 1040), (0, 40)), image("UI/PanelClear")])
    title(23, 22, "LEVEL CLEAR!")
    for id_, x, y, s in ((24, -270, 610, 210), (25, 0, 660, 260), (26, 270, 610, 210)):
        obj(id_, "Star", 22, [rect((0.5, 0), (s, s), (x, y), (0.5, 0.5)), image("UI/Star", raycast=False)])
    obj(27, "ClearMessage", 22, [rect((0.5, 0), (900, 120), (0, 400), (0.5, 0.5)), text("Everyone is safe!", 64, INK)])
    button(28, "NextButton", 22, "UI/ButtonGreen", (0.5, 0), (600, 192), (0, 80), caption="NEXT", caption_size=88,
           pivot=(0.5, 0))
    obj(38, "DevelopmentMark", 20, [rect((0, 0), (300, 64), (24, 24), (0, 0)), image(color="#FF3CAA99", raycast=False)])
    obj(39, "DevelopmentMarkLabel", 38, [stretch(), text("DEVELOPMENT", 34, WHITE)])

    # --- Failed: dim, the card with a cross and the restart button.
    obj(40, "FailedCanvas", 2, canvas(10) + [{"type": "FailedCanvasManager", "fields": {
        "restartButton": ref(48, "Button")}}])
    obj(41, "Blocker", 40, [stretch(), image(color="#00000000")])
    obj(42, "FailedPanel", 40, [rect((0.5, 0.5), (960, 1040), (0, 40)), image("UI/PanelFailed")])
    title(43, 42, "FAILED")
    obj(45, "Cross", 42, [rect((0.5, 0), (250, 250), (0, 640), (0.5, 0.5)), image("UI/Cross", raycast=False)])
    obj(46, "FailedMessage", 42, [rect((0.5, 0), (900, 120), (0, 400), (0.5, 0.5)), text("So close! Try again.", 64, INK)])
    button(48, "RestartButton", 42, "UI/ButtonOrange", (0.5, 0), (600, 192), (0, 80), caption="RESTART",
           caption_size=80, pivot=(0.5, 0))

    # --- Splash: one full-screen picture (title included), faded in and out.
    obj(50, "SplashCanvas", 2, canvas(20) + [{"type": "SplashCanvasManager", "fields": {
        "splashImage": ref(51, "Image")}}])
    obj(51, "SplashImage", 50, [stretch(), image("UI/Splash")])

    # --- Debug: buttons above a banner, the version, and the settings panel.
    obj(60, "DebugCanvas", 2, canvas(30) + [{"type": "DebugCanvasManager", "fields": {
        "clearButton": ref(62, "Button"), "failButton": ref(64, "Button"), "hideBannerButton": ref(70, "Button"),
        "debugButton": ref(68, "Button"), "bannerImage": ref(61, "Image"), "restartButton": ref(66, "Button"),
        "templateVersionText": ref(74, "Text"), "debugPanel": ref(80, "Image"), "applyButton": ref(100, "Button"),
        "cancelButton": ref(102, "Button"), "resetButton": ref(104, "Button"),
        "screenDelayToggle": ref(82, "Toggle"), "hideGameCanvasToggle": ref(86, "Toggle"),
        "hideConfettiToggle": ref(90, "Toggle"), "resetSaveDataToggle": ref(94, "Toggle"),
        "stageNumDd": ref(107, "Dropdown")}}])
    obj(61, "Banner", 60, [rect((0, 0), (0, 190), (0, 0), (0.5, 0), anchor_max=(1, 0)), image("UI/Banner", raycast=False)])
    obj(72, "BannerLabel", 61, [stretch(), text("BANNER", 48, "#FFFFFF66")])
    for k, (id_, name, caption) in enumerate(((62, "DebugClearButton", "CLEAR"), (64, "DebugFailButton", "FAIL"),
                                             (66, "DebugRestartButton", "RESTART"), (68, "DebugMenuButton", "DEBUG"))):
        button(id_, name, 60, "UI/DebugButton", (0.5, 0), (270, 100), (-435 + k * 290, 210), caption=caption,
               caption_size=40, pivot=(0.5, 0))
    button(70, "DebugHideBannerButton", 60, "UI/DebugButton", (1, 0), (230, 100), (-24, 330), caption="BANNER",
           caption_size=38, pivot=(1, 0), extra=[{"type": "CanvasGroup"}])
    obj(74, "VersionText", 60, [rect((0, 0), (600, 60), (30, 340), (0, 0)), text("ver ", 36, "#FFFFFFCC", "MiddleLeft")])

    obj(80, "DebugPanel", 60, [rect((0.5, 0.5), (900, 1240), (0, 80)), image("UI/DebugPanel")], active=True)
    obj(81, "DebugTitle", 80, [rect((0.5, 1), (860, 124), (0, 0)), text("DEBUG", 60, WHITE)])
    for k, (id_, caption) in enumerate(((82, "Slow screen change (4.2 s)"), (86, "Hide the game screen"),
                                        (90, "Hide the confetti"), (94, "Delete the save data"))):
        y = -200 - k * 140
        obj(id_, caption, 80, [rect((0.5, 1), (780, 110), (0, y)), image(color="#FFFFFF14"),
                               {"type": "Toggle", "fields": {"targetGraphic": ref(id_ + 1, "Image"),
                                                             "graphic": ref(id_ + 2, "Image"), "isOn": False}}])
        obj(id_ + 1, "Box", id_, [rect((0, 0.5), (84, 84), (20, 0), (0, 0.5)), image("UI/ToggleBox")])
        obj(id_ + 2, "Check", id_ + 1, [stretch(), image("UI/Check", raycast=False)])
        obj(id_ + 3, "Label", id_, [rect((0, 0.5), (640, 100), (130, 0), (0, 0.5)), text(caption, 44, WHITE, "MiddleLeft")])
    obj(106, "StageLabel", 80, [rect((0.5, 1), (780, 70), (0, -760)), text("Stage", 44, "#FFFFFFB0", "MiddleLeft")])
    obj(107, "StageDropdown", 80, [rect((0.5, 1), (780, 110), (0, -850)), image("UI/Rounded"),
                                  {"type": "Dropdown", "fields": {"targetGraphic": ref(107, "Image"),
                                                                  "captionText": ref(108, "Text")}}])
    obj(108, "Caption", 107, [stretch(inset=(60, 0)), text("1", 48, INK, "MiddleLeft")])
    for k, (id_, name, sprite, caption) in enumerate(((100, "DebugApplyButton", "UI/ButtonGreen", "APPLY"),
                                                      (102, "DebugCancelButton", "UI/ButtonGrey", "CANCEL"),
                                                      (104, "DebugResetButton", "UI/ButtonOrange", "RESET"))):
        button(id_, name, 80, sprite, (0.5, 0), (260, 100), (-280 + k * 280, 60), caption=caption, caption_size=44,
               pivot=(0.5, 0))


def title(id_, parent, t):
    obj(id_ + 500, "TitleShadow", parent, [rect((0.5, 1), (900, 200), (4, -38), (0.5, 1)), text(t, 100, "#00000038")])
    obj(id_, "Title", parent, [rect((0.5, 1), (900, 200), (0, -30), (0.5, 1)), text(t, 100, WHITE)])


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    with_services = "--without-services" not in sys.argv
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = args[0] if args else os.path.join(root, "assets", "Scenes", "Start.scene.json")
    build(with_services)
    objects.sort(key=lambda o: o["id"])
    # Children must follow their parents in the file; ids above keep that order
    # except for the shadows (id + 500), which go right before their text.
    ordered = []
    shadows = {o["id"]: o for o in objects if o["id"] >= 500}
    for o in objects:
        if o["id"] >= 500:
            continue
        if o["id"] + 500 in shadows:
            ordered.append(shadows[o["id"] + 500])
        ordered.append(o)
    with open(out, "w") as f:
        f.write("// The start scene (build index 0): the persistent UI root. Written by\n"
                "// scripts/make-start-scene.py; change the layout there.\n")
        # One object per block, one component per line.
        f.write('{\n  "name": "Start",\n  "objects": [\n')
        blocks = []
        for o in ordered:
            head = {k: v for k, v in o.items() if k != "components"}
            text = "    " + json.dumps(head, ensure_ascii=False)[:-1] + ', "components": ['
            comps = [json.dumps(c, ensure_ascii=False) for c in o["components"]]
            if comps:
                text += "\n      " + ",\n      ".join(comps) + " ]}"
            else:
                text += "]}"
            blocks.append(text)
        f.write(",\n".join(blocks))
        f.write("\n  ]\n}\n")
    print("wrote " + out)


if __name__ == "__main__":
    main()
