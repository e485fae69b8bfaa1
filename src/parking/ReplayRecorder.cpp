#include "parking/ReplayRecorder.h"

#include "parking/GhostCar.h"
#include "parking/ParkingManager.h"
#include "parking/ReplayPlayer.h"
#include "platform/core/BuildId.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace parking {

void ReplayRecorder::reflect(TypeBuilder<ReplayRecorder>& b) {
    ENG_FIELD(b, recording);
    ENG_FIELD(b, keptBest).runtime();
}

LevelId ReplayRecorder::levelOf(const ParkingManager& manager) {
    return {manager.world().activeSceneName(), manager.place,
            profile::read(profile::keys::LevelID(manager.place))};
}

void ReplayRecorder::attach(ParkingManager& manager) {
    GameObject* go = manager.gameObject();
    if (std::optional<Replay> armed = takeArmedPlayback()) {
        auto* player = go->addComponent<ReplayPlayer>();
        player->play(manager, std::move(*armed));
        return;
    }
    auto* recorder = go->addComponent<ReplayRecorder>();
    // A fresh seed per run, written down, so that the run can be played again.
    recorder->begin(manager, uint32_t(Random::engine()()));
    if (profile::read(profile::keys::Ghosts()) == profile::kYes)
        go->addComponent<GhostCar>()->show(levelOf(manager));
}

void ReplayRecorder::begin(ParkingManager& manager, uint32_t seed) {
    manager_ = &manager;
    LevelId id = levelOf(manager);
    run_ = Replay{};
    run_.buildId = buildId();
    run_.scene = id.scene;
    run_.place = id.place;
    run_.level = id.level;
    run_.car = replayCar();
    run_.setup = carSetup(run_.car);
    run_.seed = seed;
    Random::seed(seed);
}

vehicle::PlayerCarInput* findPlayerInput(World& world) {
    GameObject* car = world.findWithTag("Player");
    return car ? car->getComponent<vehicle::PlayerCarInput>() : nullptr;
}

void carPose(const GameObject& car, Vec3& position, Quat& rotation) {
    if (const auto* rb = car.getComponent<Rigidbody>()) {
        position = rb->position();
        rotation = rb->rotation();
        return;
    }
    position = car.transform()->position();
    rotation = car.transform()->rotation();
}

void endRun(Replay& run, const ParkingManager& manager, const GameObject& car) {
    run.finished = manager.FinisheD;
    run.collisions = manager.CollisionCount;
    run.minutes = manager.minutes;
    run.seconds = manager.seconds;
    carPose(car, run.finalPosition, run.finalRotation);
}

void ReplayRecorder::fixedUpdate() {
    // The car is looked for once per frame, so the first step recorded is the
    // car's first drive step, as a playback's first fed step is.
    if (!recording || ended_ || !input_)
        return;
    if (run_.steps.size() >= Replay::kMaxSteps) {
        // Longer than any replay may be: this run is not kept.
        ended_ = true;
        return;
    }
    vehicle::DriveSample s = input_->sample();
    ReplayStep step;
    step.throttle = s.throttle;
    step.steer = s.steer;
    step.bits = uint8_t((s.handBrake ? ReplayStep::HandBrake : 0) | (s.nitro ? ReplayStep::Nitro : 0) |
                        (s.lamps ? ReplayStep::Lamps : 0) | (s.horn ? ReplayStep::Horn : 0) |
                        (s.camera ? ReplayStep::Camera : 0));
    carPose(*input_->gameObject(), step.position, step.rotation);
    run_.steps.push_back(step);
}

void ReplayRecorder::update() {
    if (ended_ || !recording)
        return;
    if (!input_)
        input_ = findPlayerInput(world());
    // The controller goes at the fourth hit and is disabled when the clock runs out.
    if (!manager_ || !manager_->enabled()) {
        ended_ = true;
        return;
    }
    if (!manager_->FinisheD || !input_)
        return;
    ended_ = true;
    endRun(run_, *manager_, *input_->gameObject());
    keptBest = keepIfBest(run_);
}

} // namespace parking
