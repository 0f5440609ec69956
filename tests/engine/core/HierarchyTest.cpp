// Component searches, cloning with remapped references, scenes and layers.
#include <functional>

#include "CoreTestSupport.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"

namespace {

using Lines = std::vector<std::string>;

// The id tells otherwise equal components apart, so a search result can be compared as a plain
// list of strings.
class Base : public Script {
 public:
  std::string id;
};
// Adds nothing of its own. A search for Base has to match it as well, while a search for Derived
// has to skip plain Base components.
class Derived : public Base {};

// Keeps the order of the search result, so the comparisons below check the traversal order as well
// as which components were found. Each handle is dereferenced and must be live.
Lines Ids(const std::vector<Handle<Base>>& found) {
  Lines ids;
  for (const auto& h : found) ids.push_back(h->id);
  return ids;
}

// Without a parent the object stays at the root. The component's id equals the object's name,
// which lets one list of ids describe the visited tree.
Handle<GameObject> Node(const char* name, Handle<GameObject> parent = {}) {
  auto go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  auto b = go->AddComponent<Base>();
  b->id = name;
  return go;
}

TEST_F(EngineTest, GetComponentsInChildrenIsPreOrderSelfFirst) {
  // r has children a and d (inactive); a has b and c; d has e.
  auto r = Node("r");
  auto a = Node("a", r);
  auto b = Node("b", a);
  Node("c", a);
  auto d = Node("d", r);
  Node("e", d);
  // Only d is switched off itself. e keeps its own flag but is inactive through its parent, so the
  // default search skips both.
  d->SetActive(false);
  b->AddComponent<Derived>()->id = "b2";  // a second Base-derived component on b

  EXPECT_EQ(Ids(r->GetComponentsInChildren<Base>()), (Lines{"r", "a", "b", "b2", "c"}));
  EXPECT_EQ(Ids(r->GetComponentsInChildren<Base>(true)), (Lines{"r", "a", "b", "b2", "c", "d", "e"}));
  EXPECT_EQ(r->GetComponentInChildren<Derived>()->id, "b2");
  EXPECT_EQ(b->GetComponent<Base>()->id, "b") << "first in order, by base class";
  EXPECT_EQ(b->GetComponents<Base>().size(), 2u);
  EXPECT_EQ(b->GetComponentInParent<Derived>()->id, "b2");
  // The upward search also begins with the object itself: both components of b in the order they
  // were added, then a, then r.
  EXPECT_EQ(Ids(b->GetComponentsInParent<Base>()), (Lines{"b", "b2", "a", "r"}));
  // The object the search starts from gets no exception: d is inactive, so not even its own
  // component is found unless inactive objects are asked for.
  EXPECT_FALSE(d->GetComponentInChildren<Base>()) << "inactive subtree";
  EXPECT_EQ(d->GetComponentInChildren<Base>(true)->id, "d");
}

// A chain far deeper than the call stack allows one frame per level for.
TEST_F(EngineTest, ComponentSearchesInChildrenWalkAHundredThousandLevels) {
  // The root counts as a level, so the loop adds 99,999 links. A search that recursed once per
  // level would exhaust the stack here.
  constexpr int kDepth = 100000;
  const auto root = GameObject::Create("root");
  // Holds the current tip of the chain. Each new link is hung below it, which makes one deep
  // branch instead of many children of the root.
  Handle<GameObject> at = root;
  for (int i = 1; i < kDepth; ++i) {
    const auto next = GameObject::Create("link");
    next->transform()->SetParent(at->transform(), false);
    at = next;
  }
  at->AddComponent<Derived>()->id = "tip";
  // It is only one level down but the second child of the root, so a depth-first walk must reach
  // the tip of the chain before it.
  Node("beside", root);  // after the chain in pre-order

  EXPECT_EQ(root->GetComponentInChildren<Base>()->id, "tip");
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Base>()), (Lines{"tip", "beside"}));
  // Switching off the first link takes the whole chain below it out of the default search, and the
  // sibling branch must still be visited.
  root->transform()->GetChild(0)->gameObject()->SetActive(false);
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Base>()), (Lines{"beside"}));
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Base>(true)), (Lines{"tip", "beside"}));
}

