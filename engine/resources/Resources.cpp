// The resource registry: asset kinds with their extensions and loaders, the root folder,
// the path rules and a cache of the loaded assets.
#include "engine/resources/Resources.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/log/Debug.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/ObjectTemplate.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// Files larger than this are refused rather than read into memory, bytes.
constexpr std::uintmax_t kMaxFileBytes = 512ull * 1024 * 1024;

// A registered asset kind. LoadKind holds a shared pointer to it while its loader runs, so it is
// not changed once RegisterKind has stored it; registering again swaps in a new object and a load
// under way finishes with the old one.
struct Kind {
  std::string name;
  std::vector<std::string> extensions;
  std::function<std::shared_ptr<void>(const ResourceFile&, std::string&)> load;
};

// The weak pointer lets an asset die with its last holder. The expired entry stays until a load of
// the same file and kind refills it or the cache is cleared.
struct CacheEntry {
  std::weak_ptr<void> asset;
  std::string path;
};

// `mutex` guards the other members. The cache key is the kind key plus the canonical file name, so
// one file loaded as two kinds has two entries.
struct Registry {
  std::mutex mutex;
  std::map<const void*, std::shared_ptr<const Kind>> kinds;
  std::map<std::pair<const void*, std::string>, CacheEntry> cache;
  std::string root;  // set by SetRoot; "" for the default
};

// The function-local static is built on first use, so registrations made during static
// initialisation find a live registry whatever the order of the modules.
Registry& RawRegistry() {
  static Registry registry;
  return registry;
}

// True while this thread runs RegisterBuiltIns. RegisterLoader comes back to TheRegistry, and
// entering the same std::call_once from inside itself would hang. It is per thread, so other
// threads still wait until the built-in kinds are complete.
thread_local bool tRegisteringBuiltIns = false;

void RegisterBuiltIns() {
  tRegisteringBuiltIns = true;
  Resources::RegisterLoader<TextAsset>("TextAsset",
                                       {".txt", ".json", ".csv", ".xml", ".md", ".yaml", ".bytes", ".html"},
                                       [](const ResourceFile& file, std::string&) {
                                         return std::make_shared<TextAsset>(file.bytes, file.name);
                                       });
  Resources::RegisterLoader<AudioClip>("AudioClip", {".wav"},
                                       [](const ResourceFile& file, std::string& error) {
                                         return AudioClip::FromWav(file.bytes, file.name, error);
                                       });
  Resources::RegisterLoader<Texture2D>("Texture2D", {".png", ".jpg", ".jpeg"},
                                       [](const ResourceFile& file, std::string& error) {
                                         return Texture2D::FromImage(file.bytes, file.name, error);
                                       });
  tRegisteringBuiltIns = false;
}

// The registry with the built-in kinds in it; a loader registered later replaces a
// built-in one.
Registry& TheRegistry() {
  static std::once_flag builtIns;
  if (!tRegisteringBuiltIns) std::call_once(builtIns, RegisterBuiltIns);
  return RawRegistry();
}

// Registers the built-in kinds (and their JSON asset references) as soon as this
// module is part of a program.
[[maybe_unused]] const bool kBuiltInsRegistered = (TheRegistry(), true);

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// __cxa_demangle returns memory from malloc, hence the std::free, which also accepts the null of a
// failure. In that case the mangled name is returned.
std::string Demangle(const char* name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && plain ? plain : name;
  std::free(plain);
  return result;
}

// Compares whole path components, not characters: with the root /srv/res, /srv/res/a.txt is inside
// but /srv/res2/a.txt is not. The root itself does not count as inside. Both paths must be
// canonical, because ".." and links are not resolved here.
bool IsInside(const fs::path& root, const fs::path& file) {
  auto r = root.begin();
  auto f = file.begin();
  for (; r != root.end(); ++r, ++f) {
    if (f == file.end() || *r != *f) return false;
  }
  return f != file.end();
}

// The size is checked before any memory is taken. An empty file succeeds with empty `bytes`; one
// that shrinks after the size query gives a short read, which is reported as an error.
bool ReadWholeFile(const fs::path& file, std::string& bytes, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot be read: " + ec.message();
    return false;
  }
  if (size > kMaxFileBytes) {
    error = "is too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.resize(static_cast<size_t>(size));
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = "cannot be read";
    return false;
  }
  return true;
}

// The loads in progress on this thread, to refuse a record that references itself.
thread_local std::set<std::pair<const void*, std::string>> tLoading;

}  // namespace

