/*
 * Draws small scenes through the offscreen renderer and checks pixels of the result, so that each
 * drawing rule shows as a colour at a known place. A test builds cameras and objects, takes a
 * picture with Capture(), and reads it mostly with At(), in fractions from the bottom left.
 * Pictures are 120 by 200 pixels unless a test sets another size. The fixture resets the engine
 * around each test, but a test that loops over cases has to reset it between them. Sample points
 * depend on the camera distance, view angle and picture size, so changing one of these moves them.
 */
#include <cmath>

#include "engine/core/BoneChain.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/gfx/GfxTestSupport.h"

namespace {

// No material in these tests is blue, so a blue sample means that nothing was drawn there. The
// camera takes the float form and captures give back the byte form below; the two must stay the
// same colour, 1.0 matching 255.
const Color kBackground{0.0f, 0.0f, 1.0f, 1.0f};
const Color32 kBackground32{0, 0, 255, 255};

// Each call makes a new material, so recolouring one object cannot change another.
std::shared_ptr<Material> Unlit(const Color& color) {
  auto m = std::make_shared<Material>("Unlit/Color");
  m->SetColor(color);
  return m;
}

// A camera at (0, 0, -10) looking along +z.
Handle<Camera> MakeCamera(const char* name, float depth = 0, int32_t mask = -1,
                          Camera::ClearFlags clear = Camera::ClearFlags::SolidColor) {
  // With a 60 degree vertical view, the plane z = 0 shows 2 * 10 * tan(30 degrees) = 11.55 units
  // of height, and 6.93 of width at 120 x 200. Many sample points below come from these figures.
  // The default mask of -1 has every bit set, so it leaves out no layer.
  auto go = GameObject::Create(name);
  go->transform()->SetPosition({0, 0, -10});
  auto cam = go->AddComponent<Camera>();
  cam->depth = depth;
  cam->cullingMask = mask;
  cam->clearFlags = clear;
  cam->backgroundColor = kBackground;
  return cam;
}

// The box is centred on its position, so its near face is half its depth closer to the camera and
// looks slightly larger than its size at z = 0.
Handle<GameObject> MakeBox(const char* name, const Vector3& position, const Vector3& size,
                           std::shared_ptr<Material> material) {
  auto go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<MeshFilter>()->SetSharedMesh(ProceduralMesh::Box(size));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

using GlRendererTest = GfxTest;

TEST_F(GlRendererTest, ColouredBoxShowsAtTheCentreOverTheBackground) {
  MakeCamera("Camera");
  // The near face is 9 units away, where 6.24 units of width show, so the box spans about 0.34 to
  // 0.66 of the width. The centre is on it and the corner sample well outside.
  MakeBox("Box", {0, 0, 0}, {2, 2, 2}, Unlit(Color::red()));
  const auto image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.5f), {255, 0, 0, 255})) << Describe(At(*image, 0.5f, 0.5f));
  EXPECT_TRUE(Near(At(*image, 0.05f, 0.95f), kBackground32)) << Describe(At(*image, 0.05f, 0.95f));
  EXPECT_EQ(offscreen().renderer().stats().cameras, 1);
}

TEST_F(GlRendererTest, LitBoxIsShadedByItsFaceAndKeepsItsHue) {
  MakeCamera("Camera");
  auto material = std::make_shared<Material>("Standard");
  material->SetColor(Color::green());
  auto box = MakeBox("Box", {0, 0, 0}, {3, 3, 3}, material);
  // Seen head-on, the box would show one face and both samples would land on it; the turn brings
  // other faces into view.
  box->transform()->SetRotation(Quaternion::Euler({30, 40, 0}));
  const auto image = Capture();
  // Two faces seen from the camera get different light; both stay green.
  const Color32 upper = At(*image, 0.5f, 0.6f), lower = At(*image, 0.45f, 0.42f);
  for (const Color32 c : {upper, lower}) {
    // Shading may darken the green but not tint it: red and blue must each stay under half of it.
    // A green of 100 allows a red of at most 49.
    EXPECT_GT(c.g, 40) << Describe(c);
    EXPECT_LT(c.r, c.g / 2) << Describe(c);
    EXPECT_LT(c.b, c.g / 2) << Describe(c);
  }
  // Near() has to fail here, so at least one channel must differ by more than 4.
  EXPECT_FALSE(Near(upper, lower, 4)) << Describe(upper) << " vs " << Describe(lower);
}

