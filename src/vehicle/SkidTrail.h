#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/geometry/Bounds.h"
#include "platform/geometry/Mesh.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class Rigidbody;
}

namespace vehicle {

// The visible part of a skid mark: while its object is moved along with a
// sliding wheel it lays a strip on the ground below it, which stays where it
// was laid. Each new point rewrites only the strip's last two rows, so a
// long trail costs no more a frame than a short one.
class SkidTrail : public eng::Component {
  public:
    float width = 0.2f;
    float minStep = 0.1f; // metres between strip points
    float maxRay = 1.5f;  // how far below the object the ground may be
    float lift = 0.01f;   // above the ground, against z-fighting
    int maxPoints = 400;
    eng::MaterialPtr material;

    size_t pointCount() const { return points_.size(); }
    const eng::MeshPtr& mesh() const { return mesh_; }
    // The object that draws the strip (world space), made on start.
    eng::Transform* strip() const { return strip_.get(); }

    // Where the wheel laying the trail touches the ground this frame: the
    // next point is laid there instead of casting a ray of its own.
    void groundBelow(const eng::Vec3& point, const eng::Vec3& normal);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;
    // Strip points in world space.
    const std::vector<eng::Vec3>& points() const { return points_; }

    static void reflect(eng::TypeBuilder<SkidTrail>& b);

  private:
    void tryAddPoint(const eng::Vec3& p);
    void addPoint(const eng::Vec3& ground, const eng::Vec3& normal);
    void extendStrip();
    std::vector<eng::Vec3> points_, normals_;
    std::vector<float> along_; // strip length up to each point
    eng::Vec3 laidFrom_;       // where the object was when the last point was laid
    eng::Vec3 groundPoint_, groundNormal_;
    int groundFrame_ = -1; // the frame groundBelow was told, or -1
    eng::Bounds settled_;  // rows that no later point changes
    eng::MeshPtr mesh_;
    eng::Ref<eng::Transform> strip_;
    eng::Ref<eng::Rigidbody> car_; // the body it was started under, never the ground
};

} // namespace vehicle
