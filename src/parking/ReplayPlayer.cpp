#include "parking/ReplayPlayer.h"

#include <cstring>

#include "parking/ParkingManager.h"
#include "parking/ReplayRecorder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace parking {

namespace {

constexpr size_t kOverrunSteps = 50;

bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string show(const Vec3& v) {
    return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

std::string show(const Quat& q) {
    return formatFloat(q.x) + " " + formatFloat(q.y) + " " + formatFloat(q.z) + " " + formatFloat(q.w);
}

} // namespace

void ReplayPlayer::reflect(TypeBuilder<ReplayPlayer>& b) {
    ENG_FIELD(b, step).runtime();
    ENG_FIELD(b, ended).runtime();
    ENG_FIELD(b, mismatchStep).runtime();
}

void ReplayPlayer::play(ParkingManager& manager, Replay replay) {
    manager_ = &manager;
    replay_ = std::move(replay);
    Random::seed(replay_.seed);
}

void ReplayPlayer::fixedUpdate() {
    if (ended || !input_)
        return;
    // Every step lands where the recorded one did, bit for bit, whatever the
    // frame rate of either run; the first that does not is kept.
    const size_t i = checked_++;
    if (i >= replay_.steps.size() || mismatchStep >= 0)
        return;
    const ReplayStep& r = replay_.steps[i];
    Vec3 p;
    Quat q;
    carPose(*input_->gameObject(), p, q);
    if (!same(p.x, r.position.x) || !same(p.y, r.position.y) || !same(p.z, r.position.z) ||
        !same(q.x, r.rotation.x) || !same(q.y, r.rotation.y) || !same(q.z, r.rotation.z) ||
        !same(q.w, r.rotation.w)) {
        mismatchStep = int(i);
        stepDiff_ = "step " + std::to_string(i) + ": recorded " + show(r.position) + " / " +
                    show(r.rotation) + ", played " + show(p) + " / " + show(q);
    }
}

void ReplayPlayer::update() {
    if (ended)
        return;
    if (!input_) {
        input_ = findPlayerInput(world());
        if (!input_)
            return;
        // Found in the frame the car started in: its controller's first drive
        // step takes the first recorded controls, one sample per step after.
        input_->replayFeed = [this]() {
            vehicle::DriveSample s;
            if (size_t(step) >= replay_.steps.size())
                return s;
            const ReplayStep& r = replay_.steps[size_t(step++)];
            s.throttle = r.throttle;
            s.steer = r.steer;
            s.handBrake = r.bits & ReplayStep::HandBrake;
            s.nitro = r.bits & ReplayStep::Nitro;
            s.lamps = r.bits & ReplayStep::Lamps;
            s.horn = r.bits & ReplayStep::Horn;
            s.camera = r.bits & ReplayStep::Camera;
            return s;
        };
        return;
    }
    // A second past the last recorded step the run has ended, finished or not.
    bool over = !manager_ || !manager_->enabled() || manager_->FinisheD ||
                checked_ > replay_.steps.size() + kOverrunSteps;
    if (!over || !input_)
        return;
    ended = true;
    result_ = replay_;
    if (manager_)
        endRun(result_, *manager_, *input_->gameObject());
    else
        result_.finished = false;
    input_->replayFeed = nullptr;
}

void ReplayPlayer::onDestroy() {
    if (input_)
        input_->replayFeed = nullptr;
}

std::string ReplayPlayer::difference() const {
    if (!ended)
        return "the playback has not ended";
    const Replay& a = replay_;
    const Replay& b = result_;
    if (a.finished != b.finished)
        return std::string("recorded ") + (a.finished ? "a finish" : "no finish") + ", played " +
               (b.finished ? "a finish" : "no finish");
    if (a.collisions != b.collisions)
        return "recorded " + std::to_string(a.collisions) + " hits, played " + std::to_string(b.collisions);
    if (!stepDiff_.empty())
        return stepDiff_;
    if (!same(a.minutes, b.minutes) || !same(a.seconds, b.seconds))
        return "recorded clock " + formatFloat(a.minutes) + ":" + formatFloat(a.seconds) + ", played " +
               formatFloat(b.minutes) + ":" + formatFloat(b.seconds);
    const Vec3 &p = a.finalPosition, &q = b.finalPosition;
    if (!same(p.x, q.x) || !same(p.y, q.y) || !same(p.z, q.z))
        return "recorded final position " + show(p) + ", played " + show(q);
    const Quat &r = a.finalRotation, &s = b.finalRotation;
    if (!same(r.x, s.x) || !same(r.y, s.y) || !same(r.z, s.z) || !same(r.w, s.w))
        return "recorded final rotation " + show(r) + ", played " + show(s);
    return {};
}

} // namespace parking
