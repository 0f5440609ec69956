// The game's string constants.
#pragma once

class Strings {
 public:
  Strings() = delete;
  // The preference-store key under which the save record lives.
  static constexpr const char* KEY_SAVE_DATA = "save";
};
