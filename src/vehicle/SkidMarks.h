#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace eng {
class AudioSource;
class WheelCollider;
} // namespace eng

namespace vehicle {

class SkidTrail;

// Starts a skid-mark trail, the skid sound and (on roads) a road effect when
// its wheel slides sideways, with a hysteresis between start and stop.
class SkidMarks : public eng::Component {
  public:
    eng::Ref<eng::WheelCollider> CorrespondingCollider;
    std::string skidMarkTemplate;
    float onSlip = 0.07f;
    float offSlip = 0.01f;
    eng::Ref<eng::AudioSource> skidSound;
    bool debug = false;
    bool skiding = false;
    eng::Ref<eng::GameObject> skid;
    eng::Ref<eng::GameObject> road;
    std::string roadFX;

    // One step of the skid logic for a given sideways slip and touched surface tag.
    void step(float sidewaysSlip, const std::string& surfaceTag);
    void update() override;
    static void reflect(eng::TypeBuilder<SkidMarks>& b);

  private:
    eng::Ref<SkidTrail> trail_; // skid's trail, once looked up
};

} // namespace vehicle
