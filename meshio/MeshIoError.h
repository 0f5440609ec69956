// The one error type of mesh file reading and writing. what() reads
// "<file>: <problem>", ready to be printed as a single line.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Scindra {

class MeshIoError : public std::runtime_error {
 public:
  MeshIoError(const std::filesystem::path& file, const std::string& problem)
      : std::runtime_error(file.string() + ": " + problem), file_(file), problem_(problem) {}

  const std::filesystem::path& File() const { return file_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::filesystem::path file_;
  std::string problem_;
};

}  // namespace Scindra
