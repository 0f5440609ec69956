/*
 * Builds a whole screen from scene text and checks it at three levels: field values read back from
 * the components, the pixel rectangle that layout gives the button, and a click that reaches the
 * button's listener. The resolver turns the sprite path into a test sprite, and object ids in the
 * text link widgets to their graphics, captions and groups. Type registration, the resolver and
 * the screen size are all in place before the build. The click relies on the event system that the
 * text itself declares.
 */
#include <memory>
#include <string>

#include "engine/builtin/EngineTypes.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestScene.h"

// The widgets' declared fields work with the scene loader: a screen written
// as a file is laid out and takes the pointer like one built in code.
TEST_F(UiTest, AScreenLoadedFromAFileIsLaidOutAndTakesThePointer) {
  // Must come before Build, which has only the type names in the text to tell it which components
  // to create.
  RegisterUiTypes();  // the widgets as the program registers them
  AssetResolver assets;
  // Only the path used in the text yields a sprite. The path is also passed as the sprite's name,
  // which is how the test later recognises that this sprite arrived in the Image.
  assets.Register<Sprite>("Sprite", [](const std::string& path) {
    return path == "UI/Play" ? Sprite::Create(nullptr, Rect(0, 0, 8, 8), path) : nullptr;
  });

  // 621 / 1242 and 1104 / 2208 are both 0.5, so width and height ask for the same scale and it
  // does not matter which one the scaler follows.
  Screen::SetResolution(621, 1104);  // half the reference resolution: scale 0.5
  SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 3, "renderMode": "ScreenSpaceOverlay"}},
      {"type": "CanvasScaler", "fields": {"referenceResolution": {"x": 1242, "y": 2208}}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5}}]},
    {"id": 2, "name": "Play", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0}, "anchorMax": {"x": 0.5, "y": 0},
        "pivot": {"x": 0.5, "y": 0}, "sizeDelta": {"x": 400, "y": 200}, "anchoredPosition": {"x": 0, "y": 100}}},
      {"type": "Image", "fields": {"sprite": "UI/Play", "color": "#FF000080", "type": "Filled", "fillAmount": 0.5}},
      {"type": "Button", "fields": {"targetGraphic": {"object": 2, "type": "Image"}}}]},
    {"id": 3, "name": "Label", "parent": 2, "components": [
      {"type": "Text", "fields": {"text": "PLAY", "fontSize": 60, "alignment": "MiddleCenter", "raycastTarget": false}}]},
    {"id": 4, "name": "Stages", "parent": 1, "components": [
      {"type": "Dropdown", "fields": {"options": [{"text": "Stage 1"}, {"text": "Stage 2"}], "value": 1,
        "captionText": {"object": 3, "type": "Text"}}}]},
    {"id": 5, "name": "Group", "components": [{"type": "ToggleGroup"}]},
    {"id": 6, "name": "Mute", "parent": 1, "components": [
      {"type": "Toggle", "fields": {"isOn": true, "group": {"object": 5}, "interactable": false}},
      {"type": "EventTrigger"}]},
    {"id": 7, "name": "EventSystem", "components": [{"type": "EventSystem", "fields": {"pixelDragThreshold": 4}}]}
  ]})",
                                          "Ui.scene.json"),
                     assets);

  Handle<Button> play = GameObject::Find("Play")->GetComponent<Button>();
  Handle<Image> image = GameObject::Find("Play")->GetComponent<Image>();
  ASSERT_TRUE(play && image);
  EXPECT_EQ(image->sprite->name, "UI/Play");
  EXPECT_EQ(image->type, Image::Type::Filled);
  // The field holds the base type, so the Image handle is converted first; equality means the id
  // in the text led to this very component and not to a copy.
  EXPECT_EQ(play->targetGraphic, Handle<Graphic>(image));
  EXPECT_EQ(GameObject::Find("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
  Handle<Toggle> mute = GameObject::Find("Mute")->GetComponent<Toggle>();
  // The toggle is loaded as on although it is not interactable: that flag does not stop the file
  // from setting its state.
  EXPECT_TRUE(mute->isOn());
  EXPECT_FALSE(mute->interactable);
  EXPECT_EQ(GameObject::Find("Stages")->GetComponent<Dropdown>()->value(), 1);
  // This test never calls MakeEventSystem, so the current one can only be the object from the
  // text, with its own threshold.
  EXPECT_EQ(EventSystem::current()->pixelDragThreshold, 4);

  // 400 x 200 canvas units at scale 0.5, centred 50 pixels above the bottom.
  const auto corners = play->GetComponent<RectTransform>()->GetWorldCorners();
  // Corner 0 is bottom left and corner 2 top right. The width is 400 * 0.5 = 200 pixels around the
  // screen's middle, 621 / 2 = 310.5, so the left edge is at 210.5. The bottom is 100 * 0.5 = 50
  // and the top 50 + 200 * 0.5 = 150.
  EXPECT_NEAR(corners[0].x, 310.5f - 100, 1e-3f);
  EXPECT_NEAR(corners[0].y, 50, 1e-3f);
  EXPECT_NEAR(corners[2].y, 150, 1e-3f);

  int clicks = 0;
  play->onClick.AddListener([&clicks] { ++clicks; });
  // The middle of the button, halfway between y = 50 and y = 150.
  Click({310.5f, 100});
  EXPECT_EQ(clicks, 1);
}
