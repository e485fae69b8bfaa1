#pragma once
#include "platform/render/RendererComponent.h"

namespace eng {

// Draws its object's MeshFilter mesh (or its own `mesh`), one material per submesh.
class MeshRenderer : public RendererComponent {
  public:
    MeshPtr mesh; // used when the object has no MeshFilter
    const Mesh* currentMesh() const;
    void collect(RenderFrame& frame, uint32_t id) override;
    static void reflect(TypeBuilder<MeshRenderer>& b);

  private:
    // The object's MeshFilter, looked up again only when the world's components change.
    mutable class MeshFilter* filter_ = nullptr;
    mutable unsigned long long filterVersion_ = 0;
};

} // namespace eng
