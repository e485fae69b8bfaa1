#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace showroom {

// One repaintable body part: its own instance of the wave-painted body
// material, so a change reaches this part only.
class ColorItem : public eng::Component {
  public:
    eng::MaterialPtr material;

    void start() override;
    void SetStartPoint(eng::Vec3 point);
    void SetTargetColor(eng::Color color);
    void SetOffset(float offset);
    void SetMainColor(eng::Color color);
    eng::Color mainColor() const;
    static void reflect(eng::TypeBuilder<ColorItem>& b);

  private:
    void takeMaterial();
    bool noPaint_ = false;
};

} // namespace showroom
