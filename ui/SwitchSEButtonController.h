// The sound-effects switch: a click flips the saved isOffSE and saves the
// record at once; the picture follows the saved flag (offSprite while sound
// is off) within a frame, whoever changes it. The Button and Image are taken
// from the same object. Main thread only.
#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Button;
class Image;
class Sprite;

class SwitchSEButtonController : public Script {
 public:
  std::shared_ptr<Sprite> onSprite;
  std::shared_ptr<Sprite> offSprite;
  Handle<Button> switchSEButton;
  Handle<Image> image;

  void Awake() override;
  void Start() override;

 private:
  void OnClickSwitchSEButton();
  void SetSprite();

 public:
  SCINDRA_FIELDS(SwitchSEButtonController, onSprite, offSprite)
};
