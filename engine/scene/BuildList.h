// The build list: which scene file has which build index.
//
//   { "scenes": [ "Scenes/Start.scene.json", "Scenes/Stage1.scene.json", ... ] }
//
// Index 0 is the start scene. Paths are written relative to the folder of the
// build list file and are reported as written (GetScenePathByBuildIndex).
#pragma once

#include <string>
#include <vector>

class BuildList {
 public:
  BuildList() = default;
  // `baseDirectory` is where relative paths are looked up.
  BuildList(std::vector<std::string> scenePaths, std::string baseDirectory);

  // Reads and checks a build list file; a malformed file is a SceneLoadError.
  // Scene files are not opened here (a missing one fails when it is loaded).
  static BuildList Load(const std::string& path);

  int count() const { return static_cast<int>(paths_.size()); }
  // The path as written, or empty when `buildIndex` is out of range.
  std::string PathAt(int buildIndex) const;
  // The path to open: relative ones joined to the list's folder.
  std::string FilePathAt(int buildIndex) const;
  // The build index of a path as written, or -1.
  int IndexOf(const std::string& path) const;

  const std::string& baseDirectory() const { return baseDirectory_; }

 private:
  std::vector<std::string> paths_;
  std::string baseDirectory_;
};
