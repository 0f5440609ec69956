// Plane cut of a mesh snapshot, with caps.
//
// The cut runs in three steps over one scratch record:
//  1. a counting pass: the side of every vertex once, the side pattern of every
//     triangle, and for each split triangle its two crossing corners (stored in
//     the scratch record, in split order);
//  2. the cap: the fan's outline walk (CapOutlineWalker) or the robust cap
//     (RobustCap), which gives the exact size of both pieces so that every
//     output list is sized once;
//  3. the emission pass: whole triangles copied by index, split triangles as
//     four oriented triangles, then the cap triangles, written by position
//     into the sized lists (streamed past the caches when the result is big).
// The scratch record's lists are kept per thread from one cut to the next.
// The pieces come out exactly as a single pass that emits as it goes would make
// them: the same triangles, corners and attributes in the same order.
//
// On several threads the triangles are cut into contiguous chunks (never across
// a sub-mesh) that the threads take one at a time: they are counted, prefix
// sums give every chunk its place among the crossing points and in both
// pieces, the crossings and then the corners are written there, and the cap
// is made in between on the calling thread. The helper threads are kept from
// one cut to the next (KeptHelpers). Every value is computed by the
// same arithmetic as on one thread, so the pieces are identical.
#include "cutting/core/MeshCut.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "cutting/core/CapCentreWeight.h"
#include "cutting/core/CapOutlineWalker.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterMeshSide.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/HugePages.h"
#include "cutting/core/RobustCap.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/math/Ray.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace Scindra {

namespace {

// Helper threads kept from one threaded cut to the next: started when a cut
// first asks for them (more when a later cut asks for more), asleep between
// cuts, joined at exit. One cut at a time has them; a cut on another thread
// meanwhile starts helpers of its own. They only ever run a cut's share of a
// pass, never a cut themselves.
class KeptHelpers {
 public:
  static KeptHelpers& Instance() {
    static KeptHelpers helpers;
    return helpers;
  }
  ~KeptHelpers() {
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
  }
  KeptHelpers(const KeptHelpers&) = delete;
  KeptHelpers& operator=(const KeptHelpers&) = delete;

  // Held by the cut that uses the helpers.
  std::mutex& Lease() { return _lease; }

  // Runs `job` on up to `count` helpers (fewer if the system gives fewer
  // threads) and returns how many took it. The caller holds the lease, and
  // calls Finish before anything `job` refers to goes away.
  size_t Start(size_t count, const std::function<void()>& job) {
    while (_threads.size() < count) {
      try {
        _threads.emplace_back([this, index = _threads.size()] { Serve(index); });
      } catch (const std::system_error&) {
        break;  // fewer threads than asked for: those there are share the work
      }
    }
    const size_t taking = std::min(count, _threads.size());
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _job = &job;
      _taking = taking;
      _running = taking;
      ++_round;
    }
    _wake.notify_all();
    return taking;
  }
  // Waits until every helper that took the job is done with it.
  void Finish() {
    std::unique_lock<std::mutex> lock(_mutex);
    _finished.wait(lock, [this] { return _running == 0; });
    _job = nullptr;
  }

 private:
  KeptHelpers() = default;
  void Serve(size_t index) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
      _wake.wait(lock, [&] { return _stopping || _round != seen; });
      if (_stopping) return;
      seen = _round;
      if (index >= _taking) continue;  // this round needs fewer helpers
      const std::function<void()>* job = _job;
      lock.unlock();
      (*job)();
      lock.lock();
      if (--_running == 0) _finished.notify_all();
    }
  }

  std::mutex _lease;
  std::mutex _mutex;  // guards what follows
  std::condition_variable _wake, _finished;
  std::vector<std::thread> _threads;  // grown by the lease holder only
  const std::function<void()>* _job = nullptr;
  uint64_t _round = 0;
  size_t _taking = 0, _running = 0;
  bool _stopping = false;
};

// One corner with all its attributes.
struct Corner {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  BoneWeight boneWeight;
};

// A run of one sub-mesh's triangles (index positions begin ... end) and what
// the passes learn about it.
struct Chunk {
  int32_t submesh = 0;
  size_t begin = 0, end = 0;
  size_t firstTriangle = 0;  // among the triangles of all sub-meshes
  size_t leftWhole = 0, rightWhole = 0, split = 0;
  size_t splitOffset = 0;                  // its first split triangle among all
  size_t leftOffset = 0, rightOffset = 0;  // its first corner in each piece
};

}  // namespace

namespace {

// The working lists of a cut, kept per thread from one cut to the next: a run
// of cuts on one thread then allocates them (and the kernel hands out and
// zeroes their pages) once, and on a small mesh making the robust cap's lists
// anew would cost as much as the cap itself. A list that a big cut grew past
// kKeptScratchBytes is given back afterwards, so that a thread does not hold
// on to the memory of its biggest cut.
constexpr size_t kKeptScratchBytes = size_t{8} << 20;

struct CutScratch {
  std::vector<Vector3> newVertices;
  std::vector<BoneWeight> newBoneWeights;
  std::vector<Vector3> capPolygon;
  std::vector<BoneWeight> capPolygonWeights;
  std::vector<uint8_t> vertexSide;
  std::vector<uint8_t> patterns;
  std::vector<Vector3> newNormals;
  std::vector<Vector2> newUVs;
  std::vector<Chunk> chunks;
  CapOutlineWalker walker;
  RobustCap robust;
};

CutScratch& ThreadScratch() {
  thread_local CutScratch scratch;
  return scratch;
}

// Moves a kept list into a cut (empty, its room kept) and back.
template <typename T>
void Lend(std::vector<T>& kept, std::vector<T>& used) {
  used.swap(kept);
  used.clear();
}
template <typename T>
void GiveBack(std::vector<T>& used, std::vector<T>& kept) {
  if (used.capacity() * sizeof(T) > kKeptScratchBytes) {
    std::vector<T>().swap(kept);
    return;
  }
  used.clear();
  kept.swap(used);
}

}  // namespace

struct MeshCut::MeshCutData {
  MeshCutData(const CutterMesh& victimMesh, const CutterPlane& blade)
      : VictimMesh(victimMesh), Blade(blade), CapWalker(scratch.walker), robust(scratch.robust) {
    LeftSide.SetTargetMesh(victimMesh);
    RightSide.SetTargetMesh(victimMesh);
    Lend(scratch.newVertices, NewVertices);
    Lend(scratch.newBoneWeights, NewBoneWeights);
    Lend(scratch.capPolygon, CapVertpolygon);
    Lend(scratch.capPolygonWeights, CapBoneWeightpolygon);
    Lend(scratch.vertexSide, vertexSide);
    Lend(scratch.patterns, patterns);
    Lend(scratch.newNormals, newNormals);
    Lend(scratch.newUVs, newUVs);
    Lend(scratch.chunks, chunks);
  }
  ~MeshCutData() {
    GiveBack(NewVertices, scratch.newVertices);
    GiveBack(NewBoneWeights, scratch.newBoneWeights);
    GiveBack(CapVertpolygon, scratch.capPolygon);
    GiveBack(CapBoneWeightpolygon, scratch.capPolygonWeights);
    GiveBack(vertexSide, scratch.vertexSide);
    GiveBack(patterns, scratch.patterns);
    GiveBack(newNormals, scratch.newNormals);
    GiveBack(newUVs, scratch.newUVs);
    GiveBack(chunks, scratch.chunks);
  }
  MeshCutData(const MeshCutData&) = delete;
  MeshCutData& operator=(const MeshCutData&) = delete;

