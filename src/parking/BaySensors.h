#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

class ParkingManager;

// A corner sensor of the bay: any part of the car or its trailer inside it
// raises the corner flag chosen by `tNum` (1 to 4 for t0 to t3).
class ParkingTrigger : public eng::Component {
  public:
    int tNum = 0;
    eng::Ref<ParkingManager> tManager;

    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    static void reflect(eng::TypeBuilder<ParkingTrigger>& b);

  private:
    void setFlag(const eng::Collider& other, bool on);
};

enum class TriggerType { Front = 0, Back = 1 };

// An end sensor of the bay: only the car's own front (or back) marker counts,
// so a car parked the wrong way round satisfies neither end.
class TriggerFrontBack : public eng::Component {
  public:
    eng::Ref<ParkingManager> manager;
    TriggerType triggerType = TriggerType::Front;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    static void reflect(eng::TypeBuilder<TriggerFrontBack>& b);

  private:
    void setFlag(const eng::Collider& other, bool on);
};

} // namespace parking
