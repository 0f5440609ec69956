/*
 * Checks that faulty build lists and project settings are rejected with a SceneLoadError that
 * names the file, the field and the problem, and that a rejected layer table leaves nothing
 * behind. The bad cases share one engine state, reset only at the start, so anything a case
 * applied by mistake would show in the checks after it. Good files are loaded last to show that
 * the same kind of content does take effect.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/LayerMask.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneLoadError.h"
#include "tests/engine/scene/TestComponents.h"

namespace {

TEST(SettingsFiles, BadBuildListsAndLayerTablesNameTheFieldAndApplyNothing) {
  scene_test::TempDir dir;
  // The checks after each case rely on no layer being called Rope yet.
  Engine::Reset();
  struct Case {
    const char* file;
    const char* json;
    const char* field;
    const char* problem;
  };
  // Fields are given as paths: ignoredLayerCollisions[0][1] is the second name of the first pair.
  // Some cases put a good entry before the bad one; applying {"8": "Rope", "40": "Far"} entry by
  // entry would leave Rope on layer 8.
  const Case cases[] = {
      {"BuildList.json", R"({"scene": []})", "scene", "unknown key"},
      {"BuildList.json", R"({"scenes": ["A.scene.json", 3]})", "scenes[1]", "non-empty path"},
      {"BuildList.json", R"({"scenes": ["A.scene.json", "A.scene.json"]})", "scenes[1]", "listed twice"},
      {"BuildList.json", R"({"scenes": [)", "", "malformed JSON"},
      {"ProjectSettings.json", R"({"layers": {"8": "Rope", "40": "Far"}})", "layers.40", "0 ... 31"},
      {"ProjectSettings.json", R"({"layers": {"8": "Rope", "9": "Rope"}})", "layers.9",
       "layer 8 has that name"},
      {"ProjectSettings.json", R"({"layers": {"8x": "Rope"}})", "layers.8x", "0 ... 31"},
      {"ProjectSettings.json", R"({"tags": []})", "tags", "unknown key"},
      {"ProjectSettings.json", R"({"layers": {"9": "Rope"}, "ignoredLayerCollisions": [["Rope", "Ropes"]]})",
       "ignoredLayerCollisions[0][1]", "no layer is named \"Ropes\""},
      {"ProjectSettings.json", R"({"layers": {"9": "Rope"}, "ignoredLayerCollisions": [["Rope"]]})",
       "ignoredLayerCollisions[0]", "two layer names"},
      {"ProjectSettings.json", R"({"layers": {"9": "Rope"}, "ignoredLayerCollisions": [["Rope", 8]]})",
       "ignoredLayerCollisions[0][1]", "must be a string"},
      {"ProjectSettings.json", R"({"layers": {"9": "Rope"}, "ignoredLayerCollisions": {"Rope": "Rope"}})",
       "ignoredLayerCollisions", "list of [layer name, layer name] pairs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string path = dir.Write(c.file, c.json);
    try {
      if (std::string(c.file) == "BuildList.json") {
        BuildList::Load(path);
      } else {
        ProjectSettings::Load(path);
      }
      // Reached only when the loader accepted the file.
      ADD_FAILURE() << "accepted";
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
    EXPECT_EQ(LayerMask::NameToLayer("Rope"), -1) << "a bad layer table applies nothing";
    EXPECT_FALSE(LayerMask::IsLayerCollisionIgnored(9, 9));
  }

  ProjectSettings::Load(dir.Write("Good.json", R"({"layers": {"8": "Confetti", "9": "Rope"},
    "ignoredLayerCollisions": [["Rope", "Rope"], ["Default", "Confetti"]]})"));
  EXPECT_EQ(LayerMask::NameToLayer("Confetti"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Rope"), 9);
  EXPECT_TRUE(LayerMask::IsLayerCollisionIgnored(9, 9));
  // The file gives the pair as Default, Confetti, which is 0 and 8; asking for 8 and 0 shows that
  // the order does not matter.
  EXPECT_TRUE(LayerMask::IsLayerCollisionIgnored(8, 0));
  EXPECT_FALSE(LayerMask::IsLayerCollisionIgnored(9, 0));
  const BuildList list =
      BuildList::Load(dir.Write("Game/BuildList.json", R"({"scenes": ["Scenes/Start.scene.json"]})"));
  EXPECT_EQ(list.PathAt(0), "Scenes/Start.scene.json");
  // PathAt returns the entry as written, while FilePathAt resolves it against the folder that
  // holds the build list, here Game.
  EXPECT_EQ(list.FilePathAt(0), dir.path() + "/Game/Scenes/Start.scene.json");
  // Keeps the layers set above from reaching later tests in the same process.
  Engine::Reset();
}

}  // namespace
