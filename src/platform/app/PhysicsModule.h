#pragma once
#include "platform/app/Engine.h"

namespace eng {

// Puts the world's physics in place at start-up and lets the automation
// runner's teleport put a moved car's body at rest.
class PhysicsModule : public EngineModule {
  public:
    const char* name() const override { return "physics"; }
    bool start(Engine& engine, std::string& error) override;
};

} // namespace eng