TEST_F(GlRendererTest, CamerasDrawOnlyTheLayersOfTheirCullingMask) {
  LayerMask::SetLayerName(8, "Confetti");
  // Masks hold one bit per layer. Layer 8 is 1 << 8 = 256, the one bit the scene camera leaves out
  // and the only one the UI camera has.
  const int32_t confetti = LayerMask::NameToLayer("Confetti");
  // The scene camera leaves the confetti layer out; the UI camera draws only it, later, over the scene.
  MakeCamera("Scene camera", 0, ~(1 << confetti));
  MakeBox("Board", {-1.5f, 0, 0}, {1.5f, 1.5f, 1.5f}, Unlit(Color::green()));
  auto piece = MakeBox("Confetti piece", {1.5f, 0, 0}, {1.5f, 1.5f, 1.5f}, Unlit(Color::red()));
  piece->SetLayer(confetti);

  auto image = Capture();
  // The board's near face spans about 0.15 to 0.38 of the width, so 0.2 lands on it, and 0.8 is
  // the mirrored spot on the confetti piece.
  EXPECT_TRUE(Near(At(*image, 0.5f - 0.3f, 0.5f), {0, 255, 0, 255})) << Describe(At(*image, 0.2f, 0.5f));
  EXPECT_TRUE(Near(At(*image, 0.5f + 0.3f, 0.5f), kBackground32))
      << "confetti drawn by a camera without its layer";

  // Depth 1 puts this camera after the scene camera at depth 0. The board is not in its mask, so
  // any green in the next picture was drawn by the first camera.
  auto ui = MakeCamera("UI camera", 1, 1 << confetti, Camera::ClearFlags::Depth);
  image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.8f, 0.5f), {255, 0, 0, 255})) << Describe(At(*image, 0.8f, 0.5f));
  // A depth-only clear keeps what the scene camera drew.
  EXPECT_TRUE(Near(At(*image, 0.2f, 0.5f), {0, 255, 0, 255})) << Describe(At(*image, 0.2f, 0.5f));
  // The count is for the last capture alone; added to the single camera of the earlier capture, it
  // would be 3.
  EXPECT_EQ(offscreen().renderer().stats().cameras, 2);

  // Drawing order is by depth: a later solid clear wipes what came before.
  ui->clearFlags = Camera::ClearFlags::SolidColor;
  // Nothing draws the board again after the wipe, since the UI camera's mask leaves it out, so its
  // place turns blue.
  image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.2f, 0.5f), kBackground32)) << Describe(At(*image, 0.2f, 0.5f));
}

// The vertical field of view fixes how much height shows, whatever the
// aspect: a box exactly half the visible height covers the middle half.
TEST_F(GlRendererTest, VerticalFieldOfViewHoldsForEveryAspect) {
  struct Case {
    int32_t width, height;
  };
  for (const Case c : {Case{120, 200}, Case{200, 120}, Case{90, 90}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Each case needs an empty scene, or the plates and cameras of earlier cases would be drawn
    // too. The size is set after the reset, as in the fixture's SetUp.
    Engine::Reset();
    Screen::SetResolution(c.width, c.height);
    auto cam = MakeCamera("Camera");
    cam->fieldOfView = 60.0f;
    // This gives 11.55, so the plate is 5.77 tall and runs from 0.25 to 0.75 of the height. The
    // samples sit 0.03 either side of those edges. If the angle were applied to the width instead,
    // 120 x 200 would show the plate from only 0.35 to 0.65 and fail, while the square case would
    // still pass.
    const float visibleHeight = 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // A flat plate at z = 0 (10 units ahead), half the visible height tall, very wide.
    MakeBox("Plate", {0, 0, 0}, {100, visibleHeight / 2, 0.01f}, Unlit(Color::red()));
    const auto image = Capture();
    EXPECT_TRUE(Near(At(*image, 0.5f, 0.72f), {255, 0, 0, 255})) << Describe(At(*image, 0.5f, 0.72f));
    EXPECT_TRUE(Near(At(*image, 0.5f, 0.28f), {255, 0, 0, 255})) << Describe(At(*image, 0.5f, 0.28f));
    EXPECT_TRUE(Near(At(*image, 0.5f, 0.78f), kBackground32)) << Describe(At(*image, 0.5f, 0.78f));
    EXPECT_TRUE(Near(At(*image, 0.5f, 0.22f), kBackground32)) << Describe(At(*image, 0.5f, 0.22f));
  }
}

TEST_F(GlRendererTest, DestructionFadesFromWholeToGone) {
  MakeCamera("Camera");
  auto material = std::make_shared<Material>("Custom/Fade");
  material->SetColor(Color::red());
  MakeBox("Piece", {0, 0, 0}, {4, 4, 4}, material);
  // Takes a new picture on each call, so it measures the value set on the material just before.
  // The sampled grid must stay inside the box, whose near face spans about 0.14 to 0.86 of the
  // width and 0.28 to 0.72 of the height; otherwise an undamaged box could not reach 1.
  auto coverage = [&] {
    const auto image = Capture();
    int covered = 0, total = 0;
    // The samples are counted as they are taken, because float steps of 0.03 and 0.02 may or may
    // not reach the upper limit.
    for (float fx = 0.35f; fx <= 0.65f; fx += 0.03f) {
      for (float fy = 0.4f; fy <= 0.6f; fy += 0.02f, ++total)
        covered += Near(At(*image, fx, fy), kBackground32) ? 0 : 1;
    }
    return static_cast<float>(covered) / static_cast<float>(total);
  };
  material->SetFloat("_Destruction", 0.0f);
  EXPECT_EQ(coverage(), 1.0f);
  material->SetFloat("_Destruction", 0.5f);
  // The bounds are wide because the test asks for a partly drawn box, not for exactly half.
  const float half = coverage();
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.8f);
  material->SetFloat("_Destruction", 1.0f);
  EXPECT_EQ(coverage(), 0.0f);
}

