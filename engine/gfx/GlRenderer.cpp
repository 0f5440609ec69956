/*
 * Draws a frame with OpenGL. RenderFrame clears the target, runs RenderCamera for the live cameras
 * in turn and lets RenderUi paint over the result. RenderCamera gathers DrawItems, sorts them,
 * draws the meshes, and then blends ribbons and particles over them. Meshes go through one of
 * several shader variants, everything else through one colour program. The helpers share GL state
 * and members: frame_ and currentProgram_ must be set before DrawMesh, the scratch vectors are
 * refilled for one draw after another, and the stream buffers are handed out again from the start
 * of the next frame. The GL context must be current from construction to destruction.
 */
#include "engine/gfx/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/GlApi.h"
#include "engine/log/Debug.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Texture2D.h"

namespace {

// The attribute locations match SetMeshAttributes. Program puts the #version line in front, so the
// source has none. Scale applies to a texture coordinate before offset: u = 0.5 with scale 2 and
// offset 0.25 gives 1.25. The normal leaves here without unit length; the fragment shader
// normalises it after interpolation.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;  // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  gl_Position = uViewProjection * world;
}
)";

// Variants by #define: LIT (light and ambient), FADE (dissolve by
// _Destruction), TEXTURED (sample _MainTex). Separate programs instead of
// uniform branches: a software rasteriser pays for both sides of a branch.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uDestruction;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform int uOrthographic;
out vec4 fragColor;
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
#if TEXTURED
  vec4 base = texture(uMainTex, vUv) * uColor;
#else
  vec4 base = uColor;
#endif
#if FADE
  // Dissolve: cells of 1/12 world unit vanish as _Destruction rises; at 1 every cell is gone.
  float n = Hash(floor(vWorld * 12.0));
  if (n < uDestruction || uDestruction >= 1.0) discard;
  float edge = 1.0 - smoothstep(0.0, 0.08, n - uDestruction);
  base.rgb = mix(base.rgb, vec3(1.0, 0.55, 0.15), edge * step(0.001, uDestruction));
#endif
  vec3 rgb = base.rgb;
#if LIT
  vec3 n3 = vNormal;
  if (dot(n3, n3) < 1e-8) n3 = cross(dFdx(vWorld), dFdy(vWorld));  // no normals: faceted
  n3 = normalize(n3);
  vec3 toEye = uOrthographic == 1 ? -uCameraForward : uCameraPosition - vWorld;
  if (dot(n3, toEye) < 0.0) n3 = -n3;  // two-sided
  float diffuse = max(dot(n3, uToLight), 0.0);
  rgb = base.rgb * (uAmbient + uLightColor * diffuse);
#endif
  fragColor = vec4(rgb, base.a);
}
)";

// One matrix takes positions straight to clip space, so the same program serves world-space
// ribbons and particles (view-projection) and UI quads (a pixel projection). The locations match
// SetColorAttributes.
const char* kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// uMode is the mode argument of DrawColorTriangles. In mode 2 the quad's uv becomes a distance
// from its centre: uv (0.5, 0.5) gives r = 0 and full alpha, uv (0.95, 0.5) gives r = 0.9 and
// about 0.26, and the corners, at r = 1.41, give 0 and are discarded.
const char* kColorFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;  // 0 colour texture, 1 glyph coverage, 2 round particle
out vec4 fragColor;
void main() {
  vec4 t;
  if (uMode == 1) {
    t = vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r);
  } else if (uMode == 2) {
    float r = length(vUv * 2.0 - 1.0);
    t = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.7, 1.0, r));
  } else {
    t = texture(uTexture, vUv);
  }
  fragColor = t * vColor;
  if (fragColor.a <= 0.002) discard;
}
)";

// Returns a shader object that the caller must delete. On failure the object is deleted before the
// throw, and the message carries the driver's log, cut to fit the 2048-byte buffer.
unsigned Compile(GLenum type, const char* source, const char* what) {
  const GLuint shader = glCreateShader(type);
  if (shader == 0) throw std::runtime_error(std::string("GlRenderer: cannot create the ") + what + " shader");
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("GlRenderer: the ") + what + " shader does not compile: " + log);
  }
  return shader;
}

// Case-sensitive: "Fade" is found in "CrossFade" but not in "crossfade". DrawMesh picks shader
// variants by this test.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The upper-left 3 x 3 of the inverse transpose, column-major, for normals.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  // Normals need the inverse transpose so that they stay perpendicular under uneven scale: a model
  // scaled by (2, 1, 1) multiplies a normal's x by 0.5, not 2. Lengths change on the way, which
  // the fragment shader's normalize makes up for.
  const Matrix4x4 n = model.inverse().transpose();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n(r, c);
  }
}

