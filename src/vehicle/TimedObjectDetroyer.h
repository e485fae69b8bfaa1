#pragma once
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace vehicle {

// Removes its object a while after it starts (short-lived effects).
class TimedObjectDetroyer : public eng::Component {
  public:
    float destroyTime = 3;
    void start() override;

    static void reflect(eng::TypeBuilder<TimedObjectDetroyer>& b);

  private:
    eng::Sequence destroyLater();
};

} // namespace vehicle