  CutScratch& scratch = ThreadScratch();
  const CutterMesh& VictimMesh;
  const CutterPlane& Blade;
  CutterMeshSide LeftSide;
  CutterMeshSide RightSide;
  // Two crossing points per split triangle, in split order: entries 2k and
  // 2k + 1 are the ends of the segment where the plane crosses split triangle k.
  std::vector<Vector3> NewVertices;
  std::vector<BoneWeight> NewBoneWeights;  // parallel to NewVertices with bone weights, else empty
  // The taken test of the cap walk lives in the walker (exact-equality classes).
  CapOutlineWalker& CapWalker;
  std::vector<Vector3> CapVertpolygon;
  std::vector<BoneWeight> CapBoneWeightpolygon;

  // Beyond the reference record: what the passes and the caps share.
  bool withWeights = false;
  CapMode caps = CapMode::Fan;
  std::vector<uint8_t> vertexSide;  // GetSide of every snapshot vertex, computed once
  std::vector<uint8_t> patterns;    // per triangle, the sides of its corners (bit k: corner k)
  std::vector<Vector3> newNormals;  // parallel to NewVertices
  std::vector<Vector2> newUVs;      // parallel to NewVertices
  std::vector<Chunk> chunks;
  RobustCap& robust;
};

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::out_of_range("MeshCut::Cut: " + what); }

// Checks everything the passes read, so that they can index without checks.
void Validate(const CutterMesh& m) {
  const size_t n = m.Vertices.size();
  if (m.Normals.size() < n) {
    Fail("the snapshot has " + std::to_string(m.Normals.size()) + " normals for " + std::to_string(n) +
         " vertices");
  }
  if (m.UVs.size() < n) {
    Fail("the snapshot has " + std::to_string(m.UVs.size()) + " uvs for " + std::to_string(n) + " vertices");
  }
  if (m.HasBoneWeight() && m.BoneWeights.size() != n) {
    throw std::invalid_argument("MeshCut::Cut: the snapshot has " + std::to_string(m.BoneWeights.size()) +
                                " bone weights for " + std::to_string(n) +
                                " vertices (need none or one each)");
  }
  for (int32_t s = 0; s < m.SubMeshCount(); ++s) {
    const std::vector<int32_t>& idx = m.GetIndices(s);
    if (idx.size() % 3 != 0) {
      Fail("the index list of sub-mesh " + std::to_string(s) + " has " + std::to_string(idx.size()) +
           " entries, not a multiple of three");
    }
    for (size_t i = 0; i < idx.size(); ++i) {
      if (static_cast<uint32_t>(idx[i]) >= n) {
        Fail("index " + std::to_string(idx[i]) + " at position " + std::to_string(i) + " of sub-mesh " +
             std::to_string(s) + " is outside the " + std::to_string(n) + " vertices");
      }
    }
  }
}

// Whether everything but the indices' range would pass Validate.
bool ShapeIsValid(const CutterMesh& m) {
  const size_t n = m.Vertices.size();
  if (m.Normals.size() < n || m.UVs.size() < n || (m.HasBoneWeight() && m.BoneWeights.size() != n))
    return false;
  for (int32_t s = 0; s < m.SubMeshCount(); ++s) {
    if (m.GetIndices(s).size() % 3 != 0) return false;
  }
  return true;
}

// A finite mesh gives finite pieces. The crossing arithmetic of a split edge
// has two ways to lose its number on finite corners: a ray parallel to the
// plane (the left corner counts as off the plane, the right one as on it
// because it lies within 0.00001 of the plane's point) meets it nowhere, and
// 0 * infinity in its hit point makes the distance NaN; and corners near the
// float limit overflow their difference. Only then is the crossing taken
// from the corners' signed distances to the plane in double precision. An
// edge at one distance all along crosses at its right corner: what the same
// arithmetic gives for a parallel ray without a zero component (an infinite
// distance, clamped to 1), and the corner that counts as lying on the plane.
float FiniteCrossing(const CutterPlane& blade, const Vector3& a, const Vector3& b) {
  const auto distanceOf = [&](const Vector3& p) {
    const Vector3& n = blade.Normal();
    const Vector3& q = blade.Position();
    return static_cast<double>(n.x) * (static_cast<double>(p.x) - q.x) +
           static_cast<double>(n.y) * (static_cast<double>(p.y) - q.y) +
           static_cast<double>(n.z) * (static_cast<double>(p.z) - q.z);
  };
  const double da = distanceOf(a), db = distanceOf(b);
  if (!std::isfinite(da) || !std::isfinite(db))
    return std::numeric_limits<float>::quiet_NaN();  // non-finite input
  if (da == db) return 1.0f;
  const double t = da / (da - db);
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// a + (b - a) * c; where that overflows for finite a and b (only near the
// float limit) it is computed in double, which lands between a and b.
inline float BlendFinite(float a, float b, float c) {
  const float r = a + (b - a) * c;
  if (std::isfinite(r) || !std::isfinite(a) || !std::isfinite(b)) return r;
  return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * c);
}
inline Vector3 BlendFinite(const Vector3& a, const Vector3& b, float c) {
  return {BlendFinite(a.x, b.x, c), BlendFinite(a.y, b.y, c), BlendFinite(a.z, b.z, c)};
}
inline Vector2 BlendFinite(const Vector2& a, const Vector2& b, float c) {
  return {BlendFinite(a.x, b.x, c), BlendFinite(a.y, b.y, c)};
}

// The fan's centre where the float sum overflows (points near the float
// limit): the mean in double, which lies among the points. Non-finite points
// keep the float result.
Vector3 FiniteCentre(std::span<const Vector3> poly, const Vector3& floatCentre) {
  double sum[3] = {0, 0, 0};
  for (const Vector3& v : poly) {
    if (!Finite(v)) return floatCentre;
    for (int a = 0; a < 3; ++a) sum[a] += v[a];
  }
  const auto m = static_cast<double>(poly.size());
  return Vector3(static_cast<float>(sum[0] / m), static_cast<float>(sum[1] / m),
                 static_cast<float>(sum[2] / m));
}

