// Destroyed means absent: every kind of reference to a destroyed object reads
// empty, and dereferencing one is a clear error.
#include <unordered_set>

#include "CoreTestSupport.h"

namespace {

// Checks that handles notice the death of what they refer to, whichever way it dies and whatever
// kind of handle it is. The small scripts here supply a static self-reference and a component that
// destroys its own object in the middle of Update; the tests create objects, destroy them and then
// question the handles that are left. An empty handle converts to false, and dereferencing it
// throws std::logic_error. Identity rests on a slot index plus a generation, which is why a reused
// slot does not bring old handles back.
class Controller : public Script {
 public:
  static Handle<Controller> i;
  // Runs inside AddComponent, so the static handle is set as soon as that call returns. A later
  // Controller overwrites it.
  void Awake() override { i = Handle<Controller>(this); }
};
Handle<Controller> Controller::i;

class Selfdestruct : public Script {
 public:
  int afterDestroy = 0;
  void Update() override {
    // Destroying the object also destroys this script, yet the write to afterDestroy below still
    // goes to its memory. That write is the point of the class.
    DestroyImmediate(gameObject());
    // Still inside the callback: the memory must stay valid until it returns.
    afterDestroy = gameObject().IsValid() ? 1 : 2;
  }
};

TEST_F(EngineTest, DestroyedReferencesReadEmptyEverywhere) {
  auto parent = GameObject::Create("parent");
  auto child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  auto controller = child->AddComponent<Controller>();
  auto childTransform = child->transform();
  Handle<Component> asBase = controller;
  ASSERT_EQ(Controller::i, controller);

  // Only the parent is named; the child, its transform and its controller must go with it.
  Object::DestroyImmediate(parent);

  EXPECT_FALSE(parent);
  EXPECT_FALSE(child) << "child of a destroyed parent";
  EXPECT_FALSE(controller) << "component";
  EXPECT_FALSE(asBase) << "base-class handle";
  EXPECT_FALSE(Controller::i) << "static i";
  EXPECT_FALSE(childTransform);
  EXPECT_TRUE(controller == nullptr);
  EXPECT_EQ(controller.Get(), nullptr);
  EXPECT_THROW(controller->gameObject(), std::logic_error);
  EXPECT_THROW((void)*parent, std::logic_error);
  EXPECT_FALSE(Object::FindObjectOfType<Controller>());
}

namespace names {
struct Probe : Script {};
}  // namespace names

TEST_F(EngineTest, TextFormNamesObjectAndQualifiedType) {
  auto go = GameObject::Create("hook");
  // Namespaces are joined by dots, not by the :: of C++, and the unnamed one is spelled out.
  EXPECT_EQ(go->AddComponent<names::Probe>()->ToString(), "hook ((anonymous namespace).names.Probe)");
  EXPECT_EQ(go->ToString(), "hook (GameObject)");
  EXPECT_EQ(Object::QualifiedTypeName(typeid(Transform)), "Transform");
}

TEST_F(EngineTest, EmptyHandleErrorNamesTheType) {
  Handle<Transform> empty;
  // A try block is used instead of EXPECT_THROW because the message has to be examined as well.
  try {
    empty->position();
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Handle<Transform> is empty"), std::string::npos) << e.what();
  }
}

TEST_F(EngineTest, ReusedSlotDoesNotReviveOldHandles) {
  auto first = GameObject::Create("first");
  // The id is copied before the object dies so that its index can be compared with those handed
  // out later.
  const ObjectId oldId = first.id();
  Object::DestroyImmediate(first);
  // Creating objects reuses freed slots with a new generation.
  std::vector<Handle<GameObject>> made;
  // Eight objects give the freed index several chances to come back; one match is enough.
  for (int n = 0; n < 8; ++n) made.push_back(GameObject::Create("again"));
  EXPECT_FALSE(first);
  bool sameIndexReused = false;
  for (auto& h : made) sameIndexReused |= h.id().index == oldId.index;
  EXPECT_TRUE(sameIndexReused);
  // Handles from before a reset stay empty as well.
  auto beforeReset = made.front();
  Engine::Reset();
  EXPECT_FALSE(beforeReset);
}

TEST_F(EngineTest, HandlesCompareHashAndCast) {
  auto go = GameObject::Create("a");
  auto controller = go->AddComponent<Controller>();
  Handle<Component> base = controller;
  // A cast to a type the object does not have gives an empty handle, not an exception.
  Handle<Script> mono = HandleCast<Script>(base);
  EXPECT_EQ(mono, controller);
  EXPECT_FALSE(HandleCast<Transform>(base)) << "not a Transform";
  std::unordered_set<Handle<Component>> set{base, Handle<Component>(go->transform())};
  EXPECT_EQ(set.size(), 2u);
  // The entry was made from a base-class handle and is found through one converted from the
  // derived type, so hashing must depend on the object and not on the static type.
  EXPECT_EQ(set.count(Handle<Component>(controller)), 1u);
  EXPECT_TRUE(Handle<GameObject>() == nullptr);
}

TEST_F(EngineTest, DestroyImmediateFromOwnCallbackIsSafe) {
  auto go = GameObject::Create("a");
  auto s = go->AddComponent<Selfdestruct>();
  Selfdestruct* raw = s.Get();
  Frames();  // ASan would report a use after free here
  EXPECT_FALSE(go);
  (void)raw;
}

TEST_F(EngineTest, DestroyingAComponentKeepsTheObject) {
  auto go = GameObject::Create("a");
  auto r = go->AddComponent<Recorder>("R");
  Object::Destroy(r);
  EXPECT_TRUE(r) << "until the end of the frame";
  Frames();
  EXPECT_FALSE(r);
  EXPECT_TRUE(go);
  EXPECT_FALSE(go->GetComponent<Recorder>());
  // Destroying a transform is refused, now or later.
  EXPECT_THROW(Object::Destroy(go->transform()), std::logic_error);
  EXPECT_THROW(Object::DestroyImmediate(go->transform()), std::logic_error);
  // A frame is run after the refusals to show that no postponed destruction was left queued.
  Frames();
  EXPECT_TRUE(go);
  EXPECT_TRUE(go->transform());
}

}  // namespace
