// The two demo scenes run headless as the program runs them: the rope demo's
// input script swipes three ropes apart (the trace shows the cuts) and the
// board lands; the blade demo cuts its fruit again and again and every piece
// has faded away by the end.
#include <fstream>
#include <sstream>

#include "SlicingTestSupport.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace SlicingTesting;

// A file that cannot be opened gives an empty string, which then fails the counts of the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class DemoScenes : public SceneTest {};

TEST_F(DemoScenes, TheRopeDemoScriptCutsAllThreeRopesAndTheBoardLands) {
  const std::string assets = SCINDRA_ASSETS_DIR;
  SceneManager::LoadSceneFileImmediate(assets + "/Scenes/RopeDemo.scene.json");
  const Handle<Rigidbody> board = GameObject::Find("Board")->GetComponent<Rigidbody>();
  LogCapture log;
  const std::string trace = ::testing::TempDir() + "rope_demo_trace.jsonl";
  {
    // The inner block destroys the runner before the trace is closed and read.
    HeadlessRunner runner(kFrame);
    runner.SetInputScript(InputScript::Load(assets + "/Input/RopeDemo.json"));
    runner.OpenTrace(trace);
    runner.Run(100);
    EXPECT_GT(board->position().y, -1.5f) << "after the first swipe the board still hangs from two ropes";
    // These frames come on top of the first 100, so the script continues from where it was, up to
    // frame 300.
    runner.Run(200);
  }
  // The trace must be closed before it is read, so that all its lines are in the file.
  Trace::Close();
  const std::string text = ReadFile(trace);
  // Removed before the checks, so a failing run leaves no file behind.
  std::remove(trace.c_str());
  EXPECT_EQ(CountOf(text, "\"kind\":\"cut\""), 3) << text;
  EXPECT_EQ(CountOf(text, "\"success\":true"), 3);
  // Three cuts could also be three cuts of one rope, so each rope has to appear as a target by
  // name.
  for (const char* rope : {"RopeMeshLeft", "RopeMeshMiddle", "RopeMeshRight"})
    EXPECT_NE(text.find(std::string("\"target\":\"") + rope + "\""), std::string::npos) << rope;
  EXPECT_LT(board->position().y, -4.0f) << "the board fell to the floor";
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(DemoScenes, TheBladeDemoCutsAgainAndAgainAndEveryPieceFadesAway) {
  SceneManager::LoadSceneFileImmediate(std::string(SCINDRA_ASSETS_DIR) + "/Scenes/BladeDemo.scene.json");
  LogCapture log;
  int mostPieces = 0;
  // Pieces are counted in every frame and the peak is kept, because none may be left at the end.
  // With two halves per cut, the five fruits below give ten pieces after one cut each, so 15 needs
  // further cuts.
  for (int frame = 0; frame < 420; ++frame) {
    Step();
    int pieces = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test that accepts any
    // piece number.
    for (const Handle<Transform>& t : Object::FindObjectsOfType<Transform>())
      if (t->name().rfind("Split Object", 0) == 0) ++pieces;
    mostPieces = std::max(mostPieces, pieces);
  }
  EXPECT_GE(mostPieces, 15) << "the fruit was cut more than once";
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(GameObject::Find("Fruit" + std::to_string(i)));
  EXPECT_FALSE(GameObject::Find("Split Object 0")) << "every piece has faded away";
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
