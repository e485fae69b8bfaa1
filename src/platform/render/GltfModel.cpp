/*
 * Turns the bytes of a glTF file into textures, materials, meshes and a node tree, and lets meshes
 * fetch their arrays again later. loadGltf parses with tinygltf and then builds in order of
 * dependence: textures, the materials that use them, the meshes that use those, and last the nodes
 * that index the meshes. The X mirroring is spread over positions, normals, winding, translations
 * and rotations, so these have to change together. Refill callbacks run loadGltf again for the
 * meshes alone and share one result, which a static list tracks until dropMeshRefillCopies
 * releases it.
 */
#include "platform/render/GltfModel.h"

#include <fstream>
#include <functional>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

// Images decode through our own PNG codec, with its limits, instead of tinygltf's.
bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    Image img;
    std::string why;
    if (!decodePng(bytes, static_cast<size_t>(size), img, PngLimits::assets(), image->name, &why)) {
        // Since the load still succeeds, loadGltf logs this text as a warning. The image stays
        // empty and becomes a null texture at its own index.
        if (err)
            *err += "image '" + image->name + "': " + why + "\n";
        // Not fatal: the material falls back to its colour.
        return true;
    }
    image->width = img.width;
    image->height = img.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(img.pixels);
    return true;
}

// Copies the first comps components of each element into out, so a four-part colour can be read as
// three. A missing attribute arrives as index -1 and gives false, as does an accessor without a
// buffer view. An accessor with no elements gives true and adds nothing to out.
template <class T> bool readAccessor(const tinygltf::Model& m, int index, int comps, std::vector<T>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return false;
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        return false;
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
        return false;
    const auto& buf = m.buffers[v.buffer].data;
    const int ncomp = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (ncomp <= 0 || csize <= 0 || ncomp < comps)
        return false;
    // A stride of 0 means tightly packed: float positions then step by 12 bytes, while positions
    // interleaved with normals would give 24.
    const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(ncomp * csize);
    const size_t start = v.byteOffset + a.byteOffset;
    // This has to come before the size check, where count - 1 would wrap round for zero.
    if (a.count == 0)
        return true;
    // The last element needs only its own bytes, not a full stride: 10 positions of 12 bytes at
    // stride 24 take 24 * 9 + 12 = 228.
    if (start + stride * (a.count - 1) + static_cast<size_t>(ncomp * csize) > buf.size())
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data() + start + stride * i;
        float f[4] = {0, 0, 0, 0};
        for (int c = 0; c < comps; ++c) {
            const unsigned char* q = p + c * csize;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // memcpy is used because an offset in the file need not match the alignment of the
                // type.
                std::memcpy(&f[c], q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Normalized integers map to 0..1, so 255 becomes 1; others keep their value, so
                // an index of 7 stays 7.
                f[c] = a.normalized ? *q / 255.0f : *q;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                f[c] = a.normalized ? s / 65535.0f : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t s;
                std::memcpy(&s, q, 4);
                f[c] = static_cast<float>(s);
                break;
            }
            default:
                // Signed integer types end up here after out has been resized, so a caller must
                // not use out when the result is false.
                return false;
            }
        }
        // Only the branch for T is compiled, since the target types are built from different
        // numbers of values. Colours read with three components get alpha 1.
        if constexpr (std::is_same_v<T, Vec3>)
            out[i] = {f[0], f[1], f[2]};
        else if constexpr (std::is_same_v<T, Vec2>)
            out[i] = {f[0], f[1]};
        else if constexpr (std::is_same_v<T, Color>)
            out[i] = {f[0], f[1], f[2], comps == 4 ? f[3] : 1.0f};
        else if constexpr (std::is_same_v<T, uint32_t>)
            out[i] = static_cast<uint32_t>(f[0]);
    }
    return true;
}

// A read for the meshes alone leaves the pictures undecoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success lets the parse go on; the empty image then becomes a null texture.
    return true;
}

} // namespace

