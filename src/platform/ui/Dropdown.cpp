/*
 * Runs a dropdown control: it keeps a chosen index within the options, mirrors that option in a
 * caption and builds a temporary list of rows to pick from. A click on the control opens or closes
 * the list; a click on a row or on the full-screen blocker goes through DropdownItem to pick,
 * which closes the list and passes a row's index to setValue. Index changes made by setters end in
 * set, while update catches direct writes to the public fields. The list hangs under the root
 * canvas, not under the control, so list_ is the only link to it.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace eng {

void DropdownItem::reflect(TypeBuilder<DropdownItem>& b) {
    ENG_FIELD(b, owner);
    ENG_FIELD(b, index);
}

void Dropdown::reflect(TypeBuilder<Dropdown>& b) {
    selectableFields(b);
    ENG_FIELD(b, options);
    ENG_FIELD(b, value);
    ENG_FIELD(b, onValueChanged);
    ENG_FIELD(b, captionText);
    ENG_FIELD(b, listColor);
    ENG_FIELD(b, itemTextColor);
    ENG_FIELD(b, highlightColor);
    ENG_OP(b, SetValue);
    ENG_OP(b, Show);
    ENG_OP(b, Hide);
    ENG_OP(b, AddOption);
    ENG_OP(b, ClearOptions);
}

// The index is clamped before it is compared: with 3 options and value 1, asking for 7 stores 2
// and notifies, and asking for 7 again does not. Listeners run last, so they see the new value and
// caption.
void Dropdown::set(int v, bool notify) {
    const int n = int(options.size());
    v = n == 0 ? 0 : mathf::clamp(v, 0, n - 1);
    const bool changed = v != value;
    value = v;
    refreshShownValue();
    if (changed && notify)
        onValueChanged.invoke(value);
}

void Dropdown::setValue(int v) {
    set(v, true);
}
void Dropdown::setValueWithoutNotify(int v) {
    set(v, false);
}

void Dropdown::refreshShownValue() {
    shown_ = value;
    shownCount_ = options.size();
    if (Text* t = captionText.get())
        t->text = (value >= 0 && size_t(value) < options.size()) ? options[size_t(value)] : std::string();
}

void Dropdown::start() {
    Selectable::start();
    // A caption assigned beforehand wins over the first Text found in the children. The loaded
    // value is then clamped without raising an event.
    if (!captionText)
        captionText = getComponentInChildren<Text>();
    set(value, false);
}

void Dropdown::update() {
    Selectable::update();
    // Compares only the index and the option count, so an option text replaced in place needs its
    // own refreshShownValue call.
    if (shown_ != value || shownCount_ != options.size())
        refreshShownValue();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    Hide();
}

void Dropdown::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::pick(int index) {
    // Closes first, so listeners of the value change run with the list already gone. The blocker's
    // -1 ends here without a choice.
    Hide();
    if (index >= 0)
        setValue(index);
}

void Dropdown::Show() {
    if (isExpanded() || options.empty())
        return;
    auto* rt = getComponent<RectTransform>();
    Canvas* canvas = nullptr;
    // The walk goes on to the top, so the outermost root canvas wins.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->isRootCanvas())
            canvas = c;
    if (!rt || !canvas)
        return;
    World& w = world();
    Transform* root = canvas->transform();
    const float scale = canvas->scaleFactor();
    const Rect own = rt->screenBounds();
    // Bounds are screen pixels but sizeDelta is in canvas units: 320 pixels at scale 2 give 160
    // units.
    const float itemW = own.width / scale, itemH = own.height / scale;

    GameObject* list = w.createObject(name() + " List", root);
    list_ = list;
    auto* lrt = list->addComponent<RectTransform>();
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    // A transparent blocker over the screen closes the list on a click outside.
    auto* blockerImg = list->addComponent<UiImage>();
    blockerImg->color = Color::clear();
    auto* blocker = list->addComponent<DropdownItem>();
    blocker->owner = this;
    blocker->index = -1;

    GameObject* panel = w.createObject("Panel", list->transform());
    auto* prt = panel->addComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0.5f, 0.5f};
    // With the pivot at the top-left corner, setScreenPosition places that corner.
    prt->pivot = {0, 1};
    const float listH = itemH * float(options.size());
    prt->sizeDelta = {itemW, listH};
    // Below the control when it fits, else above.
    Vec2 topLeft{own.x, own.y};
    // Screen y grows upwards. With own.y at 50 and a list 300 pixels tall, the bottom would be at
    // -250, so the panel's top moves to 300 above the control and its bottom rests on the
    // control's upper edge.
    if (own.y - listH * scale < 0)
        topLeft.y = own.yMax() + listH * scale;
    prt->setScreenPosition(topLeft);
    panel->addComponent<UiImage>()->color = listColor;
    Text* caption = captionText.get();
    // Rows copy the options as they are now; if options are removed while the list is open, set
    // clamps the picked index.
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = w.createObject("Item " + std::to_string(i), panel->transform());
        auto* irt = item->addComponent<RectTransform>();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {0, itemH};
        irt->anchoredPosition = {0, -itemH * float(i)};
        auto* bg = item->addComponent<UiImage>();
        bg->color = int(i) == value ? highlightColor : listColor;
        auto* di = item->addComponent<DropdownItem>();
        di->owner = this;
        di->index = int(i);
        GameObject* label = w.createObject("Label", item->transform());
        auto* lr = label->addComponent<RectTransform>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        // Stretched anchors and a centred pivot turn -20 into a 10-unit margin on each side.
        lr->sizeDelta = {-20, 0};
        auto* t = label->addComponent<Text>();
        t->text = options[i];
        t->color = readableOn(bg->color, itemTextColor);
        t->alignment = TextAnchor::MiddleLeft;
        t->fontSize = caption ? caption->fontSize : 14;
        t->font = caption ? caption->font : "DejaVuSans";
        t->raycastTarget = false;
    }
}

namespace {
// Relative luminance from linearised sRGB channels, 0 for black to 1 for white; alpha is ignored.
float luminance(Color c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// Ratio from 1 (equal) to 21 (black on white, 1.05 / 0.05), whatever the argument order.
float contrast(Color a, Color b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
} // namespace

Color Dropdown::readableOn(Color background, Color preferred) {
    // 4.5:1 is where small text stays legible for most eyes.
    if (contrast(background, preferred) >= 4.5f)
        return preferred;
    // Both fallbacks keep the preferred colour's alpha.
    Color black(0, 0, 0, preferred.a), white(1, 1, 1, preferred.a);
    return contrast(background, black) >= contrast(background, white) ? black : white;
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) {
        l->setActive(false);
        world().destroy(l);
    }
    // Makes isExpanded false at once, so a following Show builds a fresh list.
    list_ = nullptr;
}

void DropdownItem::onPointerClick(PointerEventData&) {
    if (Dropdown* d = owner.get())
        d->pick(index);
}

} // namespace eng
