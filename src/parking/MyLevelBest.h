#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

class ParkingManager;

// Times a run of one of my levels in physics steps, from the first step the
// car stands on the lot to the finish, and keeps the quickest as the level's
// best time (a TEST keeps none).
class MyLevelBest : public eng::Component {
  public:
    // Seconds driven so far; the finish's time once finished.
    float seconds = 0;
    // The finish was the level's quickest and has been kept.
    bool keptBest = false;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    static void reflect(eng::TypeBuilder<MyLevelBest>& b);

  private:
    eng::Ref<ParkingManager> manager_;
    int level_ = -1;
    int steps_ = 0;
    bool done_ = false;
};

} // namespace parking
