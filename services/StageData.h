// Per-stage data for whatever the game design needs (free text, CSV ...).
#pragma once

#include <string>

#include "engine/reflect/SerializedFields.h"

class StageData {
 public:
  std::string data = "ここはゲームの設計によって任意に変更(csvなど)";

  // "stage " and the entry's position in StageSettingSO::Instance()->stageDatas plus 1
  // (found by identity); "stage 0" for an entry that is not in that list.
  std::string stageNum() const;

  SCINDRA_FIELDS(StageData, data)
};
