/*
 * Makes the body parts of a car clickable and recolours them with a spreading wave. start searches
 * the children for parts named "Body...", and gives each a collider, a click handler and a
 * ColorItem. A pick on the colour wheel hands all items the wave's start point and target colour,
 * then runs a sequence that moves their offset frame by frame. When it ends, the target becomes
 * the main colour and the offset returns to its start.
 */
#include "showroom/CarBodyColor.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiTypes.h"
#include "showroom/ColorItem.h"
#include "showroom/EventCenter.h"
#include "showroom/EventTriggerListener.h"
#include "showroom/Global.h"
#include "showroom/SoundManager.h"

using namespace eng;

namespace showroom {

void CarBodyColor::reflect(TypeBuilder<CarBodyColor>& b) {
    ENG_FIELD(b, cacheTransform).runtime();
    ENG_FIELD(b, dragDate);
    ENG_FIELD(b, items).runtime();
    ENG_FIELD(b, count).runtime();
    ENG_FIELD(b, targetColor).runtime();
    ENG_FIELD(b, startOffset);
    ENG_FIELD(b, endOffset);
    ENG_FIELD(b, duration);
    ENG_OP(b, TweenColorComplete);
}

// Slow at first, then fast: from 0 to 8, half the duration gives 8 * 0.125 = 1.
float CarBodyColor::easeInCubic(float time, float duration, float start, float end) {
    const float t = time / duration;
    return start + (end - start) * t * t * t;
}

void CarBodyColor::start() {
    cacheTransform = transform();
    std::vector<Ref<ColorItem>> found;
    auto visit = [&](auto&& self, Transform& t) -> void {
        for (Transform* child : t.children()) {
            GameObject* go = child->gameObject();
            // Skips the whole branch, since the descent below is not reached; parts under an
            // inactive object get no handler or ColorItem.
            if (!go->activeSelf())
                continue;
            if (std::string_view(go->name()).starts_with("Body")) {
                go->addComponent<MeshCollider>();
                EventTriggerListener::Get(go)->onClick.push_back(
                    [this](GameObject* g, PointerEventData& e) { OnClickBody(g, e); });
                found.push_back(go->addComponent<ColorItem>());
            }
            self(self, *child);
        }
    };
    visit(visit, *transform());
    items = std::move(found);
    count = int(items.size());
    EventCenter::ConfigEvent::ClickColorWheelEvent.subscribe(this, &CarBodyColor::ClickColorWheelEvent);
}

void CarBodyColor::onDestroy() {
    EventCenter::ConfigEvent::ClickColorWheelEvent.unsubscribe(this, &CarBodyColor::ClickColorWheelEvent);
}

void CarBodyColor::OnClickBody(GameObject*, PointerEventData& eventData) {
    // Signed on purpose: a release left of or below the press still counts as a tap.
    if (eventData.position.x - eventData.pressPosition.x < float(dragDate) &&
        eventData.position.y - eventData.pressPosition.y < float(dragDate))
        EventCenter::ConfigEvent::RaiseClickBody(true);
}

void CarBodyColor::ClickColorWheelEvent(Color color, PointerEventData& eventData) {
    if (Camera* cam = showroomCamera()) {
        RaycastHit hit;
        // When the ray hits nothing, the items keep their earlier start point and the colour still
        // changes.
        if (Physics::raycast(cam->screenPointToRay({eventData.position.x, eventData.position.y, 0}), &hit))
            for (auto& item : items)
                if (item)
                    item->SetStartPoint(hit.point);
    }
    for (auto& item : items)
        if (item)
            item->SetTargetColor(color);
    targetColor = color;
    startSequence("TweenOffset", TweenOffset());
    if (SoundManager::Instance)
        SoundManager::Instance->PlayCarColorChange();
}

Sequence CarBodyColor::TweenOffset() {
    // The first wave to finish ends every other one still running.
    const int finishedBefore = wavesFinished_;
    float t = 0;
    for (bool first = true;; first = false) {
        // Another wave has finished since this one began and has already settled the items, so
        // going on would move their offset again.
        if (wavesFinished_ != finishedBefore)
            co_return;
        // The first pass adds no time, so the wave shows its start offset before it moves.
        if (!first)
            t += world().deltaTime();
        const float offset = easeInCubic(t, duration, startOffset, endOffset);
        for (auto& item : items)
            if (item)
                item->SetOffset(offset);
        // The last frame can carry t past the duration and the offset past endOffset;
        // TweenColorComplete resets it in the same pass, before the next frame.
        if (t >= duration) {
            ++wavesFinished_;
            TweenColorComplete();
            co_return;
        }
        co_await NextFrame();
    }
}

void CarBodyColor::TweenColorComplete() {
    for (auto& item : items) {
        if (!item)
            continue;
        item->SetOffset(startOffset);
        // Uses the latest picked colour, even when the wave that finished was started by an
        // earlier pick.
        item->SetMainColor(targetColor);
    }
}

} // namespace showroom