TEST_F(EngineTest, FindObjectOfTypeAmongActiveObjects) {
  auto off = Node("off");
  off->SetActive(false);
  auto on = Node("on");
  auto tmpl = GameObject::CreateTemplate("template");
  tmpl->AddComponent<Derived>()->id = "template";
  EXPECT_EQ(Object::FindObjectOfType<Base>()->id, "on");
  // With inactive objects included, the expected result is the one that was created first.
  EXPECT_EQ(Object::FindObjectOfType<Base>(true)->id, "off");
  EXPECT_FALSE(Object::FindObjectOfType<Derived>()) << "templates are not searched";
  // The template's Derived component is also a Base. The count is 2 and not 3 because templates
  // stay out even when inactive objects are included.
  EXPECT_EQ(Object::FindObjectsOfType<Base>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("on"), on);
  EXPECT_FALSE(GameObject::Find("off"));
  on->SetTag("Hook");
  EXPECT_EQ(GameObject::FindWithTag("Hook"), on);
  EXPECT_TRUE(on->GetComponent<Base>()->CompareTag("Hook"));
}

// A component with references inside and outside its tree.
class Linked : public Script {
 public:
  Handle<Transform> inside;
  Handle<GameObject> outside;
  std::vector<Handle<Base>> list;
  int value = 0;
  // Works on the copied component during cloning. Apply redirects a handle that points into the
  // cloned tree and leaves other handles as they are. A handle field not listed here would keep
  // pointing at the original's objects; plain data such as value needs no entry.
  void RemapHandles(const HandleRemap& remap) override {
    remap.Apply(inside);
    remap.Apply(outside);
    remap.Apply(list);
  }
  void Awake() override {
    Journal().push_back("Linked.Awake:" + std::string(inside ? "linked" : "unlinked"));
  }
};

// The deleted copy constructor still allows AddComponent, which constructs in place, but cloning
// must then fail at run time with an exception.
class Uncopyable : public Script {
 public:
  Uncopyable() = default;
  Uncopyable(const Uncopyable&) = delete;
};