std::string Resources::DefaultRoot() {
  // An empty variable counts as unset. A set one is returned without a check that the folder
  // exists; FindFile reports that later.
  if (const char* env = std::getenv("SCINDRA_RESOURCES"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a program at /opt/x/bin/game this tries /opt/x/bin/assets/Resources, then
    // /opt/x/share/scindra/Resources.
    for (const fs::path& candidate : {exe.parent_path() / "assets" / "Resources",
                                      exe.parent_path().parent_path() / "share" / "scindra" / "Resources"}) {
      if (fs::is_directory(candidate, ec)) return candidate.string();
    }
  }
#ifdef SCINDRA_SOURCE_RESOURCES
  return SCINDRA_SOURCE_RESOURCES;  // builds that compile this file on their own (the fuzz targets)
#else
  return "assets/Resources";
#endif
}

std::string Resources::Root() {
  Registry& r = TheRegistry();
  {
    // The lock ends with this block, so DefaultRoot queries the file system without holding up
    // other threads.
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.root.empty()) return r.root;
  }
  return DefaultRoot();
}

void Resources::SetRoot(const std::string& folder) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.root = folder;
  // Cached resource paths are relative to the old root, so PathOf would give wrong answers if they
  // stayed.
  r.cache.clear();
}

void Resources::UnloadUnusedAssets() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.cache.clear();
}

std::string Resources::PathOf(const void* asset) {
  if (asset == nullptr) return "";
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& [key, entry] : r.cache) {
    // An expired entry locks to null and cannot match the non-null `asset`, so a new object at a
    // dead asset's address does not inherit its path.
    const std::shared_ptr<void> alive = entry.asset.lock();
    if (alive.get() == asset) return entry.path;
  }
  return "";
}

bool Resources::HasKind(const void* kindKey) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.kinds.count(kindKey) != 0;
}

void Resources::RegisterKind(const void* kindKey, std::string kindName, std::vector<std::string> extensions,
                             AnyLoader loader) {
  // Checked before the registry is touched, so a bad list throws and leaves an earlier
  // registration in place. The length test rejects "" and a lone ".".
  for (const std::string& ext : extensions)
    if (ext.size() < 2 || ext[0] != '.' || ext.find('/') != std::string::npos)
      throw std::invalid_argument("Resources::RegisterLoader: extension " + Quote(ext) +
                                  " must start with \".\"");
  auto kind = std::make_shared<Kind>();
  kind->name = std::move(kindName);
  kind->extensions = std::move(extensions);
  kind->load = std::move(loader);
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.kinds[kindKey] = std::move(kind);
  // Without this, the next Load could return an object built by the replaced loader.
  std::erase_if(reg.cache, [kindKey](const auto& entry) { return entry.first.first == kindKey; });
}

Resources::Lookup Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions,
                                      fs::path& file, std::string& normalised, std::string& message) {
  const std::string quoted = Quote(path);
  if (path.empty()) {
    message = "the resource path is empty";
    return Lookup::Refused;
  }
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    message =
        "the resource path " + quoted + " contains \"\\\" or a NUL byte; folders are separated by \"/\"";
    return Lookup::Refused;
  }
  if (path.front() == '/') {
    message = "the resource path " + quoted + " is absolute; it must be relative to the resources folder";
    return Lookup::Refused;
  }
  normalised.clear();
  size_t start = 0;
  // Splits at "/" and drops empty and "." parts: "a//b/./c/" becomes "a/b/c". Only a part that is
  // exactly ".." is refused, so "a..b" is a legal name. For the last part `end` is the path size,
  // and `start` then steps past it and ends the loop.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      message = "the resource path " + quoted + " contains \"..\"; it cannot leave the resources folder";
      return Lookup::Refused;
    }
    if (!part.empty() && part != ".") {
      if (!normalised.empty()) normalised += '/';
      normalised += part;
    }
    start = end + 1;
  }
  if (normalised.empty()) {
    message = "the resource path " + quoted + " names no file";
    return Lookup::Refused;
  }

  const std::string rootText = Root();
  std::error_code ec;
  // IsInside compares against canonical files, so the root needs the same form; a root that is
  // itself a link would otherwise match nothing.
  const fs::path root = fs::canonical(rootText, ec);
  if (ec) {
    message = "nothing found at " + quoted + ": the resources folder " + Quote(rootText) + " does not exist";
    return Lookup::Missing;
  }
  std::vector<std::string> candidates;
  // Extensions win over the path as written: "Data/notes.txt" as a TextAsset tries
  // "Data/notes.txt.txt" and so on first, and "Data/notes.txt" last.
  for (const std::string& ext : extensions) candidates.push_back(normalised + ext);
  candidates.push_back(normalised);
  for (const std::string& candidate : candidates) {
    const fs::path full = root / candidate;
    if (!fs::is_regular_file(full, ec)) continue;  // absent, a folder, or a dangling link
    // Resolves symbolic links, so the check below sees where the file really is. A link out of the
    // root ends the search at once instead of moving on to the next extension.
    const fs::path real = fs::canonical(full, ec);
    if (ec) continue;
    if (!IsInside(root, real)) {
      message = "the resource path " + quoted + " leads outside the resources folder (to " +
                Quote(real.string()) + "); refused";
      return Lookup::Refused;
    }
    file = real;
    return Lookup::Found;
  }
  std::string tried;
  for (const std::string& ext : extensions) tried += (tried.empty() ? "" : ", ") + ext;
  message = "nothing found at " + quoted + " in " + Quote(root.string()) +
            (tried.empty() ? "" : " (tried " + tried + " and the path as written)");
  return Lookup::Missing;
}