// Bit n of the mask stands for layer n: layer 5 is drawn when the mask has 0x20. A layer outside 0
// to 31 is never drawn, since shifting by it would be undefined. The unsigned cast keeps the test
// right for masks with the top bit set, such as -1 for all layers.
bool InMask(const Component& c, int32_t mask) {
  const int32_t layer = c.gameObjectRef().layer();
  return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

// A function-local static is built on first use, so a source may register during static
// initialisation. The list belongs to no renderer: every GlRenderer paints the same sources. There
// is no lock, so adding, removing and drawing must not overlap on different threads.
std::vector<std::pair<int32_t, GlRenderer::UiSource>>& UiSources() {
  static std::vector<std::pair<int32_t, GlRenderer::UiSource>> sources;
  return sources;
}
// Ids count up from 1 and are not handed out again after a removal, so a stale id cannot remove a
// newer source.
int32_t nextUiSource = 1;

}  // namespace

// Owns one linked GL program and remembers its uniform locations. The destructor deletes the name,
// so an instance must not be copied; the renderer holds them by unique_ptr.
struct GlRenderer::Program {
  unsigned name = 0;
  // std::less<> lets find take the const char* as it is, without building a std::string at each
  // uniform lookup.
  std::map<std::string, GLint, std::less<>> locations;

  Program(const char* vertex, const char* fragment, const char* what, const std::string& defines = "") {
    // GLSL wants #version before anything else but comments and blank space, so the defines go
    // after it and the shader body last.
    const std::string header = "#version 330 core\n" + defines;
    const std::string vertexSource = header + vertex, fragmentSource = header + fragment;
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource.c_str(), what);
    unsigned fs = 0;
    try {
      fs = Compile(GL_FRAGMENT_SHADER, fragmentSource.c_str(), what);
    } catch (...) {
      // The destructor does not run when a constructor throws, so the vertex shader has to be
      // deleted by hand here.
      glDeleteShader(vs);
      throw;
    }
    name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glLinkProgram(name);
    // The linked program no longer needs the shader objects. They are still attached, so GL only
    // marks them now and frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      char log[2048] = {};
      glGetProgramInfoLog(name, sizeof log, nullptr, log);
      // Deleted by hand for the same reason: ~Program will not run after this throw.
      glDeleteProgram(name);
      throw std::runtime_error(std::string("GlRenderer: the ") + what + " program does not link: " + log);
    }
  }
  ~Program() { glDeleteProgram(name); }
  // Asks GL once per name and keeps the answer, including -1 for a uniform that this variant does
  // not use (uToLight without LIT, for example). GL ignores writes to location -1, so callers can
  // set the full list of uniforms on any variant.
  GLint operator[](const char* uniform) {
    auto it = locations.find(uniform);
    if (it == locations.end()) it = locations.emplace(uniform, glGetUniformLocation(name, uniform)).first;
    return it->second;
  }
};

// One sub-mesh to draw: the mesh (borrowed for the frame), its model matrix and material.
struct GlRenderer::DrawItem {
  // For a skinned mesh the DrawItems hold the only references to the baked pose once CollectMeshes
  // returns, so this pointer keeps it alive until it is drawn.
  std::shared_ptr<const Mesh> mesh;
  int32_t subMesh = 0;
  Matrix4x4 model;
  // Null when the renderer has no material for this sub-mesh; DrawMesh then uses magenta.
  std::shared_ptr<Material> material;
  float distance = 0;  // to the camera, for sorting blended items
  bool blended = false;
};

GlRenderer::GlRenderer() {
  // Every variant now, so that a broken shader fails here and not mid-game.
  for (int variant = 0; variant < kMeshVariants; ++variant) {
    // The variant number is a set of bits: 1 LIT, 2 FADE, 4 TEXTURED. Variant 5 is 1 + 4, so lit
    // and textured without fading. DrawMesh builds its index from the same bits, so the two must
    // change together, and kMeshVariants must cover 0 to 7.
    const std::string defines = std::string("#define LIT ") + ((variant & 1) != 0 ? "1" : "0") +
                                "\n#define FADE " + ((variant & 2) != 0 ? "1" : "0") + "\n#define TEXTURED " +
                                ((variant & 4) != 0 ? "1" : "0") + "\n";
    meshPrograms_[static_cast<std::size_t>(variant)] =
        std::make_unique<Program>(kMeshVertex, kMeshFragment, "mesh", defines);
  }
  colorProgram_ = std::make_unique<Program>(kColorVertex, kColorFragment, "colour");

  // One vertex array per vertex layout: 8 floats for meshes, ColorVertex for the rest.
  glGenVertexArrays(1, &meshVao_);
  glGenVertexArrays(1, &colorVao_);

  // A single white texel. Multiplying by it changes nothing, so draws without a picture can use
  // the same shader path as textured ones.
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Needs the context current until the members are gone too: the programs are deleted by their
// unique_ptrs after this body has run.
GlRenderer::~GlRenderer() {
  for (auto& [key, cached] : textures_) glDeleteTextures(1, &cached.name);
  glDeleteTextures(1, &whiteTexture_);
  if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
  if (!streamBuffers_.empty())
    glDeleteBuffers(static_cast<GLsizei>(streamBuffers_.size()), streamBuffers_.data());
  const GLuint arrays[] = {meshVao_, colorVao_};
  glDeleteVertexArrays(2, arrays);
}

// Every upload of a frame goes to a buffer of its own: overwriting a buffer
// that an earlier draw of the same frame still reads makes a tiling software
// rasteriser (llvmpipe) draw everything queued so far first, once per draw.
unsigned GlRenderer::StreamBuffer() {
  if (streamNext_ >= kMaxStreamBuffers) streamNext_ = 0;  // a caller that never starts a frame
  // The pool grows only when every buffer in it has been handed out. A first frame with 10 draws
  // of two buffers creates 20; the next such frame takes the same 20 in the same order, because
  // RenderFrame sets streamNext_ back to 0.
  if (streamNext_ == streamBuffers_.size()) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    streamBuffers_.push_back(name);
  }
  return streamBuffers_[streamNext_++];
}

