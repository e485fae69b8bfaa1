/*
 * Exposes the filter's mesh field to reflection and hands out an editable mesh, copying only when
 * the current one is shared.
 */
#include "platform/geometry/MeshFilter.h"
#include "platform/geometry/MeshField.h"

namespace eng {

void MeshFilter::reflect(TypeBuilder<MeshFilter>& b) {
    ENG_FIELD(b, mesh);
}

MeshPtr MeshFilter::ownMesh() {
    // A count above 1 means another MeshPtr holds this mesh, including one kept from an earlier
    // call.
    if (mesh && mesh.use_count() > 1) {
        auto copy = std::make_shared<Mesh>();
        copy->name = mesh->name;
        // Vertices go in before triangles, because setTriangles drops indices past the vertex
        // count.
        copy->setVertices(mesh->vertices());
        copy->setNormals(mesh->normals());
        copy->setUV(mesh->uv());
        copy->setColors(mesh->colors());
        copy->setSubmeshCount(mesh->submeshCount());
        for (int s = 0; s < mesh->submeshCount(); ++s)
            copy->setTriangles(mesh->triangles(s), s);
        mesh = copy;
    }
    if (!mesh)
        mesh = std::make_shared<Mesh>();
    return mesh;
}

} // namespace eng
