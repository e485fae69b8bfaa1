#pragma once
#include "platform/core/Ref.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/RendererComponent.h"

namespace eng {

// Draws its object's MeshFilter mesh (or its own `mesh`), one material per submesh.
class MeshRenderer : public RendererComponent {
  public:
    MeshPtr mesh; // used when the object has no MeshFilter
    const Mesh* currentMesh() const;
    // The same mesh, shared (for those that keep it, such as a batch).
    MeshPtr currentMeshPtr() const;
    void collect(RenderFrame& frame, uint32_t id) override;
    static void reflect(TypeBuilder<MeshRenderer>& b);

  private:
    // The object's MeshFilter: once found it holds until it goes; without one
    // the object looks again only when the world's components change.
    mutable Ref<MeshFilter> filter_;
    mutable unsigned long long filterVersion_ = 0;
    // The mesh's world box, kept while neither the mesh nor the placement changes.
    const Mesh* boxMesh_ = nullptr;
    uint32_t boxMeshVersion_ = 0;
    Bounds boxLocal_;
    unsigned boxPlacement_ = 0;
    bool boxKnown_ = false;
    bool boxEmpty_ = false;
    Bounds box_;
};

} // namespace eng
