/*
 * Flips a saved flag on a click and draws the button from it. The click handler does not touch the
 * picture: it changes and saves the record, and the watch begun in Start sees the new value and
 * calls SetSprite.
 */
#include "ui/SwitchSEButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/SaveData.h"
#include "services/SaveDataManager.h"

void SwitchSEButtonController::Awake() {
  image = GetComponent<Image>();
  switchSEButton = GetComponent<Button>();
}

void SwitchSEButtonController::Start() {
  const Handle<SwitchSEButtonController> self(this);
  if (switchSEButton) {
    switchSEButton->onClick.AddListener([self] {
      if (self) self->OnClickSwitchSEButton();
    });
  } else {
    Debug::LogError("SwitchSEButtonController on '" + gameObject()->name() + "': no Button on the object");
  }
  WatchEveryFrame([] { return SaveData::i().isOffSE; })
      .Subscribe([self](const bool&) {
        if (self) self->SetSprite();
      })
      .AddTo(gameObject());
}

void SwitchSEButtonController::OnClickSwitchSEButton() {
  SaveData::i().isOffSE = !SaveData::i().isOffSE;
  // Without a save manager the flip still holds in memory and the picture follows it; only the
  // saving is left out.
  if (SaveDataManager::i) SaveDataManager::i->Save();
}

void SwitchSEButtonController::SetSprite() {
  if (image) image->sprite = SaveData::i().isOffSE ? offSprite : onSprite;
}
