// A graphic that shows a line (or lines) of text in its rectangle. The font
// is a name the renderer resolves; sizes are in canvas units. Text is not
// measured here: the whole rectangle takes the pointer. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

class Text final : public Graphic {
 public:
  Text() { color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

  std::string text;
  std::string font = "LiberationSans";
  int32_t fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  SCINDRA_FIELDS_DERIVED(Text, Graphic, text, font, fontSize, alignment)
};
