// A headless run that cuts a rope repeats exactly: the pieces appear in the
// frame after the request whatever the workers' speed, and the trace is the
// same byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/log/Debug.h"
#include "examples/cutting/CutterDemoScene.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the demo scene headless with key C pressed at frame 5 and returns the trace.
std::string RunOnce(const std::string& tracePath, int32_t& piecesFrame) {
  Engine::Reset();
  Scindra::CutterDemoSceneDef def;
  def.workerThreads = 4;
  Scindra::CutterDemoScene scene = Scindra::BuildCutterDemoScene(def);
  piecesFrame = -1;
  scene.cutter->OnCutted += [&](const std::vector<Handle<GameObject>>&, const Scindra::CutterPlane&) {
    piecesFrame = Time::frameCount();
  };
  HeadlessRunner runner(1.0f / 60.0f);
  runner.SetInputScript(InputScript::Parse(R"({"events": [
      {"frame": 5, "type": "keyDown", "key": "C"}, {"frame": 6, "type": "keyUp", "key": "C"}]})"));
  runner.OpenTrace(tracePath);
  runner.Run(20);
  Trace::Close();
  Engine::Reset();
  return ReadFile(tracePath);
}

TEST(HeadlessCut, PiecesComeInTheNextFrameAndTheTraceRepeats) {
  Debug::SetConsoleEnabled(false);
  const std::string path = ::testing::TempDir() + "headless_cut_trace.jsonl";
  int32_t firstFrame = 0, secondFrame = 0;
  const std::string first = RunOnce(path, firstFrame);
  const std::string second = RunOnce(path, secondFrame);
  std::remove(path.c_str());
  EXPECT_EQ(firstFrame, 6);
  EXPECT_EQ(secondFrame, 6);
  EXPECT_NE(first.find("\"kind\":\"cut\""), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

TEST(HeadlessCut, TheDemoLetsTheLowerPieceFall) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  Scindra::CutterDemoSceneDef def;
  def.workerThreads = 2;
  def.swipeLike = true;
  Scindra::CutterDemoScene scene = Scindra::BuildCutterDemoScene(def);
  scene.cutOnKey->dropGravity = 9.81f;
  std::vector<Handle<GameObject>> pieces;
  scene.cutter->OnCutted +=
      [&](const std::vector<Handle<GameObject>>& p, const Scindra::CutterPlane&) { pieces = p; };
  HeadlessRunner runner(1.0f / 60.0f);
  runner.SetInputScript(InputScript::Parse(R"([{"frame": 2, "type": "keyDown", "key": "C"}])"));
  runner.Run(3);
  ASSERT_EQ(pieces.size(), 2u);
  const Vector3 before[2] = {pieces[0]->transform()->parent()->position(),
                             pieces[1]->transform()->parent()->position()};
  runner.Run(30);
  const float moved0 = before[0].y - pieces[0]->transform()->parent()->position().y;
  const float moved1 = before[1].y - pieces[1]->transform()->parent()->position().y;
  // Exactly one of the two containers fell (about g t^2 / 2 = 1.2 units in half a second).
  EXPECT_GT(std::max(moved0, moved1), 0.5f);
  EXPECT_EQ(std::min(moved0, moved1), 0.0f);
  Engine::Reset();
}

}  // namespace