// The cap uv where the float projection overflows: in double, clamped to the
// float range (a uv that far out has no better value). Non-finite input keeps
// the float result.
Vector2 FiniteProjection(const Vector3& v, const Vector3& centre, const Vector3& r, const Vector3& u) {
  const Vector3 d = v - centre;
  if (!Finite(v) || !Finite(centre) || !Finite(r) || !Finite(u)) {
    return Vector2(0.5f + Vector3::Dot(d, r), 0.5f + Vector3::Dot(d, u));
  }
  double dr = 0.5, du = 0.5;
  for (int a = 0; a < 3; ++a) {
    const double da = static_cast<double>(v[a]) - centre[a];
    dr += da * r[a];
    du += da * u[a];
  }
  constexpr double kMax = std::numeric_limits<float>::max();
  return Vector2(static_cast<float>(std::clamp(dr, -kMax, kMax)),
                 static_cast<float>(std::clamp(du, -kMax, kMax)));
}

Corner ReadCorner(const CutterMesh& m, int32_t index, bool withWeights) {
  const auto i = static_cast<size_t>(index);
  Corner c{m.Vertices[i], m.Normals[i], m.UVs[i], BoneWeight{}};
  if (withWeights) c.boneWeight = m.BoneWeights[i];
  return c;
}

// The snapshot's per-vertex arrays, read through plain pointers in the copy loop.
struct Source {
  const Vector3* v;
  const Vector3* n;
  const Vector2* uv;
  const BoneWeight* bw;  // null without weights
  Source(const CutterMesh& m, bool withWeights)
      : v(m.Vertices.data()),
        n(m.Normals.data()),
        uv(m.UVs.data()),
        bw(withWeights ? m.BoneWeights.data() : nullptr) {}
};

// Stores into a result: plain, or streaming (non-temporal: the line goes to
// memory without being read into the cache first). A big result is far larger
// than the caches and the cut does not read it again, so streaming it saves
// reading every line of it from memory before writing it; a small one stays
// in the cache for the caller. Streaming stores are ordered by StreamFence.
#if defined(__SSE2__) && defined(__x86_64__)
constexpr bool kCanStream = true;
template <typename T>
inline void StreamStore(T* to, const T& value) {
  static_assert(sizeof(T) % 4 == 0 && std::is_trivially_copyable_v<T>);
  auto* out = reinterpret_cast<unsigned char*>(to);
  const auto* in = reinterpret_cast<const unsigned char*>(&value);
  size_t k = 0;
  for (; k + 8 <= sizeof(T); k += 8) {
    long long word;
    std::memcpy(&word, in + k, 8);
    _mm_stream_si64(reinterpret_cast<long long*>(out + k), word);
  }
  if (k < sizeof(T)) {
    int word;
    std::memcpy(&word, in + k, 4);
    _mm_stream_si32(reinterpret_cast<int*>(out + k), word);
  }
}
inline void StreamFence() { _mm_sfence(); }
#else
constexpr bool kCanStream = false;
template <typename T>
inline void StreamStore(T* to, const T& value) {
  *to = value;
}
inline void StreamFence() {}
#endif

// Results of at least this many bytes (both pieces' corners) are streamed.
constexpr size_t kStreamedResultBytes = size_t{8} << 20;
bool Streamed(size_t corners, bool withWeights) {
  const size_t perCorner =
      2 * sizeof(Vector3) + sizeof(Vector2) + 2 * sizeof(int32_t) + (withWeights ? sizeof(BoneWeight) : 0);
  return kCanStream && corners * perCorner >= kStreamedResultBytes;
}

template <bool kStream, typename T>
inline void Store(T* to, const T& value) {
  if constexpr (kStream) {
    StreamStore(to, value);
  } else {
    *to = value;
  }
}

// Where the emission writes: a side's lists, already sized, from a given
// corner on; with or without bone weights, streaming or not.
template <bool kWeights, bool kStream>
struct Placer {
  static constexpr bool kHasWeights = kWeights;
  static constexpr bool kStreaming = kStream;
  Vector3* v;
  Vector3* n;
  Vector2* uv;
  BoneWeight* bw;  // null without weights
  Placer(CutterMeshSide& side, size_t at)
      : v(side.Vertices.data() + at),
        n(side.Normals.data() + at),
        uv(side.UVs.data() + at),
        bw(kWeights ? side.BoneWeights.data() + at : nullptr) {}
  void Put(const Vector3& p, const Vector3& nn, const Vector2& u, const BoneWeight& b) {
    Store<kStream>(v++, p);
    Store<kStream>(n++, nn);
    Store<kStream>(uv++, u);
    if constexpr (kWeights) Store<kStream>(bw++, b);
  }
  void Copy(const Source& m, size_t i) {
    Store<kStream>(v++, m.v[i]);
    Store<kStream>(n++, m.n[i]);
    Store<kStream>(uv++, m.uv[i]);
    if constexpr (kWeights) Store<kStream>(bw++, m.bw[i]);
  }
};

// Calls job.template operator()<Placer<...>>() with the placer that fits.
template <typename Job>
void WithPlacer(bool weights, bool stream, Job&& job) {
  if (weights) {
    if (stream) {
      job.template operator()<Placer<true, kCanStream>>();
    } else {
      job.template operator()<Placer<true, false>>();
    }
  } else if (stream) {
    job.template operator()<Placer<false, kCanStream>>();
  } else {
    job.template operator()<Placer<false, false>>();
  }
}

// out[k] = first + k for k in [0, count).
void WriteRun(int32_t* out, size_t count, int32_t first, bool stream) {
#if defined(__SSE2__)
  if (stream) {
    size_t k = 0;
    for (; k < count && reinterpret_cast<uintptr_t>(out + k) % 16 != 0; ++k)
      out[k] = first + static_cast<int32_t>(k);
    __m128i run = _mm_add_epi32(_mm_set1_epi32(first + static_cast<int32_t>(k)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i four = _mm_set1_epi32(4);
    for (; k + 4 <= count; k += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + k), run);
      run = _mm_add_epi32(run, four);
    }
    for (; k < count; ++k) out[k] = first + static_cast<int32_t>(k);
    _mm_sfence();
    return;
  }
#else
  (void)stream;
#endif
  std::iota(out, out + count, first);
}

// Corners 0, 1, 2 or, reversed, 2, 1, 0.
template <typename Writer>
inline void PutInOrder(Writer& out, const Corner& c0, const Corner& c1, const Corner& c2, bool reversed) {
  const Corner& first = reversed ? c2 : c0;
  const Corner& third = reversed ? c0 : c2;
  out.Put(first.position, first.normal, first.uv, first.boneWeight);
  out.Put(c1.position, c1.normal, c1.uv, c1.boneWeight);
  out.Put(third.position, third.normal, third.uv, third.boneWeight);
}

// The oriented add: corners 0, 1, 2, or 2, 1, 0 when they face away from `face`.
template <typename Writer>
inline void PutOriented(Writer& out, const Corner& c0, const Corner& c1, const Corner& c2,
                        const Vector3& face) {
  PutInOrder(out, c0, c1, c2, CutterMeshSide::NeedsReversal(c0.position, c1.position, c2.position, face));
}

// The left pair (A0, A1) and the right pair (B0, B1) of a split triangle: the
// first corner of a side fills both slots, a second one overwrites slot 1.
struct SplitCorners {
  Corner a[2];
  Corner b[2];
};

