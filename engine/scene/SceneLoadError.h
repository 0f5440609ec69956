// The one error a scene, template or build-list load reports: which file, which
// object and which field are wrong, and what is wrong with them.
#pragma once

#include <stdexcept>
#include <string>

class SceneLoadError : public std::runtime_error {
 public:
  // `object` and `field` may be empty when the fault is in the file as a whole.
  SceneLoadError(std::string file, std::string object, std::string field, std::string problem);

  const std::string& file() const { return file_; }
  // The object as "'Name' (id 3)", or empty.
  const std::string& object() const { return object_; }
  // The field as "Component.field[2].x", "transform.position", "name", or empty.
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string object_;
  std::string field_;
  std::string problem_;
};
