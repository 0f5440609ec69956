#include "app/scindra/ScindraApp.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/scindra/GfxRun.h"
#include "app/scindra/SampleComponents.h"
#include "cutting/cutter/CuttingComponents.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/core/Trace.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/ScreenshotRecorder.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "examples/cutting/CuttingDemoComponents.h"
#include "examples/viewer/ViewerScene.h"
#include "services/ServiceTypes.h"
#include "slicing/SlicingTypes.h"
#include "stage/StageTypes.h"
#include "ui/ScreenTypes.h"
#include "ui/Variables.h"

namespace {

int32_t ParseInt(const std::string& option, const std::string& text, int32_t minimum) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw UsageError(option + " needs a whole number of at least " + std::to_string(minimum) + ", got \"" +
                     text + "\"");
  }
  return value;
}

std::string AssetsDir(const ScindraOptions& options) {
  if (!options.assetsDir.empty()) return options.assetsDir;
  if (const char* env = std::getenv("SCINDRA_ASSETS"); env != nullptr && *env != '\0') return env;
  // Next to the program (the build tree links assets/ beside it), then an
  // installed tree's share/scindra, then assets/ of the working folder.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const std::filesystem::path& candidate :
         {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" / "scindra"}) {
      if (std::filesystem::is_regular_file(candidate / "ProjectSettings.json", ec)) return candidate.string();
    }
  }
  return "assets";
}

// Every component type that scene files may name.
void RegisterComponents() {
  // Every engine component and asset loader (materials, meshes, animator controllers, ...).
  RegisterEngineTypes();
  RegisterSampleComponents();
  RegisterViewerComponents();
  Scindra::RegisterCuttingComponents();
  Scindra::RegisterCuttingDemoComponents();
  // The game's own modules.
  RegisterServiceTypes();
  RegisterScreenTypes();
  RegisterStageTypes();
  RegisterSlicingTypes();
}

bool TakeGfxArgumentOrExplain(const std::vector<std::string>& args, std::size_t& i, GfxRunOptions& gfx) {
  try {
    return TakeGfxArgument(args, i, gfx);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
}

}  // namespace

std::string ScindraUsage() {
  return "usage: scindra [--headless] [--frames N] [--input script.json] [--trace out.jsonl]\n"
         "               [--scene FILE | --build-index I] [--assets DIR] [--development]\n" +
         GfxUsage() +
         "  --development   run as a development build (Application::isDevelopmentBuild(): the game\n"
         "                  offers its debug screen), also in a Release build\n";
}

ScindraOptions ParseScindraArguments(const std::vector<std::string>& args) {
  ScindraOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = ParseInt(a, value(), 0);
      o.framesGiven = true;
    } else if (a == "--input") {
      o.inputScript = value();
    } else if (a == "--trace") {
      o.tracePath = value();
    } else if (a == "--scene") {
      o.sceneFile = value();
    } else if (a == "--build-index") {
      o.buildIndex = ParseInt(a, value(), 0);
    } else if (a == "--assets") {
      o.assetsDir = value();
    } else if (a == "--development") {
      o.development = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (TakeGfxArgumentOrExplain(args, i, o.gfx)) {
    } else {
      throw UsageError("unknown argument \"" + a + "\"");
    }
  }
  if (!o.sceneFile.empty() && o.buildIndex) throw UsageError("--scene and --build-index exclude each other");
  try {
    CheckGfxOptions(o.gfx);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  return o;
}

int RunScindra(const ScindraOptions& options, std::ostream& err) {
  try {
    Engine::Reset();
    Application::SetHeadless(true);
    if (options.development) Application::SetDevelopmentBuild(true);
    // The screenshots' offscreen context comes before the window's: Mesa's EGL
    // refuses to make it current (EGL_BAD_ACCESS) while the window's GLX context
    // is, whereas the window takes its own back before every frame it draws.
    const std::unique_ptr<ScreenshotRecorder> screenshots = BeginGfxRun(options.gfx);
    // The window opens before the scenes: it sets the screen size that they may read.
    std::unique_ptr<GameWindow> window;
    if (!options.headless) {
      std::string why;
      window = OpenGameWindow(why);
      if (!window) err << "scindra: " << why << "; running headless\n";
    }
    const std::filesystem::path assets = AssetsDir(options);
    if (const auto settings = assets / "ProjectSettings.json"; std::filesystem::exists(settings)) {
      ProjectSettings::Load(settings.string());
    }
    Resources::SetRoot((assets / "Resources").string());
    ObjectTemplates::InstallResourcesLoader();
    RegisterComponents();
    // Where the game stands, in every trace: playthrough scripts and the stage
    // report read Clear (1) and Failed (2) from it.
    Trace::RegisterValue("screenState", [] { return static_cast<int>(Variables::screenState); });
    // A development build plays the development list (the release stages and
    // the ones that only the debug screen ends) when the project has one.
    std::filesystem::path list = assets / "BuildList.json";
    if (const auto development = assets / "BuildList.development.json";
        options.development && std::filesystem::exists(development)) {
      list = development;
    }
    if (std::filesystem::exists(list)) {
      SceneManager::LoadBuildList(list.string());
    } else if (options.sceneFile.empty()) {
      err << "scindra: no build list at " << list.string() << " (give --scene FILE or --assets DIR)\n";
      return 1;
    }

    HeadlessRunner runner;
    if (!options.inputScript.empty()) runner.SetInputScript(InputScript::Load(options.inputScript));
    // The trace opens before the first scene so that its load is recorded too.
    // Never over a file the run reads: the scene, the input script, the assets.
    if (!options.tracePath.empty())
      runner.OpenTrace(options.tracePath, {options.sceneFile, options.inputScript, assets.string()});
    if (options.gfx.viewer) {
      SceneManager::LoadSceneFileImmediate(ViewerSceneFile(assets).string());
    } else if (!options.sceneFile.empty()) {
      SceneManager::LoadSceneFileImmediate(options.sceneFile);
    } else {
      SceneManager::LoadSceneImmediate(options.buildIndex.value_or(0));
    }
    if (window) {
      RunWindowLoop(*window, options.framesGiven ? options.frames : 0);
    } else {
      runner.Run(options.frames);
    }
    runner.CloseTrace();  // a trace that could not be written fails the run
  } catch (const SceneLoadError& e) {
    err << "scindra: " << e.what() << "\n";
    Engine::Reset();
    return 1;
  } catch (const std::exception& e) {
    err << "scindra: " << e.what() << "\n";
    Engine::Reset();
    return 1;
  }
  Engine::Reset();
  return 0;
}

int ScindraMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ScindraOptions options;
  try {
    options = ParseScindraArguments(args);
  } catch (const UsageError& e) {
    std::cerr << "scindra: " << e.what() << "\n" << ScindraUsage();
    return 2;
  }
  if (options.help) {
    std::cout << ScindraUsage();
    return 0;
  }
  return RunScindra(options, std::cerr);
}
