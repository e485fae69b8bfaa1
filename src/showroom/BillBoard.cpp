/*
 * Places captions over marked points of the scene and keeps them from covering each other.
 * BillBoardEngine raises its anchors as an event; BillBoard answers by copying a label template
 * per anchor, and a second event shows or hides the copies. While they are shown, each update
 * projects the anchors to the screen, puts every label at its point and only then pushes crowded
 * ones apart. Screen pixels are turned into canvas units by 1920 over the screen width throughout.
 */
#include "showroom/BillBoard.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "showroom/EventCenter.h"
#include "showroom/Global.h"
#include "showroom/LabelSpread.h"
#include "showroom/ShowroomPointer.h"

using namespace eng;

namespace showroom {

std::string billboardCaption(const std::string& anchorName) {
    static const std::string kPrefix = "Billboard_";
    std::string out = anchorName;
    // The search resumes at the erased spot rather than past it, so prefixes that stand back to
    // back both go: "Billboard_Billboard_Door" becomes "Door".
    for (size_t at = out.find(kPrefix); at != std::string::npos; at = out.find(kPrefix, at))
        out.erase(at, kPrefix.size());
    return out;
}

// ---- anchors ----

void BillBoardEngine::reflect(TypeBuilder<BillBoardEngine>& b) {
    ENG_FIELD(b, billBoardTfs);
}

void BillBoardEngine::start() {
    std::vector<Transform*> anchors;
    for (auto& t : billBoardTfs)
        if (t)
            anchors.push_back(t.get());
    // Empty slots were dropped above, so a position in this list can differ from the one in
    // billBoardTfs.
    EventCenter::BillBoardEvent::RaiseSetBillBoardTarget(anchors);
}

// ---- label layer ----

void BillBoard::reflect(TypeBuilder<BillBoard>& b) {
    ENG_FIELD(b, itemObject);
    ENG_FIELD(b, cacheTransform);
    ENG_FIELD(b, targetTfs).runtime();
    ENG_FIELD(b, billBoardItems).runtime();
    ENG_FIELD(b, count).runtime();
    ENG_FIELD(b, showBillBoard).runtime();
    ENG_FIELD(b, partNames);
    ENG_FIELD(b, keepOut);
    ENG_FIELD(b, labelGap);
    ENG_OP(b, ShowBillBoard);
}

void BillBoard::awake() {
    cacheTransform = transform();
    // Subscribed in awake because BillBoardEngine raises its anchors from start; a subscription
    // made later could miss them.
    EventCenter::BillBoardEvent::ShowBillBoardEvent.subscribe(this, &BillBoard::ShowBillBoard);
    EventCenter::BillBoardEvent::SetBillBoardTargetEvent.subscribe(this, &BillBoard::SetBillBoardTarget);
}

void BillBoard::onDestroy() {
    // Pairs with awake, so that the events stop calling into this object once it is gone.
    EventCenter::BillBoardEvent::ShowBillBoardEvent.unsubscribe(this, &BillBoard::ShowBillBoard);
    EventCenter::BillBoardEvent::SetBillBoardTargetEvent.unsubscribe(this, &BillBoard::SetBillBoardTarget);
}

void BillBoard::SetBillBoardTarget(const std::vector<Transform*>& anchors) {
    targetTfs.assign(anchors.begin(), anchors.end());
    count = int(targetTfs.size());
    billBoardItems.clear();
    if (!itemObject) {
        LOG_WARN("BillBoard '%s': no label template; %d anchors get no label", name().c_str(), count);
        return;
    }
    for (Transform* anchor : anchors) {
        GameObject* copy = world().instantiate(itemObject.get(), cacheTransform.get());
        auto* item = copy ? copy->getComponent<BillBoardItem>() : nullptr;
        if (!item) {
            LOG_WARN("BillBoard '%s': the label template has no BillBoardItem", name().c_str());
            if (copy)
                world().destroy(copy);
            // The null keeps both lists in step: entry j of billBoardItems has to belong to entry
            // j of targetTfs, which SetPosition relies on.
            billBoardItems.push_back(nullptr);
            continue;
        }
        copy->setName(anchor->gameObject()->name());
        if (item->uiText)
            item->uiText->text = readableName(billboardCaption(anchor->gameObject()->name()));
        copy->transform()->setLocalScale({1, 1, 1});
        // A hidden prototype's copies wake here so that each label sets its own hidden state.
        copy->setActive(true);
        billBoardItems.push_back(item);
    }
}

void BillBoard::ShowBillBoard(bool show) {
    // Clearing the flag stops the placement in update at once, so the labels fade out where they
    // last stood.
    showBillBoard = show;
    for (auto& item : billBoardItems)
        if (item)
            item->TweenAnim(show);
}

void BillBoard::update() {
    if (showBillBoard)
        SetPosition();
}

void BillBoard::SetPosition() {
    Camera* cam = showroomCamera();
    if (!cam)
        return;
    // The lengths differ when there was no template: the anchors are stored but the label list
    // stays empty.
    const size_t n = std::min(targetTfs.size(), billBoardItems.size());
    for (size_t j = 0; j < n; ++j) {
        if (!targetTfs[j] || !billBoardItems[j])
            continue;
        const Vec3 s = cam->worldToScreenPoint(targetTfs[j]->position());
        billBoardItems[j]->SetPosition(s.x, s.y, s.z);
    }
    // Runs after every label has been put back on its anchor. A label without a plate is moved by
    // adding to its position, so without that fresh start the pushes would add up from frame to
    // frame.
    spread();
}

std::string BillBoard::readableName(const std::string& caption) const {
    for (const std::string& entry : partNames) {
        size_t eq = entry.find('=');
        // The whole text before '=' has to match, so "Wheel_FL=Front left wheel" does not answer
        // to "Wheel". The first match wins, and an entry without '=' is passed over.
        if (eq != std::string::npos && entry.compare(0, eq, caption) == 0)
            return entry.substr(eq + 1);
    }
    return caption;
}

// Labels over nearby parts would pile up: push their plates apart, off the
// buttons, off the other labels' dots and inside the screen, in the labels'
// canvas units (width 1920). The dots stay on their parts; the stems follow.
void BillBoard::spread() {
    const float sw = screenWidthPixels(), sh = float(Screen::height());
    if (sw <= 0 || sh <= 0)
        return;
    // On a screen 960 pixels wide k is 2, so a box of 100 pixels counts as 200 units. Heights use
    // the same factor.
    const float k = 1920.0f / sw;
    auto canvasRect = [k](const Rect& r) { return Rect(r.x * k, r.y * k, r.width * k, r.height * k); };
    // rects, before and moved share one index, so the two pushes into rects and moved must stay
    // paired; avoid holds the boxes that labels have to keep clear of.
    std::vector<Rect> rects, before, avoid;
    std::vector<BillBoardItem*> moved;
    for (auto& item : billBoardItems) {
        auto* rt = item ? item->getComponent<RectTransform>() : nullptr;
        if (!rt || !item->gameObject()->activeSelf())
            continue;
        if (item->plate) {
            // Back to its rest before measuring, otherwise last frame's push would be part of the
            // measured box and the plate would drift.
            item->placePlate({0, 0});
            // The plate as drawn: its inner part carries the drop-in.
            Transform* shown = item->rearrangeTransform ? item->rearrangeTransform.get() : item->plate.get();
            auto* prt = shown->gameObject()->getComponent<RectTransform>();
            if (!prt)
                prt = item->plate->gameObject()->getComponent<RectTransform>();
            if (!prt)
                continue;
            rects.push_back(canvasRect(prt->screenBounds()));
            if (item->dot)
                if (auto* drt = item->dot->gameObject()->getComponent<RectTransform>())
                    avoid.push_back(canvasRect(drt->screenBounds()));
            moved.push_back(item.get());
            continue;
        }
        // No plate of its own: the whole label as drawn moves, stem and dot
        // included, so the next label cannot sit on this one's stem.
        const Rect own = rt->screenBounds();
        // Grows from the label's own box to take in every active part below it.
        Rect u = own;
        rt->transform()->walk([&](Transform& t) {
            auto* part = t.gameObject()->getComponent<RectTransform>();
            if (!part || !t.gameObject()->activeInHierarchy())
                return;
            Rect b = part->screenBounds();
            float x0 = std::min(u.x, b.x), y0 = std::min(u.y, b.y);
            float x1 = std::max(u.xMax(), b.xMax()), y1 = std::max(u.yMax(), b.yMax());
            u = Rect(x0, y0, x1 - x0, y1 - y0);
        });
        // The pivot times the size leads from the label's position to its lower left corner, and
        // the parts' overhang is added on each side. With p.x 400, width 100, pivot 0.5 and 20
        // units of overhang on the left, the box starts at 400 - 50 - 20 = 330.
        const Vec2 p = rt->anchoredPosition;
        const float left = (own.x - u.x) * k, down = (own.y - u.y) * k;
        rects.push_back(Rect(p.x - rt->sizeDelta.x * rt->pivot.x - left,
                             p.y - rt->sizeDelta.y * rt->pivot.y - down,
                             rt->sizeDelta.x + left + (u.xMax() - own.xMax()) * k,
                             rt->sizeDelta.y + down + (u.yMax() - own.yMax()) * k));
        moved.push_back(item.get());
    }
    // spreadLabels shifts rects in place, so this copy is what the pushes are worked out from.
    before = rects;
    for (auto& go : keepOut)
        if (go && go->activeInHierarchy())
            if (auto* rt = go->getComponent<RectTransform>())
                avoid.push_back(canvasRect(rt->screenBounds()));
    const float margin = 12;
    // The allowed area is inset on all four sides: at 1920 by 1080 it runs from 12 to 1908 across
    // and from 12 to 1068 up.
    spreadLabels(rects, avoid, Rect(margin, margin, 1920 - 2 * margin, sh * k - 2 * margin), labelGap);
    for (size_t i = 0; i < moved.size(); ++i) {
        // Only the shift is applied, so it does not matter that a measured box and the position
        // being changed have different origins.
        const Vec2 push(rects[i].x - before[i].x, rects[i].y - before[i].y);
        if (moved[i]->plate)
            moved[i]->placePlate(push);
        else
            moved[i]->getComponent<RectTransform>()->anchoredPosition += push;
    }
}

// ---- one label ----

void BillBoardItem::reflect(TypeBuilder<BillBoardItem>& b) {
    ENG_FIELD(b, canvasGroup).required();
    ENG_FIELD(b, uiText).required();
    ENG_FIELD(b, rearrangeTransform);
    ENG_FIELD(b, cacheTransform);
    ENG_FIELD(b, locaPositonY);
    ENG_FIELD(b, count);
    ENG_FIELD(b, delayRange);
    ENG_FIELD(b, duration);
    ENG_FIELD(b, dot);
    ENG_FIELD(b, stem);
    ENG_FIELD(b, plate);
    ENG_FIELD(b, plateRest);
    ENG_FIELD(b, plateOffset).runtime();
    ENG_OP(b, TweenAnim);
}

// Fills in references left empty, then puts the label in its hidden state: transparent, inner part
// at locaPositonY, object inactive. The inner part must be found before setInnerY, which does
// nothing without one.
void BillBoardItem::start() {
    if (!cacheTransform)
        cacheTransform = transform();
    if (!rearrangeTransform && transform()->childCount() > 0)
        rearrangeTransform = transform()->getChild(0);
    if (canvasGroup)
        canvasGroup->alpha = 0;
    setInnerY(locaPositonY);
    gameObject()->setActive(false);
}

void BillBoardItem::setInnerY(float y) {
    if (!rearrangeTransform)
        return;
    if (auto* rt = rearrangeTransform->gameObject()->getComponent<RectTransform>())
        rt->anchoredPosition = {0, y};
    else
        rearrangeTransform->setLocalPosition({0, y, 0});
}

void BillBoardItem::TweenAnim(bool forward) {
    // One random delay serves both the fade and the move, so a label's two tweens stay together
    // while different labels start at different moments.
    const float d = Random::range(0.0f, delayRange);
    auto* inner =
        rearrangeTransform ? rearrangeTransform->gameObject()->getComponent<RectTransform>() : nullptr;
    if (forward) {
        gameObject()->setActive(true);
        if (canvasGroup)
            Tween::fade(canvasGroup.get(), 1.0f, duration).setDelay(d);
        if (inner)
            Tween::anchorMoveY(inner, 0.0f, duration).setDelay(d);
        else if (rearrangeTransform)
            Tween::localMoveY(rearrangeTransform.get(), 0.0f, duration).setDelay(d);
        return;
    }
    // The callback runs after the tween, when the label may already be destroyed; it holds a Ref
    // that it can test instead of using this.
    Ref<GameObject> self = gameObject();
    auto hide = [self] {
        if (self)
            self->setActive(false);
    };
    // The object stays active until its fade ends, at most 0.5 + 0.5 = 1 second with the default
    // delay and duration. Without a group there is no fade to wait for, so it is hidden at once.
    if (canvasGroup)
        Tween::fade(canvasGroup.get(), 0.0f, duration).setDelay(d).onComplete(hide);
    else
        hide();
    if (inner)
        Tween::anchorMoveY(inner, locaPositonY, duration).setDelay(d);
    else if (rearrangeTransform)
        Tween::localMoveY(rearrangeTransform.get(), locaPositonY, duration).setDelay(d);
}

void BillBoardItem::placePlate(Vec2 offset) {
    // The offset counts from plateRest and not from the current place, so repeated calls do not
    // add up and a zero offset undoes an earlier push.
    plateOffset = offset;
    if (!plate)
        return;
    auto* prt = plate->gameObject()->getComponent<RectTransform>();
    if (!prt)
        return;
    prt->anchoredPosition = plateRest + offset;
    if (!stem)
        return;
    auto* srt = stem->gameObject()->getComponent<RectTransform>();
    if (!srt)
        return;
    // From the dot's centre to the middle of the plate's lower edge, as drawn
    // (the inner part drops into place inside the plate).
    Vec2 from{0, 0};
    if (dot)
        if (auto* drt = dot->gameObject()->getComponent<RectTransform>())
            from = drt->anchoredPosition;
    Vec2 to = prt->anchoredPosition;
    // While the inner part is still dropping, its own offset is added so that the stem ends at the
    // visible plate. When the inner part is the plate itself, its position is already in the sum.
    if (rearrangeTransform && rearrangeTransform.get() != plate.get())
        if (auto* irt = rearrangeTransform->gameObject()->getComponent<RectTransform>())
            to += irt->anchoredPosition;
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    srt->anchoredPosition = from;
    srt->sizeDelta.y = length;
    // The stem grows along its own +Y from its pivot; turn that towards the plate.
    const float angle = length > 1e-3f ? std::atan2(-d.x, d.y) * mathf::Rad2Deg : 0.0f;
    // A plate 30 right of and 30 above the dot gives atan2(-30, 30), or -45 degrees, which leans
    // the stem to the right. When dot and plate coincide there is no direction, and the angle
    // stays 0.
    stem->setLocalEulerAngles({0, 0, angle});
}

Vec2 BillBoardItem::dotScreenPoint() const {
    const Transform* t = dot ? dot.get() : transform();
    auto* rt = t->gameObject()->getComponent<RectTransform>();
    return rt ? rt->screenCenter() : Vec2(t->position().x, t->position().y);
}

void BillBoardItem::SetPosition(float x, float y, float z) {
    // At a screen width of 960, pixel (480, 100) becomes (960, 200). The depth z is used only by a
    // label without a RectTransform.
    const float k = 1920.0f / screenWidthPixels();
    if (auto* rt = getComponent<RectTransform>())
        rt->anchoredPosition = {x * k, y * k};
    else
        transform()->setLocalPosition({x * k, y * k, z});
}

} // namespace showroom