// Only a failed parse gives null; a bad picture or primitive is dropped or replaced on its own.
// Textures keep the order of the file's images, and materials and meshes keep theirs, so indices
// from the file work on the output lists unchanged.
std::shared_ptr<GltfModel> loadGltf(const std::string& bytes, const std::string& name, GltfParts parts) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(parts == GltfParts::MeshesOnly ? skipImage : decodeImage, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // A binary glTF file starts with these four characters; anything else is parsed as JSON text.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn,
                                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                                   static_cast<unsigned>(bytes.size()))
                     : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(),
                                                  static_cast<unsigned>(bytes.size()), "");
    if (!warn.empty())
        LOG_WARN("model %s: %s", name.c_str(), warn.c_str());
    if (!ok) {
        LOG_ERROR("model %s: cannot load: %s", name.c_str(), err.c_str());
        return nullptr;
    }
    if (!err.empty())
        LOG_WARN("model %s: %s", name.c_str(), err.c_str());

    auto out = std::make_shared<GltfModel>();
    out->path = name;
    for (const tinygltf::Image& img : m.images) {
        // The null entry holds the place, so later images keep their index.
        if (img.image.empty() || img.width <= 0) {
            out->textures.push_back(nullptr);
            continue;
        }
        Image pic;
        pic.width = img.width;
        pic.height = img.height;
        pic.pixels = img.image;
        auto t = Texture::fromImage(std::move(pic), true);
        t->name = img.name;
        out->textures.push_back(t);
    }
    // A material names a texture and the texture names an image, so there are two steps to check.
    // A missing or out-of-range index gives null, and the material keeps its plain colour.
    auto textureOf = [&](int texIndex) -> TexturePtr {
        if (texIndex < 0 || texIndex >= static_cast<int>(m.textures.size()))
            return nullptr;
        int src = m.textures[texIndex].source;
        return src >= 0 && src < static_cast<int>(out->textures.size()) ? out->textures[src] : nullptr;
    };
    for (const tinygltf::Material& gm : m.materials) {
        // The other alpha modes, masked ones included, become Standard.
        const bool blend = gm.alphaMode == "BLEND";
        auto mat = std::make_shared<Material>(blend ? ShaderKind::Glass : ShaderKind::Standard, gm.name);
        const auto& pbr = gm.pbrMetallicRoughness;
        Color c(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
        // glTF factors are linear; material colours are display values.
        const float inv = 1.0f / 2.2f;
        // A linear 0.5 becomes about 0.73. Alpha is a coverage and not a brightness, so it stays
        // as it is.
        mat->setColor(Color(std::pow(c.r, inv), std::pow(c.g, inv), std::pow(c.b, inv), c.a));
        mat->setFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
        // Gloss is the reverse of roughness: 0.3 rough gives 0.7.
        mat->setFloat("_Glossiness", 1.0f - static_cast<float>(pbr.roughnessFactor));
        if (TexturePtr t = textureOf(pbr.baseColorTexture.index))
            mat->setMainTexture(t);
        if (gm.emissiveFactor.size() == 3)
            mat->setColor("_EmissionColor", Color(static_cast<float>(gm.emissiveFactor[0]),
                                                  static_cast<float>(gm.emissiveFactor[1]),
                                                  static_cast<float>(gm.emissiveFactor[2])));
        out->materials.push_back(mat);
    }
    // Shared by all primitives without a valid material, and not listed in out->materials.
    auto fallback = std::make_shared<Material>(ShaderKind::Standard, "Default");

    for (const tinygltf::Mesh& gmesh : m.meshes) {
        GltfModel::MeshEntry entry;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gmesh.name;
        std::vector<Vec3> pos, nrm;
        std::vector<Vec2> uv;
        std::vector<Color> col;
        std::vector<std::vector<uint32_t>> tris;
        // Turns false as soon as one read primitive lacks usable normals. nrm would then no longer
        // line up with pos, so the whole mesh gets recalculated normals.
        bool anyNormals = true;
        // All primitives of a mesh share one set of vertex arrays, and each one kept adds a
        // submesh.
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
                LOG_WARN("model %s: mesh '%s' has a non-triangle primitive; skipped", name.c_str(),
                         gmesh.name.c_str());
                continue;
            }
            auto attr = [&](const char* key) {
                auto it = prim.attributes.find(key);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            std::vector<Vec3> p, n;
            std::vector<Vec2> t;
            std::vector<Color> c;
            if (!readAccessor(m, attr("POSITION"), 3, p)) {
                LOG_WARN("model %s: mesh '%s' has unreadable positions; skipped", name.c_str(),
                         gmesh.name.c_str());
                continue;
            }
            if (!readAccessor(m, attr("NORMAL"), 3, n) || n.size() != p.size()) {
                n.clear();
                anyNormals = false;
            }
            // Missing or mismatched coordinates and colours are filled in to the length of p,
            // because the merged arrays must stay parallel across primitives.
            if (!readAccessor(m, attr("TEXCOORD_0"), 2, t) || t.size() != p.size())
                t.assign(p.size(), Vec2{});
            if (attr("COLOR_0") < 0 || !readAccessor(m, attr("COLOR_0"), 3, c) || c.size() != p.size())
                c.assign(p.size(), Color::white());
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!readAccessor(m, prim.indices, 1, idx)) {
                    LOG_WARN("model %s: mesh '%s' has unreadable indices; skipped", name.c_str(),
                             gmesh.name.c_str());
                    continue;
                }
            } else {
                // Without indices the vertices are used in order, three to a triangle.
                idx.resize(p.size());
                for (size_t i = 0; i < p.size(); ++i)
                    idx[i] = static_cast<uint32_t>(i);
            }
            // Indices count from the primitive's own first vertex, so the offset is taken before
            // its vertices are added. After a primitive of 100 vertices, index 0 of the next one
            // becomes 100.
            const uint32_t base = static_cast<uint32_t>(pos.size());
            for (size_t i = 0; i < p.size(); ++i) {
                pos.push_back({-p[i].x, p[i].y, p[i].z});
                if (!n.empty())
                    nrm.push_back({-n[i].x, n[i].y, n[i].z});
                uv.push_back(t[i]);
                col.push_back(c[i]);
            }
            std::vector<uint32_t> sub;
            // Leftover indices that do not fill a triangle are dropped, so 7 indices give two.
            // With base 100, corners 0, 1, 2 come out as 100, 102, 101.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                // Mirroring flips the winding; swap two corners to restore it.
                sub.insert(sub.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
            }
            tris.push_back(std::move(sub));
            int mi = prim.material;
            // Added in the same pass as the triangle list, and skipped primitives reach neither,
            // so material s goes with submesh s.
            entry.materials.push_back(
                mi >= 0 && mi < static_cast<int>(out->materials.size()) ? out->materials[mi] : fallback);
        }
        // glTF texture coordinates start at the top-left; flip v so they start at the bottom-left like ours.
        for (Vec2& t : uv)
            t.y = 1.0f - t.y;
        mesh->setVertices(std::move(pos));
        mesh->setUV(std::move(uv));
        mesh->setColors(std::move(col));
        // Submesh numbers have no gaps: if the second of three primitives was skipped, the third
        // becomes submesh 1.
        mesh->setSubmeshCount(static_cast<int>(tris.size()));
        for (size_t s = 0; s < tris.size(); ++s)
            mesh->setTriangles(tris[s], static_cast<int>(s));
        if (anyNormals && nrm.size() == mesh->vertices().size())
            mesh->setNormals(std::move(nrm));
        else
            mesh->recalculateNormals();
        entry.mesh = mesh;
        out->meshes.push_back(std::move(entry));
    }

    // Nodes in parent-first order.
    std::vector<int> parentOf(m.nodes.size(), -1);
    // Records who lists whom as a child, because roots are taken to be the nodes without a parent;
    // the file's scene lists are not used.
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children)
            if (c >= 0 && c < static_cast<int>(m.nodes.size()))
                parentOf[c] = static_cast<int>(i);
    std::vector<int> newIndex(m.nodes.size(), -1);
    // Walks depth first and stores a node before its children, so a parent's index is lower than
    // theirs. newIndex maps file positions to output positions and also stops a node from being
    // added twice. Nodes more than 64 levels below their root are left out.
    std::function<void(int, int, int)> visit = [&](int gi, int parent, int depth) {
        if (gi < 0 || gi >= static_cast<int>(m.nodes.size()) || newIndex[gi] >= 0 || depth > 64)
            return;
        const tinygltf::Node& gn = m.nodes[gi];
        GltfModel::Node n;
        n.name = gn.name.empty() ? "Node" + std::to_string(gi) : gn.name;
        n.parent = parent;
        n.mesh = gn.mesh >= 0 && gn.mesh < static_cast<int>(out->meshes.size()) ? gn.mesh : -1;
        if (gn.extras.IsObject() && gn.extras.Has("hidden") && gn.extras.Get("hidden").IsBool())
            n.hidden = gn.extras.Get("hidden").Get<bool>();
        // The matrix is stored by columns, with the translation in elements 12 to 14, and takes
        // the place of separate translation, rotation and scale.
        if (gn.matrix.size() == 16) {
            // Decompose: translation, scale from column lengths, rotation from the rest.
            Vec3 c0(float(gn.matrix[0]), float(gn.matrix[1]), float(gn.matrix[2]));
            Vec3 c1(float(gn.matrix[4]), float(gn.matrix[5]), float(gn.matrix[6]));
            Vec3 c2(float(gn.matrix[8]), float(gn.matrix[9]), float(gn.matrix[10]));
            Vec3 t(float(gn.matrix[12]), float(gn.matrix[13]), float(gn.matrix[14]));
            n.scale = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
            // The small minimum avoids a division by zero for an axis scaled to nothing.
            Vec3 fwd = c2 / std::max(n.scale.z, 1e-6f), up = c1 / std::max(n.scale.y, 1e-6f);
            Quat q = Quat::lookRotation(fwd, up); // still right-handed numbers
            // Mirroring X keeps turns about X and reverses those about Y and Z: a quarter turn
            // about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
            n.rotation = {q.x, -q.y, -q.z, q.w};
            n.position = {-t.x, t.y, t.z};
        } else {
            // Parts the file leaves out keep the defaults of Node, such as a scale of 1.
            if (gn.translation.size() == 3)
                n.position = {-float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
            if (gn.rotation.size() == 4)
                n.rotation = Quat(float(gn.rotation[0]), -float(gn.rotation[1]), -float(gn.rotation[2]),
                                  float(gn.rotation[3]))
                                 .normalized();
            if (gn.scale.size() == 3)
                n.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
        }
        // Noted before the push, while the size is still this node's index, and before the
        // recursion, so that a child pointing back here finds it taken.
        newIndex[gi] = static_cast<int>(out->nodes.size());
        out->nodes.push_back(n);
        if (parent < 0)
            out->roots.push_back(newIndex[gi]);
        const int me = newIndex[gi];
        for (int c : gn.children)
            visit(c, me, depth + 1);
    };
    // Every walk starts at a root, so a ring of nodes that are all each other's children is never
    // reached and drops out.
    for (size_t i = 0; i < m.nodes.size(); ++i)
        if (parentOf[i] < 0)
            visit(static_cast<int>(i), -1, 0);
    return out;
}

