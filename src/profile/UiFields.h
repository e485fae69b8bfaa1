#pragma once
// Reads and writes UI element values through the component registry, by the
// engine's registered type and field names ("Text.text", "Slider.value"...).
// Menu code only needs a handful of values, and going through the registry
// keeps it independent of how each element is drawn.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
class Component;
} // namespace eng

namespace profile {

class UiFields {
  public:
    // The first component of one of these types on `go`; null when none.
    static eng::Component* find(eng::GameObject* go, std::string_view type);
    // False (and nothing changes) when the object, component or field is missing.
    static bool set(eng::GameObject* go, std::string_view type, std::string_view field,
                    const nlohmann::json& v);
    static nlohmann::json get(eng::GameObject* go, std::string_view type, std::string_view field);

    // A label: Text, else TextMesh, else an input field's text.
    static bool setText(eng::GameObject* go, const std::string& text);
    static std::string text(eng::GameObject* go);
    // Input fields.
    static bool setInputText(eng::GameObject* go, const std::string& text);
    static std::string inputText(eng::GameObject* go);
    // Sliders.
    static bool setSliderValue(eng::GameObject* go, float v);
    static float sliderValue(eng::GameObject* go, float fallback = 0.0f);
    static float sliderMax(eng::GameObject* go, float fallback = 1.0f);
    // Toggles.
    static bool setToggle(eng::GameObject* go, bool on);
    static bool toggle(eng::GameObject* go, bool fallback = false);
    // Drop-down lists.
    static bool setDropdownValue(eng::GameObject* go, int index);
    static int dropdownValue(eng::GameObject* go, int fallback = 0);
    // Images.
    static bool setFill(eng::GameObject* go, float amount);
    static bool setSprite(eng::GameObject* go, const std::string& assetPath);
};

} // namespace profile
