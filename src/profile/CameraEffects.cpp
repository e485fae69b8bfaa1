/*
 * Turns an image effect on or off through whichever place holds it: a separate effect component,
 * or a field of the Camera. Both set() overloads and isOn() share the small mapping helpers, so
 * each effect needs a matching component name, camera field and value type.
 */
#include "profile/CameraEffects.h"

#include "platform/core/GameObject.h"
#include "profile/UiFields.h"

namespace profile {

namespace {
const char* componentName(CameraEffect e) {
    switch (e) {
    case CameraEffect::Bloom:
        return "Bloom";
    case CameraEffect::SunShafts:
        return "SunShafts";
    default:
        return "Blur";
    }
}
const char* cameraField(CameraEffect e) {
    switch (e) {
    case CameraEffect::Bloom:
        return "bloom";
    case CameraEffect::SunShafts:
        return "sunShafts";
    default:
        return "blur";
    }
}
nlohmann::json value(CameraEffect e, bool on) {
    // Blur is an amount on the camera.
    if (e == CameraEffect::Blur)
        return on ? 1.0f : 0.0f;
    return on;
}
} // namespace

bool CameraEffects::set(eng::GameObject* camera, CameraEffect effect, bool on) {
    if (!camera)
        return false;
    // A separate effect component wins, and the Camera's own field is then left untouched.
    if (eng::Component* c = camera->getComponent(componentName(effect))) {
        c->setEnabled(on);
        return true;
    }
    return UiFields::set(camera, "Camera", cameraField(effect), value(effect, on));
}

bool CameraEffects::set(eng::Component* c, CameraEffect effect, bool on) {
    if (!c)
        return false;
    // A Camera passed in must not be disabled itself, since that would switch off more than the
    // effect; only its field changes.
    if (c->typeName() == "Camera")
        return UiFields::set(c->gameObject(), "Camera", cameraField(effect), value(effect, on));
    c->setEnabled(on);
    return true;
}

bool CameraEffects::isOn(eng::Component* c, CameraEffect effect) {
    if (!c)
        return false;
    if (c->typeName() != "Camera")
        return c->enabled();
    nlohmann::json v = UiFields::get(c->gameObject(), "Camera", cameraField(effect));
    // Accepts both forms that value() writes: true is on, and a blur of 0.5 is on while 0.0 is
    // off. Any other type reads as off.
    return v.is_boolean() ? v.get<bool>() : v.is_number() && v.get<float>() > 0.0f;
}

} // namespace profile
