/*
 * Checks PNG output by writing pictures to a temporary folder and decoding them again through
 * ReadPng, so the pixels are judged and not just the presence of files. One test calls the writer
 * directly. The others build a scene, create a ScreenshotRecorder and then let a HeadlessRunner
 * draw frames, which the recorder picks up without being handed the runner. Frame numbers in the
 * file names start at 1, and the recorder's counters are read while it is still alive.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Transform.h"
#include "engine/gfx/PngWriter.h"
#include "engine/gfx/ScreenshotRecorder.h"
#include "engine/log/Debug.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/TempFolder.h"
#include "tests/engine/gfx/GfxTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Scindra::Testing::TempFolder;

// Decodes a written file, reporting the path and the decoder's message on failure. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value, so a null image still
// comes back and callers must test it before using it.
std::shared_ptr<Texture2D> ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto image = Texture2D::FromImage(bytes, file.stem().string(), error);
  EXPECT_TRUE(image) << file << ": " << error;
  return image;
}

TEST(PngWriter, WritesEveryPixelAsItIsAndReportsAFolderThatIsNotThere) {
  TempFolder folder;
  Texture2D image(3, 2);
  // Alpha values 255, 128 and 0 are all present. The fully transparent pixel keeps its colour 10,
  // 20, 30, which a writer that premultiplied or dropped alpha would lose.
  image.SetPixel32(0, 0, {255, 0, 0, 255});
  image.SetPixel32(2, 0, {0, 0, 255, 128});
  image.SetPixel32(1, 1, {10, 20, 30, 0});
  std::string error;
  const fs::path file = folder.Path() / "small.png";
  ASSERT_TRUE(PngWriter::Write(image, file.string(), error)) << error;
  const auto back = ReadPng(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width(), 3);
  ASSERT_EQ(back->height(), 2);
  EXPECT_EQ(back->pixels(), image.pixels());

  // The parent folder does not exist, so the write must answer false, name the full path in the
  // error and create nothing.
  const fs::path missing = folder.Path() / "no such folder" / "frame.png";
  EXPECT_FALSE(PngWriter::Write(image, missing.string(), error));
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(missing));
}

using ScreenshotRecorderTest = GfxTest;

TEST_F(ScreenshotRecorderTest, HeadlessRunWritesEveryNthFrameAsTheScreenShowsIt) {
  TempFolder folder;
  auto cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = Color::black();
  auto box = GameObject::Create("Box");
  box->AddComponent<MeshFilter>()->SetSharedMesh(ProceduralMesh::Box({3, 3, 3}));
  auto material = std::make_shared<Material>("Unlit/Color");
  material->SetColor(Color::red());
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

  {
    // With an interval of 2, a run of 5 frames writes frames 1, 3 and 5, hence a count of 3. The
    // block ends the recorder's life before the files are examined.
    ScreenshotRecorder recorder((folder.Path() / "shots").string(), 2);
    HeadlessRunner runner;
    runner.Run(5);
    EXPECT_EQ(recorder.framesWritten(), 3);
    EXPECT_FALSE(recorder.failed());
  }
  for (const char* name : {"frame_000001.png", "frame_000003.png", "frame_000005.png"}) {
    SCOPED_TRACE(name);
    const auto image = ReadPng(folder.Path() / "shots" / name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), Screen::width());
    EXPECT_EQ(image->height(), Screen::height());
    // The unlit box covers the middle of the view, so the centre is plain red whatever the
    // lighting. The point near the corner misses the box and shows the camera's black background.
    EXPECT_TRUE(Near(At(*image, 0.5f, 0.5f), {255, 0, 0, 255})) << Describe(At(*image, 0.5f, 0.5f));
    EXPECT_TRUE(Near(At(*image, 0.02f, 0.02f), {0, 0, 0, 255})) << Describe(At(*image, 0.02f, 0.02f));
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "shots" / "frame_000002.png"));
  // The recorder's hook went with it.
  HeadlessRunner later;
  later.Run(1);
  EXPECT_FALSE(fs::exists(folder.Path() / "shots" / "frame_000007.png"));
}

// The output name already exists as a symbolic link to another file. Opening it for writing would
// follow the link and overwrite the target, so the recorder has to put a new file in the link's
// place.
TEST_F(ScreenshotRecorderTest, ALinkPlantedAtAFrameIsReplacedNeverWrittenThrough) {
  TempFolder folder;
  GameObject::Create("Camera")->AddComponent<Camera>();
  const fs::path shots = folder.Path() / "shots";
  fs::create_directories(shots);
  const fs::path victim = folder.Path() / "victim.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // run starts.
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, shots / "frame_000001.png");
  {
    ScreenshotRecorder recorder(shots.string(), 1);
    HeadlessRunner runner;
    runner.Run(1);
    EXPECT_EQ(recorder.framesWritten(), 1);
  }
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  EXPECT_FALSE(fs::is_symlink(shots / "frame_000001.png"));
  EXPECT_TRUE(ReadPng(shots / "frame_000001.png"));
}

TEST_F(ScreenshotRecorderTest, RefusesABadIntervalAndAFolderItCannotMake) {
  TempFolder folder;
  // An interval of 0 is rejected as a bad argument, while a folder that cannot be made is a
  // runtime error, because that depends on the file system and not on the caller's value.
  EXPECT_THROW(ScreenshotRecorder((folder.Path() / "a").string(), 0), std::invalid_argument);
  const fs::path file = folder.Path() / "plain file";
  std::ofstream(file) << "x";
  try {
    // The parent is a regular file, so no folder can be created below it. The failure on the next
    // line is reached only if the constructor accepts the path.
    ScreenshotRecorder recorder((file / "shots").string(), 1);
    ADD_FAILURE() << "a folder inside a file was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("plain file"), std::string::npos) << e.what();
  }
}

TEST_F(ScreenshotRecorderTest, AFrameThatCannotBeWrittenStopsRecordingWithOneError) {
  TempFolder folder;
  GameObject::Create("Camera")->AddComponent<Camera>();
  const fs::path shots = folder.Path() / "shots";
  ScreenshotRecorder recorder(shots.string(), 1);
  HeadlessRunner runner;
  runner.Run(1);
  EXPECT_EQ(recorder.framesWritten(), 1);
  fs::remove_all(shots);  // the folder vanishes under the run
  // Created after the good frame, just before the frames that fail.
  LogCapture capture;
  // Three more frames are drawn but only the first may try to write. A recorder that tried again
  // on each frame would log three errors instead of one.
  runner.Run(3);
  EXPECT_TRUE(recorder.failed());
  EXPECT_EQ(recorder.framesWritten(), 1);
  int errors = 0;
  for (const auto& entry : capture.Entries()) errors += entry.level == LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 1);
}

}  // namespace
