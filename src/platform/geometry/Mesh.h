#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/Bounds.h"
#include "platform/geometry/GpuResource.h"
#include "platform/math/Math.h"

namespace eng {

// Triangle mesh in engine space. Front faces wind clockwise as seen on
// screen. Components may replace vertices, triangles and texture
// coordinates at run time; each setter marks the mesh for re-upload.
class Mesh {
  public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // Readers of a released mesh get its arrays back from its refill first.
    const std::vector<Vec3>& vertices() const { return filled().vertices_; }
    const std::vector<Vec3>& normals() const { return filled().normals_; }
    const std::vector<Vec2>& uv() const { return filled().uv_; }
    const std::vector<Color>& colors() const { return filled().colors_; }
    // Triangles of all submeshes together; submesh i is the range of submeshRange(i).
    const std::vector<uint32_t>& indices() const { return filled().indices_; }
    int submeshCount() const { return static_cast<int>(submeshes_.size()); }
    struct Range {
        uint32_t start = 0, count = 0;
    };
    Range submeshRange(int i) const;
    std::vector<uint32_t> triangles(int submesh = 0) const;

    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setUV(std::vector<Vec2> uv);
    void setColors(std::vector<Color> c);
    // Replaces one submesh's triangles; indices past the vertex count are dropped with a warning.
    void setTriangles(const std::vector<uint32_t>& tris, int submesh = 0);
    void setSubmeshCount(int n);
    void clear();
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Edits at the end, for strips that grow (skid trails): vertices from
    // `first` on are replaced or appended (normals and uv alongside),
    // `tris` is appended to the single submesh and `bounds` is the caller's
    // box for the whole mesh. The GPU copy then takes only the changed ranges.
    void editTail(size_t first, std::span<const Vec3> vertices, std::span<const Vec3> normals,
                  std::span<const Vec2> uv, std::span<const uint32_t> tris, const Bounds& bounds);
    // Room in the arrays here, so growing by editTail does not reallocate them.
    void reserve(size_t vertices, size_t indices);
    // Room the GPU copy keeps, so growing by editTail does not reallocate it.
    void reserveGpu(size_t vertices, size_t indices) {
        gpuVertexRoom_ = vertices;
        gpuIndexRoom_ = indices;
    }
    size_t gpuVertexRoom() const { return gpuVertexRoom_; }
    size_t gpuIndexRoom() const { return gpuIndexRoom_; }
    // Bumped by every change other than editTail: the GPU copy is rebuilt whole.
    uint32_t layoutVersion() const { return layoutVersion_; }
    // First vertex and index changed by editTail since the last call (for the
    // renderer that uploads them).
    struct TailChange {
        size_t vertexFrom, indexFrom;
    };
    TailChange takeTailChange() const;

    // The CPU arrays as a mesh's source gives them back.
    struct Arrays {
        std::vector<Vec3> vertices, normals;
        std::vector<Vec2> uv;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
    };
    // Gives back the arrays of this mesh as it was first made (its model file
    // read again); false when it cannot.
    using Refill = std::function<bool(Arrays& out)>;
    // A mesh with a refill may let go of its CPU arrays (once the GPU holds
    // them); an edit drops the refill, since the source no longer matches.
    void setRefill(Refill refill) { refill_ = std::move(refill); }
    bool canRelease() const { return static_cast<bool>(refill_); }
    // Frees the CPU arrays, keeping the bounds, the submesh ranges and the
    // counts; the next reader refills them, so to readers the mesh is
    // unchanged. False (and nothing freed) without a refill.
    bool releaseCpuCopy() const;
    bool cpuReleased() const { return released_; }

    uint32_t version() const { return version_; }
    GpuHandle& gpu() const { return gpu_; }
    // Number of valid indices the GPU copy holds (set by the renderer).
    bool empty() const {
        return released_ ? releasedVertices_ == 0 || releasedIndices_ == 0
                         : vertices_.empty() || indices_.empty();
    }

  private:
    void touch() {
        ++version_;
        ++layoutVersion_;
    }
    // The arrays present (refilled when released); the mesh as it stands.
    const Mesh& filled() const {
        if (released_)
            refillNow();
        return *this;
    }
    void refillNow() const;
    // Before an edit: the arrays present, and no refill to undo the edit later.
    void own() {
        filled();
        refill_ = nullptr;
    }

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    std::vector<Range> submeshes_;
    Bounds bounds_;
    uint32_t version_ = 1;
    uint32_t layoutVersion_ = 1;
    size_t gpuVertexRoom_ = 0, gpuIndexRoom_ = 0;
    mutable size_t tailVertexFrom_ = 0, tailIndexFrom_ = 0;
    mutable GpuHandle gpu_;
    Refill refill_;
    mutable bool released_ = false;
    mutable size_t releasedVertices_ = 0, releasedIndices_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Built-in shapes, all centred on the origin with outward faces.
namespace meshes {
MeshPtr cube(float size = 1.0f);
// Flat plane on XZ facing +Y, `size` metres a side, texture repeated `tiles` times.
MeshPtr plane(float size = 10.0f, int segments = 1, float tiles = 1.0f);
// Unit quad on XY facing -Z (towards a camera looking along +Z), for sprites and text.
MeshPtr quad(float size = 1.0f);
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
} // namespace meshes

} // namespace eng
