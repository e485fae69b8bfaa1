#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace eng {

// Merges the mesh renderers under its object, which never move and never
// change their look (the parked cars of a lot), into one mesh with one
// submesh per look, drawn by a child renderer: a handful of draws however
// many objects. Materials that look the same (a renderer's own copy of a
// shared one, say) share a submesh. Built once, at the first late update,
// when every child has started and chosen its parts.
class StaticBatch : public Component {
  public:
    bool castShadows = true;
    // Names of the materials whose parts cast shadows; empty: every part does.
    std::vector<std::string> casterMaterials;
    // Each object under the batch (a parked car) lies on a soft dark patch,
    // merged into the batch, instead of casting into the shadow map.
    bool blobShadows = false;
    float blobDarkness = 0.6f;
    // How far the patch reaches past the object's footprint on each side, metres.
    float blobMargin = 0.25f;

    // Merges now (again, if children were switched on since); idempotent otherwise.
    void Build();
    void lateUpdate() override;
    static void reflect(TypeBuilder<StaticBatch>& b);

  private:
    bool built_ = false;
    // The objects this batch made; their renderers are never merged again.
    std::vector<GameObject*> made_;
};

} // namespace eng