SplitCorners Gather(const CutterMesh& m, const std::array<bool, 3>& sides, const int32_t (&index)[3],
                    bool withWeights) {
  SplitCorners s;
  bool haveLeft = false, haveRight = false;
  for (int k = 0; k < 3; ++k) {
    const Corner c = ReadCorner(m, index[k], withWeights);
    if (sides[static_cast<size_t>(k)]) {
      if (!haveLeft) s.a[0] = c;
      s.a[1] = c;
      haveLeft = true;
    } else {
      if (!haveRight) s.b[0] = c;
      s.b[1] = c;
      haveRight = true;
    }
  }
  return s;
}
// The two crossing corners N0, N1 of a split triangle.
void Crossings(const SplitCorners& s, const CutterPlane& blade, bool withWeights, Corner (&out)[2]) {
  for (int j = 0; j < 2; ++j) {
    const Corner& a = s.a[j];
    const Corner& b = s.b[j];
    const Vector3 toB = b.position - a.position;
    const Ray ray(a.position, toB);
    float distance = 0.0f;
    blade.Raycast(ray, distance);
    float c;
    if (ray.direction() == Vector3::zero()) {
      // An edge of 0.00001 world units or less has no direction: the distance
      // would be NaN and so would every attribute of the new corner. Any point
      // of so short an edge is as good as the exact crossing: take the middle.
      // (An edge whose length overflows loses its direction too, but it is no
      // short edge.)
      c = std::isinf(toB.magnitude()) ? FiniteCrossing(blade, a.position, b.position) : 0.5f;
    } else {
      const float t = distance / toB.magnitude();
      c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      if (std::isnan(c)) c = FiniteCrossing(blade, a.position, b.position);
    }
    Corner& n = out[j];
    n.position = BlendFinite(a.position, b.position, c);
    n.uv = BlendFinite(a.uv, b.uv, c);
    // The blended normal is deliberately not normalised again.
    n.normal = BlendFinite(a.normal, b.normal, c);
    n.boneWeight = BoneWeight{};
    if (withWeights) {
      // Slot by slot; the bone indices are A's, B's are not looked at.
      BoneWeight w = a.boneWeight;
      w.weight0 = BlendFinite(a.boneWeight.weight0, b.boneWeight.weight0, c);
      w.weight1 = BlendFinite(a.boneWeight.weight1, b.boneWeight.weight1, c);
      w.weight2 = BlendFinite(a.boneWeight.weight2, b.boneWeight.weight2, c);
      w.weight3 = BlendFinite(a.boneWeight.weight3, b.boneWeight.weight3, c);
      n.boneWeight = w;
    }
  }
}

// vertexSide[i] = blade.GetSide(v[i]) for i in [begin, end): the same
// arithmetic four points at a time where the processor has SSE2 (every step
// is an IEEE operation, so each lane gives GetSide's exact answer).
void ComputeSides(const CutterPlane& blade, const Vector3* v, size_t begin, size_t end, uint8_t* side) {
  size_t i = begin;
#if defined(__SSE2__)
  const Vector3& q = blade.Position();
  const Vector3& n = blade.Normal();
  const __m128 qx = _mm_set1_ps(q.x), qy = _mm_set1_ps(q.y), qz = _mm_set1_ps(q.z);
  const __m128 nx = _mm_set1_ps(n.x), ny = _mm_set1_ps(n.y), nz = _mm_set1_ps(n.z);
  const __m128 epsilon = _mm_set1_ps(Vector3::kNormalizeEpsilon);
  const __m128 zero = _mm_setzero_ps();
  for (; i + 4 <= end; i += 4) {
    const Vector3* p = v + i;
    const __m128 dx = _mm_sub_ps(_mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x), qx);
    const __m128 dy = _mm_sub_ps(_mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y), qy);
    const __m128 dz = _mm_sub_ps(_mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z), qz);
    // Normalize: the length, then each component over it where it exceeds
    // the epsilon (else the zero vector, whose dot product is never > 0).
    const __m128 length =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz)));
    const __m128 dot =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, _mm_div_ps(dx, length)), _mm_mul_ps(ny, _mm_div_ps(dy, length))),
                   _mm_mul_ps(nz, _mm_div_ps(dz, length)));
    const int left = _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(length, epsilon), _mm_cmpgt_ps(dot, zero)));
    for (int k = 0; k < 4; ++k) side[i + static_cast<size_t>(k)] = static_cast<uint8_t>((left >> k) & 1);
  }
#endif
  for (; i < end; ++i) side[i] = blade.GetSide(v[i]) ? 1 : 0;
}

inline unsigned Pattern(const std::vector<uint8_t>& side, const int32_t* tri) {
  return side[static_cast<size_t>(tri[0])] | side[static_cast<size_t>(tri[1])] << 1 |
         side[static_cast<size_t>(tri[2])] << 2;
}

inline std::array<bool, 3> SidesOf(unsigned pattern) {
  return {(pattern & 1) != 0, (pattern & 2) != 0, (pattern & 4) != 0};
}

// Which of the four triangles of a split must be reversed to keep the source
// triangle's winding, found from the corners' order alone (no arithmetic, so
// slivers and triangles with a corner on the plane are wound right too).
// The lone corner of its side sits at position k of the source triangle; the
// source runs lone, first other, second other when k is even. Triangle 1
// (A0, N0, N1), 2 (A0, A1, N1), 3 (B0, N0, N1), 4 (B0, B1, N1).
struct SplitOrder {
  bool reversed[4];
};
inline SplitOrder SourceWinding(unsigned pattern) {
  const bool loneLeft = pattern == 1 || pattern == 2 || pattern == 4;
  const unsigned loneBit = loneLeft ? pattern : (~pattern & 7u);
  const bool even = loneBit != 2;                      // positions 0 and 2
  if (loneLeft) return {{!even, false, even, !even}};  // triangle 2 has no area
  return {{even, !even, !even, false}};                // triangle 4 has no area
}

