#pragma once
// Points a car's model parts at materials the paint screen edits.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace paint {

// When it starts, every renderer under this object that draws with
// `From`[i] draws with `To`[i] instead. `To`[i] takes the look of `From`[i]
// (shader, finish, blending) but keeps a picture already put on it, so the
// paint screen's plate and decal choices show on the car whichever starts first.
class MaterialSwap : public eng::Component {
  public:
    std::vector<eng::MaterialPtr> From;
    std::vector<eng::MaterialPtr> To;

    void start() override;
    static void reflect(eng::TypeBuilder<MaterialSwap>& b);
};

} // namespace paint
