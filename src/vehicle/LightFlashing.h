#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class Light;
}

namespace vehicle {

// A flickering light whose glow sprite's transparency follows its intensity.
class LightFlashing : public eng::Component {
  public:
    float time = 0.2f;
    float min = 0.5f;
    float max = 5;
    bool useSmooth = false;
    float smoothTime = 10;
    eng::Ref<eng::GameObject> mGlow;
    eng::Color mColor{0, 0, 0, 0};
    eng::Ref<eng::Light> mLight;
    eng::MaterialPtr mMaterial;

    void OneLightChange();
    // Glow alpha for a light intensity: 0.5 at `min`, 1 at `max`.
    float glowAlpha(float intensity) const { return (intensity - min) / (max - min) * 0.5f + 0.5f; }

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<LightFlashing>& b);
};

} // namespace vehicle
