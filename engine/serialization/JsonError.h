// How the JSON serializer reports a problem: the place in the record ("SaveData.coinCount",
// "SoundResourceSO.resources[2].name") and what is wrong there.
#pragma once

#include <stdexcept>
#include <string>

// Thrown by JsonRecord::ToJson and JsonRecord::FromJson.
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string where, std::string problem)
      : std::runtime_error(where.empty() ? problem : where + ": " + problem),
        where_(std::move(where)),
        problem_(std::move(problem)) {}

  // The field path, "" for the text as a whole (a syntax error).
  const std::string& where() const { return where_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string where_;
  std::string problem_;
};

// The outcome of JsonRecord::FromJsonOverwrite: ok, or the message of the JsonError.
struct JsonResult {
  bool ok = true;
  std::string error;

  explicit operator bool() const { return ok; }
  static JsonResult Success() { return {}; }
  static JsonResult Failure(std::string message) { return {false, std::move(message)}; }
};
