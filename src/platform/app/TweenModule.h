#pragma once
#include "platform/app/Engine.h"

namespace eng {

// Puts the world's tween system in place at start-up, so the first tween of
// a session (often started from a click or a trigger, while the world walks
// its systems) never has to add one mid-frame.
class TweenModule : public EngineModule {
  public:
    const char* name() const override { return "tween"; }
    bool start(Engine& engine, std::string& error) override;
};

} // namespace eng
