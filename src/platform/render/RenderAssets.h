#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/render/GltfModel.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace eng {

// Shared render assets by name, loaded once from the asset folders.
//  textures: "textures/road.png", or a folder such as "textures/cubemap/sky" holding the
//            cube faces px, nx, py, ny, pz, nz (.png, OpenGL face order and orientation)
//  meshes:   "Cube", "Plane", "Quad", "Sphere", "Cylinder", or "models/car.glb#NodeName"
//  materials: a name shared by every user; defined by assets/materials/NAME.json when it exists
//  models:   "models/car.glb"
class RenderAssets {
  public:
    static TexturePtr texture(const std::string& path);
    // Whether a PNG texture is drawn from the ETC2 KTX beside it when there
    // is one (GLES 3 guarantees ETC2; on the desktop it is slower than RGBA).
    // A KTX that does not read falls back to the PNG with a log line.
    static void setPreferCompressed(bool on);
    static bool preferCompressed();
    // A cube texture from a folder of six faces; null (with a log line) when a face is missing or bad.
    static TexturePtr cubeTexture(const std::string& folder);
    static MeshPtr mesh(const std::string& name);
    static MaterialPtr material(const std::string& name);
    static std::shared_ptr<GltfModel> model(const std::string& path);
    // The models loaded so far, by path.
    static std::vector<std::string> modelPaths();
    // Registers a material under a name so scene fields can share it.
    static void addMaterial(const std::string& name, MaterialPtr m);
    // The name a shared asset was found under (empty for private ones).
    static std::string nameOf(const Material* m);
    static std::string nameOf(const Texture* t);
    static std::string nameOf(const Mesh* m);
    static void clear();
    // Puts every shared material back as it was loaded. A scene that paints a
    // model's material (the garage's paint screen) must not paint the next
    // scene's copies of that model.
    static void restoreSharedMaterials();

    // Builds a material from a description:
    // {"shader": "Standard", "color": [r,g,b,a], "colors": {"_EmissionColor": [...]},
    //  "floats": {"_Glossiness": 0.9}, "vectors": {...}, "textures": {"_MainTex": "textures/x.png"},
    //  "scales": {"_MainTex": [2, 2]}, "offsets": {...}, "renderQueue": 3000}
    // Unknown keys are errors (thrown as FieldError by the field codec).
    static std::string applyDescription(Material& m, const void* jsonValue);
};

} // namespace eng