void GlRenderer::SetMeshAttributes() {
  // Stride 32 bytes, with offsets 0, 12 and 24. This has to agree with the packing in DrawMesh and
  // the locations in kMeshVertex. glVertexAttribPointer records the buffer bound at the time of
  // the call, so this must run after each new GL_ARRAY_BUFFER binding.
  const GLsizei stride = 8 * sizeof(float);  // position, normal, uv
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
}

void GlRenderer::SetColorAttributes() {
  // The offsets 0, 12 and 20 rely on ColorVertex being floats in the order x, y, z, u, v, r, g, b,
  // a. As with the mesh layout, call this after binding the vertex buffer.
  const GLsizei stride = sizeof(ColorVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
}

// Returns the id that RemoveUiSource takes. An empty function is refused here because calling it
// during a frame would throw each time. Sources run in the order they were added.
int32_t GlRenderer::AddUiSource(UiSource source) {
  if (!source) throw std::invalid_argument("GlRenderer::AddUiSource: empty source");
  UiSources().emplace_back(nextUiSource, std::move(source));
  return nextUiSource++;
}

// An unknown or already removed id does nothing.
void GlRenderer::RemoveUiSource(int32_t id) {
  std::erase_if(UiSources(), [id](const auto& s) { return s.first == id; });
}

// Returns the GL texture for an asset, uploading it at first use; null gives the white texel. The
// texture is left bound after an upload but not after a cache hit, so callers bind the result
// themselves.
unsigned GlRenderer::TextureFor(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return whiteTexture_;
  auto it = textures_.find(texture.get());
  // The key is a bare address, which a new asset can take over after the old one dies. The weak
  // pointer settles it: only if it still locks to this very object is the cached name the right
  // one.
  if (it != textures_.end() && it->second.asset.lock() == texture) return it->second.name;
  if (it != textures_.end()) {  // an old asset at a reused address
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Texture2D rows run from the top; texture coordinates here have v = 0 at
  // the bottom of the image, so the rows go up bottom first.
  const std::size_t row = static_cast<std::size_t>(texture->width()) * 4;
  std::vector<uint8_t> flipped(texture->pixels().size());
  for (int32_t y = 0; y < texture->height(); ++y) {
    // With height 3, output row 0 takes source row 2, row 1 takes row 1 and row 2 takes row 0.
    std::copy_n(texture->pixels().data() + row * static_cast<std::size_t>(texture->height() - 1 - y), row,
                flipped.data() + row * static_cast<std::size_t>(y));
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  // The minifying filter below reads mipmaps; without the full chain the texture would be
  // incomplete and would not sample properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The cache holds the asset weakly, so it does not keep it alive; PurgeTextures drops the entry
  // once the asset is gone.
  textures_[texture.get()] = CachedTexture{texture, name};
  return name;
}

// Keeps a single font texture and uploads again only when a different FontAtlas object is passed.
// Alternating between two fonts would upload at every switch.
unsigned GlRenderer::FontTexture(const FontAtlas& font) {
  if (fontUploaded_ == &font) return fontTexture_;
  if (fontTexture_ == 0) glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // The atlas has one byte per pixel and its rows are packed. With GL's default alignment of 4, a
  // width of 5 would be read as rows of 8 bytes and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  // No mipmaps are made here, so the filter must be one that does not ask for them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  fontUploaded_ = &font;
  return fontTexture_;
}

// Frees GL textures whose asset has died. erase returns the next entry, so the iterator moves on
// only in the other branch.
void GlRenderer::PurgeTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.asset.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::RenderFrame(int32_t width, int32_t height) {
  stats_ = RenderStats{};
  // Starts handing out the stream buffers from the first again. This must happen once per frame,
  // before the first draw.
  streamNext_ = 0;
  PurgeTextures();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the scissor box and the write masks, so state left over from earlier drawing
  // would spoil the clear if it were not reset first.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(emptyColor.r, emptyColor.g, emptyColor.b, emptyColor.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Handle<Camera>& camera : Camera::allCameras()) {
    // The handle gives null for a camera that no longer exists.
    if (const Camera* c = camera.Get(); c != nullptr) RenderCamera(*c, width, height);
  }
  // Last, so that the UI lies over what every camera has drawn.
  RenderUi(width, height);
}

void GlRenderer::RenderCamera(const Camera& camera, int32_t width, int32_t height) {
  ++stats_.cameras;
  glViewport(0, 0, width, height);
  switch (camera.clearFlags) {
    // Skybox is cleared to the background colour, just like SolidColor.
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor: {
      const Color& bg = camera.backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // Keeps the colours of earlier cameras but forgets their depth, so this camera's meshes appear
    // in front of them.
    case Camera::ClearFlags::Depth:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the depth as well, so meshes are still hidden by what earlier cameras drew.
    case Camera::ClearFlags::Nothing:
      break;
  }

  // The camera's own aspect when it was set, else the target's.
  const float screenAspect = Screen::height() > 0
                                 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                                 : 1.0f;
  const float targetAspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // A camera aspect within 1e-6 of the screen's counts as not set. On a 1920 x 1080 screen, a
  // camera at 1.7778 that draws to a 512 x 512 target gets 1.0, while one set to 2.0 keeps 2.0.
  const float aspect = std::fabs(camera.aspect() - screenAspect) > 1e-6f ? camera.aspect() : targetAspect;
  Matrix4x4 projection;
  if (camera.orthographic) {
    // orthographicSize is half the visible height: size 5 at aspect 2 shows y from -5 to 5 and x
    // from -10 to 10.
    const float h = camera.orthographicSize, w = h * aspect;
    projection = Matrix4x4::Ortho(-w, w, -h, h, camera.nearClipPlane, camera.farClipPlane);
  } else {
    projection =
        Matrix4x4::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
  }
  const Matrix4x4 viewProjection = projection * camera.worldToCameraMatrix();
  const Transform& eye = camera.gameObjectRef().transformRef();
  const Vector3 cameraPosition = eye.position();

  std::vector<DrawItem> items;
  CollectMeshes(camera, cameraPosition, items);
  // Splits the list before sorting because the two groups sort in opposite directions. The stable
  // versions keep items of equal distance, such as the sub-meshes of one mesh, in the order they
  // were collected.
  std::stable_partition(items.begin(), items.end(), [](const DrawItem& d) { return !d.blended; });
  const auto firstBlended =
      std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.blended; });
  // Opaque near to far (hidden fragments fail the depth test early), blended far to near.
  std::stable_sort(items.begin(), firstBlended,
                   [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  // A blended item mixes with what is already there, so whatever lies behind it has to be drawn
  // first.
  std::stable_sort(firstBlended, items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The engine's front faces wind clockwise seen from outside; the view
  // matrix flips z into GL's right-handed view space, and a mirroring model
  // matrix (negative scale) flips them again (DrawMesh).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  // Alpha uses factor ONE for the source so that the target's coverage does not drop. Drawing
  // alpha 0.5 over an opaque pixel gives 0.5 + 1 x 0.5 = 1; with SRC_ALPHA it would be 0.25 + 0.5
  // = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // lighting.direction is the way the light travels, while the shader wants the way back to it. A
  // zero direction cannot be normalised, so it counts as light from straight above.
  Vector3 toLight = lighting.direction * -1.0f;
  const float lightLength = Length(toLight);
  frame_.toLight = lightLength > 0 ? toLight * (1.0f / lightLength) : Vector3(0, 1, 0);
  frame_.viewProjection = viewProjection;
  frame_.cameraPosition = cameraPosition;
  frame_.cameraForward = eye.forward();
  frame_.orthographic = camera.orthographic;
  // Forces UseMeshProgram to upload the camera and light uniforms again. Without this, a program
  // still current from the previous camera would keep that camera's matrices.
  currentProgram_ = nullptr;
  glBindVertexArray(meshVao_);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawItem& item : items) {
    // Blended items test depth but do not write it, so they cannot hide something drawn after
    // them.
    glDepthMask(item.blended ? GL_FALSE : GL_TRUE);
    DrawMesh(item);
  }

  // Ribbons and particles blend over the meshes without writing depth, from both sides.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  colorScratch_.clear();
  AppendLines(camera, cameraPosition, colorScratch_);
  // Mode 0 with the white texel leaves just the vertex colours.
  if (!colorScratch_.empty()) DrawColorTriangles(colorScratch_, viewProjection, whiteTexture_, 0);
  DrawParticles(camera, viewProjection);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Appends one DrawItem per non-empty sub-mesh of the active renderers whose layer this camera
// shows. It runs again for every camera, so a skinned mesh is posed once per camera that sees its
// layer.
void GlRenderer::CollectMeshes(const Camera& camera, const Vector3& cameraPosition,
                               std::vector<DrawItem>& out) {
  auto addSubMeshes = [&](const Renderer& renderer, const std::shared_ptr<const Mesh>& meshPtr,
                          const Matrix4x4& model) {
    const Mesh& mesh = *meshPtr;
    const auto materials = renderer.sharedMaterials();
    // Distance is measured to the centre of the whole mesh's world bounds, so its sub-meshes all
    // share one value.
    const Vector3 centre = Renderer::TransformBounds(mesh.bounds(), model).center;
    const Vector3 d = centre - cameraPosition;
    for (int32_t s = 0; s < mesh.subMeshCount(); ++s) {
      if (mesh.trianglesView(s).empty()) continue;
      DrawItem item;
      item.mesh = meshPtr;
      item.subMesh = s;
      item.model = model;
      if (static_cast<std::size_t>(s) < materials.size())
        item.material = materials[static_cast<std::size_t>(s)];
      // The material's alpha alone decides the group: 0.5 is blended, 1.0 is opaque, and so is a
      // missing material.
      item.blended = item.material && item.material->color().a < 0.999f;
      item.distance = Length(d);
      out.push_back(std::move(item));
    }
  };

  for (const Handle<Renderer>& handle : Object::FindObjectsOfType<Renderer>()) {
    const Renderer* r = handle.Get();
    if (r == nullptr || !r->isActiveAndEnabled() || !InMask(*r, camera.cullingMask)) continue;
    if (const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(r)) {
      const Handle<MeshFilter> filter = r->gameObjectRef().GetComponent<MeshFilter>();
      const MeshFilter* f = filter.Get();
      if (f == nullptr || !f->sharedMesh()) continue;
      addSubMeshes(*meshRenderer, f->sharedMesh(), r->gameObjectRef().transformRef().localToWorldMatrix());
    } else if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
      if (!skinned->sharedMesh()) continue;
      auto baked = std::make_shared<Mesh>();
      // A mesh that cannot be posed is skipped with a warning, and the rest of the frame goes on.
      try {
        skinned->BakeMesh(*baked);
      } catch (const std::exception& e) {
        Debug::LogWarning("GlRenderer: cannot pose skinned mesh of '" + r->gameObjectRef().name() +
                          "': " + e.what());
        continue;
      }
      // The baked pose is in the renderer's frame with its world scale
      // applied; undo that scale on the way to the world.
      const Transform& t = r->gameObjectRef().transformRef();
      const Vector3 s = t.lossyScale();
      // A scale of zero has no inverse; 0 keeps that axis flat instead of bringing infinities into
      // the matrix.
      const auto inverse = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
      // The scale on the right acts first. At world scale 2, a point at local 1 is baked at 2; the
      // inverse takes it back to 1 and localToWorldMatrix brings it to 2 again, where it would
      // otherwise land at 4.
      const Matrix4x4 model =
          t.localToWorldMatrix() * Matrix4x4::Scale({inverse(s.x), inverse(s.y), inverse(s.z)});
      addSubMeshes(*skinned, baked, model);
    }
  }
}

// Makes a variant current and gives it the values that hold for a whole camera. A program keeps
// its own uniforms, so a switch uploads them again, while a run of items with the same variant
// skips the work. RenderCamera must have filled frame_ first.
GlRenderer::Program& GlRenderer::UseMeshProgram(int variant) {
  Program& p = *meshPrograms_[static_cast<std::size_t>(variant)];
  if (&p == currentProgram_) return p;
  currentProgram_ = &p;
  glUseProgram(p.name);
  glUniformMatrix4fv(p["uViewProjection"], 1, GL_FALSE, frame_.viewProjection.data());
  glUniform3f(p["uToLight"], frame_.toLight.x, frame_.toLight.y, frame_.toLight.z);
  glUniform3f(p["uLightColor"], lighting.color.r, lighting.color.g, lighting.color.b);
  glUniform3f(p["uAmbient"], lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
  glUniform3f(p["uCameraPosition"], frame_.cameraPosition.x, frame_.cameraPosition.y,
              frame_.cameraPosition.z);
  glUniform3f(p["uCameraForward"], frame_.cameraForward.x, frame_.cameraForward.y, frame_.cameraForward.z);
  glUniform1i(p["uOrthographic"], frame_.orthographic ? 1 : 0);
  glUniform1i(p["uMainTex"], 0);
  return p;
}

// Draws one item, uploading the mesh anew each time. The whole vertex array goes up even for one
// sub-mesh, because the indices count from the start of the mesh. Expects meshVao_ bound and
// texture unit 0 active, as RenderCamera leaves them.
void GlRenderer::DrawMesh(const DrawItem& item) {
  const Mesh& mesh = *item.mesh;
  const auto vertices = mesh.verticesView();
  const auto normals = mesh.normalsView();
  const auto uvs = mesh.uvView();
  vertexScratch_.resize(vertices.size() * 8);
  float* v = vertexScratch_.data();
  for (std::size_t i = 0; i < vertices.size(); ++i, v += 8) {
    v[0] = vertices[i].x, v[1] = vertices[i].y, v[2] = vertices[i].z;
    if (!normals.empty()) {
      v[3] = normals[i].x, v[4] = normals[i].y, v[5] = normals[i].z;
    } else {
      // A zero normal tells the lit shader to work out a flat face normal from screen-space
      // derivatives.
      v[3] = v[4] = v[5] = 0;
    }
    if (!uvs.empty()) {
      v[6] = uvs[i].x, v[7] = uvs[i].y;
    } else {
      v[6] = v[7] = 0;
    }
  }
  const auto indices = mesh.trianglesView(item.subMesh);
  glBindBuffer(GL_ARRAY_BUFFER, StreamBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)),
               vertexScratch_.data(), GL_STREAM_DRAW);
  SetMeshAttributes();
  // The index buffer binding is stored in the bound vertex array, here meshVao_; the draw call
  // below finds it there.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, StreamBuffer());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(int32_t)),
               indices.data(), GL_STREAM_DRAW);

  const Material* m = item.material.get();
  Color color = m != nullptr ? m->color() : Color::magenta();
  const std::string shader = m != nullptr ? m->shaderName() : std::string();
  // Either the property or the shader's name turns fading on. Both need a material, which is why m
  // can be used without a check where _Destruction is read.
  const bool fade = m != nullptr && (m->HasProperty("_Destruction") || Contains(shader, "Fade") ||
                                     Contains(shader, "Dissolve"));
  const bool unlit = Contains(shader, "Unlit") || Contains(shader, "Sprite") || Contains(shader, "UI");
  const std::shared_ptr<Texture2D> texture = m != nullptr ? m->mainTexture() : nullptr;
  // Back faces are culled unless the shader draws both sides ("Double", "TwoSided",
  // "Cull Off" in its name; cut pieces' caps are faces of their own and need no help).
  const bool twoSided =
      Contains(shader, "Double") || Contains(shader, "TwoSided") || Contains(shader, "Cull Off");
  if (twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // The determinant of the upper 3 x 3 tells whether the model mirrors. Scale (-1, 1, 1) gives
    // -1, so the winding is reversed and front becomes counter-clockwise; (-1, -1, 1) gives +1,
    // which is only a rotation and keeps clockwise.
    const float det =
        item.model(0, 0) * (item.model(1, 1) * item.model(2, 2) - item.model(2, 1) * item.model(1, 2)) -
        item.model(0, 1) * (item.model(1, 0) * item.model(2, 2) - item.model(2, 0) * item.model(1, 2)) +
        item.model(0, 2) * (item.model(1, 0) * item.model(2, 1) - item.model(2, 0) * item.model(1, 1));
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
  }
  // A lit, textured, solid material gives 1 | 0 | 4 = 5; an unlit, fading one without a texture
  // gives 2.
  Program& p = UseMeshProgram((unlit ? 0 : 1) | (fade ? 2 : 0) | (texture ? 4 : 0));
  glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, item.model.data());
  float normalMatrix[9];
  NormalMatrix(item.model, normalMatrix);
  glUniformMatrix3fv(p["uNormalMatrix"], 1, GL_FALSE, normalMatrix);
  glUniform4f(p["uColor"], color.r, color.g, color.b, color.a);
  glUniform1f(p["uDestruction"], fade ? m->GetFloat("_Destruction") : 0.0f);
  const Vector2 scale = m != nullptr ? m->mainTextureScale() : Vector2(1, 1);
  const Vector2 offset = m != nullptr ? m->mainTextureOffset() : Vector2(0, 0);
  glUniform4f(p["uTexST"], scale.x, scale.y, offset.x, offset.y);
  if (texture) glBindTexture(GL_TEXTURE_2D, TextureFor(texture));
  // With an element buffer bound, the last argument is a byte offset into it, so nullptr means the
  // first index.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int64_t>(indices.size() / 3);
}

