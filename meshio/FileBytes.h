// Whole-file reading with errors that name the file (internal to the readers).
#pragma once

#include <filesystem>
#include <string>

namespace Scindra {

// The file's bytes; MeshIoError when it is missing, not a regular file or
// cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// MeshIoError unless `file` names an existing regular file.
void CheckRegularFile(const std::filesystem::path& file);

}  // namespace Scindra
