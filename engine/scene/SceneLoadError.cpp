/*
 * Joins the parts that are given into one message, as in "a.json: object 'Hook' (id 3), field tag:
 * must be a non-empty string".
 */
#include "engine/scene/SceneLoadError.h"

#include <utility>

namespace {

std::string Compose(const std::string& file, const std::string& object, const std::string& field,
                    const std::string& problem) {
  std::string text = file.empty() ? std::string("<no file>") : file;
  if (!object.empty()) text += ": object " + object;
  if (!field.empty()) text += (object.empty() ? ": field " : ", field ") + field;
  text += ": " + problem;
  return text;
}

}  // namespace

// The base class is initialised before the members, so Compose reads the strings before they are
// moved from.
SceneLoadError::SceneLoadError(std::string file, std::string object, std::string field, std::string problem)
    : std::runtime_error(Compose(file, object, field, problem)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}