// Draws a triangle list in one call with its own program and vertex array. Blending, depth and
// culling stay as the caller set them, and mode picks the branch in kColorFragment. The vertices
// are copied into a GL buffer, so the caller may reuse its vector at once.
void GlRenderer::DrawColorTriangles(const std::vector<ColorVertex>& vertices, const Matrix4x4& mvp,
                                    unsigned texture, int mode) {
  Program& p = *colorProgram_;
  glUseProgram(p.name);
  // Recorded so that a later UseMeshProgram sees that its program is no longer the current one.
  currentProgram_ = &p;
  glBindVertexArray(colorVao_);
  glBindBuffer(GL_ARRAY_BUFFER, StreamBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)),
               vertices.data(), GL_STREAM_DRAW);
  SetColorAttributes();
  glUniformMatrix4fv(p["uMvp"], 1, GL_FALSE, mvp.data());
  glUniform1i(p["uTexture"], 0);
  glUniform1i(p["uMode"], mode);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int64_t>(vertices.size() / 3);
}

// Turns each visible line into a ribbon that faces the camera, with two triangles per segment, and
// appends them to out so that one draw covers all the lines.
void GlRenderer::AppendLines(const Camera& camera, const Vector3& cameraPosition,
                             std::vector<ColorVertex>& out) {
  const Vector3 forward = camera.gameObjectRef().transformRef().forward();
  for (const Handle<LineRenderer>& handle : Object::FindObjectsOfType<LineRenderer>()) {
    const LineRenderer* line = handle.Get();
    if (line == nullptr || !line->isActiveAndEnabled() || !InMask(*line, camera.cullingMask)) continue;
    std::vector<Vector3> points = line->WorldPositions();
    // Closes the loop by repeating the first point. Two points are left alone, since the closing
    // segment would only retrace the first.
    if (line->loop && points.size() > 2) points.push_back(points.front());
    if (points.size() < 2) continue;
    Color tint = Color::white();
    if (const auto material = line->sharedMaterial()) tint = material->color();
    // Width and colour blend by the distance travelled along the line.
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
      along[i] = along[i - 1] + Length(points[i] - points[i - 1]);
    // If all points coincide the length is 0; dividing by 1 instead keeps t at 0.
    const float total = along.back() > 0 ? along.back() : 1.0f;
    std::vector<Vector3> left(points.size()), right(points.size());
    std::vector<Color> colors(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Inner points take the direction between both neighbours, which makes the joints smooth.
      // The end points have one neighbour and use themselves for the other.
      const Vector3 prev = points[i > 0 ? i - 1 : i], next = points[i + 1 < points.size() ? i + 1 : i];
      const Vector3 tangent = Vector3::Normalize(next - prev);
      const Vector3 toEye =
          camera.orthographic ? forward * -1.0f : Vector3::Normalize(cameraPosition - points[i]);
      // At right angles to both the line and the direction to the eye, so the ribbon shows its
      // full width.
      Vector3 side = Vector3::Normalize(Vector3::Cross(tangent, toEye));
      const float t = along[i] / total;
      // For points at 0, 1 and 4 along the line, the middle t is 0.25; widths from 2 to 4 then
      // give 0.5 x (2 + 2 x 0.25) = 1.25 to each side.
      const float half = 0.5f * (line->startWidth + (line->endWidth - line->startWidth) * t);
      side = side * half;
      left[i] = points[i] - side;
      right[i] = points[i] + side;
      const Color c = Color::Lerp(line->startColor, line->endColor, t);
      colors[i] = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    }
    auto vertex = [](const Vector3& p, float u, float v, const Color& c) {
      return ColorVertex{p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a};
    };
    // Neighbouring segments share their edge points, so the ribbon has no gaps. u runs from 0 to 1
    // along the line and v from 0 to 1 across it.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const float u0 = along[i] / total, u1 = along[i + 1] / total;
      out.push_back(vertex(left[i], u0, 0, colors[i]));
      out.push_back(vertex(right[i], u0, 1, colors[i]));
      out.push_back(vertex(right[i + 1], u1, 1, colors[i + 1]));
      out.push_back(vertex(left[i], u0, 0, colors[i]));
      out.push_back(vertex(right[i + 1], u1, 1, colors[i + 1]));
      out.push_back(vertex(left[i + 1], u1, 0, colors[i + 1]));
    }
  }
}

