/*
 * Turns a chain of path steps and the type of a JSON value into the text that error messages show.
 */
#include "engine/serialization/FieldWalk.h"

namespace Scindra::Serialization {

std::string FieldPath::str() const {
  std::vector<const FieldPath*> steps;
  // Parent links lead from the innermost step outwards, so "SaveData.items[2].name" is collected
  // as name, 2, items, SaveData and printed in reverse.
  for (const FieldPath* step = this; step != nullptr; step = step->parent_) steps.push_back(step);
  std::string text;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const FieldPath& step = **it;
    // Tested first because a root also has member_ false and would otherwise print as "[0]".
    if (step.parent_ == nullptr) {
      text.append(step.name_);
    } else if (step.member_) {
      text.append(".").append(step.name_);
    } else {
      text.append("[").append(std::to_string(step.index_)).append("]");
    }
  }
  return text;
}

std::string JsonKindName(const Json& j, NumberWording numbers) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return numbers == NumberWording::Number ? "a number" : "an integer";
    case Json::value_t::number_float:
      return numbers == NumberWording::Number ? "a number" : "a number with a fraction";
    // Binary and discarded values end up here.
    default:
      return "an unsupported value";
  }
}

}  // namespace Scindra::Serialization
