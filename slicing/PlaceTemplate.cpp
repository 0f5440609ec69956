/*
 * Awake logs a missing template or a failed copy instead of throwing, and placed_ then stays
 * empty.
 */
#include "slicing/PlaceTemplate.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

void PlaceTemplate::Awake() {
  if (!template_) {
    Debug::LogError("PlaceTemplate on '" + gameObject()->name() + "': no template is set");
    return;
  }
  try {
    placed_ = Object::Instantiate(template_);
  } catch (const std::exception& e) {
    Debug::LogError("PlaceTemplate on '" + gameObject()->name() + "': " + e.what());
  }
}