// Whole triangles copied, split ones as four oriented triangles: facing their
// blended normals (the game's rule), or with `keepWinding` wound as the source
// triangle.
template <typename Writer>
void EmitChunk(const CutterMesh& victim, const std::vector<uint8_t>& patterns, const std::vector<Vector3>& nv,
               const std::vector<Vector3>& nn, const std::vector<Vector2>& nuv,
               const std::vector<BoneWeight>& nb, bool keepWinding, const Chunk& chunk, Writer& leftOut,
               Writer& rightOut) {
  constexpr bool w = Writer::kHasWeights;
  // Local writers, so that their positions can live in registers across the
  // copy loop (the caller's are updated at the end).
  Writer left = leftOut, right = rightOut;
  const int32_t* idx = victim.GetIndices(chunk.submesh).data();
  const Source source(victim, w);
  const uint8_t* pattern = patterns.data() + chunk.firstTriangle;
  size_t splitIndex = chunk.splitOffset;
  for (size_t i = chunk.begin; i < chunk.end; i += 3, ++pattern) {
    const int32_t* tri = idx + i;
    if (*pattern == 7) {
      for (int k = 0; k < 3; ++k) left.Copy(source, static_cast<size_t>(tri[k]));
    } else if (*pattern == 0) {
      for (int k = 0; k < 3; ++k) right.Copy(source, static_cast<size_t>(tri[k]));
    } else {
      const int32_t index[3] = {tri[0], tri[1], tri[2]};
      const SplitCorners c = Gather(victim, SidesOf(*pattern), index, w);
      Corner n[2];
      for (int j = 0; j < 2; ++j) {
        const size_t k = 2 * splitIndex + static_cast<size_t>(j);
        n[j] = Corner{nv[k], nn[k], nuv[k], w ? nb[k] : BoneWeight{}};
      }
      ++splitIndex;
      if (keepWinding) {
        const SplitOrder order = SourceWinding(*pattern);
        PutInOrder(left, c.a[0], n[0], n[1], order.reversed[0]);
        PutInOrder(left, c.a[0], c.a[1], n[1], order.reversed[1]);
        PutInOrder(right, c.b[0], n[0], n[1], order.reversed[2]);
        PutInOrder(right, c.b[0], c.b[1], n[1], order.reversed[3]);
      } else {
        PutOriented(left, c.a[0], n[0], n[1], n[0].normal);
        PutOriented(left, c.a[0], c.a[1], n[1], n[1].normal);
        PutOriented(right, c.b[0], n[0], n[1], n[0].normal);
        PutOriented(right, c.b[0], c.b[1], n[1], n[1].normal);
      }
    }
  }
  if constexpr (Writer::kStreaming) StreamFence();
  leftOut = left;
  rightOut = right;
}

// The fan of one cap polygon on both pieces.
template <typename Writer>
void EmitFan(std::span<const Vector3> poly, std::span<const BoneWeight> weights, const Vector3& n, bool w,
             Writer& left, Writer& right) {
  const size_t m = poly.size();
  if (m == 0) return;
  Vector3 centre = Vector3::zero();
  for (const Vector3& v : poly) centre += v;
  centre /= static_cast<float>(m);
  if (!Finite(centre)) centre = FiniteCentre(poly, centre);

  const BoneWeight centreWeight = w ? CapCentreBoneWeight(weights) : BoneWeight{};

  // Planar projection around the centre; one uv unit is one unit of the
  // snapshot's frame. u is only perpendicular to n when n.z is 0 (and parallel
  // to it for n along z, which maps every corner to (0.5, 0.5)).
  const Vector3 u(n.y, -n.x, n.z);
  const Vector3 r = Vector3::Cross(n, u);
  const auto uvOf = [&](const Vector3& v) {
    const Vector3 d = v - centre;
    const Vector2 uv(0.5f + Vector3::Dot(d, r), 0.5f + Vector3::Dot(d, u));
    return Finite(uv) ? uv : FiniteProjection(v, centre, r, u);
  };
  const Vector2 centreUV(0.5f, 0.5f);
  const Vector3 down = -n;
  for (size_t i = 0; i < m; ++i) {
    const size_t j = (i + 1) % m;
    const BoneWeight wi = w ? weights[i] : BoneWeight{};
    const BoneWeight wj = w ? weights[j] : BoneWeight{};
    const Vector2 uvi = uvOf(poly[i]), uvj = uvOf(poly[j]);
    const Corner leftCorners[3] = {
        {poly[i], down, uvi, wi}, {poly[j], down, uvj, wj}, {centre, down, centreUV, centreWeight}};
    PutOriented(left, leftCorners[0], leftCorners[1], leftCorners[2], down);
    const Corner rightCorners[3] = {
        {poly[i], n, uvi, wi}, {poly[j], n, uvj, wj}, {centre, n, centreUV, centreWeight}};
    PutOriented(right, rightCorners[0], rightCorners[1], rightCorners[2], n);
  }
}

// The robust cap's triangles on both pieces: they face n as they come, so the
// right piece takes them as they are and the left one reversed. Uvs as the
// fan's projection, around each polygon's centre.
template <typename Writer>
void EmitRobust(const RobustCap& cap, const Vector3& n, bool w, Writer& left, Writer& right) {
  const Vector3 u(n.y, -n.x, n.z);
  const Vector3 r = Vector3::Cross(n, u);
  const Vector3 down = -n;
  const std::vector<Vector3>& p = cap.Positions();
  const std::vector<int32_t>& t = cap.Triangles();
  for (size_t k = 0; k < cap.TriangleCount(); ++k) {
    const Vector3& centre = cap.PolygonCentres()[static_cast<size_t>(cap.TrianglePolygon()[k])];
    Corner c[3];
    for (int j = 0; j < 3; ++j) {
      const auto i = static_cast<size_t>(t[3 * k + static_cast<size_t>(j)]);
      const Vector3 d = p[i] - centre;
      Vector2 uv(0.5f + Vector3::Dot(d, r), 0.5f + Vector3::Dot(d, u));
      if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) uv = FiniteProjection(p[i], centre, r, u);
      c[j] = Corner{p[i], n, uv, w ? cap.Weights()[i] : BoneWeight{}};
    }
    right.Put(c[0].position, n, c[0].uv, c[0].boneWeight);
    right.Put(c[1].position, n, c[1].uv, c[1].boneWeight);
    right.Put(c[2].position, n, c[2].uv, c[2].boneWeight);
    left.Put(c[2].position, down, c[2].uv, c[2].boneWeight);
    left.Put(c[1].position, down, c[1].uv, c[1].boneWeight);
    left.Put(c[0].position, down, c[0].uv, c[0].boneWeight);
  }
}

// list = begin, begin + 1, ..., end - 1.
void FillRun(std::vector<int32_t>& list, size_t begin, size_t end, bool stream) {
  const size_t count = end - begin;
  if (list.size() < count) ReserveFresh(list, count);
  list.resize(count);
  WriteRun(list.data(), count, static_cast<int32_t>(begin), stream);
}

// Moves a piece's arrays into a side builder (and back), so that a reused
// piece lends its buffers to the cut.
void Exchange(CutterMesh& piece, CutterMeshSide& side, size_t lists) {
  std::swap(piece.Vertices, side.Vertices);
  std::swap(piece.Normals, side.Normals);
  std::swap(piece.UVs, side.UVs);
  std::swap(piece.BoneWeights, side.BoneWeights);
  std::swap(piece.Triangles, side.Triangles);
  side.SubIndices.resize(lists);
  for (int32_t s = 0; s < piece.SubMeshCount() && static_cast<size_t>(s) < lists; ++s) {
    std::swap(piece.GetIndices(s), side.SubIndices[static_cast<size_t>(s)]);
  }
}

