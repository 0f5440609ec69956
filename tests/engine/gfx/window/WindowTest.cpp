// The scindra program in a real window on a real X server (Xvfb, GLX on
// Mesa): the window's pixels, captured through X with xwd, are the frame the
// offscreen renderer draws of the same scene, also after a resize; a click
// made with xdotool reaches a button; the window keeps drawing after a cut.
//
// The test starts its own Xvfb on a free display number (-displayfd) and
// skips only when Xvfb cannot start; xwd and xdotool must be there
// (scripts/setup.sh installs them).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/resources/Texture2D.h"
#include "tests/engine/scene/TestComponents.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command; its standard output, or nothing when it failed.
std::optional<std::string> Shell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Waits until `done` is true, for at most `seconds`.
bool WaitFor(double seconds, const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// A child process started with execvp; terminated (SIGTERM, then SIGKILL)
// and reaped when destroyed.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // `keepFd`: a descriptor the child keeps open (the others above 2 close).
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, int keepFd = -1,
             const std::string& outputFile = "") {
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      if (!outputFile.empty()) {
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
          dup2(fd, 1);
          dup2(fd, 2);
        }
      }
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
      }
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    return true;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitStatus_ = status;
      return false;
    }
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  int exitStatus() const { return exitStatus_; }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

// Xvfb on a display number it picks itself.
class XServer {
 public:
  // Empty `error` when the server runs.
  void Start(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "no pipe";
      return;
    }
    const bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                        "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                       {}, fds[1], "/dev/null");
    close(fds[1]);
    if (!started) {
      close(fds[0]);
      error = "cannot start a process";
      return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(20);
    pollfd p{fds[0], POLLIN, 0};
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 200) > 0) {
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<size_t>(n));
      }
      if (!server_.Running()) break;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      error = "Xvfb did not start (is the xvfb package installed?)";
      server_.Stop();
      return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
  }
  const std::string& display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

// A picture: RGB, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

uint32_t Big32(const std::string& d, size_t at) {
  return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
         (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

// An xwd dump of a 24- or 32-bit TrueColor or DirectColor window (ZPixmap).
// A DirectColor window shows its pixels through its colour map, so that map
// is applied, as the screen would.
std::optional<Picture> ReadXwd(const std::string& d, std::string& error) {
  if (d.size() < 100) {
    error = "short xwd file";
    return std::nullopt;
  }
  const uint32_t headerSize = Big32(d, 0), format = Big32(d, 8), width = Big32(d, 16), height = Big32(d, 20),
                 byteOrder = Big32(d, 28), bitsPerPixel = Big32(d, 44), bytesPerLine = Big32(d, 48),
                 visualClass = Big32(d, 52), redMask = Big32(d, 56), greenMask = Big32(d, 60),
                 blueMask = Big32(d, 64), colours = Big32(d, 76);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || (visualClass != 4 && visualClass != 5)) {
    error = "unexpected xwd format " + std::to_string(format) + ", " + std::to_string(bitsPerPixel) +
            " bits, visual class " + std::to_string(visualClass);
    return std::nullopt;
  }
  const size_t pixelsAt = headerSize + static_cast<size_t>(colours) * 12;
  if (d.size() < pixelsAt + static_cast<size_t>(bytesPerLine) * height) {
    error = "truncated xwd file";
    return std::nullopt;
  }
  // Colour map entries: pixel, red, green, blue (16 bits each).
  std::vector<uint8_t> mapRed(256), mapGreen(256), mapBlue(256);
  for (int i = 0; i < 256; ++i) mapRed[i] = mapGreen[i] = mapBlue[i] = static_cast<uint8_t>(i);
  if (visualClass == 5) {
    for (uint32_t i = 0; i < colours && i < 256; ++i) {
      const size_t e = headerSize + i * 12;
      mapRed[i] = static_cast<uint8_t>(uint8_t(d[e + 4]));
      mapGreen[i] = static_cast<uint8_t>(uint8_t(d[e + 6]));
      mapBlue[i] = static_cast<uint8_t>(uint8_t(d[e + 8]));
    }
  }
  auto channel = [](uint32_t v, uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) mask >>= 1, ++shift;
    return static_cast<uint8_t>((v >> shift) & 0xff);
  };
  Picture pic;
  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  pic.rgb.resize(static_cast<size_t>(width) * height * 3);
  const size_t bytes = bitsPerPixel / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = pixelsAt + static_cast<size_t>(y) * bytesPerLine + x * bytes;
      uint32_t v = 0;
      for (size_t k = 0; k < bytes; ++k) {
        const uint32_t b = uint8_t(d[at + k]);
        v |= byteOrder == 0 ? b << (8 * k) : b << (8 * (bytes - 1 - k));
      }
      uint8_t* out = &pic.rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = mapRed[channel(v, redMask)];
      out[1] = mapGreen[channel(v, greenMask)];
      out[2] = mapBlue[channel(v, blueMask)];
    }
  }
  return pic;
}

