#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace parking {

// The level's spawn point: a car that falls out of the world (below
// `fallHeight`, or to a position that is no number) is put back here, at
// rest, instead of falling for ever. A car that is lost again at once each
// time cannot be saved this way: after a few tries it is left alone, with
// one message.
class SpawnRecovery : public eng::Component {
  public:
    float fallHeight = -20.0f;
    int recoveries = 0;

    // Recoveries each this soon after the one before, in a row, before giving up.
    static constexpr int kMaxQuickRepeats = 3;
    static constexpr float kQuickRepeatSeconds = 1.0f;

    void fixedUpdate() override;
    static void reflect(eng::TypeBuilder<SpawnRecovery>& b);

  private:
    float sinceRecovery_ = 1e9f;
    int quickRepeats_ = 0;
    bool gaveUp_ = false;
};

} // namespace parking
