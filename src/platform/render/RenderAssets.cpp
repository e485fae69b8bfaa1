/*
 * Finds textures, meshes, materials and models by name in one set of process-wide maps and loads
 * them on a miss. A hit returns the pointer already held, so users of one name share one object
 * and a change made through one shows for the others. Meshes named with a '#' go through the model
 * loader, and a loaded model adds its own named materials to the material map. Textures, meshes
 * and models that fail to load are not stored, so asking again tries again; a material is stored
 * even when its file is bad. The loaders also keep a copy of each material's first state, which
 * restoreSharedMaterials() copies back.
 */
#include "platform/render/RenderAssets.h"

#include <array>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/image/KtxFile.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/ModelPrefetch.h"

namespace eng {

namespace {

struct Caches {
    std::map<std::string, TexturePtr> textures;
    std::map<std::string, MeshPtr> meshes;
    // Holds both plain names from material() and addMaterial() and the "path/name" entries that
    // model() adds.
    std::map<std::string, MaterialPtr> materials;
    // Each shared material as it was loaded, to put back when a scene ends.
    std::vector<std::pair<MaterialPtr, MaterialPtr>> loadedStates;
    std::map<std::string, std::shared_ptr<GltfModel>> models;
};
Caches& caches() {
    // Built on first use, so a lookup made during static initialisation in another source file
    // still finds the maps ready.
    static Caches c;
    return c;
}

// Accepts three or four numbers; a missing alpha becomes 1, so [0.2, 0.4, 0.6] gives (0.2, 0.4,
// 0.6, 1). The size test also keeps the loop inside v. On failure out is left as it was.
bool readColor(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return false;
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            return false;
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

#ifdef __ANDROID__
bool gPreferCompressed = true;
#else
bool gPreferCompressed = false;
#endif

// The ETC2 blocks beside a PNG texture, when there are any and they read.
TexturePtr compressedBeside(const std::string& pngPath) {
    // The caller has already checked that the path ends in ".png", so cutting four characters is
    // in range: "textures/road.png" becomes "textures/road.ktx".
    const std::string ktxPath = pngPath.substr(0, pngPath.size() - 4) + ".ktx";
    std::optional<std::string> bytes = Files::readAsset(ktxPath);
    if (!bytes)
        return nullptr;
    CompressedImage blocks;
    std::string error;
    if (!parseKtx(std::move(*bytes), blocks, error)) {
        LOG_WARN("render: %s: %s; drawing the PNG instead", ktxPath.c_str(), error.c_str());
        return nullptr;
    }
    // Read again at upload: a scene names many textures it may never draw (liveries).
    std::string().swap(blocks.data);
    return Texture::fromKtxAsset(std::move(blocks), ktxPath, pngPath, pngPath);
}

} // namespace

// Affects later loads only: a texture already in the cache stays in the form it was loaded in
// until clear().
void RenderAssets::setPreferCompressed(bool on) {
    gPreferCompressed = on;
}
bool RenderAssets::preferCompressed() {
    return gPreferCompressed;
}

// Tries the cheapest source first: the cache, then a cube folder, then the compressed file beside
// the PNG, then the PNG itself. Whichever form is found is stored under the path that was asked
// for, so callers need not know which one they got.
TexturePtr RenderAssets::texture(const std::string& path) {
    auto& c = caches().textures;
    if (auto it = c.find(path); it != c.end())
        return it->second;
    StartupTimes::Scope timed("textures");
    // The length test must come first: for a path under four characters size() - 4 would wrap
    // round and compare() would throw. The match is case-sensitive.
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    // One face stands for the whole folder here. cubeTexture() stores its result in the same map
    // under the same path, so the next request is answered by the lookup at the top.
    if (!png && Files::assetExists(Files::join(path, "px.png")))
        return cubeTexture(path);
    if (png && gPreferCompressed)
        if (TexturePtr blocks = compressedBeside(path)) {
            c[path] = blocks;
            return blocks;
        }
    std::optional<std::string> bytes = Files::readAsset(path);
    if (!bytes) {
        LOG_WARN("render: texture '%s' not found", path.c_str());
        return nullptr;
    }
    // Decoded when first drawn or read: a scene may name many pictures
    // (liveries, say) and show one of them.
    if (TexturePtr later = Texture::fromPngLater(std::move(*bytes), PngLimits::assets(), path)) {
        c[path] = later;
        return later;
    }
    Image img;
    if (!decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), img, PngLimits::assets(),
                   path))
        return nullptr;
    TexturePtr t = Texture::fromImage(std::move(img), true);
    t->name = path;
    c[path] = t;
    return t;
}

