#pragma once
// Switches camera image effects. The renderer keeps bloom, sun shafts and
// blur as switches of the Camera itself; a scene may instead point at an
// effect component of its own, which is then enabled or disabled.
namespace eng {
class Component;
class GameObject;
} // namespace eng

namespace profile {

enum class CameraEffect { Bloom, SunShafts, Blur };

struct CameraEffects {
    // On the camera object: its effect component of that name, else the Camera's switch.
    static bool set(eng::GameObject* camera, CameraEffect effect, bool on);
    // On a referenced component: a Camera's switch, or any other component's enabled flag.
    static bool set(eng::Component* effectOrCamera, CameraEffect effect, bool on);
    static bool isOn(eng::Component* effectOrCamera, CameraEffect effect);
};

} // namespace profile
