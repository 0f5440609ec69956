// The screen-state watches of BaseCanvasManager, on canvases that record
// their calls: which observation opens and closes which screen.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "services/StageTransManager.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/BaseCanvasManager.h"

using namespace screens_test;

namespace {

// Stands in for a real screen canvas and writes down the calls that the base's watch makes on it.
// OnStart hands the optional screen to SetScreenAction; from then on a change of the screen state
// reaches OnOpen or OnClose, which add the object's name, the call and the frame number to a log
// owned by the fixture. The frame number lets a test pin the exact frame of each call.
class RecordingCanvas : public BaseCanvasManager {
 public:
  // Not owned and not checked before use: it must be set before the first open or close. Canvas()
  // does so.
  std::vector<std::string>* log = nullptr;
  std::optional<ScreenState> screen;  // none: never calls SetScreenAction

  void OnStart() override {
    if (screen) SetScreenAction(*screen);
  }
  void OnUpdate() override {}
  void OnSceneLoaded() override {}
  // Next and Reload call the base's transitions directly, with no button involved.
  void Next() { ToNextScene(); }
  void Reload() { ReLoadScene(); }

 protected:
  void OnOpen() override { log->push_back(Name() + " open @" + std::to_string(Time::frameCount())); }
  void OnClose() override { log->push_back(Name() + " close @" + std::to_string(Time::frameCount())); }

 private:
  std::string Name() const { return gameObject()->name(); }
};

class CanvasWatch : public ScreenTest {
 protected:
  // Fills in the log and the screen before returning, because OnStart reads the screen when
  // StartAll calls it.
  Handle<RecordingCanvas> Canvas(const std::string& name, std::optional<ScreenState> screen) {
    Handle<GameObject> go = GameObject::Create(name);
    Object::DontDestroyOnLoad(go);  // as the UI root is
    Handle<RecordingCanvas> c = go->AddComponent<RecordingCanvas>();
    c->log = &log;
    c->screen = screen;
    return c;
  }
  // One frame in which the canvases start (as UIManager's first frame does)
  // after the state has been set.
  static void StartAll(std::initializer_list<Handle<RecordingCanvas>> canvases) {
    for (const auto& c : canvases) c->OnStart();
  }
  // The calls one canvas received.
  std::vector<std::string> Of(const std::string& name) const {
    std::vector<std::string> mine;
    for (const std::string& line : log) {
      // The space after the name keeps "Clear" from matching a longer name that begins the same
      // way. What remains is the call alone: "Clear open @3" becomes "open @3".
      if (line.rfind(name + " ", 0) == 0) mine.push_back(line.substr(name.size() + 1));
    }
    return mine;
  }
  // Shared by the canvases of a test, so it also keeps the order of calls between them.
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(CanvasWatch, GameClearGameOpensAndClosesEachScreenOnce) {
  Handle<RecordingCanvas> game = Canvas("Game", ScreenState::Game);
  Handle<RecordingCanvas> clear = Canvas("Clear", ScreenState::Clear);
  // This is frame 1, before the canvases start; the first observation therefore carries @2 in the
  // log.
  Frame();
  StartAll({game, clear});
  Frame();  // first observation: Game
  Variables::screenState = ScreenState::Clear;
  Frame();
  Variables::screenState = ScreenState::Game;
  Frame();
  // Each canvas is compared by itself, so the order of Game's close and Clear's open within frame
  // 3 is left open.
  EXPECT_EQ(Of("Game"), (Log{"open @2", "close @3", "open @4"}));
  EXPECT_EQ(Of("Clear"), (Log{"open @3", "close @4"}));
}

TEST_F(CanvasWatch, TheFirstObservationOpensOnlyTheCurrentScreenAndNeverCloses) {
  // Set before the canvases start, so that Splash is the first state they observe.
  Variables::screenState = ScreenState::Splash;
  Handle<RecordingCanvas> splash = Canvas("Splash", ScreenState::Splash);
  Handle<RecordingCanvas> game = Canvas("Game", ScreenState::Game);
  Frame();
  StartAll({splash, game});
  Frames(3);
  EXPECT_EQ(log, (Log{"Splash open @2"}));
}

TEST_F(CanvasWatch, AChangeAndBackWithinAFrameIsNeverSeen) {
  Handle<RecordingCanvas> clear = Canvas("Clear", ScreenState::Clear);
  Frame();
  StartAll({clear});
  Frame();
  // Both writes fall between two frames, and the watch finds Game in each frame it looks.
  Variables::screenState = ScreenState::Clear;
  Variables::screenState = ScreenState::Game;
  Frames(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(CanvasWatch, AnInactiveCanvasStillOpensAndADestroyedOneHearsNothing) {
  Handle<RecordingCanvas> failed = Canvas("Failed", ScreenState::Failed);
  Frame();
  StartAll({failed});
  failed->gameObject()->SetActive(false);
  Frame();
  Variables::screenState = ScreenState::Failed;
  Frame();
  EXPECT_EQ(log, (Log{"Failed open @3"}));
  // A frame passes between the destruction and the change of state. A canvas still listening would
  // then log a close and bring the size to 2.
  Object::Destroy(failed->gameObject());
  Frame();
  Variables::screenState = ScreenState::Game;
  Frames(2);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CanvasWatch, TransitionsActOnlyWhileTheCanvasScreenIsCurrent) {
  SceneManager::LoadSceneImmediate(1);  // a stage; stage progression over the test build list
  StageTransManager::i().LoadStageOnAppLaunch(true, 1, 1);
  Handle<RecordingCanvas> clear = Canvas("Clear", ScreenState::Clear);
  Handle<RecordingCanvas> plain = Canvas("Plain", std::nullopt);  // its screen stays Game
  Frame();
  StartAll({clear, plain});
  Frame();
  // Its screen is Clear, so the request is dropped and no load becomes pending.
  clear->Next();  // the state is Game
  EXPECT_FALSE(SceneManager::loadPending());
  Variables::screenState = ScreenState::Failed;
  plain->Reload();
  EXPECT_FALSE(SceneManager::loadPending());
  Variables::screenState = ScreenState::Game;
  plain->Reload();
  EXPECT_TRUE(SceneManager::loadPending());
  // Carries out the pending reload, so that the next loadPending can come from Next() alone.
  Frame();
  Variables::screenState = ScreenState::Clear;
  clear->Next();
  EXPECT_TRUE(SceneManager::loadPending());
  Frame();
  // Stage 1 was current, so the next one is entry 2 of the build list.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}
