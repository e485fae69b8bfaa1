#pragma once
// A headless world with an in-memory profile store and the types of every
// layer the test links registered. UI element types the toolkit has not
// registered get tiny stand-ins of the same names and fields, so menu logic
// can be checked alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/store/SaveStore.h"
#include "support/TestWorld.h"
#include "support/game/LinkedTypes.h"

namespace profile_test {

struct StandInText : eng::Component {
    std::string text;
};
struct StandInInput : eng::Component {
    std::string text;
};
struct StandInSlider : eng::Component {
    float minValue = 0, maxValue = 1, value = 0;
};
struct StandInToggle : eng::Component {
    bool isOn = false;
};
struct StandInDropdown : eng::Component {
    int value = 0;
};
struct StandInImage : eng::Component {
    std::string sprite;
    float fillAmount = 1;
};
struct StandInBloom : eng::Component {};
struct StandInShafts : eng::Component {};
struct StandInBlur : eng::Component {};

inline void registerTypes() {
    testing_support::registerLinkedTypes();
    auto& r = eng::Registry::instance();
    if (!r.find("Text"))
        r.add<StandInText>("Text").field("text", &StandInText::text);
    if (!r.find("InputField"))
        r.add<StandInInput>("InputField").field("text", &StandInInput::text);
    if (!r.find("Slider"))
        r.add<StandInSlider>("Slider")
            .field("minValue", &StandInSlider::minValue)
            .field("maxValue", &StandInSlider::maxValue)
            .field("value", &StandInSlider::value);
    if (!r.find("Toggle"))
        r.add<StandInToggle>("Toggle").field("isOn", &StandInToggle::isOn);
    if (!r.find("Dropdown"))
        r.add<StandInDropdown>("Dropdown").field("value", &StandInDropdown::value);
    if (!r.find("Image"))
        r.add<StandInImage>("Image")
            .field("sprite", &StandInImage::sprite)
            .field("fillAmount", &StandInImage::fillAmount);
    if (!r.find("AudioSource"))
        r.add<eng::AudioSource>("AudioSource");
    // Camera image effects are looked up by type name.
    if (!r.find("Bloom"))
        r.add<StandInBloom>("Bloom");
    if (!r.find("SunShafts"))
        r.add<StandInShafts>("SunShafts");
    if (!r.find("Blur"))
        r.add<StandInBlur>("Blur");
}

class ProfileTest : public ::testing::Test {
  protected:
    eng::SaveStore store;
    testing_support::TestWorld tw;

    void SetUp() override {
        registerTypes();
        eng::SaveStore::setCurrent(&store);
        eng::Application::clearQuit();
        eng::Application::setHeadless(true);
    }
    void TearDown() override {
        eng::SaveStore::setCurrent(nullptr);
        eng::Application::clearQuit();
    }

    // Builds the objects as scene `name` (so scene-name tests see it) and runs start hooks.
    void scene(const std::string& jsonText, const std::string& name = "Test") {
        auto parsed = eng::SceneFile::parseText(jsonText, name + ".json");
        ASSERT_TRUE(parsed) << parsed.error();
        std::string error;
        ASSERT_TRUE(eng::SceneFile::replaceScene(tw.world, name, *parsed, error)) << error;
    }
    eng::GameObject* obj(const std::string& path) {
        eng::GameObject* go = tw.world.findPath(path);
        EXPECT_NE(go, nullptr) << "no object " << path;
        return go;
    }
    template <class T> T* comp(const std::string& path) {
        eng::GameObject* go = obj(path);
        return go ? go->getComponent<T>() : nullptr;
    }
    // Presses a key for one frame, then lets it go over the next.
    void tap(int code) {
        tw.world.input().setKey(code, true);
        tw.frames(1);
        tw.world.input().setKey(code, false);
        tw.frames(1);
    }
};

} // namespace profile_test