// Room for `corners` corners in every per-corner list of a side, sized (a
// list that was long enough already is only shortened).
void Prepare(CutterMeshSide& side, size_t corners, bool withWeights) {
  const auto prepare = [&](auto& v, size_t count) {
    if (v.size() < count) ReserveFresh(v, count);
    v.resize(count);
  };
  prepare(side.Vertices, corners);
  prepare(side.Normals, corners);
  prepare(side.UVs, corners);
  prepare(side.Triangles, corners);
  prepare(side.BoneWeights, withWeights ? corners : 0);
}

int32_t ThreadsFor(int requested, size_t triangles) {
  // Below some 20 000 triangles a thread costs more than it saves.
  const size_t useful = 1 + triangles / 20000;
  return static_cast<int32_t>(
      std::clamp<size_t>(static_cast<size_t>(std::max(requested, 1)), 1, std::min<size_t>(useful, 64)));
}

}  // namespace

void MeshCut::CutFace(int32_t /*submesh*/, const std::array<bool, 3>& sides, int32_t index1, int32_t index2,
                      int32_t index3, MeshCutData& data) const {
  // Counting pass part of a split: the two crossing corners N0, N1, stored in
  // split order for the cap step and the emission pass.
  const int32_t index[3] = {index1, index2, index3};
  Corner n[2];
  Crossings(Gather(data.VictimMesh, sides, index, data.withWeights), data.Blade, data.withWeights, n);
  for (const Corner& c : n) {
    data.NewVertices.push_back(c.position);
    data.newUVs.push_back(c.uv);
    data.newNormals.push_back(c.normal);
    if (data.withWeights) data.NewBoneWeights.push_back(c.boneWeight);
  }
}

size_t MeshCut::Capping(MeshCutData& data) const {
  // Before any output is written, so that the pieces can be sized exactly (and
  // a cap that cannot be made fails first). Returns the cap's triangle count.
  if (data.caps == CapMode::Robust) {
    data.robust.Build(data.NewVertices, data.NewBoneWeights, data.Blade);
    return data.robust.TriangleCount();
  }
  data.CapWalker.Walk(data.NewVertices);
  return data.CapWalker.CornerCount();
}

template <typename Writer>
void MeshCut::FillCap(MeshCutData& data, Writer& left, Writer& right) const {
  const Vector3 n = data.Blade.Normal();
  if (data.caps == CapMode::Robust) {
    EmitRobust(data.robust, n, data.withWeights, left, right);
    return;
  }
  const CapOutlineWalker& walker = data.CapWalker;
  for (size_t p = 0; p < walker.PolygonCount(); ++p) {
    data.CapVertpolygon.clear();
    data.CapBoneWeightpolygon.clear();
    for (const int32_t k : walker.Polygon(p)) {
      data.CapVertpolygon.push_back(data.NewVertices[static_cast<size_t>(k)]);
      if (data.withWeights) data.CapBoneWeightpolygon.push_back(data.NewBoneWeights[static_cast<size_t>(k)]);
    }
    EmitFan(data.CapVertpolygon, data.CapBoneWeightpolygon, n, data.withWeights, left, right);
  }
}

std::optional<MeshCut::Pieces> MeshCut::Cut(const CutterMesh& victim, const CutterPlane& blade) const {
  return Cut(victim, blade, CutOptions{});
}

std::optional<MeshCut::Pieces> MeshCut::Cut(const CutterMesh& victim, const CutterPlane& blade,
                                            const CutOptions& options) const {
  Pieces pieces;
  if (!CutInto(victim, blade, options, pieces)) return std::nullopt;
  return pieces;
}

bool MeshCut::Cut(const CutterMesh& victim, const CutterPlane& blade, Pieces& pieces,
                  const CutOptions& options) const {
  return CutInto(victim, blade, options, pieces);
}

