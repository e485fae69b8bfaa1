#pragma once
// Small animators of the showroom's panels and buttons.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class Text;
}

namespace showroom {

class RingMeshAnim;

// Cross-fades a caption to a new text.
class TweenText : public eng::Component {
  public:
    eng::Ref<eng::Text> uiText;
    float duration = 2;

    void start() override;
    void TweenTo(std::string text);
    static void reflect(eng::TypeBuilder<TweenText>& b);
};

// Caption and ring feedback of an on/off button.
class ButtonAnim : public eng::Component {
  public:
    eng::Ref<TweenText> tweenText;
    eng::Ref<RingMeshAnim> ringMeshAnim;
    std::string OnText = "ON";
    std::string OffText = "OFF";

    void Open();
    void Close();
    static void reflect(eng::TypeBuilder<ButtonAnim>& b);
};

// Swings between its start rotation and `targetAngle` for ever.
class RotateYoyo : public eng::Component {
  public:
    eng::Ref<eng::Transform> cacheTransform;
    float duration = 4;
    eng::Vec3 targetAngle;

    void start() override;
    static void reflect(eng::TypeBuilder<RotateYoyo>& b);

  private:
    void swing();
};

// Spins each direct child about its own Y axis at its own per-frame speed.
class RotateChildren : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Transform>> children;
    int count = 0;
    float minSpeed = 0.1f;
    float maxSpeed = 0.3f;
    std::vector<float> speeds;

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<RotateChildren>& b);
};

} // namespace showroom
