#pragma once
// The UI's frame work: lays out every screen canvas, routes pointer events
// (mouse and every finger at once) and builds the overlay's draw list.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

namespace eng {

class Canvas;
class Graphic;
class GraphicRaycaster;
class RectTransform;
class Texture;

class UiSystem : public WorldSystem {
  public:
    // Picks world objects through the main camera and the physics ray cast.
    explicit UiSystem(World& world);
    // The world's UI system, added on first use.
    static UiSystem& of(World& world);

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);

    struct Element {
        GameObject* go;
        Graphic* graphic;
        Rect rect;
        Affine2 matrix;
        float alpha;
        bool raycastable; // its canvas has an enabled ray caster and no group blocks it
        int clip;         // index into clips(), -1 for none
    };
    // Lays out every active canvas; elements come in draw order.
    void layout();
    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<Rect>& clips() const { return clips_; }

    // Layout plus geometry for the overlay (canvases, then the GUI pass).
    const UiDrawList& buildDrawList();
    const UiDrawList& drawList() const { return list_; }

    // The topmost element under a screen point that takes the pointer.
    GameObject* raycast(Vec2 screen);
    // Finds a 3D object under a screen point (a physics ray from the main
    // camera); set by whoever owns cameras and physics.
    std::function<GameObject*(Vec2 screen, Vec3& hitPoint)> worldPicker;
    // Screen position of a 3D object, for script clicks on world objects.
    std::function<bool(GameObject&, Vec2& screen)> worldToScreen;

    // A press and release at the centre of `go`; false with the reason when
    // something else covers it or nothing there takes clicks.
    bool click(GameObject& go, std::string& error);

    // Pointer injection; the frame reads the mouse and touches itself.
    void pointerDown(int id, Vec2 pos);
    void pointerMove(int id, Vec2 pos);
    void pointerUp(int id, Vec2 pos, bool cancelled = false);
    void scroll(Vec2 pos, float delta);
    bool isPointerOverUi(int id = -1) const;
    const PointerEventData* pointer(int id) const;
    float dragThreshold = 5;

    GameObject* selected() const { return selected_.get(); }
    void setSelected(GameObject* go);

    // Immediate-mode draws recorded by the GUI pass, shown at the next overlay.
    struct GuiCmd {
        std::shared_ptr<Texture> texture;
        Vec2 p[4]; // screen pixels from the bottom-left: bl, br, tr, tl
        Vec2 uv0, uv1;
        uint32_t rgba;
    };
    void addGui(GuiCmd cmd) { guiPending_.push_back(std::move(cmd)); }
    const std::vector<GuiCmd>& guiShown() const { return guiShown_; }

    void beginFrame() override;
    void render() override;
    void endFrame() override;
    void onSceneUnloading() override;
    // Layout results hold raw pointers: a destroyed object makes them stale.
    void onObjectDestroyed(GameObject&) override;

    // Handler plumbing (also used by controls that forward events).
    static PointerHandler* handlerOn(GameObject* go, unsigned bit);
    static GameObject* handlerObject(GameObject* go, unsigned bit);
    template <class F> static void execute(GameObject* go, unsigned bit, F&& f);

  private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        Ref<GameObject> press, rawPress, drag;
        std::vector<Ref<GameObject>> hovered;
    };
    void walk(GameObject* go, const Rect& r, const Affine2& m, float alpha, bool blocks, int clip,
              GraphicRaycaster* raycaster, bool root);
    GameObject* hitAt(Vec2 pos, PointerEventData& data);
    void updateHover(PointerState& s, GameObject* hit);
    void fill(PointerState& s);
    PointerState& state(int id);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Element> elements_;
    std::vector<Rect> clips_;
    UiDrawList list_;
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    std::vector<GuiCmd> guiPending_, guiShown_;
    bool mouseSeen_ = false;
    int layoutFrame_ = -1;
};

template <class F> void UiSystem::execute(GameObject* go, unsigned bit, F&& f) {
    if (!go)
        return;
    // A snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get());
            h && (h->pointerEvents() & bit) && c->isActiveAndEnabled())
            targets.emplace_back(c.get());
    for (auto& t : targets)
        if (Component* c = t.get(); c && c->isActiveAndEnabled())
            f(*dynamic_cast<PointerHandler*>(c));
}

} // namespace eng
