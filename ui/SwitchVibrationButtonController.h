// The vibration switch: a click flips the saved isOffVibration and saves the
// record at once; the picture follows the saved flag (offSprite while vibration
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

class SwitchVibrationButtonController : public Script {
 public:
  std::shared_ptr<Sprite> onSprite;
  std::shared_ptr<Sprite> offSprite;
  Handle<Button> vibrationButton;
  Handle<Image> image;

  void Awake() override;
  void Start() override;

 private:
  void OnClickVibrationButton();
  void SetSprite();

 public:
  SCINDRA_FIELDS(SwitchVibrationButtonController, onSprite, offSprite)
};
