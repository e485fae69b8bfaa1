/*
 * Connects the world's UI system to physics picking, scripted clicks and drawing. Start-up
 * installs the two hooks, then attaches a painter whose overlay callback builds a fresh draw list
 * per call. A device reset replaces only the painter, and shutdown clears the click hook and
 * overlay before freeing it.
 */
#include "platform/app/UiModule.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiGlPainter.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// Defined here, like the destructor, because unique_ptr needs the complete UiGlPainter type, which
// the header only forward-declares.
UiModule::UiModule() = default;

// Touches that miss the UI pick world objects: a physics ray from the main camera.
GameObject* UiModule::pickWithPhysics(Vec2 screen, Vec3& hitPoint) {
    Camera* cam = Camera::main();
    if (!cam)
        return nullptr;
    RaycastHit hit;
    if (!Physics::raycast(cam->screenPointToRay({screen.x, screen.y, 0}), &hit, cam->farClipPlane))
        return nullptr;
    // Written only on a hit; a miss leaves the caller's value untouched.
    hitPoint = hit.point;
    if (hit.collider)
        return hit.collider->gameObject();
    return hit.transform ? hit.transform->gameObject() : nullptr;
}
UiModule::~UiModule() = default;

bool UiModule::start(Engine& engine, std::string&) {
    World& world = engine.world();
    UiSystem::of(world).worldPicker = &UiModule::pickWithPhysics;
    engine.click = [&engine](GameObject& go, std::string& error) {
        return UiSystem::of(engine.world()).click(go, error);
    };
    attachPainter(world);
    return true;
}

void UiModule::attachPainter(World& world) {
    RenderSystem* rs = RenderSystem::of(world);
    // Without a drawable renderer painter_ stays null, yet start still succeeds.
    if (!rs || rs->renderer().isNull())
        return;
    painter_ = std::make_unique<UiGlPainter>();
    if (!painter_->ok()) {
        LOG_ERROR("ui: the overlay cannot draw; the UI stays invisible");
        painter_.reset();
        return;
    }
    UiGlPainter* painter = painter_.get();
    rs->renderer().setOverlay(
        [painter, &world](int w, int h) { painter->draw(UiSystem::of(world).buildDrawList(), w, h); });
}

void UiModule::deviceReset(Engine& engine) {
    // The old painter belongs to the previous GL context, so abandon must precede its destructor.
    if (painter_)
        painter_->abandon();
    painter_.reset();
    attachPainter(engine.world());
}

void UiModule::shutdown(Engine& engine) {
    engine.click = nullptr;
    // The callback holds a raw painter pointer, so it goes first.
    if (RenderSystem* rs = RenderSystem::of(engine.world()))
        rs->renderer().setOverlay(nullptr);
    painter_.reset();
}

} // namespace eng
