#pragma once
// Brings the paint screen's choices for one car into the levels.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace paint {

// On a level car: when the car starts, gives it its own copies of the
// model's paint, glass, underglow, plate and windscreen decal materials and
// puts on them what the paint screen stored for car `CarIndex`, with the
// screen's defaults and rules. The palette loaders on the car colour the same
// copies; the body and underglow colour come from whichever was set last.
class PaintLoader : public eng::Component {
  public:
    int CarIndex = 0;
    // The model's shared materials, as the paint screen's lists name them.
    eng::MaterialPtr Paint, Glass, Neon, Plate, Decal;
    std::vector<eng::TexturePtr> Livery;
    std::vector<eng::TexturePtr> Plates;
    std::vector<eng::TexturePtr> Decals;
    eng::TexturePtr CompleteAlpha;
    // The labels on the car's plates.
    std::vector<eng::Ref<eng::GameObject>> PlateTexts;

    void start() override;
    static void reflect(eng::TypeBuilder<PaintLoader>& b);

  private:
    eng::MaterialPtr ownCopy(const eng::MaterialPtr& shared);
};

} // namespace paint