namespace {

// One read of a model file for the meshes that refill from it in one frame.
struct RefillSource {
    std::string path;
    // Null both before the read and after a failed one; tried tells the two apart.
    std::shared_ptr<GltfModel> fresh;
    // Set for failures too, so a file that cannot be read is not tried again for each mesh.
    bool tried = false;
};

// The list has no lock, so refills and dropMeshRefillCopies have to run on the same thread.
std::vector<std::shared_ptr<RefillSource>>& readThisFrame() {
    static std::vector<std::shared_ptr<RefillSource>> sources;
    return sources;
}

} // namespace

// Reads nothing yet; the first mesh that refills triggers the read. Meshes are matched by
// position, so assetPath must be the file the model was loaded from.
void refillMeshesFromAsset(GltfModel& model, const std::string& assetPath) {
    auto source = std::make_shared<RefillSource>();
    source->path = assetPath;
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        Mesh* mesh = model.meshes[i].mesh.get();
        if (!mesh)
            continue;
        // The callback holds the shared source and an index, not the model, so it does not keep
        // the model alive.
        mesh->setRefill([source, i](Mesh::Arrays& out) {
            if (!source->tried) {
                source->tried = true;
                // Listed before the read, so that a failed attempt is also reset by
                // dropMeshRefillCopies and can be repeated later.
                readThisFrame().push_back(source);
                if (std::optional<std::string> bytes = Files::readAsset(source->path))
                    source->fresh = loadGltf(*bytes, source->path, GltfParts::MeshesOnly);
            }
            if (!source->fresh || i >= source->fresh->meshes.size() || !source->fresh->meshes[i].mesh)
                return false;
            const Mesh& m = *source->fresh->meshes[i].mesh;
            // The arrays are copied, not moved, because the parsed model stays shared until it is
            // dropped.
            out.vertices = m.vertices();
            out.normals = m.normals();
            out.uv = m.uv();
            out.colors = m.colors();
            out.indices = m.indices();
            return true;
        });
    }
}

// Call it once the frame's refills are done; until then the parsed models stay in memory. The
// callbacks keep their sources, and clearing tried lets a later refill read the file anew.
void dropMeshRefillCopies() {
    for (const std::shared_ptr<RefillSource>& s : readThisFrame()) {
        s->fresh.reset();
        s->tried = false;
    }
    readThisFrame().clear();
}

} // namespace eng