TexturePtr RenderAssets::cubeTexture(const std::string& folder) {
    auto& c = caches().textures;
    if (auto it = c.find(folder); it != c.end())
        return it->second;
    StartupTimes::Scope timed("textures");
    static const char* const kFaces[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    std::array<Image, 6> faces;
    // The first face that fails ends the load, and nothing is stored until all six have passed.
    for (int f = 0; f < 6; ++f) {
        const std::string file = Files::join(folder, std::string(kFaces[f]) + ".png");
        std::optional<std::string> bytes = Files::readAsset(file);
        if (!bytes) {
            LOG_WARN("render: cube face '%s' not found", file.c_str());
            return nullptr;
        }
        if (!decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), faces[f],
                       PngLimits::assets(), file))
            return nullptr;
        // The first face only has to be square, as it is compared with itself; it then sets the
        // size for the other five. With px at 256x256, an nx of 128x128 is refused.
        if (faces[f].width != faces[f].height || faces[f].width != faces[0].width) {
            LOG_WARN("render: cube face '%s' is %dx%d; faces must be square and of one size", file.c_str(),
                     faces[f].width, faces[f].height);
            return nullptr;
        }
    }
    TexturePtr t = Texture::cube(std::move(faces));
    t->name = folder;
    c[folder] = t;
    return t;
}

MeshPtr RenderAssets::mesh(const std::string& name) {
    auto& c = caches().meshes;
    if (auto it = c.find(name); it != c.end())
        return it->second;
    MeshPtr m;
    if (name == "Cube")
        m = meshes::cube();
    else if (name == "Plane")
        m = meshes::plane(10.0f, 10, 1.0f);
    else if (name == "Quad")
        m = meshes::quad();
    else if (name == "Sphere")
        m = meshes::sphere();
    else if (name == "Cylinder")
        m = meshes::cylinder(0.5f, 2.0f);
    else if (auto hash = name.find('#'); hash != std::string::npos) {
        // Splits at the first '#': "models/car.glb#Wheel_FL" loads "models/car.glb" and looks for
        // the node "Wheel_FL".
        auto model = RenderAssets::model(name.substr(0, hash));
        const std::string node = name.substr(hash + 1);
        // Nodes without a mesh (index below 0) are passed over. The search runs to the end, so
        // when several nodes share the name the last one with a mesh is taken.
        if (model)
            for (const GltfModel::Node& n : model->nodes)
                if (n.name == node && n.mesh >= 0)
                    m = model->meshes[n.mesh].mesh;
        if (!m)
            LOG_WARN("render: no mesh on node '%s' of %s", node.c_str(), name.substr(0, hash).c_str());
    }
    // An unknown name without a '#' arrives here as null, with no log line of its own.
    if (m)
        c[name] = m;
    return m;
}

namespace {
// Must run once the material is fully set up and before it is handed out, since the clone is what
// a restore brings back.
void rememberLoadedState(const MaterialPtr& m) {
    caches().loadedStates.emplace_back(m, m->clone());
}
} // namespace

// Copies the state into the live object instead of swapping pointers, so whoever holds the
// material sees the restored values. Entries run in load order; for a material recorded twice the
// later copy stands.
void RenderAssets::restoreSharedMaterials() {
    for (auto& [live, loaded] : caches().loadedStates)
        live->restoreFrom(*loaded);
}

// Does not return null. With no file the result is a plain Standard material, without a log line;
// with a bad file it is logged and keeps whatever was applied before the error.
MaterialPtr RenderAssets::material(const std::string& name) {
    auto& c = caches().materials;
    if (auto it = c.find(name); it != c.end())
        return it->second;
    auto m = std::make_shared<Material>(ShaderKind::Standard, name);
    const std::string file = "materials/" + name + ".json";
    if (std::optional<std::string> text = Files::readAsset(file)) {
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value that
        // the next line tests.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        std::string err = j.is_discarded() ? "not valid JSON" : applyDescription(*m, &j);
        if (!err.empty())
            LOG_ERROR("render: material file %s: %s", file.c_str(), err.c_str());
    }
    c[name] = m;
    rememberLoadedState(m);
    return m;
}

std::shared_ptr<GltfModel> RenderAssets::model(const std::string& path) {
    auto& c = caches().models;
    if (auto it = c.find(path); it != c.end())
        return it->second;
    StartupTimes::Scope timed("models");
    std::shared_ptr<GltfModel> model;
    // A prefetched model is used if there is one; a null from take() falls through to reading the
    // file here.
    if (ModelPrefetch* prefetch = ModelPrefetch::active())
        model = prefetch->take(path);
    if (!model) {
        std::optional<std::string> bytes = Files::readAsset(path);
        if (!bytes) {
            LOG_WARN("render: model '%s' not found", path.c_str());
            return nullptr;
        }
        model = loadGltf(*bytes, path);
        if (!model)
            return nullptr;
    }
    refillMeshesFromAsset(*model, path);
    // Model materials join the shared list as "models/car.glb/Body" so paint lists can name them.
    for (const MaterialPtr& m : model->materials) {
        // emplace keeps an entry that already exists, so when two materials in a model share a
        // name the first keeps it.
        if (!m->name.empty())
            caches().materials.emplace(path + "/" + m->name, m);
        // Outside the name test on purpose of coverage: unnamed materials cannot be looked up but
        // are still restored between scenes.
        rememberLoadedState(m);
    }
    c[path] = model;
    return model;
}

