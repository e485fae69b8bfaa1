#pragma once
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace eng {

class Text;

// A caption showing one of `options`; a click opens a list of the options
// ("<name> List" under the canvas, items "Item 0", "Item 1", ...) and a
// click on an item picks it. onValueChanged receives the new index.
class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    int value = 0;
    EventList onValueChanged;
    Ref<Text> captionText;
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    // The chosen option's row; its text takes whichever of the item colour,
    // black or white reads best on it.
    Color highlightColor{0.8f, 0.87f, 1, 1};

    void setValue(int v);
    void setValueWithoutNotify(int v);
    void SetValue(int v) { setValue(v); }
    void AddOption(std::string o) {
        options.push_back(std::move(o));
        refreshShownValue();
    }
    void ClearOptions() {
        options.clear();
        value = 0;
        refreshShownValue();
    }
    void refreshShownValue();
    // `preferred` if it stands out enough on `background`, else black or white.
    static Color readableOn(Color background, Color preferred);
    void Show();
    void Hide();
    bool isExpanded() const { return list_.get() != nullptr; }
    GameObject* listObject() const { return list_.get(); }

    void start() override;
    void update() override;
    void onDisable() override;
    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickBit; }
    void onPointerClick(PointerEventData&) override;

    // Called by the list's items.
    void pick(int index);

    static void reflect(TypeBuilder<Dropdown>& b);

  private:
    void set(int v, bool notify);
    Ref<GameObject> list_;
    int shown_ = -1;
    size_t shownCount_ = 0;
};

// One item of an open list (and the blocker behind it, index -1).
class DropdownItem : public Component, public PointerHandler {
  public:
    Ref<Dropdown> owner;
    int index = -1;
    unsigned pointerEvents() const override { return PointerClickBit; }
    void onPointerClick(PointerEventData&) override;
    static void reflect(TypeBuilder<DropdownItem>& b);
};

} // namespace eng
