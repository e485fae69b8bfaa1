/*
 * Sets up in its constructor what a UI test needs: registered components, a 1280x720 screen and a
 * canvas. Tests then hang elements under the canvas, advance frames and send pointer events.
 * UiWorld holds that state, and UiFixture joins it to the gtest base class.
 */
#pragma once
// A headless world with a screen canvas and helpers to build elements.
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/PlatformRegister.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace uitest {

inline void expectNear(eng::Vec2 got, eng::Vec2 want, float eps, const char* what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
}

struct UiWorld {
    testing_support::TestWorld tw;
    // Refers into tw, so tw has to be declared, and thus constructed, first.
    eng::World& world = tw.world;
    eng::GameObject* canvas = nullptr;

    UiWorld() {
        eng::registerPlatform(eng::Registry::instance());
        eng::Screen::reportSize(1280, 720);
        canvas = world.createObject("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        canvas->addComponent<eng::GraphicRaycaster>();
    }
    // The reported screen size is static and outlives the world, so a test that changed it must
    // not pass it on to the next.
    virtual ~UiWorld() { eng::Screen::reportSize(1280, 720); }

    eng::UiSystem& ui() { return eng::UiSystem::of(world); }

    // An element centred at `pos` (canvas units from the parent's centre).
    eng::GameObject* element(const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                             eng::GameObject* parent = nullptr) {
        // Without a parent the element hangs on the canvas: {-440, -160} then centres at screen
        // point (200, 200), since 640 - 440 = 200 and 360 - 160 = 200.
        eng::GameObject* go = world.createObject(name, (parent ? parent : canvas)->transform());
        auto* rt = go->addComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    template <class T> T* with(eng::GameObject* go) { return go->addComponent<T>(); }

    void frames(int n) { tw.frames(n); }
    // One full press and release through the event system.
    void tap(eng::Vec2 p, int id = 1) {
        ui().pointerDown(id, p);
        ui().pointerUp(id, p);
    }
};

struct UiFixture : ::testing::Test, UiWorld {};

} // namespace uitest