std::optional<Picture> ReadPng(const std::string& path, std::string& error) {
  const std::shared_ptr<Texture2D> texture = Texture2D::FromImage(ReadFile(path), path, error);
  if (!texture) return std::nullopt;
  Picture pic;
  pic.width = texture->width();
  pic.height = texture->height();
  pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height * 3);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      const Color32 c = texture->GetPixel32(x, y);  // rows from the top, as in the file
      uint8_t* out = &pic.rgb[(static_cast<size_t>(y) * pic.width + x) * 3];
      out[0] = c.r, out[1] = c.g, out[2] = c.b;
    }
  }
  return pic;
}

struct Difference {
  double meanAbsolute = 255;  // per channel
  double farOff = 1;          // share of pixels with a channel more than 48 levels off
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return d;
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      const int delta = std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k]));
      sum += static_cast<uint64_t>(delta);
      worst = std::max(worst, delta);
    }
    far += worst > 48;
  }
  d.meanAbsolute = static_cast<double>(sum) / static_cast<double>(a.rgb.size());
  d.farOff = static_cast<double>(far) / static_cast<double>(a.rgb.size() / 3);
  return d;
}

// The centre of the pure red area (the test scene's button), top-left origin.
std::optional<std::pair<int, int>> RedCentre(const Picture& p) {
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = p.At(x, y);
      if (c[0] > 220 && c[1] < 40 && c[2] < 40) sx += x, sy += y, ++n;
    }
  }
  if (n < 100) return std::nullopt;
  return std::make_pair(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

class ScindraWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    x.Start(error);
    if (!error.empty()) GTEST_SKIP() << "no X server for the window test: " << error;
    for (const char* tool : {"xwd", "xdotool"}) {
      ASSERT_TRUE(Shell(std::string("command -v ") + tool + " >/dev/null"))
          << tool << " is missing (scripts/setup.sh installs it)";
    }
  }

  std::string X(const std::string& command) const { return "DISPLAY=" + x.display() + " " + command; }

  // Starts scindra in a window; waits for it and returns its X window id.
  std::string OpenWindow(Child& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {SCINDRA_PROGRAM, "--assets", SCINDRA_ASSETS};
    argv.insert(argv.end(), args.begin(), args.end());
    // The X11 driver whatever the test's own environment asks SDL for (the
    // suite runs with SDL_VIDEODRIVER=offscreen).
    EXPECT_TRUE(program.Start(argv,
                              {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}, -1,
                              dir.path() + "/window.log"));
    std::string id;
    WaitFor(30, [&] {
      const auto found = Shell(X("xdotool search --onlyvisible --name '^Scindra$' 2>/dev/null"));
      if (found && !found->empty()) id = found->substr(0, found->find('\n'));
      return !id.empty() || !program.Running();
    });
    return id;
  }

  std::optional<Picture> Capture(const std::string& window, std::string& error) {
    const std::string file = dir.path() + "/window.xwd";
    if (!Shell(X("xwd -silent -id " + window + " -out " + file))) {
      error = "xwd failed";
      return std::nullopt;
    }
    return ReadXwd(ReadFile(file), error);
  }

  // The offscreen render of frame 3 of `scene` at w x h.
  Picture Offscreen(const std::string& scene, int w, int h) {
    const std::string shots = dir.path() + "/shots" + std::to_string(w);
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + SCINDRA_PROGRAM +
                                " --headless --assets " + SCINDRA_ASSETS + " --scene " + scene +
                                " --frames 3 --screenshot " + shots + " --every 1 --resolution " +
                                std::to_string(w) + "x" + std::to_string(h) + " 2>&1";
    const auto out = Shell(command);
    EXPECT_TRUE(out) << command;
    std::string error;
    const auto pic = ReadPng(shots + "/frame_000003.png", error);
    EXPECT_TRUE(pic) << error;
    return pic.value_or(Picture{});
  }

  // Captures the window until it shows `expected` (within tolerance) or time is up.
  void ExpectWindowShows(const std::string& window, const Picture& expected, const char* when) {
    Difference last;
    std::string error;
    Picture shown;
    const bool matched = WaitFor(20, [&] {
      const auto pic = Capture(window, error);
      if (!pic) return false;
      shown = *pic;
      last = Compare(shown, expected);
      return last.meanAbsolute < 1.5 && last.farOff < 0.005;
    });
    EXPECT_TRUE(matched) << when << ": the window (" << shown.width << " x " << shown.height
                         << ") does not show the offscreen frame (" << expected.width << " x "
                         << expected.height << "): mean difference " << last.meanAbsolute << " levels, "
                         << last.farOff * 100 << " % of the pixels far off " << error;
  }

  XServer x;
  scene_test::TempDir dir;
};

