// The game's numeric constants (none yet); the counterpart of Strings.
#pragma once

class Values {
 public:
  Values() = delete;
};
