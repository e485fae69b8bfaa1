#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace showroom {

// Prepares model nodes below its object before the other components start:
// moves the car's separable parts under the exploding group, marks painted
// panels as body parts, switches off variants that would draw twice and
// keeps parts whose shadows nobody sees out of the shadow pass.
class ShowroomNodes : public eng::Component {
  public:
    eng::Ref<eng::Transform> partGroup;
    std::vector<std::string> partNodes;  // paths below this object
    std::vector<std::string> paintNodes; // renamed "Body_<name>"
    std::vector<std::string> hideNodes;
    std::vector<std::string> noShadowNodes; // small parts whose shadows nobody sees

    void awake() override;
    static void reflect(eng::TypeBuilder<ShowroomNodes>& b);
};

} // namespace showroom