// Draws the particles of all visible systems as one batch of squares, in the order found and
// without sorting.
void GlRenderer::DrawParticles(const Camera& camera, const Matrix4x4& viewProjection) {
  const Transform& eye = camera.gameObjectRef().transformRef();
  // The camera's own axes span every square, so they all lie parallel to the image plane.
  const Vector3 right = eye.right(), up = eye.up();
  // The ribbons that were in here have already been uploaded, so the vector can be refilled.
  colorScratch_.clear();
  for (const Handle<ParticleSystem>& handle : Object::FindObjectsOfType<ParticleSystem>()) {
    const ParticleSystem* system = handle.Get();
    if (system == nullptr || !system->isActiveAndEnabled() || !InMask(*system, camera.cullingMask)) continue;
    Color tint = Color::white();
    if (const auto material = system->sharedMaterial()) tint = material->color();
    for (const Particle& particle : system->particles()) {
      const float half = 0.5f * particle.size;
      const Vector3 r = right * half, u = up * half, p = particle.position;
      const Color& c0 = particle.color;
      const Color c(c0.r * tint.r, c0.g * tint.g, c0.b * tint.b, c0.a * tint.a);
      auto vertex = [&](const Vector3& q, float s, float t) {
        return ColorVertex{q.x, q.y, q.z, s, t, c.r, c.g, c.b, c.a};
      };
      colorScratch_.push_back(vertex(p - r - u, 0, 0));
      colorScratch_.push_back(vertex(p + r - u, 1, 0));
      colorScratch_.push_back(vertex(p + r + u, 1, 1));
      colorScratch_.push_back(vertex(p - r - u, 0, 0));
      colorScratch_.push_back(vertex(p + r + u, 1, 1));
      colorScratch_.push_back(vertex(p - r + u, 0, 1));
    }
  }
  // Mode 2 makes the round shape from uv and never samples; the white texel just fills the texture
  // slot.
  if (!colorScratch_.empty()) DrawColorTriangles(colorScratch_, viewProjection, whiteTexture_, 2);
}

