// The root of a UI tree: an object with a Canvas lays its children out over
// the whole screen (Screen::width x Screen::height pixels) and draws them in
// front of the 3D scene. Only screen-space overlay is laid out; the other
// render modes are accepted (scene data) and treated as overlay.
//
// Canvas units: pixels divided by scaleFactor(). With an enabled
// CanvasScaler on the same object the scaler gives the factor; otherwise the
// canvas's own (1 by default). The canvas's rectangle is centred on the
// screen: (-w/2, -h/2, w, h) in canvas units, its pivot at the screen centre;
// its RectTransform fields are ignored.
//
// Order: canvases draw by ascending sortingOrder (the highest is drawn last,
// on top, and is hit first by the pointer); canvases with the same order
// draw in the order their objects were created. Inside a canvas, objects
// draw in hierarchy order, parent before children, later siblings on top.
// A Canvas below another canvas is part of that canvas's tree (its own
// sortingOrder is not used). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/SerializedFields.h"

class Canvas final : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  SCINDRA_NESTED_ENUM_NAMES(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder = 0;

  Canvas();
  Canvas(const Canvas& other);

  // Adds the RectTransform a canvas needs when the object has none.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Every enabled canvas of an active object (roots and nested), in creation
  // order. Internal (layout walk).
  static std::vector<Handle<Canvas>> EnabledCanvases();
  // Creation order, for canvases of equal sortingOrder.
  uint64_t creationSequence() const { return sequence_; }

  // Pixels per canvas unit (> 0).
  float scaleFactor() const;
  // The factor used without a CanvasScaler; must be finite and > 0
  // (std::invalid_argument otherwise).
  void SetScaleFactor(float value);

  // True when no ancestor holds a Canvas.
  bool isRootCanvas() const;
  // The topmost Canvas above this one (itself when it is a root).
  Handle<Canvas> rootCanvas() const;

  // The canvas rectangle in canvas units (pivot at the screen centre).
  Rect canvasRect() const;
  // Screen pixels from canvas units.
  Matrix4x4 screenFromCanvas() const;

  // Brings every RectTransform under every active canvas in step with the
  // current screen size (the pointer dispatch and the draw list do this
  // themselves each time).
  static void ForceUpdateCanvases();

 private:
  float scaleFactor_ = 1.0f;
  uint64_t sequence_;

 public:
  SCINDRA_FIELDS(Canvas, renderMode, sortingOrder, scaleFactor_)
};
