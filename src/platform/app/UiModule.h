#pragma once
#include <memory>

#include "platform/app/Engine.h"

namespace eng {

class UiGlPainter;

// Puts the UI into the engine: its system in the world, the script runner's
// click, and (when the renderer draws with GL) the overlay pass. Added after
// the render module.
class UiModule : public EngineModule {
  public:
    UiModule();
    ~UiModule() override;
    const char* name() const override { return "ui"; }
    bool start(Engine& engine, std::string& error) override;
    void shutdown(Engine& engine) override;
    // A new painter for the new GL context, drawing in the new renderer's overlay pass.
    void deviceReset(Engine& engine) override;
    // The UI's world picker in the running game.
    static GameObject* pickWithPhysics(Vec2 screen, Vec3& hitPoint);

  private:
    void attachPainter(World& world);

    std::unique_ptr<UiGlPainter> painter_;
};

} // namespace eng
