// The shipped example scene loads with every engine component and asset kind,
// and the fields written in it arrive.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/builtin/ProceduralRope.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/builtin/BuiltinTestSupport.h"

namespace {

// Loads the shipped example scene before each test and checks that what its JSON says ends up in
// live components. SetUp selects the shipped resources, reads the project settings and then loads
// the scene, so a test body starts with finished objects and looks them up by name through Find.
// The tests read fields, compare references between objects, step the engine to see an animator
// and a rope move, and search the debug dump for asset paths. The last test adds a one-object
// scene from inline JSON and works on the roots the loader returns.
class ShowcaseScene : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    UseShippedResources();
    const std::filesystem::path assets(SCINDRA_ASSETS);
    ProjectSettings::Load((assets / "ProjectSettings.json").string());
    // The capture starts after the settings are read, so the loop below judges the scene load
    // alone. ADD_FAILURE marks the test failed but lets it go on, so one run shows the logged
    // entries together with the field checks.
    LogCapture log;
    // The immediate load is finished when the call returns; the tests look objects up without
    // running a frame first.
    SceneManager::LoadSceneFileImmediate((assets / "Resources" / "Engine" / "Showcase.scene.json").string());
    for (const auto& e : log.Entries()) ADD_FAILURE() << "logged while loading: " << e.text;
  }
  // A function that returns a value cannot use ASSERT_, so a missing object is recorded here under
  // its name and an empty handle goes back. The caller's next -> on it then throws, which ends
  // that test.
  static Handle<GameObject> Find(const char* name) {
    Handle<GameObject> go = GameObject::Find(name);
    EXPECT_TRUE(go) << name;
    return go;
  }
};

TEST_F(ShowcaseScene, EveryComponentArrivesWithItsFields) {
  const Handle<GameObject> camera = Find("Main Camera");
  EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->fieldOfView, 50.0f);
  EXPECT_EQ(Camera::main(), camera->GetComponent<Camera>());
  const Handle<AudioSource> audio = camera->GetComponent<AudioSource>();
  // Stops the test before the clip is dereferenced; the && also keeps an absent audio source from
  // being read.
  ASSERT_TRUE(audio && audio->clip);
  EXPECT_EQ(audio->clip->name, "Click");
  EXPECT_FLOAT_EQ(audio->volume, 0.8f);

  const Handle<GameObject> floor = Find("Floor");
  // The floor's 12 units appear twice: here as the width of the mesh's bounds, compared with a
  // tolerance, and below as the x of the collider's own size.
  EXPECT_NEAR(floor->GetComponent<MeshFilter>()->sharedMesh()->bounds().size().x, 12.0f, 1e-4f);
  EXPECT_EQ(floor->GetComponent<MeshRenderer>()->sharedMaterial()->name, "Floor");
  EXPECT_EQ(floor->GetComponent<BoxCollider>()->size(), Vector3(12, 0.2f, 6));
  EXPECT_FLOAT_EQ(Find("Ball")->GetComponent<Rigidbody>()->mass(), 2.0f);
  EXPECT_FLOAT_EQ(Find("Ball")->GetComponent<SphereCollider>()->radius(), 0.5f);
  EXPECT_FLOAT_EQ(Find("Post")->GetComponent<CapsuleCollider>()->radius(), 0.2f);
  // A procedural mesh is named by its whole path, so this one comparison covers the shape and both
  // of its parameters.
  EXPECT_EQ(Find("Pill")->GetComponent<MeshFilter>()->sharedMesh()->name,
            "Procedural/Capsule?radius=0.25&height=1");

  const Handle<GameObject> wedge = Find("Wedge");
  // Two submeshes go with two materials, so the renderer's list must arrive with both entries and
  // not just the first.
  EXPECT_EQ(wedge->GetComponent<MeshFilter>()->sharedMesh()->subMeshCount(), 2);
  EXPECT_EQ(wedge->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);

  const Handle<GameObject> hook = Find("Hook");
  EXPECT_TRUE(hook->CompareTag("Hook"));
  EXPECT_TRUE(hook->GetComponent<Rigidbody>()->isKinematic());
  const Handle<CharacterJoint> lampJoint = Find("Lamp")->GetComponent<CharacterJoint>();
  // A reference between two objects must resolve to the very component living on the hook, hence
  // the comparison of handles and not of values.
  EXPECT_EQ(lampJoint->connectedBody(), hook->GetComponent<Rigidbody>());
  EXPECT_FLOAT_EQ(lampJoint->swing1Limit().limit, 30.0f);

  const Handle<Animator> animator = Find("Person")->GetComponent<Animator>();
  ASSERT_TRUE(animator->runtimeAnimatorController());
  EXPECT_EQ(animator->runtimeAnimatorController()->name, "Person");
  ASSERT_TRUE(animator->avatar());
  EXPECT_EQ(animator->avatar()->name, "PersonAvatar");
  // No frame has run in this test yet, so Idle must be the current state from loading alone.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  animator->SetBool("isFalling", true);
  // A single step of 0.02 s has to be enough for the bool to take the animator from Idle to Fall.
  Engine::Frame(0.02f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));

  EXPECT_EQ(Find("Trail")->GetComponent<LineRenderer>()->positionCount(), 3);
  const Handle<GameObject> confetti = Find("Confetti");
  // The expected layer is looked up by name, so renumbering the layers in the project settings
  // does not break the check.
  EXPECT_EQ(confetti->layer(), LayerMask::NameToLayer("Confetti"));
  EXPECT_EQ(confetti->GetComponent<ParticleSystem>()->burstCount, 40);

  const Handle<GameObject> play = Find("Play");
  const Handle<Image> image = play->GetComponent<Image>();
  ASSERT_TRUE(image && image->sprite);
  ASSERT_TRUE(image->sprite->texture());
  EXPECT_EQ(image->sprite->texture()->width(), 4);
  // The button stores its target as a Graphic, so the image handle is converted to that base type
  // before comparing. Both sit on the same object.
  EXPECT_EQ(play->GetComponent<Button>()->targetGraphic, Handle<Graphic>(image));
  EXPECT_EQ(Find("Label")->GetComponent<Text>()->text, "PLAY");
  EXPECT_TRUE(Find("Sound")->GetComponent<Toggle>()->isOn());
  EXPECT_EQ(Find("Stages")->GetComponent<Dropdown>()->options.size(), 2u);

  // Every engine type is in the registry under its class name.
  for (const char* type :
       {"MeshFilter",     "MeshRenderer",    "SkinnedMeshRenderer", "Camera",         "LineRenderer",
        "ParticleSystem", "Animator",        "AudioSource",         "Rigidbody",      "BoxCollider",
        "SphereCollider", "CapsuleCollider", "CharacterJoint",      "ProceduralRope", "RectTransform",
        "Canvas",         "CanvasScaler",    "CanvasGroup",         "Image",          "Text",
        "Button",         "Toggle",          "ToggleGroup",         "Dropdown",       "EventTrigger",
        "EventSystem"})
    EXPECT_TRUE(ComponentRegistry::Find(type)) << type;
}

