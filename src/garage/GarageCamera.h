#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace garage {

// Glides between fixed viewpoints while looking at the car.
class GarageCamera : public eng::Component {
  public:
    eng::Ref<eng::Transform> target;
    eng::Ref<eng::Transform> currentTarget;
    float smoothTime = 0.3f;
    eng::Vec3 velocity;
    std::vector<eng::Ref<eng::Transform>> points;

    void start() override;
    void update() override;
    // Refused with a log line when `id` names no viewpoint.
    void SwitchTarget(int id);
    static void reflect(eng::TypeBuilder<GarageCamera>& b);
};

} // namespace garage
