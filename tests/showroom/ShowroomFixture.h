#pragma once
// A headless world with the engine and showroom types registered, and every
// showroom event emptied so one test's subscribers never reach the next.
#include <gtest/gtest.h>

#include "platform/app/PlatformRegister.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/log/Log.h"
#include "showroom/EventCenter.h"
#include "showroom/Register.h"
#include "support/TestWorld.h"

namespace showroomtest {

inline void clearEvents() {
    using namespace showroom::EventCenter;
    BillBoardEvent::ShowBillBoardEvent.clear();
    BillBoardEvent::SetBillBoardTargetEvent.clear();
    CameraEvent::CameraReachAngleEvent.clear();
    UIEvent::LightFlareEvent.clear();
    UIEvent::ExplodeEvent.clear();
    ConfigEvent::ClickColorWheelEvent.clear();
    ConfigEvent::ClickBodyEvent.clear();
}

struct ShowroomWorld {
    testing_support::TestWorld tw;
    eng::World& world = tw.world;
    ShowroomWorld() {
        eng::registerPlatform(eng::Registry::instance());
        showroom::registerShowroom(eng::Registry::instance());
        eng::Log::setQuiet(true);
        eng::Random::seed(7);
        clearEvents();
        tw.dt = 0.01f;
        eng::Screen::reportSize(1280, 720);
    }
    ~ShowroomWorld() { clearEvents(); }
    eng::GameObject* make(const std::string& name, eng::Transform* parent = nullptr) {
        return world.createObject(name, parent);
    }
    void frames(int n) { tw.frames(n); }
    // Runs whole frames of dt until `seconds` of game time have passed.
    void run(float seconds) { tw.frames(int(seconds / tw.dt + 0.5f)); }
};

} // namespace showroomtest
