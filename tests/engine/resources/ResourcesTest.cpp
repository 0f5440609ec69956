/*
 * Checks loading by path from a resources folder: text, WAV sound, PNG images, JSON settings and
 * object templates. The fixture points Resources at a temporary folder; the tests write files
 * there, partly built byte by byte with the helpers below, then load them by a path relative to
 * the root. Successful loads are compared value by value, while failures must return null and
 * leave a log entry that tells what went wrong. The root is shared static state, so the fixture
 * sets it before each test and resets it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/log/Debug.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/ObjectTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "tests/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first, because an ofstream does not. Binary mode keeps the bytes
// exactly as given.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives the lowest `bytes` bytes of v, least significant first, as WAV files store numbers:
// LE(0x4000, 2) is 00 40. `bytes` must not exceed 4, since shifting a 32-bit value by 32 or more
// is undefined.
std::string LE(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Builds a RIFF chunk: id, length, body. The length leaves out the padding byte that follows an
// odd body, so "odd" is stored with length 3 but takes 4 bytes after the header.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id + LE(static_cast<uint32_t>(body.size()), 4) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

// Builds the fmt chunk. A block is one sample for all channels: 2 channels of 16 bits make 4
// bytes, and at 44100 Hz the byte rate is 176400. In the extensible form the tag field holds
// 0xFFFE and the real tag moves into the first two bytes of the 16-byte format id at the end. The
// 22 counts what follows it: 2 + 4 + 16 bytes. The string needs its explicit length 14, as it
// contains zero bytes.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false) {
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  std::string body = LE(extensible ? 0xFFFE : tag, 2) + LE(channels, 2) + LE(rate, 4) + LE(rate * block, 4) +
                     LE(block, 2) + LE(bits, 2);
  if (extensible)
    body += LE(22, 2) + LE(bits, 2) + LE(0, 4) + LE(tag, 2) +
            std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return Chunk("fmt ", body);
}

// The RIFF size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself,
// hence the 4.
std::string Riff(const std::string& chunks) {
  return "RIFF" + LE(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// Copies the floats in the host's byte order, which matches the file format on a little-endian
// machine.
std::string Floats(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) {
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
  }
  return s;
}

// True if some Error entry contains the part; other entries are ignored, so it does not show that
// the error was the sole one.
bool LoggedError(const LogCapture& capture, const std::string& part) {
  for (const auto& e : capture.Entries())
    if (e.level == LogLevel::Error && e.text.find(part) != std::string::npos) return true;
  return false;
}

// Keeps base_ one level above the resources root, so that tests can put files next to the root and
// check that they stay out of reach.
class ResourcesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    // Symbolic links in the temporary path are resolved here, so the file paths that tests expect
    // in messages do not depend on them.
    base_ = fs::canonical(folder_.Path());
    root_ = base_ / "Resources";
    fs::create_directories(root_);
    Resources::SetRoot(root_.string());
  }
  void TearDown() override { Resources::SetRoot(""); }
  Scindra::Testing::TempFolder folder_;
  fs::path base_;
  fs::path root_;
};

TEST_F(ResourcesFolder, TextAssetsLoadWithOrWithoutExtensionAndAreShared) {
  // The text starts with a three-byte UTF-8 mark: text() drops it while bytes() keeps it, which
  // explains the + 3 below.
  WriteFile(root_ / "Data" / "DefaultSaveData.json", "\xEF\xBB\xBF{\"coinCount\":0}");
  WriteFile(root_ / "Data" / "notes.md", "# notes");
  const auto text = Resources::Load<TextAsset>("Data/DefaultSaveData");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "{\"coinCount\":0}");
  EXPECT_EQ(text->bytes().size(), text->text().size() + 3);
  EXPECT_EQ(text->name, "DefaultSaveData");
  // Comparing pointers shows that different spellings of one path give the same shared object, not
  // a second copy.
  EXPECT_EQ(Resources::Load<TextAsset>("Data/DefaultSaveData.json"), text);
  EXPECT_EQ(Resources::Load<TextAsset>("./Data//DefaultSaveData"), text);
  EXPECT_EQ(Resources::PathOf(text.get()), "Data/DefaultSaveData");
  EXPECT_EQ(Resources::Load<TextAsset>("Data/notes")->text(), "# notes");

  // A missing file is a warning, unlike a file that exists but cannot be read as its type, which
  // is an error.
  LogCapture capture;
  EXPECT_EQ(Resources::Load<TextAsset>("Data/Absent"), nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
  EXPECT_NE(capture.Entries()[0].text.find("\"Data/Absent\""), std::string::npos)
      << capture.Entries()[0].text;
}

TEST_F(ResourcesFolder, WavFilesOfEveryFormatDecode) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t channels;
    int32_t frequency;
    // Samples per channel: two stereo frames count as 2, although they hold 4 values.
    int32_t samples;
    std::vector<float> firstValues;
  };
  // Integer samples are scaled to -1 ... 1 by their largest negative value. 8-bit ones are
  // unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5. The wider ones are signed:
  // 0xC00000 in 24 bits is -4194304 / 8388608 = -0.5. The largest positive 16-bit value therefore
  // stays just below 1. Stereo values are interleaved, left and right in turn. The streamed case
  // is put together by hand because Riff and Chunk write true lengths; its 4 remaining bytes give
  // 2 samples.
  const Case cases[] = {
      {"pcm8",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string("\x00\x80\xC0", 3))),
       1,
       8000,
       3,
       {-1.0f, 0.0f, 0.5f}},
      {"pcm16",
       Riff(Fmt(1, 2, 44100, 16) + Chunk("data", LE(0x8000, 2) + LE(0x4000, 2) + LE(0, 2) + LE(0x7FFF, 2))),
       2,
       44100,
       2,
       {-1.0f, 0.5f, 0.0f, 32767.0f / 32768.0f}},
      {"pcm24",
       Riff(Fmt(1, 1, 48000, 24) + Chunk("data", LE(0xC00000, 3) + LE(0x400000, 3))),
       1,
       48000,
       2,
       {-0.5f, 0.5f}},
      {"pcm32", Riff(Fmt(1, 1, 22050, 32) + Chunk("data", LE(0x80000000u, 4))), 1, 22050, 1, {-1.0f}},
      {"float32",
       Riff(Fmt(3, 2, 96000, 32) + Chunk("data", Floats({0.25f, -0.75f, 1.0f, 0.0f}))),
       2,
       96000,
       2,
       {0.25f, -0.75f, 1.0f, 0.0f}},
      {"extensible pcm16",
       Riff(Fmt(1, 1, 16000, 16, true) + Chunk("data", LE(0x2000, 2))),
       1,
       16000,
       1,
       {0.25f}},
      // An odd-sized chunk before the data is padded to an even size.
      {"padded list chunk",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("LIST", "odd") + Chunk("data", std::string("\xFF", 1))),
       1,
       8000,
       1,
       {127.0f / 128.0f}},
      // Streaming encoders write 0xFFFFFFFF for the unknown data length.
      {"streamed",
       "RIFF" + LE(0xFFFFFFFFu, 4) + "WAVE" + Fmt(1, 1, 8000, 16) + "data" + LE(0xFFFFFFFFu, 4) +
           LE(0x4000, 2) + LE(0xC000, 2),
       1,
       8000,
       2,
       {0.5f, -0.5f}},
      // Bytes after the declared RIFF size are not samples.
      {"trailing bytes",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string("\x80", 1))) + "junkjunk",
       1,
       8000,
       1,
       {0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("Sounds/") + c.name;
    WriteFile(root_ / (file + ".wav"), c.bytes);
    const auto clip = Resources::Load<AudioClip>(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), c.samples);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples) / c.frequency);
    ASSERT_EQ(clip->data().size(), static_cast<size_t>(c.samples * c.channels));
    // Exact comparison works because the expected values are fractions with a power of two below
    // the line, which a float holds without rounding.
    for (size_t i = 0; i < c.firstValues.size(); ++i) EXPECT_EQ(clip->data()[i], c.firstValues[i]) << i;
  }
}

TEST_F(ResourcesFolder, MalformedWavIsAnErrorNamingTheFile) {
  // 400 bytes of stereo 16-bit data are 100 whole frames, so the damaged variants below fail for
  // the cut or the changed start and not for their length.
  const std::string good = Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(400, '\x01')));
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  // Cutting 101 bytes from the end leaves 299 of the 400 data bytes. Keeping 30 bytes ends inside
  // the fmt body: 12 for the RIFF header, 8 for the chunk header and 10 of its 16. In the partial
  // frame case 6 bytes do not divide into frames of 4. The sample number in the last message
  // counts from 0.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 101), "\"data\" chunk is truncated"},
      {"header only", good.substr(0, 30), "chunk is truncated"},
      {"empty", "", "not a WAV file"},
      {"not riff", "OggS" + good.substr(4), "not a WAV file"},
      {"no fmt", Riff(Chunk("data", "ab")), "data chunk comes before the fmt chunk"},
      {"no data", Riff(Fmt(1, 1, 8000, 8)), "there is no data chunk"},
      {"12-bit", Riff(Fmt(1, 1, 8000, 12) + Chunk("data", "ab")), "12-bit PCM samples are not supported"},
      {"no channels", Riff(Fmt(1, 0, 8000, 16) + Chunk("data", "ab")), "0 channels"},
      {"zero rate", Riff(Fmt(1, 1, 0, 16) + Chunk("data", "ab")), "sample rate 0 Hz"},
      {"compressed", Riff(Fmt(2, 1, 8000, 16) + Chunk("data", "ab")), "sample format 2 is not supported"},
      {"partial frame", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", "abcdef")),
       "not a whole number of 4-byte frames"},
      {"nan sample", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", Floats({0.5f, NAN}))),
       "sample 1 is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "Bad" / (std::string(c.name) + ".wav");
    WriteFile(file, c.bytes);
    // A new capture for each case lets the count show that one bad file makes exactly one entry.
    LogCapture capture;
    EXPECT_EQ(Resources::Load<AudioClip>(std::string("Bad/") + c.name), nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(capture.Entries()[0].text.find(file.string()), std::string::npos) << capture.Entries()[0].text;
    EXPECT_NE(capture.Entries()[0].text.find(c.problem), std::string::npos) << capture.Entries()[0].text;
  }
}

// Encodes RGBA pixels to PNG in memory. The writer takes a plain function pointer, so the lambda
// cannot capture `out` and gets it through the context argument; appending keeps the result whole
// even if the data comes in several pieces. The last argument is the row length in bytes.
std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

TEST_F(ResourcesFolder, PngDecodesToRgbaRowsFromTheTop) {
  // 2 x 2: red, green / blue, half-transparent white.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  const std::string png = Png(2, 2, rgba);
  WriteFile(root_ / "Textures" / "Swatch.png", png);
  const auto texture = Resources::Load<Texture2D>("Textures/Swatch");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "Swatch");
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->pixels(), rgba);
  // Row 1 is the lower one, so (1, 1) is the fourth pixel. Valid x values end at 1, and 2 must
  // throw instead of running on into other pixels.
  EXPECT_EQ(texture->GetPixel32(1, 1), Color32(255, 255, 255, 128));
  EXPECT_THROW((void)texture->GetPixel32(2, 0), std::out_of_range);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case bad[] = {
      {"Truncated", png.substr(0, png.size() / 2)}, {"Header", png.substr(0, 20)}, {"Text", "not an image"}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "Textures" / (std::string(c.name) + ".png");
    WriteFile(file, c.bytes);
    LogCapture capture;
    EXPECT_EQ(Resources::Load<Texture2D>(std::string("Textures/") + c.name), nullptr);
    EXPECT_TRUE(
        LoggedError(capture, file.string() + "\" is not a valid Texture2D: the image cannot be decoded"));
  }
}

// A settings asset with a clip reference, as the sound table has.
struct SoundEntry {
  // May be null: a JSON null in the table loads as an entry without a clip.
  std::shared_ptr<AudioClip> audioClip;
  std::string name;
  SCINDRA_FIELDS(SoundEntry, audioClip, name)
};

// A settings type that shows the order of loading: OnEnable runs after the fields are read, so
// debugSwitch ends false although the file says true. enabledCount is not in SCINDRA_FIELDS and so
// takes no part in the JSON; it counts the OnEnable calls.
class SoundTableSO {
 public:
  std::vector<SoundEntry> resources;
  bool debugSwitch = true;
  int enabledCount = 0;
  // Like a shipped build: switches go to their production value when the asset loads.
  void OnEnable() {
    debugSwitch = false;
    ++enabledCount;
  }
  SCINDRA_FIELDS(SoundTableSO, resources, debugSwitch)
};

// Has the same list as the sound table, but a name of its own, which must turn up in the error
// text.
struct Broken {
  std::vector<SoundEntry> resources;
  SCINDRA_FIELDS(Broken, resources)
};

TEST_F(ResourcesFolder, SettingsAssetsLoadAsRecordsWithAssetReferences) {
  WriteFile(root_ / "Sounds" / "Clear.wav", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string(8, '\x80'))));
  WriteFile(root_ / "SettingAssets" / "SoundTableSO.json",
            R"({"resources":[{"audioClip":"Sounds/Clear","name":"clear"},{"audioClip":null,"name":"none"}],
                "debugSwitch":true})");
  const auto table = Resources::Load<SoundTableSO>("SettingAssets/SoundTableSO");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->resources.size(), 2u);
  // The path in the JSON resolves to the same shared clip that a direct load returns.
  EXPECT_EQ(table->resources[0].audioClip, Resources::Load<AudioClip>("Sounds/Clear"));
  EXPECT_EQ(table->resources[0].name, "clear");
  EXPECT_EQ(table->resources[1].audioClip, nullptr);
  EXPECT_FALSE(table->debugSwitch);
  EXPECT_EQ(table->enabledCount, 1);
  EXPECT_EQ(Resources::Load<SoundTableSO>("SettingAssets/SoundTableSO"), table);
  // The same record writes the reference back as its path.
  EXPECT_NE(JsonRecord::ToJson(*table).find(R"("audioClip":"Sounds/Clear")"), std::string::npos);

  // A number where a string belongs spoils the whole asset: the load gives null, and the message
  // leads to the exact field by type, list index and name.
  WriteFile(root_ / "SettingAssets" / "Broken.json", R"({"resources":[{"name":7}]})");
  LogCapture capture;
  EXPECT_EQ(Resources::Load<Broken>("SettingAssets/Broken"), nullptr);
  EXPECT_TRUE(LoggedError(capture, (root_ / "SettingAssets" / "Broken.json").string() +
                                       "\" is not a valid Broken: "
                                       "Broken.resources[0].name: expected a string, got an integer"));
}

TEST_F(ResourcesFolder, PathsCannotLeaveTheFolder) {
  // These files exist so that a refused path would have something to find; without them a null
  // result could simply mean a missing file.
  WriteFile(base_ / "secret.txt", "outside");
  WriteFile(base_ / "outside" / "secret.txt", "outside");
  WriteFile(root_ / "Inside" / "real.txt", "inside");
  fs::create_symlink(base_ / "secret.txt", root_ / "escape.txt");
  fs::create_directory_symlink(base_ / "outside", root_ / "linkdir");
  fs::create_symlink(root_ / "Inside" / "real.txt", root_ / "alias.txt");

  // Some paths climb out by their text alone, even after a detour through Inside. "escape" and
  // "linkdir/secret" look harmless and are refused because their links lead outside the root.
  // "Inside\\real" is refused for its backslash although Inside/real.txt exists.
  const char* refused[] = {
      "../secret",      "Inside/../../secret",   "..", "/etc/passwd", "Inside\\real", "", ".", "escape",
      "linkdir/secret", "Inside/./../..//secret"};
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    // The level matters: a refused path is an error, while a path that is merely absent gives a
    // warning.
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Error) << capture.Entries()[0].text;
  }
  // A link that stays inside the folder is fine.
  const auto alias = Resources::Load<TextAsset>("alias");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->text(), "inside");
}

// Stands in for a real template and keeps the raw file text, so the test can see what the loader
// was given.
class Template : public ObjectTemplate {
 public:
  std::string json;
};

TEST_F(ResourcesFolder, ObjectTemplatesNeedARegisteredLoader) {
  WriteFile(root_ / "System" / "SoundManager.prefab", R"({"objects":[]})");
  LogCapture capture;
  // This load must come before RegisterLoader. The same path succeeds afterwards, so the failure
  // is not remembered.
  EXPECT_EQ(Resources::Load<ObjectTemplate>("System/SoundManager"), nullptr);
  EXPECT_TRUE(LoggedError(capture, "loading object templates is not supported"));

  Resources::RegisterLoader<ObjectTemplate>("ObjectTemplate", {".prefab"},
                                            [](const ResourceFile& file, std::string&) {
                                              auto t = std::make_shared<Template>();
                                              t->name = file.name;
                                              t->json = file.bytes;
                                              return t;
                                            });
  // Load returns the base type; the cast recovers the type the loader made and gives null if
  // another loader had answered.
  const auto loaded =
      std::dynamic_pointer_cast<Template>(Resources::Load<ObjectTemplate>("System/SoundManager"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->name, "SoundManager");
  EXPECT_EQ(loaded->json, R"({"objects":[]})");
}

TEST_F(ResourcesFolder, RootComesFromTheEnvironmentUnlessSet) {
  WriteFile(base_ / "Other" / "hello.txt", "other root");
  // The variable belongs to the whole process, so it is removed again at the end of the test.
  setenv("SCINDRA_RESOURCES", (base_ / "Other").c_str(), 1);
  Resources::SetRoot("");
  EXPECT_EQ(Resources::Root(), (base_ / "Other").string());
  ASSERT_NE(Resources::Load<TextAsset>("hello"), nullptr);
  // A root set in code wins over the environment, which still names the other folder. "hello" was
  // loaded a moment ago, so the null below shows that assets from the former root are no longer
  // handed out.
  Resources::SetRoot(root_.string());
  EXPECT_EQ(Resources::Root(), root_.string());
  EXPECT_EQ(Resources::Load<TextAsset>("hello"), nullptr);
  unsetenv("SCINDRA_RESOURCES");
}

}  // namespace
