// A drop-down: a list of options, one of them chosen (`value`, an index).
// The caption (captionText / captionImage) shows the chosen option.
//
// A click on the drop-down (while interactable) opens its list on top of
// everything else of its root canvas: one entry per option below the
// drop-down (above it when there is no room below), each as high as the
// drop-down, with a transparent blocker over the rest of the screen. A click
// on an entry chooses it and closes the list; a click elsewhere closes it
// unchanged. The list is built in code from the caption's font, size and
// colour and lives in objects named "Dropdown List" and "Blocker" under the
// root canvas.
//
// Changing the value (by the list or SetValue) raises onValueChanged(index)
// only when it changes; a value is clamped to the options, and setting one
// while there are no options does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"

class GameObject;
class Image;
class Text;

class Dropdown final : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
    SCINDRA_FIELDS(OptionData, text, image)
  };
  using DropdownEvent = UIEvent<int32_t>;

  std::vector<OptionData> options;
  Handle<Text> captionText;
  Handle<Image> captionImage;
  DropdownEvent onValueChanged;

  Dropdown() = default;
  // A clone starts closed: the open list belongs to the original.
  Dropdown(const Dropdown& other)
      : Selectable(other),
        IPointerClickHandler(other),
        options(other.options),
        captionText(other.captionText),
        captionImage(other.captionImage),
        onValueChanged(other.onValueChanged),
        value_(other.value_) {}

  void OnDisable() override;
  void OnDestroy() override;

  int32_t value() const { return value_; }
  void SetValue(int32_t index) { Set(index, true); }
  void SetValueWithoutNotify(int32_t index) { Set(index, false); }

  // Removes every option; value becomes 0.
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  // AddOptions({"a", "b"}) would otherwise read as an iterator pair.
  void AddOptions(std::initializer_list<std::string> texts) { AddOptions(std::vector<std::string>(texts)); }
  void AddOptions(const std::vector<OptionData>& newOptions);
  // Writes the chosen option into the caption (empty text without options).
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The list's entry objects while it is open (entry k shows option k).
  std::vector<Handle<GameObject>> listItems() const { return items_; }

  void OnPointerClick(PointerEventData& eventData) override;

  // Internal: an entry of the open list was clicked.
  void OnSelectItem(int32_t index);

 private:
  void Set(int32_t index, bool notify);

  int32_t value_ = 0;
  Handle<GameObject> list_;
  Handle<GameObject> blocker_;
  std::vector<Handle<GameObject>> items_;

 public:
  SCINDRA_FIELDS_DERIVED(Dropdown, Selectable, options, captionText, captionImage, value_)
};
