#pragma once
#include <string>
#include <vector>

#include "parking/ParkingPlanner.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace parking {

// SHOW ME on the pause, help and failure panels: a see-through ghost of the
// player's car drives the planner's way from where the car stands into the
// bay while the level stands still (its clock, its physics, the car); then
// the ghost goes and the level carries on as it was.
class ShowMe : public eng::Component {
  public:
    float speed = 4.0f;        // m/s forwards, in real time
    float reverseSpeed = 2.0f; // m/s backwards
    float margin = 0.3f;       // metres the plan keeps round the body
    eng::Color tint{1.0f, 0.85f, 0.3f, 0.4f};
    eng::Vec3 areaMin{-40, 0, -50};
    eng::Vec3 areaMax{40, 0, 50};
    // The panels SHOW ME is offered on; the one open is closed while it shows.
    std::vector<eng::Ref<eng::GameObject>> Panels;
    // The panel that comes back afterwards (the failure's: the level stays
    // failed); after any other the level carries on.
    eng::Ref<eng::GameObject> ReopenAfter;
    bool showing = false;
    // Metres driven along the way, and its length.
    float driven = 0;
    float length = 0;
    // Why nothing is shown ("" while showing or before any SHOW ME).
    std::string reason;

    void Show();
    // Ends the showing early; Escape does too.
    void Stop();
    void update() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<ShowMe>& b);

  private:
    void place();
    ParkingPlanner planner_;
    std::vector<eng::plan::PathPoint> path_;
    std::vector<float> along_;
    eng::Ref<eng::GameObject> ghost_;
    eng::Ref<eng::GameObject> reopen_;
    float timeScale_ = 1;
};

} // namespace parking