bool MeshCut::CutInto(const CutterMesh& victim, const CutterPlane& blade, const CutOptions& options,
                      Pieces& pieces) const {
  if (options.report != nullptr) *options.report = CapReport{};
  MeshCutData data(victim, blade);
  data.withWeights = victim.HasBoneWeight();
  data.caps = options.caps;
  const bool w = data.withWeights;
  // The robust mode winds split triangles as their source, so that a closed,
  // consistently wound mesh gives consistently wound pieces even where the
  // vertex normals disagree with the winding (creases, flipped normals).
  const bool keepWinding = data.caps == CapMode::Robust;
  const int32_t subMeshCount = victim.SubMeshCount();
  const size_t vertexCount = victim.Vertices.size();

  size_t triangles = 0;
  for (int32_t s = 0; s < subMeshCount; ++s) triangles += victim.GetIndices(s).size() / 3;
  const int32_t parts = ThreadsFor(options.threads, triangles);
  // The array lengths are checked first; the indices' range is checked as the
  // triangles are counted (a bad index then makes the whole check run again,
  // for its message), before anything reads through them.
  if (!ShapeIsValid(victim)) Validate(victim);

  // Chunks: every sub-mesh cut into runs of at most `perChunk` triangles (one
  // run per sub-mesh on one thread; on several, about eight runs a thread, so
  // that a thread the system holds back leaves its share to the others).
  const size_t perChunk = parts == 1
                              ? std::max<size_t>(triangles, 1)
                              : std::max<size_t>(4096, triangles / (8 * static_cast<size_t>(parts)) + 1);
  {
    size_t before = 0;  // triangles of earlier sub-meshes
    for (int32_t s = 0; s < subMeshCount; ++s) {
      const size_t size = victim.GetIndices(s).size();
      size_t b = 0;
      do {
        Chunk c;
        c.submesh = s;
        c.begin = b;
        c.end = std::min(size, b + 3 * perChunk);
        c.firstTriangle = before + b / 3;
        data.chunks.push_back(c);
        b = c.end;
      } while (b < size);
      before += size / 3;
    }
  }
  std::vector<Chunk>& chunks = data.chunks;

  size_t leftWhole = 0, rightWhole = 0, split = 0, capUnits = 0;
  size_t leftCorners = 0, rightCorners = 0;
  bool stream = false;  // whether the result is big enough to be streamed
  std::vector<size_t> leftSubBegin(static_cast<size_t>(subMeshCount) + 1),
      rightSubBegin(static_cast<size_t>(subMeshCount) + 1);
  CutterMeshSide& left = data.LeftSide;
  CutterMeshSide& right = data.RightSide;

  // Sums the chunks' counts into offsets; false when there is nothing to cut.
  const auto sumUp = [&]() {
    for (Chunk& c : chunks) {
      c.splitOffset = split;
      leftWhole += c.leftWhole;
      rightWhole += c.rightWhole;
      split += c.split;
    }
    return !((leftWhole == 0 && split == 0) || (rightWhole == 0 && split == 0));
  };
  // The cap, the sizes, the output lists and every chunk's place in them.
  const auto sizeUp = [&]() {
    const size_t capTriangles = Capping(data);
    capUnits = capTriangles;
    const size_t capCorners = 3 * capTriangles;
    leftCorners = 3 * leftWhole + 6 * split + capCorners;
    rightCorners = 3 * rightWhole + 6 * split + capCorners;
    if (std::max(leftCorners, rightCorners) > static_cast<size_t>(INT32_MAX)) {
      throw std::length_error("MeshCut::Cut: a piece would have more than 2^31 - 1 corners");
    }
    // The pieces lend their buffers (kept from an earlier cut, or empty).
    Exchange(pieces[0], left, static_cast<size_t>(subMeshCount) + 1);
    Exchange(pieces[1], right, static_cast<size_t>(subMeshCount) + 1);
    Prepare(left, leftCorners, w);
    Prepare(right, rightCorners, w);
    size_t l = 0, r = 0;
    int32_t s = -1;
    for (Chunk& c : chunks) {
      while (s < c.submesh) {
        ++s;
        leftSubBegin[static_cast<size_t>(s)] = l;
        rightSubBegin[static_cast<size_t>(s)] = r;
      }
      c.leftOffset = l;
      c.rightOffset = r;
      l += 3 * c.leftWhole + 6 * c.split;
      r += 3 * c.rightWhole + 6 * c.split;
    }
    while (s < subMeshCount) {
      ++s;
      leftSubBegin[static_cast<size_t>(s)] = l;
      rightSubBegin[static_cast<size_t>(s)] = r;
    }
    for (int32_t k = 0; k < subMeshCount; ++k) {
      const auto kk = static_cast<size_t>(k);
      for (auto [side, begin] : {std::pair{&left, &leftSubBegin}, std::pair{&right, &rightSubBegin}}) {
        std::vector<int32_t>& list = side->SubIndices[kk];
        const size_t count = (*begin)[kk + 1] - (*begin)[kk];
        if (list.size() < count) ReserveFresh(list, count);
        list.resize(count);
      }
    }
  };
  std::atomic<bool> badIndex{false};
  const auto countChunk = [&](Chunk& c) {
    const int32_t* idx = victim.GetIndices(c.submesh).data();
    // The counts in locals: neighbouring chunks share cache lines, and other
    // threads count them at the same time.
    uint8_t* stored = data.patterns.data() + c.firstTriangle;
    const uint8_t* sideOf = data.vertexSide.data();
    size_t leftCount = 0, rightCount = 0, splitCount = 0;
    for (size_t i = c.begin; i < c.end; i += 3) {
      const auto a = static_cast<uint32_t>(idx[i]), b = static_cast<uint32_t>(idx[i + 1]),
                 d = static_cast<uint32_t>(idx[i + 2]);
      if (a >= vertexCount || b >= vertexCount || d >= vertexCount) {
        badIndex.store(true, std::memory_order_relaxed);
        return;
      }
      const unsigned pattern = sideOf[a] | sideOf[b] << 1 | sideOf[d] << 2;
      *stored++ = static_cast<uint8_t>(pattern);
      leftCount += pattern == 7;
      rightCount += pattern == 0;
      splitCount += pattern != 7 && pattern != 0;
    }
    c.leftWhole = leftCount;
    c.rightWhole = rightCount;
    c.split = splitCount;
  };

  data.vertexSide.resize(vertexCount);
  data.patterns.resize(triangles);
  if (parts == 1) {
    // Step 1, one pass: sides once per vertex, then counts and crossings.
    ComputeSides(blade, victim.Vertices.data(), 0, vertexCount, data.vertexSide.data());
    for (Chunk& c : chunks) {
      const int32_t* idx = victim.GetIndices(c.submesh).data();
      uint8_t* stored = data.patterns.data() + c.firstTriangle;
      for (size_t i = c.begin; i < c.end; i += 3) {
        if (static_cast<uint32_t>(idx[i]) >= vertexCount ||
            static_cast<uint32_t>(idx[i + 1]) >= vertexCount ||
            static_cast<uint32_t>(idx[i + 2]) >= vertexCount) {
          Validate(victim);  // throws, naming the first bad index
        }
        const unsigned pattern = Pattern(data.vertexSide, idx + i);
        *stored++ = static_cast<uint8_t>(pattern);
        if (pattern == 7) {
          ++c.leftWhole;
        } else if (pattern == 0) {
          ++c.rightWhole;
        } else {
          ++c.split;
          CutFace(c.submesh, SidesOf(pattern), idx[i], idx[i + 1], idx[i + 2], data);
        }
      }
    }
    if (!sumUp()) {
      Debug::Log("No need cutting, because all verticies are in one side.");
      return false;
    }
    // Step 2: the cap and the sizes; every list is sized once.
    sizeUp();
    stream = Streamed(leftCorners + rightCorners, w);
    // Step 3: emission.
    WithPlacer(w, stream, [&]<typename P>() {
      P lw(left, 0), rw(right, 0);
      for (const Chunk& c : chunks)
        EmitChunk(victim, data.patterns, data.NewVertices, data.newNormals, data.newUVs, data.NewBoneWeights,
                  keepWinding, c, lw, rw);
      FillCap(data, lw, rw);
    });
    WriteRun(left.Triangles.data(), leftCorners, 0, stream);
    WriteRun(right.Triangles.data(), rightCorners, 0, stream);
    for (int32_t s = 0; s < subMeshCount; ++s) {
      const auto k = static_cast<size_t>(s);
      WriteRun(left.SubIndices[k].data(), leftSubBegin[k + 1] - leftSubBegin[k],
               static_cast<int32_t>(leftSubBegin[k]), stream);
      WriteRun(right.SubIndices[k].data(), rightSubBegin[k + 1] - rightSubBegin[k],
               static_cast<int32_t>(rightSubBegin[k]), stream);
    }
  } else {
    // The same steps on `parts` threads. Each pass hands out its chunks (or
    // blocks of vertices) one at a time to whichever thread asks first, the
    // calling thread included, and counts them done; the calling thread waits
    // for a pass to be done before the steps between passes, and the other
    // threads wait for those steps by the stage they have reached. A thread
    // that starts late, or never, only means less help.
    struct Pass {
      std::atomic<size_t> next{0};
      std::atomic<size_t> done{0};
      size_t count = 0;
    };
    constexpr size_t kVertexBlock = 16384;
    Pass sides, counting, crossing, emission;
    sides.count = (vertexCount + kVertexBlock - 1) / kVertexBlock;
    counting.count = crossing.count = emission.count = chunks.size();
    std::atomic<int> stage{0};  // 1: crossings may start, 2: emission may start, -1: stop
    bool nothing = false;
    std::exception_ptr failure;
    const auto run = [](Pass& pass, auto&& job) {
      for (size_t i = pass.next.fetch_add(1, std::memory_order_relaxed); i < pass.count;
           i = pass.next.fetch_add(1, std::memory_order_relaxed)) {
        job(i);
        pass.done.fetch_add(1, std::memory_order_release);
      }
    };
    const auto awaitPass = [](const Pass& pass) {
      while (pass.done.load(std::memory_order_acquire) < pass.count) std::this_thread::yield();
    };
    const auto sideJob = [&](size_t block) {
      const size_t end = std::min(vertexCount, (block + 1) * kVertexBlock);
      ComputeSides(blade, victim.Vertices.data(), block * kVertexBlock, end, data.vertexSide.data());
    };
    const auto countJob = [&](size_t c) { countChunk(chunks[c]); };
    const auto crossJob = [&](size_t ci) {
      const Chunk& c = chunks[ci];
      const int32_t* idx = victim.GetIndices(c.submesh).data();
      size_t k = 2 * c.splitOffset;
      const uint8_t* stored = data.patterns.data() + c.firstTriangle;
      for (size_t i = c.begin; i < c.end; i += 3) {
        const unsigned pattern = *stored++;
        if (pattern == 7 || pattern == 0) continue;
        const int32_t index[3] = {idx[i], idx[i + 1], idx[i + 2]};
        Corner n[2];
        Crossings(Gather(victim, SidesOf(pattern), index, w), blade, w, n);
        for (const Corner& cn : n) {
          data.NewVertices[k] = cn.position;
          data.newNormals[k] = cn.normal;
          data.newUVs[k] = cn.uv;
          if (w) data.NewBoneWeights[k] = cn.boneWeight;
          ++k;
        }
      }
    };
    const auto emitJob = [&](size_t ci) {
      const Chunk& c = chunks[ci];
      WithPlacer(w, stream, [&]<typename P>() {
        P lw(left, c.leftOffset), rw(right, c.rightOffset);
        EmitChunk(victim, data.patterns, data.NewVertices, data.newNormals, data.newUVs, data.NewBoneWeights,
                  keepWinding, c, lw, rw);
      });
      const size_t lCount = 3 * c.leftWhole + 6 * c.split, rCount = 3 * c.rightWhole + 6 * c.split;
      const auto sm = static_cast<size_t>(c.submesh);
      const auto lFirst = static_cast<int32_t>(c.leftOffset), rFirst = static_cast<int32_t>(c.rightOffset);
      WriteRun(left.Triangles.data() + c.leftOffset, lCount, lFirst, stream);
      WriteRun(right.Triangles.data() + c.rightOffset, rCount, rFirst, stream);
      WriteRun(left.SubIndices[sm].data() + (c.leftOffset - leftSubBegin[sm]), lCount, lFirst, stream);
      WriteRun(right.SubIndices[sm].data() + (c.rightOffset - rightSubBegin[sm]), rCount, rFirst, stream);
    };
    const auto awaitStage = [&](int wanted) {
      int now;
      while ((now = stage.load(std::memory_order_acquire)) >= 0 && now < wanted) std::this_thread::yield();
      return now >= 0;
    };
    const auto helper = [&] {
      run(sides, sideJob);
      awaitPass(sides);
      run(counting, countJob);
      if (!awaitStage(1)) return;
      run(crossing, crossJob);
      if (!awaitStage(2)) return;
      run(emission, emitJob);
    };
    // The helpers start as a tree: thread k (the calling thread is 0) starts
    // threads 2k + 1 and 2k + 2 and joins them before it ends, so that no
    // thread spends more than two thread starts before taking its share.
    struct Children {
      std::thread thread[2];
      void Join() {
        for (std::thread& c : thread)
          if (c.joinable()) c.join();
      }
    };
    const auto startChildren = [&helper, parts](const auto& self, int32_t k, Children& children) -> void {
      for (int32_t j = 0; j < 2; ++j) {
        const int32_t child = 2 * k + 1 + j;
        if (child >= parts) return;
        try {
          children.thread[j] = std::thread([&self, &helper, child] {
            Children grandchildren;
            self(self, child, grandchildren);
            helper();
            grandchildren.Join();
          });
        } catch (const std::system_error&) {
          return;  // fewer threads than asked for: those there are share the work
        }
      }
    };
    // The kept helpers when no other cut has them, else helpers of its own.
    KeptHelpers& kept = KeptHelpers::Instance();
    std::unique_lock<std::mutex> lease(kept.Lease(), std::try_to_lock);
    const std::function<void()> helperJob = helper;
    Children pool;
    if (lease.owns_lock()) {
      kept.Start(static_cast<size_t>(parts - 1), helperJob);
    } else {
      startChildren(startChildren, 0, pool);
    }
    // This thread's share, and the steps between the passes.
    run(sides, sideJob);
    awaitPass(sides);
    run(counting, countJob);
    awaitPass(counting);
    try {
      if (badIndex.load(std::memory_order_relaxed)) Validate(victim);  // throws, naming the first bad index
      if (!sumUp()) {
        nothing = true;
      } else {
        data.NewVertices.resize(2 * split);
        data.newNormals.resize(2 * split);
        data.newUVs.resize(2 * split);
        if (w) data.NewBoneWeights.resize(2 * split);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!nothing && !failure) {
      stage.store(1, std::memory_order_release);
      run(crossing, crossJob);
      awaitPass(crossing);
      try {
        sizeUp();
        stream = Streamed(leftCorners + rightCorners, w);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (!nothing && !failure) {
      stage.store(2, std::memory_order_release);
      run(emission, emitJob);
      awaitPass(emission);
    } else {
      stage.store(-1, std::memory_order_release);
    }
    if (lease.owns_lock()) {
      kept.Finish();
    } else {
      pool.Join();
    }
    if (failure) std::rethrow_exception(failure);
    if (nothing) {
      Debug::Log("No need cutting, because all verticies are in one side.");
      return false;
    }
    // The cap on this thread, at the end of each piece.
    const size_t leftCap = leftSubBegin.back(), rightCap = rightSubBegin.back();
    WithPlacer(w, false, [&]<typename P>() {
      P lw(left, leftCap), rw(right, rightCap);
      FillCap(data, lw, rw);
    });
    WriteRun(left.Triangles.data() + leftCap, leftCorners - leftCap, static_cast<int32_t>(leftCap), false);
    WriteRun(right.Triangles.data() + rightCap, rightCorners - rightCap, static_cast<int32_t>(rightCap),
             false);
  }

  // The cap's own list: the last corners of each piece.
  const size_t capCorners = 3 * capUnits;
  FillRun(left.SubIndices.back(), leftCorners - capCorners, leftCorners, false);
  FillRun(right.SubIndices.back(), rightCorners - capCorners, rightCorners, false);
  StreamFence();  // the streamed stores are all done before the pieces are handed over

  for (int p = 0; p < 2; ++p) {
    CutterMeshSide& side = p == 0 ? left : right;
    CutterMesh& piece = pieces[static_cast<size_t>(p)];
    // The builders' lists become the piece's arrays without a copy.
    piece.Vertices = std::move(side.Vertices);
    piece.Triangles = std::move(side.Triangles);
    piece.Normals = std::move(side.Normals);
    piece.UVs = std::move(side.UVs);
    piece.BoneWeights = std::move(side.BoneWeights);
    piece.SetIndices(std::move(side.SubIndices));
    piece._hasBoneWeight = w;
  }
  if (options.report != nullptr && data.caps == CapMode::Robust) *options.report = data.robust.Report();
  Debug::Log("cutter finish");
  return true;
}

}  // namespace Scindra
