#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace showroom {

// Prepares the showroom car's model nodes before the other components start:
// moves the separable parts under the exploding group, marks the painted
// panels as body parts and switches off variants that would draw twice.
class ShowroomCarParts : public eng::Component {
  public:
    eng::Ref<eng::Transform> partGroup;
    std::vector<std::string> partNodes;  // paths below this object
    std::vector<std::string> paintNodes; // renamed "Body_<name>"
    std::vector<std::string> hideNodes;

    void awake() override;
    static void reflect(eng::TypeBuilder<ShowroomCarParts>& b);
};

} // namespace showroom
