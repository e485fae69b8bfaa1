#include "platform/render/RenderAssets.h"

#include <algorithm>
#include <array>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

struct Caches {
    std::map<std::string, TexturePtr> textures;
    std::map<std::string, MeshPtr> meshes;
    std::map<std::string, MaterialPtr> materials;
    std::map<std::string, std::shared_ptr<GltfModel>> models;
};
Caches& caches() {
    static Caches c;
    return c;
}

// The pixels of one PNG asset, or nothing (logged) when it cannot be read.
std::optional<Image> decodeTextureFile(const std::string& path) {
    std::optional<std::string> bytes = Files::readAsset(path);
    if (!bytes) {
        LOG_WARN("render: texture '%s' not found", path.c_str());
        return std::nullopt;
    }
    Image img;
    if (!decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), img, PngLimits::assets(),
                   path))
        return std::nullopt;
    return img;
}

struct Prefetch {
    std::mutex mutex;
    std::map<std::string, std::shared_future<std::optional<Image>>> pending;
    std::set<std::string> loaded; // already textures: never decoded again
    std::vector<std::future<void>> workers;
    ~Prefetch() {
        for (auto& w : workers)
            w.wait();
    }
};
Prefetch& prefetch() {
    static Prefetch p;
    return p;
}

bool isPng(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

void collectPngs(const nlohmann::json& j, std::set<std::string>& out, std::set<std::string>& templates) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (isPng(s))
            out.insert(s);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "template" && it->is_string())
                templates.insert(it->get<std::string>());
            collectPngs(*it, out, templates);
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            collectPngs(e, out, templates);
    }
}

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

} // namespace

TexturePtr RenderAssets::texture(const std::string& path) {
    auto& c = caches().textures;
    if (auto it = c.find(path); it != c.end())
        return it->second;
    StartupTimes::Scope timed("textures");
    const bool png = isPng(path);
    if (!png && Files::assetExists(Files::join(path, "px.png")))
        return cubeTexture(path);
    std::optional<Image> img;
    std::shared_future<std::optional<Image>> started;
    {
        Prefetch& pf = prefetch();
        std::lock_guard lock(pf.mutex);
        if (auto it = pf.pending.find(path); it != pf.pending.end()) {
            started = it->second;
            pf.pending.erase(it);
        }
        pf.loaded.insert(path);
    }
    img = started.valid() ? started.get() : decodeTextureFile(path);
    if (!img)
        return nullptr;
    TexturePtr t = Texture::fromImage(std::move(*img), true);
    t->name = path;
    c[path] = t;
    return t;
}

void RenderAssets::prefetchTextures(const std::vector<std::string>& paths) {
    Prefetch& pf = prefetch();
    std::vector<std::pair<std::string, std::promise<std::optional<Image>>>> jobs;
    {
        std::lock_guard lock(pf.mutex);
        // What the last scene named but never used goes, with its pixels.
        std::set<std::string> wanted(paths.begin(), paths.end());
        for (auto it = pf.pending.begin(); it != pf.pending.end();)
            it = wanted.count(it->first) ? std::next(it) : pf.pending.erase(it);
        for (const std::string& p : wanted) {
            if (!isPng(p) || pf.pending.count(p) || pf.loaded.count(p))
                continue;
            std::promise<std::optional<Image>> promise;
            pf.pending.emplace(p, promise.get_future().share());
            jobs.emplace_back(p, std::move(promise));
        }
        // Finished workers leave; their futures are kept only while running.
        pf.workers.erase(std::remove_if(pf.workers.begin(), pf.workers.end(),
                                        [](std::future<void>& w) {
                                            return w.wait_for(std::chrono::seconds(0)) ==
                                                   std::future_status::ready;
                                        }),
                         pf.workers.end());
    }
    if (jobs.empty())
        return;
    const size_t threads =
        std::min<size_t>(jobs.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
    auto shared = std::make_shared<decltype(jobs)>(std::move(jobs));
    std::vector<std::future<void>> started;
    for (size_t k = 0; k < threads; ++k)
        started.push_back(std::async(std::launch::async, [shared, k, threads] {
            for (size_t i = k; i < shared->size(); i += threads)
                (*shared)[i].second.set_value(decodeTextureFile((*shared)[i].first));
        }));
    std::lock_guard lock(pf.mutex);
    for (auto& f : started)
        pf.workers.push_back(std::move(f));
}

std::vector<std::string> RenderAssets::texturesNamedIn(const void* jsonDoc) {
    std::set<std::string> pngs, templates, seen;
    collectPngs(*static_cast<const nlohmann::json*>(jsonDoc), pngs, templates);
    // One level of templates is what scenes use (cars, skid marks, controls).
    for (const std::string& name : templates) {
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
            !seen.insert(name).second)
            continue;
        std::optional<std::string> text = Files::readAsset("templates/" + name + ".json");
        if (!text)
            continue;
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded())
            continue;
        std::set<std::string> nested;
        collectPngs(doc, pngs, nested);
    }
    return {pngs.begin(), pngs.end()};
}