std::shared_ptr<void> Resources::LoadKind(const void* kindKey, std::string_view path, const char* typeName) {
  Registry& r = TheRegistry();
  std::shared_ptr<const Kind> kind;
  {
    // Copies the pointer out so that the loader can run unlocked. The mutex is not recursive, and
    // a loader that loads another resource would deadlock under it.
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.kinds.find(kindKey);
    if (it != r.kinds.end()) kind = it->second;
  }
  if (!kind) {
    const std::string what = kindKey == JsonAssets::KindKey<ObjectTemplate>()
                                 ? "object templates"
                                 : "assets of type " + Demangle(typeName);
    Debug::LogError("Resources.Load(" + Quote(path) + "): loading " + what +
                    " is not supported: no loader is registered");
    return nullptr;
  }

  ResourceFile file;
  std::string message;
  switch (FindFile(path, kind->extensions, file.file, file.path, message)) {
    case Lookup::Found:
      break;
    case Lookup::Missing:
      Debug::LogWarning("Resources.Load: " + message);
      return nullptr;
    case Lookup::Refused:
      Debug::LogError("Resources.Load: " + message);
      return nullptr;
  }

  // The canonical name makes different spellings and links to one file share a single cache entry.
  const auto key = std::make_pair(kindKey, file.file.string());
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.cache.find(key);
    if (it != r.cache.end()) {
      if (std::shared_ptr<void> alive = it->second.asset.lock()) return alive;
    }
  }
  // Reached when a loader on this thread asks, directly or through other assets, for a file it is
  // still building: A loads B, B loads A again. The inner load gets nullptr, which stops the
  // recursion.
  if (tLoading.count(key) != 0) {
    Debug::LogError("Resources.Load: " + Quote(file.file.string()) + " refers to itself (through " +
                    Quote(path) + "); not loaded again");
    return nullptr;
  }

  std::string error;
  if (!ReadWholeFile(file.file, file.bytes, error)) {
    Debug::LogError("Resources.Load: " + Quote(file.file.string()) + " " + error);
    return nullptr;
  }
  // The file name without its extension: the last part of the path that was found.
  file.name = file.file.filename().string();
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken. The
  // requested name is preferred because stem() cuts only the last extension: for a kind with
  // ".mesh.json", "rock" finds "rock.mesh.json" and is named "rock", not "rock.mesh". "notes.txt"
  // requested as written falls to stem() and becomes "notes".
  const std::string requested = file.path.substr(file.path.rfind('/') + 1);
  if (file.name.size() > requested.size() && file.name.compare(0, requested.size(), requested) == 0 &&
      file.name[requested.size()] == '.')
    file.name = requested;
  else
    file.name = file.file.stem().string();

  // Must be in place before the loader runs, since the loader may call Load again; it is erased
  // afterwards so that later loads of the file are accepted.
  tLoading.insert(key);
  std::shared_ptr<void> asset;
  try {
    asset = kind->load(file, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  tLoading.erase(key);
  if (!asset) {
    Debug::LogError("Resources.Load: " + Quote(file.file.string()) + " is not a valid " + kind->name + ": " +
                    (error.empty() ? "the loader gave nothing" : error));
    return nullptr;
  }

  std::lock_guard<std::mutex> lock(r.mutex);
  CacheEntry& entry = r.cache[key];
  // Two threads may both miss the cache and build the asset. The first one stored wins and the
  // later copy is dropped, so callers share one object.
  if (std::shared_ptr<void> other = entry.asset.lock()) return other;  // another thread was quicker
  entry.asset = asset;
  entry.path = file.path;
  return asset;
}
