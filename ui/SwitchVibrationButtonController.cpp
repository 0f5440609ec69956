/*
 * Turns clicks into a saved flag and shows that flag as one of two pictures. Data runs one way:
 * the click writes isOffVibration, the watch notices the change, and SetSprite reads the record
 * again, so a change made elsewhere takes the same path.
 */
#include "ui/SwitchVibrationButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/SaveData.h"
#include "services/SaveDataManager.h"

void SwitchVibrationButtonController::Awake() {
  image = GetComponent<Image>();
  vibrationButton = GetComponent<Button>();
}

void SwitchVibrationButtonController::Start() {
  const Handle<SwitchVibrationButtonController> self(this);
  if (vibrationButton) {
    vibrationButton->onClick.AddListener([self] {
      if (self) self->OnClickVibrationButton();
    });
  } else {
    Debug::LogError("SwitchVibrationButtonController on '" + gameObject()->name() +
                    "': no Button on the object");
  }
  // Started even when there is no Button, so that the picture still shows the saved flag.
  WatchEveryFrame([] { return SaveData::i().isOffVibration; })
      .Subscribe([self](const bool&) {
        if (self) self->SetSprite();
      })
      .AddTo(gameObject());
}

void SwitchVibrationButtonController::OnClickVibrationButton() {
  SaveData::i().isOffVibration = !SaveData::i().isOffVibration;
  if (SaveDataManager::i) SaveDataManager::i->Save();
}

void SwitchVibrationButtonController::SetSprite() {
  if (image) image->sprite = SaveData::i().isOffVibration ? offSprite : onSprite;
}