TexturePtr RenderAssets::cubeTexture(const std::string& folder) {
    auto& c = caches().textures;
    if (auto it = c.find(folder); it != c.end())
        return it->second;
    StartupTimes::Scope timed("textures");
    static const char* const kFaces[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    std::array<Image, 6> faces;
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
        auto model = RenderAssets::model(name.substr(0, hash));
        const std::string node = name.substr(hash + 1);
        if (model)
            for (const GltfModel::Node& n : model->nodes)
                if (n.name == node && n.mesh >= 0)
                    m = model->meshes[n.mesh].mesh;
        if (!m)
            LOG_WARN("render: no mesh on node '%s' of %s", node.c_str(), name.substr(0, hash).c_str());
    }
    if (m)
        c[name] = m;
    return m;
}

MaterialPtr RenderAssets::material(const std::string& name) {
    auto& c = caches().materials;
    if (auto it = c.find(name); it != c.end())
        return it->second;
    auto m = std::make_shared<Material>(ShaderKind::Standard, name);
    const std::string file = "materials/" + name + ".json";
    if (std::optional<std::string> text = Files::readAsset(file)) {
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        std::string err = j.is_discarded() ? "not valid JSON" : applyDescription(*m, &j);
        if (!err.empty())
            LOG_ERROR("render: material file %s: %s", file.c_str(), err.c_str());
    }
    c[name] = m;
    return m;
}

std::shared_ptr<GltfModel> RenderAssets::model(const std::string& path) {
    auto& c = caches().models;
    if (auto it = c.find(path); it != c.end())
        return it->second;
    StartupTimes::Scope timed("models");
    std::optional<std::string> bytes = Files::readAsset(path);
    if (!bytes) {
        LOG_WARN("render: model '%s' not found", path.c_str());
        return nullptr;
    }
    auto model = loadGltf(*bytes, path);
    if (!model)
        return nullptr;
    // Model materials join the shared list as "models/car.glb/Body" so paint lists can name them.
    for (const MaterialPtr& m : model->materials)
        if (!m->name.empty())
            caches().materials.emplace(path + "/" + m->name, m);
    c[path] = model;
    return model;
}

void RenderAssets::addMaterial(const std::string& name, MaterialPtr m) {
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
std::string RenderAssets::nameOf(const Mesh* m) {
    for (auto& [k, v] : caches().meshes)
        if (v.get() == m)
            return k;
    return {};
}

void RenderAssets::clear() {
    {
        Prefetch& pf = prefetch();
        std::vector<std::future<void>> workers;
        {
            std::lock_guard lock(pf.mutex);
            workers.swap(pf.workers);
        }
        for (auto& w : workers)
            w.wait();
        std::lock_guard lock(pf.mutex);
        pf.pending.clear();
        pf.loaded.clear();
    }
    caches() = Caches{};
}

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
            return "unknown material key '" + key + "'";
        }
    }
    return {};
}

} // namespace eng
