// The `scindra` program, as a library so tests can run it in-process:
//
//   scindra [--headless] [--frames N] [--input script.json] [--trace out.jsonl]
//           [--scene FILE | --build-index I] [--assets DIR] [--development]
//
// It resets the engine, reads the project's layer table (DIR/ProjectSettings.json)
// and build list (DIR/BuildList.json), registers the component types, loads the
// first scene (build index 0 unless told otherwise) and runs N frames (default
// 600) with the headless runner at a fixed 1/60 s per frame, with the input
// script and the trace when given. The assets folder is --assets, else the
// environment variable SCINDRA_ASSETS, else assets/ beside the program (the
// build links the source tree's there), else ../share/scindra of an installed
// program, else assets/ of the working folder.
// Without --headless it opens the game window and runs in real time until the
// window closes (or for --frames N frames); with no display it says so and
// runs headless. --development runs it as a development build
// (Application::isDevelopmentBuild() is true, as in Debug builds; the game
// then offers its debug screen). --viewer, --screenshot DIR and --every N:
// app/scindra/GfxCommandLine.h.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scindra/GfxCommandLine.h"

struct ScindraOptions {
  bool headless = false;
  int32_t frames = 600;
  bool framesGiven = false;
  std::string inputScript;
  std::string tracePath;
  std::string sceneFile;
  std::optional<int32_t> buildIndex;
  std::string assetsDir;
  // --development: a development build whatever the build type.
  bool development = false;
  bool help = false;
  GfxRunOptions gfx;
};

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError.
ScindraOptions ParseScindraArguments(const std::vector<std::string>& args);
std::string ScindraUsage();

// Runs the program; returns the exit code (0 ok, 1 a failed load or run, 2 usage).
// Messages for the user go to `err`.
int RunScindra(const ScindraOptions& options, std::ostream& err);
int ScindraMain(int argc, char** argv);
