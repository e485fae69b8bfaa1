/*
 * Opens and closes a ring of colour swatches in answer to the body click event, and turns a swatch
 * tap into a colour event. start() hooks the swatches up first, then puts them in their begin
 * state and hides the root. From then on isOpened decides whether a body click opens or closes the
 * ring. A swatch's object name is its index into colors, so names and palette have to be kept in
 * step.
 */
#include "showroom/ColorWheel.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"
#include "showroom/ColorWheelAnim.h"
#include "showroom/EventCenter.h"
#include "showroom/EventTriggerListener.h"
#include "showroom/MouseLock.h"
#include "showroom/ShowroomPointer.h"
#include "showroom/SoundManager.h"

using namespace eng;

namespace showroom {

void ColorWheel::reflect(TypeBuilder<ColorWheel>& b) {
    ENG_FIELD(b, colorTfs);
    ENG_FIELD(b, rootTransform);
    ENG_FIELD(b, isOpened).runtime();
    ENG_FIELD(b, anim);
    ENG_FIELD(b, colors);
    ENG_OP(b, ClickBodyEvent);
    ENG_OP(b, ShowColorWheel);
    ENG_OP(b, SetPosition);
    ENG_OP(b, SetBeginState);
}

// Unset entries go in as null pointers, so positions in the result still match colorTfs.
std::vector<Transform*> ColorWheel::swatches() const {
    std::vector<Transform*> out;
    out.reserve(colorTfs.size());
    for (const auto& t : colorTfs)
        out.push_back(t.get());
    return out;
}

void ColorWheel::start() {
    InitColliderAddListeners();
    SetBeginState();
    EventCenter::ConfigEvent::ClickBodyEvent.subscribe(this, &ColorWheel::ClickBodyEvent);
}

void ColorWheel::onDestroy() {
    EventCenter::ConfigEvent::ClickBodyEvent.unsubscribe(this, &ColorWheel::ClickBodyEvent);
}

void ColorWheel::InitColliderAddListeners() {
    for (auto& t : colorTfs) {
        if (!t)
            continue;
        GameObject* go = t->gameObject();
        // A swatch drawn as a 3D mesh needs a collider to be hit; a UI swatch
        // is hit through its own rectangle.
        if (go->getComponent<MeshFilter>() && !go->getComponent<Collider>())
            go->addComponent<MeshCollider>();
        // Get() reuses a listener already on the swatch, and appending keeps callbacks that others
        // have registered.
        EventTriggerListener::Get(go)->onClick.push_back(
            [this](GameObject* g, PointerEventData& e) { OnClickChild(g, e); });
    }
}

void ColorWheel::SetBeginState() {
    if (anim)
        anim->SetBeginState(swatches());
    if (rootTransform)
        rootTransform->gameObject()->setActive(false);
}

// A false click leaves the ring as it is but still locks the showroom input.
void ColorWheel::ClickBodyEvent(bool click) {
    if (click) {
        if (!isOpened) {
            // The root is placed while still hidden, so the ring does not show at its previous
            // spot.
            SetPosition();
            ShowColorWheel(true);
        } else {
            ShowColorWheel(false);
        }
        isOpened = !isOpened;
    }
    lockShowroomInput();
}

void ColorWheel::SetPosition() {
    if (!rootTransform)
        return;
    const Vec3 p = readPointer().position;
    // Scales pixels to a layout 1920 units wide: on a 960 pixel screen k is 2, so a pointer x of
    // 300 becomes 600. Height uses the same factor.
    const float k = 1920.0f / screenWidthPixels();
    if (auto* rt = rootTransform->gameObject()->getComponent<RectTransform>())
        rt->anchoredPosition = {p.x * k, p.y * k};
    else
        rootTransform->setLocalPosition({p.x * k, p.y * k, p.z});
}

void ColorWheel::ShowColorWheel(bool show) {
    if (!rootTransform)
        return;
    if (show) {
        if (anim)
            anim->PlayForward(swatches());
        rootTransform->gameObject()->setActive(true);
        if (SoundManager::Instance)
            SoundManager::Instance->PlayColorWheelShow();
        return;
    }
    // The callback can run after this call has returned, so it holds its own reference to the root
    // and tests it before use.
    Ref<Transform> root = rootTransform;
    auto hide = [root, show] {
        if (root)
            root->gameObject()->setActive(show);
    };
    if (anim)
        anim->PlayBackward(swatches(), hide);
    else
        hide();
}

void ColorWheel::OnClickChild(GameObject* go, PointerEventData& eventData) {
    const std::string& n = go->name();
    int k = -1;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), k);
    // The whole name must be a number: "3" passes, while "3a", an empty name and "-1" are refused,
    // as is "8" with eight colours.
    if (ec != std::errc() || end != n.data() + n.size() || k < 0 || k >= int(colors.size())) {
        LOG_WARN("ColorWheel: swatch '%s' does not name a palette index (0..%zu)", n.c_str(),
                 colors.empty() ? size_t(0) : colors.size() - 1);
        return;
    }
    EventCenter::ConfigEvent::RaiseClickColorWheel(colors[size_t(k)], eventData);
    ShowColorWheel(false);
    isOpened = false;
}

} // namespace showroom
