#pragma once
// What SAVE asks before a level is kept: can it be solved? A layout check
// catches what is plain at a glance; the planner then looks for a way from the
// start through the checkpoints into the bay, the right way round.
#include <string>

#include "parking/LevelFile.h"

namespace parking {

class LevelProver {
  public:
    virtual ~LevelProver() = default;
    // "" when the level can be solved, else the reason shown to the player.
    virtual std::string whyUnsolvable(const LevelDesc& level) const = 0;
};

// Footprints on the lot: the bay must be clear, the car must start clear of
// everything and outside the bay, both inside the walls.
class LayoutProver : public LevelProver {
  public:
    std::string whyUnsolvable(const LevelDesc& level) const override;
};

// The layout check, then a plan for a typical car over the level's footprints
// and the lot's walls.
class PlannerProver : public LevelProver {
  public:
    std::string whyUnsolvable(const LevelDesc& level) const override;
};

// The prover SAVE uses (the planner's unless one was set); not owned.
const LevelProver& levelProver();
void setLevelProver(const LevelProver* prover);

} // namespace parking
