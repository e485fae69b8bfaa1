#pragma once
// What SAVE asks before a level is kept: can it be solved? The planner answers
// this; until it is wired in, a stand-in checks only what makes a level
// unsolvable at a glance.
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

// The prover SAVE uses (the layout check unless one was set); not owned.
const LevelProver& levelProver();
void setLevelProver(const LevelProver* prover);

} // namespace parking