// Checks the rope twice: as built, before any frame, and again after a second of simulation, when
// it must still hang where it was built.
TEST_F(ShowcaseScene, TheRopeIsBuiltOnItsMeshObjectAndHangsFromTheHook) {
  const Handle<ProceduralRope> rope = Find("Rope")->GetComponent<ProceduralRope>();
  ASSERT_TRUE(rope->isBuilt());
  // Must stop the test on a mismatch, since bones 0 and 5 are indexed below.
  ASSERT_EQ(rope->bones().size(), 6u);
  const Handle<SkinnedMeshRenderer> skin = Find("RopeMesh")->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(rope->skinnedRenderer(), skin);
  EXPECT_EQ(skin->sharedMaterial()->name, "Rope");
  // This joint is what holds the rope up: the first bone is tied to the hook, whose body is
  // kinematic and so does not fall.
  EXPECT_EQ(rope->bones()[0]->GetComponent<CharacterJoint>()->connectedBody(),
            Find("Hook")->GetComponent<Rigidbody>());
  // Upside down under the hook at y = 5: the last bone starts 0.3 + 2.5 units lower.
  EXPECT_NEAR(rope->bones()[5]->position().y, 5.0f - 2.8f, 1e-4f);
  // 50 frames of 0.02 s make one second. Bone 0 should stay near 5 - 0.3 = 4.7 and bone 5 near 5 -
  // 2.8 = 2.2; the lower end gets the wider tolerance because stretch and swing add up along the
  // chain.
  for (int i = 0; i < 50; ++i) Engine::Frame(0.02f);
  EXPECT_NEAR(rope->bones()[0]->position().y, 4.7f, 0.05f);
  EXPECT_NEAR(rope->bones()[5]->position().y, 2.2f, 0.15f);
}

// The debug dump writes assets back as the paths the file gave, procedural ones included.
TEST_F(ShowcaseScene, DumpNamesAssetsByTheirPaths) {
  // Searching the whole text keeps the test independent of the dump's layout. The paths differ
  // from asset names: the avatar found under Engine/Avatars/Person is itself named PersonAvatar.
  const std::string dump = SceneDump::LoadedScenes().dump();
  for (const char* path : {"Procedural/Box?size=12,0.2,6", "Engine/Materials/Floor", "Engine/Meshes/Wedge",
                           "Engine/Animations/Person", "Engine/Avatars/Person", "Engine/Sounds/Click"})
    EXPECT_NE(dump.find(path), std::string::npos) << path;
}

// A controller read from a file reaches the animator without its setter: the
// parameters and states are usable before the animator was ever enabled.
TEST_F(ShowcaseScene, AnimatorControllerFromAFileIsUsableBeforeTheAnimatorWakes) {
  // The object is inactive from the start, so nothing has woken the animator when the checks below
  // use it.
  const auto roots = SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Sleeper", "active": false,
     "components": [{"type": "Animator", "fields": {"controller": "Engine/Animations/Person"}}]}
  ]})",
                                                             "Sleeper.scene.json"));
  const Handle<Animator> animator = roots.at(0)->GetComponent<Animator>();
  EXPECT_FALSE(animator->GetBool("isFalling"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Set while the object still sleeps; the first frame after activation must act on it and reach
  // Fall.
  animator->SetBool("isFalling", true);
  EXPECT_TRUE(animator->GetBool("isFalling"));
  roots[0]->SetActive(true);  // waking keeps what was set
  Engine::Frame(0.02f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
}

}  // namespace