TEST_F(EngineTest, InstantiateClonesTheTreeAndRemapsInnerReferences) {
  auto outside = GameObject::Create("outside");
  auto tmpl = GameObject::CreateTemplate("Crate");
  auto lid = Node("Lid", tmpl);
  auto linked = tmpl->AddComponent<Linked>();
  // The three references cover a handle to a child, a handle to an object outside the tree, and a
  // component handle inside a vector.
  linked->inside = lid->transform();
  linked->outside = outside;
  linked->list = {lid->GetComponent<Base>()};
  linked->value = 7;
  EXPECT_TRUE(Journal().empty()) << "templates never wake";

  auto clone = Object::Instantiate(tmpl, {1, 2, 3}, Quaternion::identity());
  EXPECT_EQ(clone->name(), "Crate(Clone)");
  ASSERT_EQ(clone->transform()->childCount(), 1);
  auto cloneLid = clone->transform()->GetChild(0);
  EXPECT_EQ(cloneLid->name(), "Lid") << "only the root is renamed";
  auto copied = clone->GetComponent<Linked>();
  EXPECT_EQ(copied->value, 7);
  EXPECT_EQ(copied->inside, cloneLid) << "remapped into the clone";
  EXPECT_EQ(copied->list.at(0), cloneLid->GetComponent<Base>());
  EXPECT_EQ(copied->outside, outside) << "outside references stay";
  EXPECT_EQ(clone->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(Journal(), (Lines{"Linked.Awake:linked"})) << "Awake after remapping";
  EXPECT_EQ(Object::FindObjectOfType<Linked>(), copied);

  // Cloning a component returns the clone's matching component.
  auto again = Object::Instantiate(copied);
  // Instantiating a component clones its whole game object, so the suffix is added once more to a
  // name that already had one.
  EXPECT_EQ(again->gameObject()->name(), "Crate(Clone)(Clone)");
  EXPECT_NE(again, copied);

  tmpl->AddComponent<Uncopyable>();
  EXPECT_THROW(Object::Instantiate(tmpl), std::logic_error);
  // The two are the clone and the clone of the clone. The template's own component is not
  // searched, so a half-built third clone would raise the count to 3.
  EXPECT_EQ(Object::FindObjectsOfType<Linked>().size(), 2u) << "a failed clone leaves nothing";
  EXPECT_THROW(Object::Instantiate(Handle<GameObject>()), std::invalid_argument);
}

TEST_F(EngineTest, InstantiatePlacement) {
  auto holder = GameObject::Create("holder");
  holder->transform()->SetPosition({10, 0, 0});
  auto original = GameObject::Create("original");
  original->transform()->SetParent(holder->transform(), false);
  // The world position of the original is now (10+1, 0+2, 0+3) = (11, 2, 3).
  original->transform()->SetLocalPosition({1, 2, 3});
  auto parent = GameObject::Create("parent")->transform();
  parent->SetPosition({0, 100, 0});

  struct Case {
    const char* name;
    std::function<Handle<GameObject>()> make;
    Vector3 position;
    bool underParent;
  };
  // The new parent stands at (0, 100, 0). Keeping the local pose (1, 2, 3) gives (1, 102, 3) in
  // the world, while keeping the world pose leaves (11, 2, 3).
  const Case cases[] = {
      {"alone: at the original's world pose, at the root",
       [&] { return Object::Instantiate(original); },
       {11, 2, 3},
       false},
      {"under a parent, local pose kept",
       [&] { return Object::Instantiate(original, parent, false); },
       {1, 102, 3},
       true},
      {"under a parent, world pose kept",
       [&] { return Object::Instantiate(original, parent, true); },
       {11, 2, 3},
       true},
      {"at a position",
       [&] {
         return Object::Instantiate(original, {5, 5, 5}, Quaternion::identity());
       },
       {5, 5, 5},
       false},
      {"at a position under a parent",
       [&] {
         return Object::Instantiate(original, {5, 5, 5}, Quaternion::identity(), parent);
       },
       {5, 5, 5},
       true},
  };
  for (const Case& c : cases) {
    auto clone = c.make();
    EXPECT_TRUE(Vector3::NearlyEqual(clone->transform()->position(), c.position)) << c.name;
    // A clone made without a parent goes to the root, even though the original hangs below the
    // holder.
    EXPECT_EQ(clone->transform()->parent() == parent, c.underParent) << c.name;
  }
}

TEST_F(EngineTest, RegisteredRemapRunsForItsType) {
  struct Pointer : Script {
    ObjectId raw;  // a reference the engine cannot see by itself
  };
  // Registered per component type and needed before the clone is made. Map translates an id from
  // the original tree into the id of its counterpart in the clone.
  ComponentTypes::SetRemap<Pointer>([](Pointer& p, const HandleRemap& map) { p.raw = map.Map(p.raw); });
  auto tmpl = GameObject::CreateTemplate("t");
  auto pointer = tmpl->AddComponent<Pointer>();
  pointer->raw = tmpl.id();
  auto clone = Object::Instantiate(tmpl);
  EXPECT_EQ(clone->GetComponent<Pointer>()->raw, clone.id());
}

TEST_F(EngineTest, UnloadingASceneKeepsDontDestroyOnLoadTrees) {
  Scene first = SceneRegistry::GetActiveScene();
  auto kept = Node("kept");
  auto keptChild = Node("keptChild", kept);
  Object::DontDestroyOnLoad(keptChild->GetComponent<Base>());  // moves its root
  auto dropped = Node("dropped");
  // The second scene has to exist before the first is unloaded, because unloading the only loaded
  // scene throws, as the last check shows.
  Scene second = SceneRegistry::CreateScene("Stage1", 1);
  ASSERT_TRUE(SceneRegistry::SetActiveScene(second));
  Journal().clear();
  SceneRegistry::UnloadScene(first);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(keptChild);
  EXPECT_EQ(kept->sceneHandle(), SceneRegistry::kDontDestroyOnLoadHandle);
  // The place that holds the kept trees is not counted as a loaded scene.
  EXPECT_EQ(SceneRegistry::LoadedScenes().size(), 1u);
  EXPECT_EQ(GameObject::Create("new")->sceneHandle(), second.handle);
  EXPECT_THROW(SceneRegistry::UnloadScene(second), std::logic_error) << "the only loaded scene";
}

TEST_F(EngineTest, LayerTable) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Confetti"), -1);
  LayerMask::SetLayerName(8, "Confetti");
  EXPECT_EQ(LayerMask::NameToLayer("Confetti"), 8);
  EXPECT_EQ(LayerMask::LayerToName(8), "Confetti");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // Unknown names add no bit, so the result is 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Confetti", "Nope"}), (1 << 0) | (1 << 8));
  EXPECT_THROW(LayerMask::SetLayerName(32, "x"), std::out_of_range);
  EXPECT_THROW(GameObject::Create("g")->SetLayer(32), std::out_of_range);
  // A reset also drops names set by SetLayerName, so they do not carry over.
  Engine::Reset();
  EXPECT_EQ(LayerMask::NameToLayer("Confetti"), -1);
}

}  // namespace
