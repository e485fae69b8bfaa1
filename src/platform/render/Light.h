#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// A light on its object, shining along the object's +Z (directional and spot).
class Light : public Component {
  public:
    LightType type = LightType::Point; // 0 directional, 1 point, 2 spot in scene files
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = false;

    LightData data() const;
    static void reflect(TypeBuilder<Light>& b);
};

} // namespace eng
