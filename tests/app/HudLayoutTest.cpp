// Every HUD, menu and garage screen laid out at the phone shapes we ship to:
// no text spilling out of its box, no box off the screen, no box over another
// box beside it (a title over a button, the hold box over the level title),
// and no box over the speedometer, over the bay marking as the level's
// starting view shows it, or over the garage's car on its stand.
// Rectangles, not pixels: one table of screens by shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "garage/CarSelector.h"
#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/geometry/Mesh.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/UiFields.h"
#include "showroom/BillBoard.h"
#include "showroom/Global.h"
#include "vehicle/SpeedoMeterScript.h"

using eng::GameObject;
using eng::Rect;

namespace {

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"16:9 720", 1280, 720},     {"16:9 1080", 1920, 1080}, {"19.5:9 720", 1560, 720},
                         {"19.5:9 1080", 2340, 1080}, {"20:9 720", 1600, 720},   {"20:9 1080", 2400, 1080},
                         {"4:3 720", 960, 720},       {"4:3 1080", 1440, 1080}};

struct Screen {
    const char* name;
    const char* scene;
    std::vector<std::string> store;                         // "key=value" ints written before the load
    std::vector<const char*> show;                          // objects activated after the load
    std::vector<const char*> hide;                          // and hidden, as the screen's button does
    std::vector<const char*> press;                         // buttons pressed after that
    float settle = 0;                                       // seconds run after the presses, so tweens end
    std::vector<std::pair<const char*, const char*>> typed; // input fields and what the player typed
    bool carClear = false;                                  // no box over the garage's car
};

struct Box {
    GameObject* go;
    Rect r;
    const char* what = "speedometer";
};

