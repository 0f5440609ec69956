// A text file from the resources (or made in code): its bytes and the same bytes as text.
#pragma once

#include <string>

class TextAsset {
 public:
  TextAsset() = default;
  // A text asset made in code (tests, tools); `name` as for a loaded one.
  explicit TextAsset(std::string text, std::string name = "")
      : name(std::move(name)), bytes_(std::move(text)) {
    // A UTF-8 byte order mark belongs to the file, not to the text.
    text_ = bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes_.substr(3) : bytes_;
  }

  // The file name without folder and extension ("DefaultSaveData").
  std::string name;

  // The whole content as text, without a UTF-8 byte order mark.
  const std::string& text() const { return text_; }
  // The whole content, byte for byte.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::string text_;
};
