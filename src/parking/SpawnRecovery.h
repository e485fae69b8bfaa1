#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace parking {

// The level's spawn point: a car that falls out of the world (below
// `fallHeight`) is put back here, at rest, instead of falling for ever.
class SpawnRecovery : public eng::Component {
  public:
    float fallHeight = -20.0f;
    int recoveries = 0;

    void fixedUpdate() override;
    static void reflect(eng::TypeBuilder<SpawnRecovery>& b);
};

} // namespace parking
