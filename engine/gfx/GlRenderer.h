// The OpenGL 3.3 renderer: draws the loaded scenes through their cameras, then
// the UI over them, into the current framebuffer (a window's or a
// GlFrameBuffer).
//
// Per frame: every enabled camera in drawing order (Camera::allCameras:
// ascending depth), each clearing per its clear flags (Skybox draws as its
// background colour; there is no sky) and drawing only renderers whose
// object's layer is in its culling mask. Per camera, opaque meshes first, then
// blended ones far to near, then line ribbons and particle quads. Every
// sub-mesh is one draw with its own material (material k for sub-mesh k; a
// missing material draws magenta so that it is noticed).
//
// Shaders, chosen by the material:
// - lit (the default): "_Color" times "_MainTex" (white when none), one
//   directional light plus ambient, two-sided (cut caps show from both sides);
// - unlit: a shader name containing "Unlit", "Sprite" or "UI";
// - fade: a material with the float "_Destruction" (or "Fade" / "Dissolve" in
//   its shader name) dissolves in a fixed noise pattern: 0 whole, 1 gone.
// Colours with alpha below 1 are blended.
//
// Skinned meshes are skinned on the CPU (SkinnedMeshRenderer::BakeMesh) every
// frame; meshes are streamed every frame, so a mesh changed by a cut shows at
// once. Textures are uploaded on first use and kept while the asset lives
// (pixels changed later are not seen: make a new texture instead).
//
// The projection uses each camera's vertical fieldOfView (or orthographic
// size) with the aspect of the target being drawn, unless the camera's aspect
// was set explicitly.
//
// Needs a current GL 3.3 core context for its whole life; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/UiPainter.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"

class Camera;
class FontAtlas;
class Material;
class Texture2D;

// The scene's one light (there is no light component).
struct SceneLighting {
  Vector3 direction{0.35f, -0.8f, 0.5f};  // the way the light travels, world space
  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  Color ambient{0.42f, 0.44f, 0.50f, 1.0f};
};

struct RenderStats {
  int32_t cameras = 0;
  int32_t drawCalls = 0;
  int64_t triangles = 0;
};

class GlRenderer {
 public:
  // Compiles the shaders; std::runtime_error with the driver's log when they
  // do not compile (no current 3.3 context, for instance).
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  SceneLighting lighting;
  // Draws the engine's UI canvases (PaintEngineUi) before the UI sources.
  bool drawEngineUi = true;
  // Shown where no camera draws (and when there is none).
  Color emptyColor = Color::black();

  // Draws a whole frame (cameras, then the UI) into the bound framebuffer of
  // width x height pixels.
  void RenderFrame(int32_t width, int32_t height);
  // One camera only (no clear of the whole target, no UI).
  void RenderCamera(const Camera& camera, int32_t width, int32_t height);
  // The engine's canvases, then the UI items of every source, in the order
  // the sources were added. UI
  // coordinates are Screen pixels; a target of another size is scaled to fit.
  void RenderUi(int32_t width, int32_t height);

  // Fills the UI items of a frame; every renderer calls every source once
  // per RenderFrame / RenderUi, in the order they were added (so a window
  // and a screenshot recorder show the same UI). Process-wide, main thread.
  using UiSource = std::function<void(UiPainter&)>;
  static int32_t AddUiSource(UiSource source);
  static void RemoveUiSource(int32_t id);

  const RenderStats& stats() const { return stats_; }

 private:
  struct Program;
  struct DrawItem;
  struct ColorVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  unsigned TextureFor(const std::shared_ptr<Texture2D>& texture);
  unsigned FontTexture(const FontAtlas& font);
  void CollectMeshes(const Camera& camera, const Vector3& cameraPosition, std::vector<DrawItem>& out);
  void DrawMesh(const DrawItem& item);
  void DrawColorTriangles(const std::vector<ColorVertex>& vertices, const Matrix4x4& mvp, unsigned texture,
                          int mode);
  void AppendLines(const Camera& camera, const Vector3& cameraPosition, std::vector<ColorVertex>& out);
  void DrawParticles(const Camera& camera, const Matrix4x4& viewProjection);
  void PurgeTextures();

  Program& UseMeshProgram(int variant);

  static constexpr int kMeshVariants = 8;  // lit x fade x textured
  std::array<std::unique_ptr<Program>, kMeshVariants> meshPrograms_;
  Program* currentProgram_ = nullptr;
  // What every mesh program of the camera being drawn gets.
  struct FrameUniforms {
    Matrix4x4 viewProjection;
    Vector3 toLight, cameraPosition, cameraForward;
    bool orthographic = false;
  } frame_;
  std::unique_ptr<Program> colorProgram_;
  unsigned StreamBuffer();
  void SetMeshAttributes();
  void SetColorAttributes();

  unsigned meshVao_ = 0, colorVao_ = 0;
  static constexpr std::size_t kMaxStreamBuffers = 4096;
  std::vector<unsigned> streamBuffers_;
  std::size_t streamNext_ = 0;
  unsigned whiteTexture_ = 0;
  struct CachedTexture {
    std::weak_ptr<Texture2D> asset;
    unsigned name = 0;
  };
  std::map<const Texture2D*, CachedTexture> textures_;
  const FontAtlas* fontUploaded_ = nullptr;
  unsigned fontTexture_ = 0;
  std::vector<float> vertexScratch_;
  std::vector<ColorVertex> colorScratch_;
  RenderStats stats_;
};
