/*
 * Two per-frame watches joined by coinCount: a change of the saved total starts a tween that
 * writes coinCount, and a change of coinCount rewrites the label.
 */
#include "ui/CoinCountView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "services/SaveData.h"

void CoinCountView::OnStart() {
  const Handle<CoinCountView> self(this);
  WatchEveryFrame([] { return SaveData::i().coinCount; })
      .Subscribe([self](const int32_t&) {
        if (self) self->CountUpAnim();
      })
      .AddTo(gameObject());
  WatchEveryFrame(self, [self] { return self->coinCount; })
      .Subscribe([self](const int32_t& n) {
        if (self && self->coinCountText) self->coinCountText->text = std::to_string(n);
      })
      .AddTo(gameObject());
}

void CoinCountView::CountUpAnim() {
  const Handle<CoinCountView> self(this);
  // The count starts from the number on show, not from the old total: at 40 with 100 saved, it
  // runs from 40 to 100.
  Tweens::To([self] { return self ? self->coinCount : 0; },
             [self](int v) {
               if (self) self->coinCount = v;
             },
             SaveData::i().coinCount, 0.5f)
      .SetLink(self);
}
