/*
 * Derives a stage's label from where its entry sits in the settings list.
 */
#include "services/StageData.h"

#include "services/StageSettingSO.h"

std::string StageData::stageNum() const {
  const std::vector<StageData>& list = StageSettingSO::Instance()->stageDatas;
  int index = -1;
  for (size_t k = 0; k < list.size(); ++k) {
    // Compares addresses, not contents, so a copy of a listed entry gives "stage 0".
    if (&list[k] == this) {
      index = static_cast<int>(k);
      break;
    }
  }
  return "stage " + std::to_string(index + 1);
}