// Works in two passes: the engine UI and then the sources fill the painter, and after that its
// items are drawn in order. An exception from one of them is logged and the others still get their
// turn.
void GlRenderer::RenderUi(int32_t width, int32_t height) {
  if (UiSources().empty() && !drawEngineUi) return;
  UiPainter painter;
  if (drawEngineUi) {
    try {
      PaintEngineUi(painter);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("GlRenderer: the UI cannot be drawn: ") + e.what());
    }
  }
  // A source may remove itself (or others) while it runs: walk a copy.
  const auto sources = UiSources();
  // Because of the copy, a source that another one removes during this loop still runs in this
  // frame.
  for (const auto& [id, source] : sources) {
    try {
      source(painter);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("GlRenderer: a UI source failed: ") + e.what());
    }
  }
  if (painter.items().empty()) return;

  glViewport(0, 0, width, height);
  // Without a depth test, paint order alone decides what is on top. Culling is already off after
  // the last camera's ribbons.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // UI pixels are Screen pixels; scale them onto a target of another size.
  const float sw = static_cast<float>(std::max(Screen::width(), 1));
  const float sh = static_cast<float>(std::max(Screen::height(), 1));
  // The origin is bottom-left with y upwards. With an 800 x 600 screen and a 400 x 300 target, x =
  // 400 lands at target pixel 200.
  const Matrix4x4 mvp = Matrix4x4::Ortho(0, sw, 0, sh, -1, 1);

  const std::shared_ptr<FontAtlas> font = FontAtlas::Default();
  std::vector<ColorVertex> batch;
  unsigned batchTexture = 0;
  int batchMode = 0;
  // Draws what has been gathered and empties the batch. It does nothing when the batch is empty,
  // as at the first item.
  auto flush = [&] {
    if (!batch.empty()) DrawColorTriangles(batch, mvp, batchTexture, batchMode);
    batch.clear();
  };
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const Color& c) {
    auto vertex = [&](float x, float y, float u, float v) {
      return ColorVertex{x, y, 0, u, v, c.r, c.g, c.b, c.a};
    };
    batch.push_back(vertex(x0, y0, u0, v0));
    batch.push_back(vertex(x1, y0, u1, v0));
    batch.push_back(vertex(x1, y1, u1, v1));
    batch.push_back(vertex(x0, y0, u0, v0));
    batch.push_back(vertex(x1, y1, u1, v1));
    batch.push_back(vertex(x0, y1, u0, v1));
  };
  std::vector<GlyphQuad> glyphs;
  for (const UiDrawItem& item : painter.items()) {
    if (item.color.a <= 0.0f) continue;
    unsigned texture = 0;
    int mode = 0;
    if (item.kind == UiDrawItem::Kind::Text) {
      if (!font || item.text.empty()) continue;
      texture = FontTexture(*font);
      mode = 1;
    } else {
      texture = TextureFor(item.texture);
    }
    // A batch holds neighbouring items with the same texture and mode. Items are not reordered to
    // make longer batches, since later ones must cover earlier ones: textures A, A, B, A take
    // three draws.
    if (texture != batchTexture || mode != batchMode) {
      flush();
      batchTexture = texture;
      batchMode = mode;
    }
    const Rect& r = item.rect;
    if (item.kind == UiDrawItem::Kind::Image && item.hasCorners) {
      // The four corner points replace the rect, so the image may be turned or skewed. The
      // triangles are 0-3-2 and 0-2-1, sharing the diagonal from bottom-left to top-right.
      const auto& k = item.corners;  // bottom-left, top-left, top-right, bottom-right
      const float u0 = item.uv.x, v0 = item.uv.y, u1 = item.uv.x + item.uv.width,
                  v1 = item.uv.y + item.uv.height;
      const Color& c = item.color;
      auto vertex = [&](const Vector2& p, float u, float v) {
        return ColorVertex{p.x, p.y, 0, u, v, c.r, c.g, c.b, c.a};
      };
      batch.push_back(vertex(k[0], u0, v0));
      batch.push_back(vertex(k[3], u1, v0));
      batch.push_back(vertex(k[2], u1, v1));
      batch.push_back(vertex(k[0], u0, v0));
      batch.push_back(vertex(k[2], u1, v1));
      batch.push_back(vertex(k[1], u0, v1));
      continue;
    }
    if (item.kind == UiDrawItem::Kind::Image) {
      quad(r.x, r.y, r.x + r.width, r.y + r.height, item.uv.x, item.uv.y, item.uv.x + item.uv.width,
           item.uv.y + item.uv.height, item.color);
      continue;
    }
    // Cleared per item because AppendLine adds to the vector; glyphs of the previous text would
    // otherwise be drawn again in this item's colour.
    glyphs.clear();
    for (const UiTextLine& line : LayoutUiText(*font, item)) {
      font->AppendLine(line.text, line.x, line.baseline, item.fontSize, glyphs);
    }
    for (const GlyphQuad& g : glyphs) quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, item.color);
  }
  // The loop flushes only on a change of texture or mode, so the last batch is still waiting here.
  flush();
  glBindVertexArray(0);
  // Depth writes go back on so that a later depth clear outside this class takes effect.
  glDepthMask(GL_TRUE);
}