std::string path(GameObject* go) {
    std::string p = go->name();
    for (eng::Transform* t = go->transform()->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

bool visibleGraphic(GameObject* go) {
    for (auto* g : go->getComponents<eng::Graphic>()) {
        if (!g->enabled() || g->color.a < 0.05f)
            continue;
        if (auto* t = dynamic_cast<eng::Text*>(g); t && t->text.empty())
            continue;
        return true;
    }
    return false;
}

bool showsAnything(GameObject* go) {
    if (!go->activeInHierarchy())
        return false;
    if (visibleGraphic(go))
        return true;
    for (eng::Transform* c : go->transform()->children())
        if (showsAnything(c->gameObject()))
            return true;
    return false;
}

// A child that fills its parent is a layer (the controls, an overlay): its
// children sit beside the parent's other children. So do the children of a
// node that draws nothing itself (a bar that only holds buttons).
bool isLayer(GameObject* go) {
    auto* rt = go->getComponent<eng::RectTransform>();
    return rt && rt->anchorMin.x <= 0.001f && rt->anchorMin.y <= 0.001f && rt->anchorMax.x >= 0.999f &&
           rt->anchorMax.y >= 0.999f && std::fabs(rt->sizeDelta.x) < 1 && std::fabs(rt->sizeDelta.y) < 1;
}

// A layer with a visible picture dims what lies below it: a modal panel.
bool isModal(GameObject* go) {
    return isLayer(go) && visibleGraphic(go);
}

// A floating part label is one box to the player: its plate (the caption on
// its back); the dot is pinned to its part and the stem follows, so they go
// where the car is. A slider is one box too: its fill and handle sit on its bar.
bool isLabel(GameObject* go) {
    return go->getComponent("BillBoardItem") != nullptr || go->getComponent("Slider") != nullptr;
}

void unionShown(GameObject* go, Rect& r, bool& any) {
    if (!go->activeInHierarchy())
        return;
    if (auto* rt = go->getComponent<eng::RectTransform>(); rt && visibleGraphic(go)) {
        Rect b = rt->screenBounds();
        if (!any)
            r = b;
        float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
        float x1 = std::max(r.xMax(), b.xMax()), y1 = std::max(r.yMax(), b.yMax());
        r = Rect(x0, y0, x1 - x0, y1 - y0);
        any = true;
    }
    for (eng::Transform* c : go->transform()->children())
        unionShown(c->gameObject(), r, any);
}

Rect boundsOf(GameObject* go) {
    if (!isLabel(go))
        return go->getComponent<eng::RectTransform>()->screenBounds();
    if (auto* label = go->getComponent<showroom::BillBoardItem>(); label && label->plate) {
        eng::Transform* shown =
            label->rearrangeTransform ? label->rearrangeTransform.get() : label->plate.get();
        if (auto* rt = shown->gameObject()->getComponent<eng::RectTransform>())
            return rt->screenBounds();
    }
    Rect r;
    bool any = false;
    unionShown(go, r, any);
    return r;
}

void gatherSiblings(GameObject* parent, std::vector<GameObject*>& out) {
    for (eng::Transform* c : parent->transform()->children()) {
        GameObject* go = c->gameObject();
        if (!showsAnything(go) || !go->getComponent<eng::RectTransform>())
            continue;
        if (isLabel(go))
            out.push_back(go);
        else if (isLayer(go) || !visibleGraphic(go))
            gatherSiblings(go, out);
        else
            out.push_back(go);
    }
}

// Under a modal layer (a panel, a locked level's cover) only the layer's own
// contents count: what it covers is dimmed on purpose.
void keepModal(std::vector<GameObject*>& group) {
    const std::vector<GameObject*> all = group;
    for (GameObject* go : all) {
        eng::Transform* parent = go->transform()->parent();
        if (parent && isModal(parent->gameObject())) {
            group.clear();
            gatherSiblings(parent->gameObject(), group);
        }
    }
}

float overlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

std::string describe(const Box& b) {
    std::ostringstream s;
    s << (b.go ? path(b.go) : std::string(b.what)) << " [" << int(b.r.x) << "," << int(b.r.y) << " "
      << int(b.r.width) << "x" << int(b.r.height) << "]";
    return s.str();
}

struct Checker {
    int w, h;
    std::vector<std::string> faults;

    void fault(const std::string& s) { faults.push_back(s); }

    // Boxes beside each other must not overlap; then the same inside each box.
    void siblings(const std::vector<GameObject*>& group, const std::vector<Box>& extra = {}) {
        std::vector<Box> boxes = extra;
        for (GameObject* go : group)
            boxes.push_back({go, boundsOf(go)});
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                float a = overlapArea(boxes[i].r, boxes[j].r);
                // A sliver of a pixel or two is rounding, not a layout fault.
                if (a > 4.0f && std::min(boxes[i].r.width, boxes[i].r.height) > 0) {
                    std::ostringstream s;
                    s << describe(boxes[i]) << " overlaps " << describe(boxes[j]);
                    fault(s.str());
                }
            }
        for (GameObject* go : group) {
            if (isLabel(go))
                continue;
            std::vector<GameObject*> inner;
            gatherSiblings(go, inner);
            keepModal(inner);
            siblings(inner);
        }
    }

    void element(GameObject* go) {
        if (!go->activeInHierarchy())
            return;
        auto* rt = go->getComponent<eng::RectTransform>();
        if (rt && visibleGraphic(go)) {
            Rect r = rt->screenBounds();
            if (r.x < -1 || r.y < -1 || r.xMax() > w + 1 || r.yMax() > h + 1) {
                std::ostringstream s;
                s << path(go) << " leaves the screen: " << r.x << "," << r.y << " to " << r.xMax() << ","
                  << r.yMax();
                fault(s.str());
            }
            if (auto* t = go->getComponent<eng::Text>(); t && t->enabled() && !t->text.empty())
                text(go, *t, *rt);
        }
        for (eng::Transform* c : go->transform()->children())
            element(c->gameObject());
    }

    void text(GameObject* go, eng::Text& t, eng::RectTransform& rt) {
        Rect local = rt.rect();
        Rect screen = rt.screenBounds();
        if (local.width <= 0 || local.height <= 0)
            return;
        float scale = screen.width / local.width;
        int size = t.fontSize;
        if (t.bestFit)
            t.fontSize = std::max(1, t.resizeTextMinSize);
        bool wrap = t.horizontalOverflow == eng::HorizontalWrap::Wrap;
        eng::Vec2 need = t.preferredSize(scale, wrap ? local.width : 0);
        t.fontSize = size;
        // Half a unit of slack: glyph metrics round to whole pixels.
        if (need.x > local.width + 0.5f || need.y > local.height + 0.5f) {
            std::ostringstream s;
            s << path(go) << " \"" << t.plainText() << "\" needs " << need.x << "x" << need.y << ", has "
              << local.width << "x" << local.height;
            fault(s.str());
        }
    }
};

class HudLayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app::registerAll();
        eng::EngineOptions o;
        o.headless = true;
        // A folder per process: CTest runs this suite's cases side by side, and a
        // shared folder was emptied under a neighbour still starting up.
        dataDir_ =
            std::filesystem::temp_directory_path() / ("parking_hud_layout_" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
        o.dataDir = dataDir_.string();
        engine_ = new eng::Engine(o);
        app::addModules(*engine_);
        ASSERT_EQ(engine_->init(), 0);
    }
    static void TearDownTestSuite() {
        if (engine_)
            engine_->shutdown();
        delete engine_;
        engine_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    // Loads the screen's scene at the shape and puts it in the screen's state.
    bool prepare(const Screen& s, const Shape& shape, std::vector<std::string>& faults) {
        eng::World& world = engine_->world();
        auto fail = [&](std::string why) {
            faults.push_back(std::move(why));
            return false;
        };
        eng::Screen::reportSize(shape.w, shape.h);
        world.input().setScreenSize(shape.w, shape.h);
        for (const std::string& kv : s.store) {
            auto eq = kv.find('=');
            engine_->store().setInt(kv.substr(0, eq), std::stoi(kv.substr(eq + 1)));
        }
        if (!world.loadSceneNow(s.scene))
            return fail(std::string("scene ") + s.scene + " did not load");
        for (int i = 0; i < 3; ++i)
            engine_->frame(1.0f / 60.0f);
        for (const char* p : s.show) {
            GameObject* go = world.findPath(p);
            if (!go)
                return fail(std::string("no ") + p);
            go->setActive(true);
        }
        for (const char* p : s.hide)
            if (GameObject* go = world.findPath(p))
                go->setActive(false);
        for (const char* p : s.press) {
            GameObject* go = world.findPath(p);
            auto* b = go ? go->getComponent<eng::Button>() : nullptr;
            if (!b)
                return fail(std::string("no button ") + p);
            b->Press();
        }
        for (const auto& [p, text] : s.typed)
            if (!profile::UiFields::setInputText(world.findPath(p), text))
                return fail(std::string("no input field ") + p);
        for (int i = 0; i < int(s.settle * 60); ++i)
            engine_->frame(1.0f / 60.0f);
        // A menu may apply a stored window size when it starts; the phone's screen is what counts.
        eng::Screen::reportSize(shape.w, shape.h);
        engine_->frame(1.0f / 60.0f);

        return true;
    }

    std::vector<std::string> check(const Screen& s, const Shape& shape) {
        std::vector<std::string> faults;
        if (!prepare(s, shape, faults))
            return faults;
        eng::World& world = engine_->world();
        Checker c{shape.w, shape.h, {}};
        std::vector<GameObject*> top;
        for (GameObject* root : world.roots()) {
            auto* canvas = root->getComponent<eng::Canvas>();
            if (!canvas || !root->activeInHierarchy())
                continue;
            c.element(root);
            gatherSiblings(root, top);
        }
        // Nested level HUDs are root canvases too; find them below the roots.
        for (GameObject* root : world.roots())
            root->transform()->walk([&](eng::Transform& t) {
                GameObject* go = t.gameObject();
                auto* canvas = go->getComponent<eng::Canvas>();
                if (canvas && go != root && go->activeInHierarchy() && canvas->isRootCanvas()) {
                    c.element(go);
                    gatherSiblings(go, top);
                }
            });
        std::vector<GameObject*> group = top;
        keepModal(group);
        std::vector<Box> extra;
        if (auto* speedo = world.findObjectOfType<vehicle::SpeedoMeterScript>(); speedo && group == top) {
            const Rect& g = speedo->compassRect; // GUI space: y down from the top
            extra.push_back({nullptr, Rect(g.x, float(shape.h) - g.y - g.height, g.width, g.height)});
        }
        if (group == top)
            if (auto bay = bayArea(world, shape))
                extra.push_back({nullptr, *bay, "bay marking"});
        if (group == top && s.carClear)
            if (auto car = carArea(world, shape))
                extra.push_back({nullptr, *car, "car on the stand"});
        c.siblings(group, extra);
        return c.faults;
    }

    // Where the active level's bay marking is drawn, clipped to the screen;
    // nothing when no level runs or the marking is out of view.
    static std::optional<Rect> bayArea(eng::World& world, const Shape& shape) {
        auto* manager = world.findObjectOfType<parking::ParkingManager>();
        eng::Camera* cam = eng::Camera::main();
        eng::MeshRenderer* marking = manager ? manager->ParkRenderer.get() : nullptr;
        const eng::Mesh* mesh = marking ? marking->currentMesh() : nullptr;
        if (!cam || !mesh || !marking->gameObject()->activeInHierarchy())
            return std::nullopt;
        eng::Bounds b = mesh->bounds().transformed(marking->transform()->localToWorldMatrix());
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int k = 0; k < 8; ++k) {
            eng::Vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                             (k & 4) ? b.max.z : b.min.z);
            eng::Vec3 p = cam->worldToScreenPoint(corner);
            if (p.z <= 0)
                return std::nullopt; // partly behind the camera: not the starting view's bay
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
        x1 = std::min(x1, float(shape.w)), y1 = std::min(y1, float(shape.h));
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // Where the garage's current car is drawn, by the screen camera drawn
    // last (the orbit camera over the fixed one), clipped to the screen: its
    // vertices, since a projected box's near corners reach past the car.
    static std::optional<Rect> carArea(eng::World& world, const Shape& shape) {
        auto* selector = world.findObjectOfType<garage::CarSelector>();
        garage::CarSelector::Cars* car = selector ? selector->current() : nullptr;
        if (!car || !car->carObj || !car->carObj->activeInHierarchy())
            return std::nullopt;
        eng::Camera* cam = nullptr;
        for (eng::Camera* c : world.findObjectsOfType<eng::Camera>())
            if (c->enabled() && c->gameObject()->activeInHierarchy() && !c->targetTexture &&
                (!cam || c->depth >= cam->depth))
                cam = c;
        if (!cam)
            return std::nullopt;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        car->carObj->transform()->walk([&](eng::Transform& t) {
            auto* r = t.gameObject()->getComponent<eng::MeshRenderer>();
            const eng::Mesh* mesh = r ? r->currentMesh() : nullptr;
            if (!mesh || !r->enabled() || !t.gameObject()->activeInHierarchy())
                return;
            const eng::Mat4 world = t.localToWorldMatrix();
            for (const eng::Vec3& v : mesh->vertices()) {
                eng::Vec3 p = cam->worldToScreenPoint(world.multiplyPoint(v));
                if (p.z <= 0)
                    continue;
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
            }
        });
        x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
        x1 = std::min(x1, float(shape.w)), y1 = std::min(y1, float(shape.h));
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    static eng::Engine* engine_;
    static std::filesystem::path dataDir_;
};
eng::Engine* HudLayout::engine_ = nullptr;
std::filesystem::path HudLayout::dataDir_;

// "Straight in", "Trailer: round the block" and "Countdown".
const std::vector<std::string> kPlainLevel = {"LevelNum=13", "LevelID=0"};
const std::vector<std::string> kLongTitle = {"LevelNum=13", "LevelID=20"};
const std::vector<std::string> kTimed = {"LevelNum=13", "LevelID=13"};
// The day map's second page, and its last.
const std::vector<std::string> kMapPage2 = {"LevelNum=14"};
const std::vector<std::string> kMapLast = {"LevelNum=41"};

const Screen kScreens[] = {
    // Two seconds in: the follow camera has settled behind the car, as the player first sees the level.
    {"level driving", "Day_Scene", kPlainLevel, {}, {}, {}, 2.0f},
    {"level long title", "Day_Scene", kLongTitle, {}, {}, {}, 2.0f},
    {"level with countdown", "Day_Scene", kTimed, {}, {}, {}, 2.0f},
    {"level hold", "Day_Scene", kPlainLevel, {"Canvas/Hold"}},
    {"level help", "Day_Scene", kPlainLevel, {"Canvas/Help"}},
    {"level failed", "Day_Scene", kPlainLevel, {"Canvas/Failed"}},
    {"level parked", "Day_Scene", kPlainLevel, {"Canvas/Finish", "Canvas/Finish/Frame/Stars3"}},
    {"level paused", "Day_Scene", kPlainLevel, {"Canvas/PauseMenu"}},
    {"garage", "Garage", {}, {}, {}, {}, 0, {}, true},
    // The orbit camera starts from its own place: its picture must leave the car clear too.
    {"garage orbit", "Garage", {}, {}, {}, {"Canvas/Main Menu/Orbit"}, 0.5f, {}, true},
    {"garage controls", "Garage", {}, {"Canvas/Controls Screen"}, {"Canvas/Main Menu"}},
    // Through the garage's own buttons, so the panels open as the player opens them.
    {"garage paint", "Garage", {}, {}, {}, {"Canvas/Main Menu/Paint Button"}, 1.0f},
    {"garage paint details",
     "Garage",
     {},
     {},
     {},
     {"Canvas/Main Menu/Paint Button", "Canvas/Paint Panel/Content/Section Button"},
     1.0f},
    {"livery painter",
     "Garage",
     {},
     {},
     {},
     {"Canvas/Main Menu/Paint Button", "Canvas/Paint Panel/Content/Livery Button"},
     1.0f},
    {"classic garage", "VehicleGarage", {}, {}},
    {"shop", "Shop", {}, {}},
    {"shop purchase window", "Shop", {}, {"Canvas/Purchase Window"}},
    {"menu", "Menu", {}, {}},
    {"track choice", "TrackSelect", {}, {}},
    {"showroom", "Showroom", {}, {}},
    {"showroom exploded", "Showroom", {}, {}, {}, {"Canvas/Explode Button"}, 3.0f},
    {"level map", "DayMap", {}, {}},
    {"level map page 2", "DayMap", kMapPage2, {}},
    {"level map last page", "DayMap", kMapLast, {"Canvas/AllDone"}},
    {"track map", "QuarryMap", {}, {}},
    {"day lot", "Day_Lot", kPlainLevel, {}},
};

TEST_F(HudLayout, ScreensByShapes) {
    eng::Log::setQuiet(true);
    int bad = 0;
    std::ostringstream table;
    for (const Screen& s : kScreens)
        for (const Shape& shape : kShapes) {
            std::vector<std::string> faults = check(s, shape);
            if (faults.empty())
                continue;
            ++bad;
            table << s.name << " at " << shape.name << " (" << shape.w << "x" << shape.h << "):\n";
            for (const std::string& f : faults)
                table << "    " << f << "\n";
        }
    eng::Log::setQuiet(false);
    EXPECT_EQ(bad, 0) << table.str();
}

// However far the spreader pushes a label's plate, its dot stays on its part
// and its stem runs from the dot to the plate.
TEST_F(HudLayout, ExplodedLabelsKeepTheirDotsOnTheirParts) {
    const Screen exploded{"showroom exploded", "Showroom", {}, {}, {}, {"Canvas/Explode Button"}, 3.0f};
    int pushed = 0;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::vector<std::string> faults;
        eng::Log::setQuiet(true);
        const bool ready = prepare(exploded, shape, faults);
        eng::Log::setQuiet(false);
        ASSERT_TRUE(ready) << faults.front();
        auto* board = engine_->world().findObjectOfType<showroom::BillBoard>();
        eng::Camera* cam = showroom::showroomCamera();
        ASSERT_TRUE(board && cam);
        ASSERT_FALSE(board->billBoardItems.empty());
        for (size_t j = 0; j < board->billBoardItems.size(); ++j) {
            showroom::BillBoardItem* item = board->billBoardItems[j].get();
            ASSERT_TRUE(item && item->dot && item->stem && item->plate);
            const std::string& name = item->gameObject()->name();
            if (!item->gameObject()->activeInHierarchy())
                continue;
            const eng::Vec3 part = cam->worldToScreenPoint(board->targetTfs[j]->position());
            const eng::Vec2 dot = item->dotScreenPoint();
            EXPECT_NEAR(dot.x, part.x, 3.0f) << name;
            EXPECT_NEAR(dot.y, part.y, 3.0f) << name;
            // The stem runs from the dot to the middle of the plate's lower edge.
            auto* stem = item->stem->gameObject()->getComponent<eng::RectTransform>();
            auto* inner = item->rearrangeTransform->gameObject()->getComponent<eng::RectTransform>();
            const eng::Vec2 base = stem->localToScreen().apply({0, 0});
            const eng::Vec2 tip = stem->localToScreen().apply({0, stem->rect().yMax()});
            const eng::Vec2 foot = inner->localToScreen().apply({0, 0});
            EXPECT_NEAR(base.x, dot.x, 2.0f) << name;
            EXPECT_NEAR(base.y, dot.y, 2.0f) << name;
            EXPECT_NEAR(tip.x, foot.x, 2.0f) << name;
            EXPECT_NEAR(tip.y, foot.y, 2.0f) << name;
            if (std::fabs(item->plateOffset.x) + std::fabs(item->plateOffset.y) > 20)
                ++pushed;
        }
    }
    // Otherwise the checks above never met a pushed plate and show nothing.
    EXPECT_GT(pushed, 0) << "no plate was pushed at any shape";
}

// The plate field holds one line: the longest plate the field takes stays
// inside it at every shape.
TEST_F(HudLayout, ALongPlateTextStaysInsideItsField) {
    const char* field = "Canvas/Paint Panel/Content/Details Section/Plate Text";
    const Screen details{"garage paint details",
                         "Garage",
                         {},
                         {"Canvas/Paint Panel", "Canvas/Paint Panel/Content/Details Section"},
                         {"Canvas/Main Menu", "Canvas/Paint Panel/Content/Body Section"},
                         {},
                         0,
                         {{field, "WWWWWWWW"}}};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::vector<std::string> faults;
        ASSERT_TRUE(prepare(details, shape, faults)) << faults.front();
        GameObject* go = engine_->world().findPath(field);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(profile::UiFields::inputText(go), "WWWWWWWW");
        Checker c{shape.w, shape.h, {}};
        c.element(go);
        for (const std::string& f : c.faults)
            ADD_FAILURE() << f;
    }
}

} // namespace