TEST_F(ScindraWindow, ShowsTheOffscreenFrameAfterAResizeTooAndTakesAClick) {
  const std::string scene = SCINDRA_WINDOW_SCENE;
  const std::string trace = dir.path() + "/trace.jsonl";
  Child program;
  const std::string window = OpenWindow(program, {"--scene", scene, "--trace", trace});
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(dir.path() + "/window.log");

  std::string error;
  std::optional<Picture> first;
  ASSERT_TRUE(WaitFor(20, [&] { return (first = Capture(window, error)).has_value(); })) << error;
  ExpectWindowShows(window, Offscreen(scene, first->width, first->height), "as opened");

  // Resized: the picture is drawn anew at the new size.
  ASSERT_TRUE(Shell(X("xdotool windowsize " + window + " 450 800")));
  WaitFor(10, [&] {
    const auto pic = Capture(window, error);
    return pic && pic->width == 450 && pic->height == 800;
  });
  const Picture resizedReference = Offscreen(scene, 450, 800);
  ExpectWindowShows(window, resizedReference, "after a resize");

  // A click on the button reaches its bound method.
  const auto button = RedCentre(resizedReference);
  ASSERT_TRUE(button) << "no button in the reference picture";
  ASSERT_TRUE(Shell(X("xdotool mousemove --window " + window + " " + std::to_string(button->first) + " " +
                      std::to_string(button->second) + " sleep 0.2 click 1")));
  EXPECT_TRUE(WaitFor(10, [&] {
    return ReadFile(trace).find("window test: RetryButton clicked") != std::string::npos;
  })) << ReadFile(trace);
  // A click beside it does not.
  ASSERT_TRUE(Shell(X("xdotool mousemove --window " + window + " 20 20 sleep 0.2 click 1 sleep 0.5")));
  size_t clicks = 0;
  for (size_t at = 0; (at = ReadFile(trace).find("RetryButton clicked", at)) != std::string::npos; ++at)
    ++clicks;
  EXPECT_EQ(clicks, 1u);
  EXPECT_TRUE(program.Running()) << ReadFile(dir.path() + "/window.log");
}

// Screenshots of a windowed run: the offscreen context beside the window's
// own. Made after the window's, it could not be made current at all.
TEST_F(ScindraWindow, WritesScreenshotsWhileItDrawsInTheWindow) {
  const std::string shots = dir.path() + "/window-shots";
  const std::string command = X(std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 ") + SCINDRA_PROGRAM +
                                " --assets " + SCINDRA_ASSETS + " --scene " + SCINDRA_WINDOW_SCENE +
                                " --frames 5 --screenshot " + shots + " --every 2 2>&1");
  const auto out = Shell(command);
  ASSERT_TRUE(out) << command << " failed";
  for (const char* frame : {"frame_000001.png", "frame_000003.png", "frame_000005.png"}) {
    std::string error;
    const auto pic = ReadPng(shots + "/" + frame, error);
    ASSERT_TRUE(pic) << frame << ": " << error << "\n" << *out;
    Picture blank = *pic;
    std::fill(blank.rgb.begin(), blank.rgb.end(), uint8_t{0});
    EXPECT_GT(Compare(*pic, blank).meanAbsolute, 20.0) << frame << " is blank";
  }
}

TEST_F(ScindraWindow, KeepsDrawingAfterACut) {
  const std::string trace = dir.path() + "/trace.jsonl";
  Child program;
  const std::string window = OpenWindow(program, {"--viewer", "--trace", trace});
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(dir.path() + "/window.log");
  std::string error;
  ASSERT_TRUE(WaitFor(20, [&] { return Capture(window, error).has_value(); })) << error;

  // Without a window manager the keyboard goes to the window under the pointer.
  ASSERT_TRUE(
      Shell(X("xdotool mousemove --window " + window + " 30 30 sleep 0.2 keydown c sleep 0.1 keyup c")));
  ASSERT_TRUE(WaitFor(15, [&] { return ReadFile(trace).find(R"("kind":"cut")") != std::string::npos; }))
      << "no cut in the trace: " << ReadFile(trace);
  ASSERT_NE(ReadFile(trace).find(R"("success":true)"), std::string::npos) << ReadFile(trace);

  // Still drawing: two captures a moment apart differ (the rope's pieces
  // fall, confetti flies) and neither is blank.
  const auto before = Capture(window, error);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto after = Capture(window, error);
  ASSERT_TRUE(before && after) << error;
  EXPECT_GT(Compare(*before, *after).meanAbsolute, 0.1);
  Picture blank = *after;
  std::fill(blank.rgb.begin(), blank.rgb.end(), uint8_t{0});
  EXPECT_GT(Compare(*after, blank).meanAbsolute, 50.0);
  EXPECT_TRUE(program.Running()) << ReadFile(dir.path() + "/window.log");
}

}  // namespace
