#pragma once
#include "platform/core/Component.h"
#include "platform/geometry/Mesh.h"

namespace eng {

// Holds the mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
  public:
    MeshPtr mesh;
    // A private copy the caller may edit without touching other users.
    MeshPtr ownMesh();
    static void reflect(TypeBuilder<MeshFilter>& b);
};

} // namespace eng
