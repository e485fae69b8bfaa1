/*
 * Lays out the canvases, builds the UI's draw list and turns touches and mouse input into pointer
 * events. layout() flattens the active canvases into elements_ in paint order, with clip
 * rectangles beside them; buildDrawList() reads that list forwards and raycast() backwards, so
 * what is painted last is hit first. beginFrame() feeds input to pointerDown(), pointerMove() and
 * pointerUp(), which keep a state per pointer id and find handlers by walking up from the object
 * hit. elements_ holds plain pointers, so it is emptied when an object is destroyed or a scene
 * unloads.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace eng {

namespace {
// The pointer id click() uses; since it isn't the mouse's -1, its state is erased on release like
// a finger's.
constexpr int kScriptPointer = -100;
}

UiSystem::UiSystem(World& world) : world_(world) {
    // Default projection for objects without a RectTransform; a depth of zero or less is not in
    // front of the camera, so there is no usable screen point.
    worldToScreen = [](GameObject& go, Vec2& out) {
        Camera* cam = Camera::main();
        if (!cam)
            return false;
        Vec3 s = cam->worldToScreenPoint(go.transform()->position());
        if (s.z <= 0)
            return false;
        out = {s.x, s.y};
        return true;
    };
}

UiSystem& UiSystem::of(World& world) {
    if (auto* s = world.getSystem<UiSystem>())
        return *s;
    return *world.addSystem<UiSystem>(world);
}

void UiSystem::addCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end())
        canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

void UiSystem::layout() {
    elements_.clear();
    clips_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            roots.push_back(c);
    // A stable sort keeps canvases with equal sorting order in the order they were added.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) {
        Rect r;
        Affine2 m;
        c->rootFrame(r, m);
        walk(c->gameObject(), r, m, 1.0f, true, -1, c->getComponent<GraphicRaycaster>(), true);
    }
    layoutFrame_ = world_.frameCount();
}

// Depth-first, parent before children, so children paint over their parent. alpha, blocks, clip
// and raycaster are passed by value: changes made here reach the subtree but not the siblings.
void UiSystem::walk(GameObject* go, const Rect& r, const Affine2& m, float alpha, bool blocks, int clip,
                    GraphicRaycaster* raycaster, bool root) {
    // Graphics are held back until the components have been read, so a group or mask listed after
    // a graphic still applies to it. At most four are kept per object.
    Graphic* graphics[4];
    int graphicCount = 0;
    for (auto& cp : go->components()) {
        Component* c = cp.get();
        if (!c->enabled())
            continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
            // Groups multiply: 0.5 inside 0.5 gives 0.25. Ignoring the parents starts again from
            // 1.
            alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
            blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
        } else if (dynamic_cast<RectMask2D*>(c)) {
            // The mask becomes the bounding box of its transformed corners, so a rotated mask
            // clips to the upright box around it.
            Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.xMax(), r.y}), m.apply({r.xMax(), r.yMax()}),
                         m.apply({r.x, r.yMax()})};
            float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
                  x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
            float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
                  y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
            if (clip >= 0) {
                const Rect& o = clips_[size_t(clip)];
                x0 = std::max(x0, o.x);
                y0 = std::max(y0, o.y);
                x1 = std::min(x1, o.xMax());
                y1 = std::min(y1, o.yMax());
            }
            // Already cut by the parent's clip, so an element needs one index and not a chain of
            // masks.
            clips_.emplace_back(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
            clip = int(clips_.size()) - 1;
        } else if (!root && dynamic_cast<Canvas*>(c)) {
            // A nested canvas without a raycaster sets this to null, and the graphics on it and
            // below it stop taking the pointer.
            raycaster = go->getComponent<GraphicRaycaster>();
        } else if (auto* g = dynamic_cast<Graphic*>(c); g && graphicCount < 4) {
            graphics[graphicCount++] = g;
        }
    }
    const bool rayOk = raycaster && raycaster->enabled() && blocks;
    for (int i = 0; i < graphicCount; ++i)
        elements_.push_back({go, graphics[i], r, m, alpha, rayOk, clip});
    for (Transform* child : go->transform()->children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeSelf() || cg->destroyed())
            continue;
        if (auto* rt = cg->getComponent<RectTransform>()) {
            Rect cr;
            Affine2 cm;
            rt->computeFrom(r, m, cr, cm);
            walk(cg, cr, cm, alpha, blocks, clip, raycaster, false);
        } else {
            walk(cg, r, m, alpha, blocks, clip, raycaster, false);
        }
    }
}

const UiDrawList& UiSystem::buildDrawList() {
    layout();
    list_.clear();
    int current = -1;
    for (const Element& e : elements_) {
        // Clip indices are compared so that consecutive elements under one mask share a clip; one
        // is pushed at a time, since the rectangles are already intersected.
        if (e.clip != current) {
            if (list_.clipping())
                list_.popClip();
            if (e.clip >= 0)
                list_.pushClip(clips_[size_t(e.clip)]);
            current = e.clip;
        }
        e.graphic->populate(list_, e.rect, e.matrix, e.alpha);
    }
    if (list_.clipping())
        list_.popClip();
    // These quads come last, on top of the canvases and outside their clips.
    for (const GuiCmd& g : guiShown_) {
        if (!g.texture)
            continue;
        list_.setTexture(g.texture.get());
        list_.keepAlive(g.texture);
        const Vec2 uv[4] = {{g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
        list_.addQuad(g.p, uv, g.rgba);
    }
    return list_;
}

GameObject* UiSystem::raycast(Vec2 screen) {
    if (layoutFrame_ != world_.frameCount())
        layout();
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const Element& e = *it;
        // Checked again here because a graphic may have been switched off since the layout.
        if (!e.raycastable || !e.graphic->raycastTarget || !e.graphic->isActiveAndEnabled())
            continue;
        if (e.clip >= 0 && !clips_[size_t(e.clip)].contains(screen))
            continue;
        // The inverse matrix takes the screen point back to the element's own space, where its
        // rectangle is upright.
        Vec2 local = e.matrix.inverse().apply(screen);
        if (e.graphic->raycastHit(local, e.rect))
            return e.go;
    }
    return nullptr;
}

// bit may combine several flags; a handler matches when it takes at least one of them.
PointerHandler* UiSystem::handlerOn(GameObject* go, unsigned bit) {
    if (!go)
        return nullptr;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get());
            h && (h->pointerEvents() & bit) && c->isActiveAndEnabled())
            return h;
    return nullptr;
}

// Climbs to the nearest object that handles the event, starting with go itself, so pressing a
// label can reach the button around it.
GameObject* UiSystem::handlerObject(GameObject* go, unsigned bit) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (handlerOn(t->gameObject(), bit))
            return t->gameObject();
    return nullptr;
}

UiSystem::PointerState& UiSystem::state(int id) {
    auto& s = pointers_[id];
    s.data.pointerId = id;
    return s;
}

const PointerEventData* UiSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool UiSystem::isPointerOverUi(int id) const {
    auto it = pointers_.find(id);
    if (it == pointers_.end())
        return false;
    for (auto& h : it->second.hovered)
        if (GameObject* g = h.get(); g && g->getComponent<RectTransform>())
            return true;
    return false;
}

void UiSystem::fill(PointerState& s) {
    s.data.pointerPress = s.press.get();
    s.data.rawPointerPress = s.rawPress.get();
    s.data.pointerDrag = s.drag.get();
    // hovered runs from the deepest object outwards, so its front is the one directly under the
    // pointer.
    s.data.pointerEnter = s.hovered.empty() ? nullptr : s.hovered.front().get();
}

// UI wins over the world: the picker is asked only when no element takes the point, and
// worldPosition is set only together with worldHit.
GameObject* UiSystem::hitAt(Vec2 pos, PointerEventData& data) {
    data.worldHit = false;
    if (GameObject* ui = raycast(pos))
        return ui;
    if (worldPicker) {
        Vec3 p;
        if (GameObject* w = worldPicker(pos, p)) {
            data.worldHit = true;
            data.worldPosition = p;
            return w;
        }
    }
    return nullptr;
}

// Compares the old and new chains of ancestors and notifies just the difference: moving from one
// child to its sibling sends exit to the first and enter to the second, and nothing to the shared
// parent.
void UiSystem::updateHover(PointerState& s, GameObject* hit) {
    std::vector<GameObject*> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain.push_back(t->gameObject());
    std::vector<GameObject*> old;
    for (auto& r : s.hovered)
        if (GameObject* g = r.get())
            old.push_back(g);
    if (old == chain)
        return;
    s.hovered.clear();
    for (GameObject* g : chain)
        s.hovered.emplace_back(g);
    fill(s);
    for (GameObject* g : old)
        if (std::find(chain.begin(), chain.end(), g) == chain.end())
            execute(g, PointerExitBit, [&](PointerHandler& h) { h.onPointerExit(s.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (std::find(old.begin(), old.end(), *it) == old.end())
            execute(*it, PointerEnterBit, [&](PointerHandler& h) { h.onPointerEnter(s.data); });
}

void UiSystem::setSelected(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go)
        return;
    // Set before the callbacks, so a handler that selects the same object again returns at once.
    selected_ = go;
    if (old)
        for (auto& c : old->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
                h->onDeselect();
    if (go)
        for (auto& c : go->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
                h->onSelect();
}

void UiSystem::pointerDown(int id, Vec2 pos) {
    PointerState& s = state(id);
    if (s.pressed)
        pointerUp(id, s.data.position, true);
    s.data.position = s.data.pressPosition = pos;
    s.data.delta = {0, 0};
    s.data.dragging = false;
    s.data.eligibleForClick = true;
    GameObject* hit = hitAt(pos, s.data);
    updateHover(s, hit);
    s.pressed = true;
    s.rawPress = hit;
    GameObject* down = handlerObject(hit, PointerDownBit);
    // An object taking press events is preferred; one that takes clicks alone is the fallback, so
    // it can still be clicked.
    GameObject* press = down ? down : handlerObject(hit, PointerClickBit);
    s.press = press;
    s.drag = handlerObject(hit, DragBit);
    fill(s);
    // Focus follows the press: pressing empty space or another control ends an edit.
    setSelected(press && dynamic_cast<Selectable*>(handlerOn(press, PointerDownBit | PointerClickBit))
                    ? press
                    : nullptr);
    if (down)
        execute(down, PointerDownBit, [&](PointerHandler& h) { h.onPointerDown(s.data); });
    if (GameObject* d = s.drag.get())
        execute(d, InitializeDragBit, [&](PointerHandler& h) { h.onInitializePotentialDrag(s.data); });
    s.data.clickTime = world_.realtime();
}

void UiSystem::pointerMove(int id, Vec2 pos) {
    PointerState& s = state(id);
    s.data.delta = {pos.x - s.data.position.x, pos.y - s.data.position.y};
    s.data.position = pos;
    // A held finger keeps its hover chain to what it pressed only while over it;
    // the mouse hovers freely.
    if (!s.pressed && id != -1)
        return;
    GameObject* hit = hitAt(pos, s.data);
    updateHover(s, hit);
    if (!s.pressed)
        return;
    GameObject* drag = s.drag.get();
    if (!drag)
        return;
    if (!s.data.dragging) {
        Vec2 d{pos.x - s.data.pressPosition.x, pos.y - s.data.pressPosition.y};
        // Measured from the press position, not the last move, so slow movement adds up. With a
        // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
        if (d.length() < dragThreshold)
            return;
        s.data.dragging = true;
        fill(s);
        execute(drag, BeginDragBit, [&](PointerHandler& h) { h.onBeginDrag(s.data); });
        // A drag taken by something else (a scroll view) cancels the press.
        if (GameObject* press = s.press.get(); press && press != drag) {
            execute(press, PointerUpBit, [&](PointerHandler& h) { h.onPointerUp(s.data); });
            s.press = nullptr;
            // Keeps pointerUp() from sending a click after the drag.
            s.data.eligibleForClick = false;
        }
    }
    if (s.data.delta.x != 0 || s.data.delta.y != 0) {
        fill(s);
        execute(drag, DragBit, [&](PointerHandler& h) { h.onDrag(s.data); });
    }
}

void UiSystem::pointerUp(int id, Vec2 pos, bool cancelled) {
    PointerState& s = state(id);
    if (!s.pressed)
        return;
    // Delivers the last stretch of movement first, so a drag gets its final position, or begins,
    // before the release.
    if (pos.x != s.data.position.x || pos.y != s.data.position.y)
        pointerMove(id, pos);
    s.data.position = pos;
    GameObject* hit = hitAt(pos, s.data);
    fill(s);
    GameObject* press = s.press.get();
    if (press)
        execute(press, PointerUpBit, [&](PointerHandler& h) { h.onPointerUp(s.data); });
    // A click needs the release over the same handler that took the press, so sliding off a button
    // before letting go gives none.
    GameObject* clickTarget = handlerObject(hit, PointerClickBit);
    if (!cancelled && press && press == clickTarget && s.data.eligibleForClick) {
        ++s.data.clickCount;
        execute(press, PointerClickBit, [&](PointerHandler& h) { h.onPointerClick(s.data); });
    }
    // The end of a drag comes after release and click, and only for a drag that passed the
    // threshold.
    if (GameObject* d = s.drag.get(); d && s.data.dragging)
        execute(d, EndDragBit, [&](PointerHandler& h) { h.onEndDrag(s.data); });
    s.pressed = false;
    s.data.dragging = false;
    s.press = nullptr;
    s.rawPress = nullptr;
    s.drag = nullptr;
    // Fingers leave what they touched when they lift.
    if (id != -1) {
        updateHover(s, nullptr);
        pointers_.erase(id);
    } else {
        updateHover(s, hit);
    }
}

void UiSystem::scroll(Vec2 pos, float delta) {
    PointerState& s = state(-1);
    GameObject* hit = hitAt(pos, s.data);
    if (GameObject* target = handlerObject(hit, ScrollBit))
        execute(target, ScrollBit, [&](PointerHandler& h) { h.onScroll(s.data, delta); });
}

// Presses an object from code along the same path as a finger, and fails with a reason in error
// when the object is covered, inactive or not interactable. True means the press and release were
// sent.
bool UiSystem::click(GameObject& go, std::string& error) {
    if (!go.activeInHierarchy()) {
        error = "the object is inactive";
        return false;
    }
    // Positions may have changed since the frame's layout, so a fresh one is made.
    layout();
    Vec2 pos;
    if (auto* rt = go.getComponent<RectTransform>()) {
        pos = rt->screenCenter();
    } else if (!worldToScreen || !worldToScreen(go, pos)) {
        error = "not a UI element (no RectTransform) and no camera to find it on screen";
        return false;
    }
    // A scratch record, so probing leaves the real pointers' data alone.
    PointerEventData probe;
    GameObject* hit = hitAt(pos, probe);
    char where[64];
    std::snprintf(where, sizeof where, "(%.0f, %.0f)", pos.x, pos.y);
    if (!hit) {
        error = std::string("nothing takes the pointer at ") + where +
                " (blocked by a canvas group, input locked, or not a raycast target)";
        return false;
    }
    // A hit on a descendant counts, such as the label inside a button.
    if (hit != &go && !hit->transform()->isChildOf(go.transform())) {
        error = "covered by " + hit->path() + " at " + where;
        return false;
    }
    GameObject* target = handlerObject(hit, PointerDownBit | PointerClickBit);
    if (!target) {
        error = "nothing there takes clicks";
        return false;
    }
    if (auto* sel = dynamic_cast<Selectable*>(handlerOn(target, PointerDownBit | PointerClickBit));
        sel && !sel->isInteractable()) {
        error = "not interactable";
        return false;
    }
    pointerDown(kScriptPointer, pos);
    pointerUp(kScriptPointer, pos);
    return true;
}

void UiSystem::beginFrame() {
    Input& in = world_.input();
    layout();
    // Fingers first: on a phone the mouse is a shadow of the first finger.
    for (const Touch& t : in.touches()) {
        switch (t.phase) {
        case TouchPhase::Began:
            pointerDown(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            pointerMove(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            pointerUp(t.fingerId, t.position);
            break;
        case TouchPhase::Canceled:
            pointerUp(t.fingerId, t.position, true);
            break;
        }
    }
    // A touch silences the mouse for this frame, otherwise one tap could press twice.
    if (in.touchCount() > 0)
        return;
    const Vec2 mp = in.mousePosition();
    const bool down = in.getMouseButtonDown(0), up = in.getMouseButtonUp(0);
    // Stays set once the mouse has moved or clicked; until then its position could hover something
    // on a device without one.
    if (down || up || in.mouseDelta().x != 0 || in.mouseDelta().y != 0)
        mouseSeen_ = true;
    if (!mouseSeen_)
        return;
    if (down)
        pointerDown(-1, mp);
    else
        pointerMove(-1, mp);
    if (up)
        pointerUp(-1, mp);
    if (in.mouseScrollDelta() != 0)
        scroll(mp, in.mouseScrollDelta());
}

void UiSystem::render() {
    Gui::reset();
}

void UiSystem::endFrame() {
    // Commands gathered in guiPending_ become the ones buildDrawList() shows, until the next
    // endFrame() replaces them.
    guiShown_.swap(guiPending_);
    guiPending_.clear();
}

// The plain pointers in elements_ may refer to the object that is going, so the layout is dropped;
// the -1 makes the next raycast() lay out again.
void UiSystem::onObjectDestroyed(GameObject&) {
    elements_.clear();
    clips_.clear();
    layoutFrame_ = -1;
}

void UiSystem::onSceneUnloading() {
    pointers_.clear();
    selected_ = nullptr;
    guiPending_.clear();
    guiShown_.clear();
    elements_.clear();
}

} // namespace eng