TEST_F(GlRendererTest, SubMeshesDrawWithTheirOwnMaterialsAndAMissingOneIsMagenta) {
  MakeCamera("Camera");
  auto go = GameObject::Create("Two parts");
  auto mesh = ProceduralMesh::Box({4, 4, 1});
  // Split the box's triangles: the first six in sub-mesh 0, the rest in 1.
  const auto all = mesh->GetTriangles(0);
  // The second sub-mesh has to exist before triangles are stored at index 1.
  mesh->SetSubMeshCount(2);
  std::vector<int32_t> front, rest;
  // The face nearest the camera (z = -0.5) goes to sub-mesh 1.
  const auto vertices = mesh->vertices();
  // Indices come in threes, and a triangle counts as facing only if all its corners lie at z =
  // -0.5. The side faces also have corners there, so checking one corner would take some of them
  // too. The limit of -0.49 leaves room for rounding.
  for (std::size_t t = 0; t < all.size(); t += 3) {
    const bool facing = vertices[static_cast<std::size_t>(all[t])].z < -0.49f &&
                        vertices[static_cast<std::size_t>(all[t + 1])].z < -0.49f &&
                        vertices[static_cast<std::size_t>(all[t + 2])].z < -0.49f;
    (facing ? front : rest)
        .insert((facing ? front : rest).end(), all.begin() + static_cast<long>(t),
                all.begin() + static_cast<long>(t) + 3);
  }
  mesh->SetTriangles(rest, 0);
  mesh->SetTriangles(front, 1);
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto renderer = go->AddComponent<MeshRenderer>();
  // Materials pair with sub-meshes by index: green goes to the sides and back, red to the face at
  // the centre of the picture.
  renderer->SetSharedMaterials({Unlit(Color::green()), Unlit(Color::red())});
  auto image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.5f), {255, 0, 0, 255})) << Describe(At(*image, 0.5f, 0.5f));
  // One object gives two draw calls, one for each sub-mesh.
  EXPECT_EQ(offscreen().renderer().stats().drawCalls, 2);

  // With one material for two sub-meshes, index 1 has none, and that is the face under the centre
  // sample.
  renderer->SetSharedMaterials({Unlit(Color::green())});
  image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.5f), {255, 0, 255, 255}, 60)) << Describe(At(*image, 0.5f, 0.5f));
}

