/*
 * Converts texture and material fields between JSON and live objects. Reading goes through
 * RenderAssets, so equal names yield the same shared object, and bad input is reported by throwing
 * FieldError. Writing asks nameOf() for the name and otherwise describes what it can.
 */
#pragma once
// How render assets appear in scene files: textures and shared materials by
// name, or a material described inline (meshes: geometry/MeshField.h).
#include "platform/core/Registry.h"
#include "platform/geometry/MeshField.h"
#include "platform/render/RenderAssets.h"

namespace eng {

template <> struct FieldCodec<TexturePtr> {
    // "textures/x.png", or {"renderTexture": [w, h]} for a fresh render target.
    static void read(TexturePtr& out, const json& j, const FieldContext&) {
        if (j.is_null()) {
            out = nullptr;
        } else if (j.is_string()) {
            out = RenderAssets::texture(j.get<std::string>());
            if (!out)
                throw FieldError("cannot load texture '" + j.get<std::string>() + "'");
        } else if (j.is_object() && j.contains("renderTexture") && j["renderTexture"].is_array() &&
                   j["renderTexture"].size() == 2 && j["renderTexture"][0].is_number() &&
                   j["renderTexture"][1].is_number()) {
            int w = j["renderTexture"][0].get<int>(), h = j["renderTexture"][1].get<int>();
            // Both sides must lie within 1 to 4096, checked before the target is created.
            if (w < 1 || h < 1 || w > 4096 || h > 4096)
                throw FieldError("render texture size out of range");
            // A new target for each read: two fields with the same description do not share one.
            out = Texture::renderTarget(w, h);
        } else {
            throw FieldError("expected a texture path or {\"renderTexture\": [w, h]}");
        }
    }
    static json write(const TexturePtr& t, const FieldContext&) {
        if (!t)
            return nullptr;
        std::string n = RenderAssets::nameOf(t.get());
        if (!n.empty())
            return n;
        // A render target has no file, so its size is written in the form that read() accepts; a
        // 256 by 128 target gives {"renderTexture": [256, 128]}.
        if (t->kind() == TextureKind::RenderTarget)
            return json{{"renderTexture", {t->width(), t->height()}}};
        return nullptr;
    }
};

template <> struct FieldCodec<MaterialPtr> {
    // A shared material by name, or an inline description (see RenderAssets).
    // An object applied to an existing material edits it in place.
    static void read(MaterialPtr& out, const json& j, const FieldContext&) {
        if (j.is_null()) {
            out = nullptr;
        } else if (j.is_string()) {
            out = RenderAssets::material(j.get<std::string>());
        } else if (j.is_object()) {
            if (j.contains("shared") && j["shared"].is_string()) {
                // The remaining keys change the shared material itself: {"shared": "Body",
                // "color": [1, 0, 0]} turns "Body" red for every user.
                out = RenderAssets::material(j["shared"].get<std::string>());
                json rest = j;
                // Removed because applyDescription would reject "shared" as an unknown key. The
                // copy is needed since `j` is const.
                rest.erase("shared");
                if (rest.empty())
                    return;
                std::string err = RenderAssets::applyDescription(*out, &rest);
                if (!err.empty())
                    throw FieldError(err);
                return;
            }
            // A material made here is not registered, so it stays private to this field and
            // nameOf() finds no name for it.
            if (!out)
                out = std::make_shared<Material>();
            std::string err = RenderAssets::applyDescription(*out, &j);
            if (!err.empty())
                throw FieldError(err);
        } else {
            throw FieldError("expected a material name or description");
        }
    }
    static json write(const MaterialPtr& m, const FieldContext&) {
        if (!m)
            return nullptr;
        // The result is a summary, limited to the name, shader, main colour, main texture and two
        // floats.
        json o = json::object();
        std::string n = RenderAssets::nameOf(m.get());
        if (!n.empty())
            o["shared"] = n;
        o["shader"] = shaderName(m->shader());
        Color c = m->color();
        o["color"] = {c.r, c.g, c.b, c.a};
        // What scripts check after paint: the picture and the finish.
        if (TexturePtr t = m->mainTexture()) {
            std::string tn = RenderAssets::nameOf(t.get());
            // A texture outside the shared map is written under its own name field instead.
            o["textures"] = {{"_MainTex", tn.empty() ? t->name : tn}};
        }
        json floats = json::object();
        // Only properties the material has are written, and "floats" is left out if it has
        // neither.
        for (const char* f : {"_Glossiness", "_Metallic"})
            if (m->hasProperty(f))
                floats[f] = m->getFloat(f);
        if (!floats.empty())
            o["floats"] = floats;
        return o;
    }
};

} // namespace eng
