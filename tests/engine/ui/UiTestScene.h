// A small UI scene for the widget tests: a 1080 x 1920 pixel screen, canvases
// at scale 1 (canvas units are pixels), boxes placed by their pixel rectangle,
// an event system and pointer helpers that run one frame per event.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/FreshEngineTest.h"

class UiTest : public FreshEngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    FreshEngineTest::SetUp();
    Screen::SetResolution(1080, 1920);
  }

  static Handle<Canvas> MakeCanvas(const std::string& name, int sortingOrder = 0) {
    Handle<GameObject> go = GameObject::Create(name);
    Handle<Canvas> canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
  }

  // An object whose rectangle is `pixels` of its parent's rectangle measured
  // from the parent's bottom-left corner (the screen for a canvas at scale 1).
  static Handle<GameObject> MakeBox(const std::string& name, Handle<Transform> parent, const Rect& pixels) {
    Handle<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    Handle<RectTransform> rt = go->AddComponent<RectTransform>();
    rt->anchorMin = Vector2(0, 0);
    rt->anchorMax = Vector2(0, 0);
    rt->pivot = Vector2(0, 0);
    rt->sizeDelta = Vector2(pixels.width, pixels.height);
    rt->SetAnchoredPosition(Vector2(pixels.x, pixels.y));
    return go;
  }
  static Handle<Image> MakeImage(const std::string& name, Handle<Transform> parent, const Rect& pixels) {
    return MakeBox(name, parent, pixels)->AddComponent<Image>();
  }
  static Handle<EventSystem> MakeEventSystem() {
    return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  static void Frame() { Engine::Frame(kFrame); }
  static void Queue(InputEvent::Type type, const Vector2& p) {
    InputEvent e;
    e.type = type;
    e.position = p;
    Input::QueueEvent(e);
  }
  static void Down(const Vector2& p) { Queue(InputEvent::Type::PointerDown, p), Frame(); }
  static void MoveTo(const Vector2& p) { Queue(InputEvent::Type::PointerMove, p), Frame(); }
  static void Up(const Vector2& p) { Queue(InputEvent::Type::PointerUp, p), Frame(); }
  static void Click(const Vector2& p) { Down(p), Up(p); }

  // The object the pointer would hit first, by name ("" for nothing).
  static std::string TopHit(const Vector2& p) {
    const auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? std::string() : hits.front().gameObject->name();
  }
};