// Front faces wind clockwise seen from outside (cross(b - a, c - a) points
// at the viewer); back faces are culled, also under a mirroring scale,
// unless the shader draws both sides.
TEST_F(GlRendererTest, BackFacesAreCulledUnlessTheShaderDrawsBothSides) {
  struct Case {
    const char* name;
    bool reversed;
    float scaleX;
    const char* shader;
    bool visible;
  };
  for (const Case c :
       {Case{"front", false, 1, "Unlit/Color", true}, Case{"back", true, 1, "Unlit/Color", false},
        Case{"front mirrored", false, -1, "Unlit/Color", true},
        Case{"back mirrored", true, -1, "Unlit/Color", false},
        Case{"back, two-sided", true, 1, "Unlit/DoubleSided", true}}) {
    SCOPED_TRACE(c.name);
    // Without the reset, the red quad of a visible case would still be there in a case that
    // expects none.
    Engine::Reset();
    Screen::SetResolution(120, 200);
    MakeCamera("Camera");
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}});
    // For 0, 1, 2 the edges are (0, 4, 0) and (4, 4, 0), whose cross product is (0, 0, -16),
    // toward the camera. Swapping the last two indices makes it +16, so the same quad shows its
    // back.
    mesh->SetTriangles(c.reversed ? std::vector<int32_t>{0, 2, 1, 0, 3, 2}
                                  : std::vector<int32_t>{0, 1, 2, 0, 2, 3});
    auto go = GameObject::Create("Quad");
    // A scale of -1 reverses the winding in the picture, so the renderer must allow for it when
    // choosing which side to cull.
    go->transform()->SetLocalScale({c.scaleX, 1, 1});
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto material = std::make_shared<Material>(c.shader);
    material->SetColor(Color::red());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    const auto image = Capture();
    EXPECT_EQ(Near(At(*image, 0.5f, 0.5f), {255, 0, 0, 255}), c.visible) << Describe(At(*image, 0.5f, 0.5f));
  }
}

TEST_F(GlRendererTest, SkinnedRopeFollowsItsBones) {
  MakeCamera("Camera");
  RopeTubeDef def;
  def.length = 4.0f;
  def.radius = 0.3f;
  def.boneCount = 5;
  RopeTube tube = ProceduralMesh::Rope(def);
  auto root = GameObject::Create("Rope");
  root->transform()->SetPosition({0, -2, 0});  // the rope runs up from y = -2 to y = 2
  // The bones are built from the positions the rope mesh was made with. bones[0] is the base of
  // the chain, so turning it swings the whole rope.
  const std::vector<Handle<Transform>> bones = CreateBoneChain(root->transform(), tube.boneLocalPositions);
  auto skinned = root->AddComponent<SkinnedMeshRenderer>();
  skinned->SetSharedMesh(tube.mesh);
  skinned->SetBones(bones);
  skinned->SetRootBone(bones[0]);
  skinned->SetSharedMaterial(Unlit(Color::yellow()));

  auto image = Capture();
  const Color32 yellow(Color::yellow());
  // 0.6 of the height is y = 0.1 * 11.55 = 1.15, below the rope's top at y = 2.
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.6f), yellow)) << Describe(At(*image, 0.5f, 0.6f));

  // Swing the rope to the right at its root: its top leaves the centre line.
  bones[0]->SetLocalRotation(Quaternion::Euler({0, 0, -60}));
  image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.7f), kBackground32)) << Describe(At(*image, 0.5f, 0.7f));
}

TEST_F(GlRendererTest, LineRibbonAndParticlesFaceTheCamera) {
  MakeCamera("Camera");
  auto lineObject = GameObject::Create("Trail");
  auto line = lineObject->AddComponent<LineRenderer>();
  line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
  // A width of 0.6 covers 0.3 / 11.55 = 0.026 of the height either side of the middle, so 0.5 is
  // on the ribbon and 0.55 is clear of it.
  line->startWidth = line->endWidth = 0.6f;
  line->startColor = line->endColor = Color::green();
  auto burst = GameObject::Create("Confetti");
  burst->transform()->SetPosition({0, 3, 0});
  auto particles = burst->AddComponent<ParticleSystem>();
  // With no speed and no gravity the particle stays at y = 3, where a size of 1 covers about 0.72
  // to 0.80 of the height.
  particles->startSize = 1.0f;
  particles->startSpeed = 0.0f;
  particles->gravityModifier = 0.0f;
  particles->startColor = Color::red();
  particles->Emit(1);

  const auto image = Capture();
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.5f), {0, 255, 0, 255})) << Describe(At(*image, 0.5f, 0.5f));
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.55f), kBackground32)) << Describe(At(*image, 0.5f, 0.55f));
  // y = 3 at 10 units with a 60 degree view is 0.5 + 3 / 11.55 of the height.
  EXPECT_TRUE(Near(At(*image, 0.5f, 0.76f), {255, 0, 0, 255}, 20)) << Describe(At(*image, 0.5f, 0.76f));
}

