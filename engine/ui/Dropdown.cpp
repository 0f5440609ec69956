/*
 * Shows the chosen option in a caption and, when clicked, opens a temporary list of the options.
 * Show builds a full-size blocker and then the list directly under the topmost canvas. A click on
 * an item returns through OnSelectItem, one on the blocker through Hide. Both helpers hold a
 * handle to the drop-down and do nothing once it is gone. A valid list_ is what marks the list as
 * open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// One entry of the open list: a click chooses its option.
class DropdownItem final : public Selectable, public IPointerClickHandler {
 public:
  Handle<Dropdown> owner;
  int32_t index = 0;
  void OnPointerClick(PointerEventData& eventData) override {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    if (Dropdown* d = owner.Get()) d->OnSelectItem(index);
  }
};

// The transparent cover behind the open list: a click outside closes it.
class DropdownBlocker final : public Behaviour, public IPointerClickHandler {
 public:
  Handle<Dropdown> owner;
  // Takes a click of any button, whereas an item reacts to the left one only.
  void OnPointerClick(PointerEventData& eventData) override {
    (void)eventData;
    if (Dropdown* d = owner.Get()) d->Hide();
  }
};

Handle<GameObject> MakeChild(const std::string& name, Handle<Transform> parent) {
  Handle<GameObject> object = GameObject::Create(name);
  object->transform()->SetParent(parent, false);
  object->AddComponent<RectTransform>();
  return object;
}

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size: an
// inset of 10 gives -20, leaving 10 units free on each side.
void Stretch(RectTransform& rt, const Vector2& inset = Vector2::zero()) {
  rt.anchorMin = Vector2(0.0f, 0.0f);
  rt.anchorMax = Vector2(1.0f, 1.0f);
  rt.pivot = Vector2(0.5f, 0.5f);
  rt.sizeDelta = Vector2(-2.0f * inset.x, -2.0f * inset.y);
  rt.SetAnchoredPosition(Vector2::zero());
}

}  // namespace

void Dropdown::OnDisable() {
  // The list hangs under the canvas, not under this object, so it would stay open if it were not
  // closed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

void Dropdown::Set(int32_t index, bool notify) {
  // Also keeps the clamp below valid, since an upper bound of -1 would lie under the lower bound
  // 0. With three options, index 7 becomes 2.
  if (options.empty()) return;
  const int32_t clamped = std::clamp(index, 0, static_cast<int32_t>(options.size()) - 1);
  if (clamped == value_) return;
  value_ = clamped;
  // The value and the caption are updated before the event, so listeners see the new state.
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back(OptionData{t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& newOptions) {
  options.insert(options.end(), newOptions.begin(), newOptions.end());
  RefreshShownValue();
}

// Clamps value_ for display only and does not change it. With no options the caption becomes empty
// and its image is switched off.
void Dropdown::RefreshShownValue() {
  const OptionData* shown = nullptr;
  if (!options.empty())
    shown = &options[static_cast<size_t>(std::clamp(value_, 0, static_cast<int32_t>(options.size()) - 1))];
  if (Text* caption = captionText.Get()) caption->text = shown != nullptr ? shown->text : std::string();
  if (Image* image = captionImage.Get()) {
    image->sprite = shown != nullptr ? shown->image : nullptr;
    image->SetEnabled(image->sprite != nullptr);
  }
}

bool Dropdown::IsExpanded() const { return list_.IsValid(); }

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  Show();
}

void Dropdown::OnSelectItem(int32_t index) {
  // Closed before the value is set, so code run by the change finds IsExpanded() false.
  Hide();
  SetValue(index);
}

void Dropdown::Show() {
  // Opening twice would overwrite list_ and blocker_ and lose the objects they refer to.
  if (IsExpanded() || !IsInteractable() || options.empty()) return;
  Handle<RectTransform> own = GetComponent<RectTransform>();
  Handle<Canvas> canvas;
  // Starts at this object and keeps the last canvas found, which is the topmost one.
  for (Transform* t = &*transform(); t != nullptr; t = t->parentRef()) {
    if (Handle<Canvas> c = t->gameObjectRef().GetComponent<Canvas>()) canvas = c;
  }
  if (!own || !canvas) return;  // not laid out under a canvas: nothing to open

  // The drop-down's box in the canvas's units, measured from its centre.
  const std::array<Vector3, 4> corners = own->GetWorldCorners();
  const float scale = canvas->scaleFactor();
  const Vector2 centre(static_cast<float>(Screen::width()) * 0.5f,
                       static_cast<float>(Screen::height()) * 0.5f);
  // Inverse of Canvas::screenFromCanvas: on a 1242 pixel wide screen at scale 2, pixel 821 becomes
  // (821 - 621) / 2 = 100.
  auto toCanvas = [&](const Vector3& p) {
    return Vector2((p.x - centre.x) / scale, (p.y - centre.y) / scale);
  };
  const Vector2 bottomLeft = toCanvas(corners[0]);
  const Vector2 topRight = toCanvas(corners[2]);
  const float width = topRight.x - bottomLeft.x;
  const float itemHeight = topRight.y - bottomLeft.y;
  const float listHeight = itemHeight * static_cast<float>(options.size());
  const Rect canvasRect = canvas->canvasRect();
  // Opens upwards only when the list does not fit below but fits above. In a canvas from -552 to
  // 552, a box from -500 to -440 with five options needs 300: below would reach -800, above only
  // -140, so it opens above.
  const bool below =
      bottomLeft.y - listHeight >= canvasRect.yMin() || topRight.y + listHeight > canvasRect.yMax();

  const Handle<Transform> canvasTransform = canvas->transform();
  const Text* caption = captionText.Get();

  // Made before the list because later siblings draw on top and are hit first; in the other order
  // the blocker would take the clicks meant for the items.
  blocker_ = MakeChild("Blocker", canvasTransform);
  Stretch(*blocker_->GetComponent<RectTransform>());
  // The invisible image gives the pointer a graphic to hit across the whole canvas.
  blocker_->AddComponent<Image>()->SetColor(Color::clear());
  blocker_->AddComponent<DropdownBlocker>()->owner = Handle<Dropdown>(this);

  list_ = MakeChild("Dropdown List", canvasTransform);
  {
    RectTransform& rt = *list_->GetComponent<RectTransform>();
    // The pivot is the edge that touches the box: the list's top edge when it hangs below, its
    // bottom edge when it stands above.
    rt.pivot = Vector2(0.5f, below ? 1.0f : 0.0f);
    rt.sizeDelta = Vector2(width, listHeight);
    rt.SetAnchoredPosition(Vector2((bottomLeft.x + topRight.x) * 0.5f, below ? bottomLeft.y : topRight.y));
    list_->AddComponent<Image>()->SetColor(Color::white());
  }
  items_.clear();
  for (size_t k = 0; k < options.size(); ++k) {
    Handle<GameObject> item =
        MakeChild("Item " + std::to_string(k) + ": " + options[k].text, list_->transform());
    RectTransform& rt = *item->GetComponent<RectTransform>();
    // Items hang from the list's top edge at full width: with a height of 60, item 2 sits at y =
    // -120.
    rt.anchorMin = Vector2(0.0f, 1.0f);
    rt.anchorMax = Vector2(1.0f, 1.0f);
    rt.pivot = Vector2(0.5f, 1.0f);
    rt.sizeDelta = Vector2(0.0f, itemHeight);
    rt.SetAnchoredPosition(Vector2(0.0f, -itemHeight * static_cast<float>(k)));
    const bool chosen = static_cast<int32_t>(k) == value_;
    item->AddComponent<Image>()->SetColor(chosen ? Color(0.85f, 0.85f, 0.85f, 1.0f) : Color::white());
    Handle<DropdownItem> entry = item->AddComponent<DropdownItem>();
    entry->owner = Handle<Dropdown>(this);
    entry->index = static_cast<int32_t>(k);

    Handle<GameObject> label = MakeChild("Item Label", item->transform());
    Stretch(*label->GetComponent<RectTransform>(), Vector2(10.0f, 0.0f));
    Handle<Text> text = label->AddComponent<Text>();
    text->text = options[k].text;
    text->alignment = TextAnchor::MiddleLeft;
    // The label covers its item, so it is taken out of hit testing and the item's own image
    // receives the pointer.
    text->raycastTarget = false;
    if (caption != nullptr) {
      text->font = caption->font;
      text->fontSize = caption->fontSize;
      text->SetColor(caption->color());
    }
    items_.push_back(item);
  }
}

// Does nothing visible when the list is already closed, so closing, disabling and destroying can
// each call it in turn.
void Dropdown::Hide() {
  // Inactive at once (no hits, not drawn this frame), gone at the end of it.
  for (Handle<GameObject>* object : {&list_, &blocker_}) {
    if (GameObject* o = object->Get()) {
      o->SetActive(false);
      Object::Destroy(*object);
    }
    *object = {};
  }
  items_.clear();
}
