/*
 * Moves values between callers and UI components as JSON, finding the component by type name and
 * the field by field name at run time. The typed helpers all go through set or get, which look up
 * the component, then its field record, and then call that record's setter or getter. A missing
 * piece is an ordinary outcome: writers return false, and get returns null JSON, which the typed
 * readers turn into a fallback or an empty string.
 */
#include "profile/UiFields.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"

namespace profile {

using eng::Component;
using eng::GameObject;
using nlohmann::json;

namespace {
// Accepts a null component and one without type info, so set and get need a single null check on
// the result.
const eng::FieldInfo* fieldOf(Component* c, std::string_view field) {
    return c && c->typeInfo() ? c->typeInfo()->field(field) : nullptr;
}
} // namespace

Component* UiFields::find(GameObject* go, std::string_view type) {
    return go ? go->getComponent(type) : nullptr;
}

bool UiFields::set(GameObject* go, std::string_view type, std::string_view field, const json& v) {
    Component* c = find(go, type);
    const eng::FieldInfo* f = fieldOf(c, field);
    if (!f)
        return false;
    // A setter that throws is reported as a plain false, which also lets setText go on to its next
    // component type.
    try {
        f->set(c, v, eng::FieldContext{});
    } catch (const std::exception& e) {
        // A field was found, so the object and component are known to exist here. String views
        // need not end in a null character, hence the explicit lengths.
        LOG_WARN("%s: cannot set %.*s.%.*s: %s", go->name().c_str(), int(type.size()), type.data(),
                 int(field.size()), field.data(), e.what());
        return false;
    }
    return true;
}

json UiFields::get(GameObject* go, std::string_view type, std::string_view field) {
    Component* c = find(go, type);
    const eng::FieldInfo* f = fieldOf(c, field);
    if (!f)
        return nullptr;
    return f->get(c, eng::FieldContext{});
}

// Stops at the first write that succeeds: an object with both a Text and an InputField has just
// its Text changed.
bool UiFields::setText(GameObject* go, const std::string& text) {
    return set(go, "Text", "text", text) || set(go, "TextMesh", "text", text) ||
           set(go, "InputField", "text", text);
}

std::string UiFields::text(GameObject* go) {
    for (const char* type : {"Text", "TextMesh", "InputField"}) {
        json v = get(go, type, "text");
        // An empty string still counts as found, so an empty Text hides a filled InputField on the
        // same object.
        if (v.is_string())
            return v.get<std::string>();
    }
    return {};
}

bool UiFields::setInputText(GameObject* go, const std::string& text) {
    return set(go, "InputField", "text", text);
}

std::string UiFields::inputText(GameObject* go) {
    json v = get(go, "InputField", "text");
    return v.is_string() ? v.get<std::string>() : std::string();
}

bool UiFields::setSliderValue(GameObject* go, float v) {
    return set(go, "Slider", "value", v);
}

float UiFields::sliderValue(GameObject* go, float fallback) {
    json v = get(go, "Slider", "value");
    // Integers pass this test as well, so a stored 1 reads as 1.0.
    return v.is_number() ? v.get<float>() : fallback;
}

float UiFields::sliderMax(GameObject* go, float fallback) {
    json v = get(go, "Slider", "maxValue");
    return v.is_number() ? v.get<float>() : fallback;
}

bool UiFields::setToggle(GameObject* go, bool on) {
    return set(go, "Toggle", "isOn", on);
}

bool UiFields::toggle(GameObject* go, bool fallback) {
    json v = get(go, "Toggle", "isOn");
    return v.is_boolean() ? v.get<bool>() : fallback;
}

bool UiFields::setDropdownValue(GameObject* go, int index) {
    return set(go, "Dropdown", "value", index);
}

int UiFields::dropdownValue(GameObject* go, int fallback) {
    json v = get(go, "Dropdown", "value");
    return v.is_number() ? v.get<int>() : fallback;
}

bool UiFields::setFill(GameObject* go, float amount) {
    return set(go, "Image", "fillAmount", amount);
}

bool UiFields::setSprite(GameObject* go, const std::string& assetPath) {
    return set(go, "Image", "sprite", assetPath);
}

} // namespace profile