// Texture2D rows run from the top of the image; v = 0 is its bottom, on
// meshes as on UI images: the picture stands the right way up on both.
TEST_F(GlRendererTest, TexturesStandTheRightWayUpOnMeshesAndImages) {
  auto texture = std::make_shared<Texture2D>(2, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 2; ++x)
      texture->SetPixel32(x, y, y < 4 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255});
  }  // the upper half red, the lower half green
  MakeCamera("Camera");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-3, -2, 0}, {-3, 2, 0}, {-1, 2, 0}, {-1, -2, 0}});
  // v follows y: 0 at y = -2 and 1 at y = 2. The samples at 0.62 and 0.38 are y = 1.39 and -1.39,
  // or v = 0.85 and 0.15, well away from the colour change at 0.5.
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  auto quad = GameObject::Create("Poster");
  quad->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto material = std::make_shared<Material>("Unlit/Texture");
  material->SetMainTexture(texture);
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  // The lambda holds its own reference to the texture, which therefore lives as long as the lambda
  // does.
  const int32_t id =
      GlRenderer::AddUiSource([texture](UiPainter& ui) { ui.DrawImage(Rect(80, 60, 30, 80), texture); });
  const auto image = Capture();
  // The source was added through a static call and not as part of the scene, so it is removed by
  // its id once the picture is taken.
  GlRenderer::RemoveUiSource(id);
  // The mesh quad covers x 0.1 ... 0.43 of the picture (from -3 to -1 at 10 units, 60 degrees).
  EXPECT_TRUE(Near(At(*image, 0.25f, 0.62f), {255, 0, 0, 255}, 40)) << Describe(At(*image, 0.25f, 0.62f));
  EXPECT_TRUE(Near(At(*image, 0.25f, 0.38f), {0, 255, 0, 255}, 40)) << Describe(At(*image, 0.25f, 0.38f));
  // Turns a height counted from the bottom into a texture row. The UI image spans y 60 to 140 and
  // changes colour at 100, so 125 is in the red half and 75 in the green.
  const auto pixel = [&](int x, int y) { return image->GetPixel32(x, image->height() - 1 - y); };
  EXPECT_TRUE(Near(pixel(95, 125), {255, 0, 0, 255}, 40)) << Describe(pixel(95, 125));
  EXPECT_TRUE(Near(pixel(95, 75), {0, 255, 0, 255}, 40)) << Describe(pixel(95, 75));
}

TEST_F(GlRendererTest, UiTextAndImagesDrawOverTheScene) {
  MakeCamera("Camera");
  // The black box fills the whole view, so UI pixels must be drawn over geometry here and not just
  // over the cleared background.
  MakeBox("Box", {0, 0, 0}, {20, 20, 1}, Unlit(Color::black()));
  const int32_t id = GlRenderer::AddUiSource([](UiPainter& ui) {
    ui.DrawRect(Rect(0, 0, 30, 30), Color::green());
    ui.DrawText(Rect(10, 100, 100, 40), "Stage 1", 24, Color::white(), UiTextAnchor::MiddleCenter);
  });
  const auto image = Capture();
  GlRenderer::RemoveUiSource(id);
  // Some pixels of the label's rectangle are text, none outside it.
  int inside = 0, outside = 0;
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) {
      // Neither the green square nor the black box has any red, so a value of 128 or more comes
      // from the white text.
      const Color32 c = image->GetPixel32(x, y);
      if (c.r < 128) continue;  // not the white text
      const int screenY = image->height() - 1 - y;
      (x >= 10 && x < 110 && screenY >= 100 && screenY < 140 ? inside : outside) += 1;
    }
  }
  // None outside also rules out a flipped label, which would land at y 60 to 100 instead of 100 to
  // 140.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
  // The image at the bottom left corner (pixels count from the bottom).
  EXPECT_TRUE(Near(image->GetPixel32(5, image->height() - 6), {0, 255, 0, 255}));
  // Row 5 from the top is screen height 194, far above the green square, so the box shows.
  EXPECT_TRUE(Near(image->GetPixel32(5, 5), {0, 0, 0, 255}));
}

}  // namespace
