#pragma once
// How a mesh appears in scene files: by name. Whoever loads models (the
// renderer's asset cache) installs the resolver, so layers below it can
// declare mesh fields without knowing where meshes come from.
#include <functional>
#include <string>

#include "platform/core/Registry.h"
#include "platform/geometry/Mesh.h"

namespace eng {

class MeshLibrary {
  public:
    using Find = std::function<MeshPtr(const std::string& name)>;
    using NameOf = std::function<std::string(const Mesh*)>;
    static void setResolver(Find find, NameOf nameOf);
    // Null with no resolver installed or no such mesh.
    static MeshPtr find(const std::string& name);
    static std::string nameOf(const Mesh* m);
};

template <> struct FieldCodec<MeshPtr> {
    static void read(MeshPtr& out, const json& j, const FieldContext&) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string())
            throw FieldError("expected a mesh name");
        out = MeshLibrary::find(j.get<std::string>());
        if (!out)
            throw FieldError("unknown mesh '" + j.get<std::string>() + "'");
    }
    static json write(const MeshPtr& m, const FieldContext&) {
        if (!m)
            return nullptr;
        std::string n = MeshLibrary::nameOf(m.get());
        return n.empty() ? json(nullptr) : json(n);
    }
};

} // namespace eng