std::vector<std::string> RenderAssets::modelPaths() {
    std::vector<std::string> out;
    for (const auto& [path, model] : caches().models)
        out.push_back(path);
    return out;
}

// The state is recorded before m is moved from. An earlier material under this name is replaced
// for new lookups, while its recorded state stays until clear().
void RenderAssets::addMaterial(const std::string& name, MaterialPtr m) {
    rememberLoadedState(m);
    caches().materials[name] = std::move(m);
}

std::string RenderAssets::nameOf(const Material* m) {
    for (auto& [k, v] : caches().materials)
        if (v.get() == m)
            return k;
    return {};
}
std::string RenderAssets::nameOf(const Texture* t) {
    for (auto& [k, v] : caches().textures)
        if (v.get() == t)
            return k;
    return {};
}
// Knows only meshes fetched through mesh(). One that was reached through a model's node list gives
// an empty name until its "path#node" has been asked for.
std::string RenderAssets::nameOf(const Mesh* m) {
    for (auto& [k, v] : caches().meshes)
        if (v.get() == m)
            return k;
    return {};
}

// Objects still held elsewhere live on, but later lookups load new ones. The recorded states go
// too, so older materials are no longer restored.
void RenderAssets::clear() {
    caches() = Caches{};
}

// Returns an empty string on success, otherwise the first error; keys applied before it stay
// applied. nlohmann::json keeps object keys sorted, so they are handled in alphabetical order and
// not as written: "color" and "floats" come before "shader", "textures" after it.
std::string RenderAssets::applyDescription(Material& m, const void* jsonValue) {
    const nlohmann::json& j = *static_cast<const nlohmann::json*>(jsonValue);
    if (!j.is_object())
        return "a material must be an object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "shader") {
            ShaderKind k;
            if (!v.is_string() || !shaderFromName(v.get<std::string>(), k))
                return "unknown shader " + v.dump();
            m.setShader(k);
        } else if (key == "name" && v.is_string()) {
            m.name = v.get<std::string>();
        } else if (key == "color") {
            Color c;
            if (!readColor(v, c))
                return "color: expected [r, g, b] or [r, g, b, a]";
            m.setColor(c);
        } else if (key == "renderQueue" && v.is_number_integer()) {
            m.setRenderQueue(v.get<int>());
        } else if (key == "colors" || key == "floats" || key == "vectors" || key == "textures" ||
                   key == "scales" || key == "offsets") {
            if (!v.is_object())
                return key + ": expected an object of named properties";
            for (auto p = v.begin(); p != v.end(); ++p) {
                const std::string& prop = p.key();
                const nlohmann::json& pv = p.value();
                Color c;
                if (key == "colors") {
                    if (!readColor(pv, c))
                        return key + "." + prop + ": expected a colour";
                    m.setColor(prop, c);
                } else if (key == "floats") {
                    if (!pv.is_number())
                        return key + "." + prop + ": expected a number";
                    m.setFloat(prop, pv.get<float>());
                } else if (key == "vectors") {
                    if (!readColor(pv, c))
                        return key + "." + prop + ": expected 3 or 4 numbers";
                    // readColor() fills a missing fourth number with 1, which suits alpha but not
                    // a vector, so w is set to 0 here: [1, 2, 3] gives (1, 2, 3, 0).
                    m.setVector(prop, {c.r, c.g, c.b, pv.size() == 4 ? c.a : 0.0f});
                } else if (key == "textures") {
                    if (!pv.is_string())
                        return key + "." + prop + ": expected a texture path";
                    TexturePtr t = texture(pv.get<std::string>());
                    if (!t)
                        return key + "." + prop + ": cannot load " + pv.get<std::string>();
                    m.setTexture(prop, t);
                } else {
                    if (!pv.is_array() || pv.size() != 2 || !pv[0].is_number() || !pv[1].is_number())
                        return key + "." + prop + ": expected [x, y]";
                    Vec2 xy(pv[0].get<float>(), pv[1].get<float>());
                    if (key == "scales")
                        m.setTextureScale(prop, xy);
                    else
                        m.setTextureOffset(prop, xy);
                }
            }
        } else {
            // Also reached by "name" or "renderQueue" with a value of the wrong type, such as a
            // renderQueue of 2.5.
            return "unknown material key '" + key + "'";
        }
    }
    return {};
}

} // namespace eng
