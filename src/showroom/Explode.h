#pragma once
// The exploded view, the light flares and the two buttons that drive them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"

namespace eng {
class LensFlare;
}

namespace showroom {

class ButtonAnim;

// Sends its direct children flying outwards and shrinking away, and back.
class Explode : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Transform>> children;
    eng::Ref<eng::Transform> cacheTransform;
    std::vector<eng::Vec3> originalPoses;
    std::vector<eng::Vec3> originalSclaes;
    int childCount = 0;
    eng::Vec3 targetPos;
    float distance = 0;
    eng::Vec3 offsetAxis;

    void start() override;
    void onDestroy() override;
    void StartExplode(bool on);
    void Disassamble();
    void Assamble();
    static void reflect(eng::TypeBuilder<Explode>& b);
};

// Lens flares that fly in from far out and light up, and fly out again.
class LightFlare : public eng::Component {
  public:
    std::vector<eng::Ref<eng::LensFlare>> flares;
    std::vector<eng::Ref<eng::Transform>> children;
    std::vector<eng::Vec3> originalPoses;
    int count = 0;
    float positionMultiply = 2.5f;
    bool opened = false;
    float sizeMultiply = 20;

    void start() override;
    void onDestroy() override;
    void update() override;
    void LightFlareEvent(bool on);
    void ExplodeEvent(bool on);
    void TurnOn();
    void TurnOff();
    void SetBeginState();
    static void reflect(eng::TypeBuilder<LightFlare>& b);
};

struct LensFlareExtension {
    static eng::Tween DoBrightness(eng::LensFlare* flare, float endValue, float duration);
};

class UIExplode : public eng::Component {
  public:
    eng::Ref<ButtonAnim> anim;
    bool isOpened = false;

    void ClickButton();
    void Open();
    void Close();
    static void reflect(eng::TypeBuilder<UIExplode>& b);
};

class UILightFlare : public eng::Component {
  public:
    eng::Ref<ButtonAnim> anim;
    bool isOpened = false;

    void ClickButton();
    static void reflect(eng::TypeBuilder<UILightFlare>& b);
};

} // namespace showroom
