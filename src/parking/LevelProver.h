#pragma once
// What SAVE asks before a level is kept: can it be solved? A layout check
// catches what is plain at a glance; the planner then looks for a way from the
// start through the checkpoints into the bay, the right way round.
#include <string>
#include <vector>

#include "parking/LevelFile.h"
#include "platform/plan/HybridAStar.h"

namespace eng {
class World;
}

namespace parking {

// The car a level is proven for: its footprint and steering, and where its
// rear axle and body centre sit along its length from the spawn point (m).
struct ProverCar {
    eng::plan::VehicleShape shape; // a mid-sized car of ours unless measured
    float rearAxle = -1.25f;
    float bodyCentre = 0.0f;
    std::string name = "a typical car";
};

// The car the player drives now: template `templates[CarSelected]` copied off
// the lot, measured as the autopilot measures it, and taken away again. A car
// that cannot be measured gives the typical car, with a log line.
ProverCar measurePlayerCar(eng::World& world, const std::vector<std::string>& templates, float margin);

class LevelProver {
  public:
    virtual ~LevelProver() = default;
    // "" when the level can be solved by `car`, else the reason shown to the player.
    virtual std::string whyUnsolvable(const LevelDesc& level, const ProverCar& car) const = 0;
    std::string whyUnsolvable(const LevelDesc& level) const { return whyUnsolvable(level, ProverCar{}); }
};

// Footprints on the lot: the bay must be clear, the car must start clear of
// everything and outside the bay, both inside the walls.
class LayoutProver : public LevelProver {
  public:
    using LevelProver::whyUnsolvable;
    std::string whyUnsolvable(const LevelDesc& level, const ProverCar& car) const override;
};

// The layout check, then a plan for the car over the level's footprints and
// the lot's walls.
class PlannerProver : public LevelProver {
  public:
    using LevelProver::whyUnsolvable;
    std::string whyUnsolvable(const LevelDesc& level, const ProverCar& car) const override;
};

// The prover SAVE uses (the planner's unless one was set); not owned.
const LevelProver& levelProver();
void setLevelProver(const LevelProver* prover);

} // namespace parking
