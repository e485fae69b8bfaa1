#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {

// A glTF 2.0 file converted to engine space. glTF is right-handed with the
// model's front on +Z; mirroring X (positions, normals, translations, the
// matching rotation change and flipped winding) keeps the front on +Z.
struct GltfModel {
    struct Node {
        std::string name;
        int parent = -1;
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        int mesh = -1;       // index into meshes
        bool hidden = false; // "extras": {"hidden": true}: a variant that starts switched off
    };
    struct MeshEntry {
        MeshPtr mesh; // one submesh per glTF primitive
        std::vector<MaterialPtr> materials;
    };
    std::string path;
    std::vector<Node> nodes; // parents come before children
    std::vector<int> roots;
    std::vector<MeshEntry> meshes;
    std::vector<MaterialPtr> materials;
    std::vector<TexturePtr> textures;
};

enum class GltfParts { All, MeshesOnly };

// Loads a .glb or .gltf from bytes; null with a log line when it fails.
// Embedded images must be PNG; other formats are skipped with a warning.
// MeshesOnly leaves the pictures undecoded (their textures come out empty).
std::shared_ptr<GltfModel> loadGltf(const std::string& bytes, const std::string& name,
                                    GltfParts parts = GltfParts::All);

// Lets the model's meshes free their CPU arrays once uploaded: a mesh that is
// read again (a lost GL context, a batch merging it on a later load) gets them
// back from the asset file, read once for all of the model's meshes that ask
// in one frame.
void refillMeshesFromAsset(GltfModel& model, const std::string& assetPath);
// Drops the file copies read for refills this frame.
void dropMeshRefillCopies();

} // namespace eng
