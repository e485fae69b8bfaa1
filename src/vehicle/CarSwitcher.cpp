/*
 * Gives one car of the list the Player tag, the controls and the engine sound, and takes them from
 * the others. The start sequence and NextCar() both go through Select(), which sets every car in
 * the list anew rather than only the old and new one. The follow cameras are pointed at the chosen
 * car last.
 */
#include "vehicle/CarSwitcher.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "vehicle/CameraMove.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/SmoothFollow2.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;

namespace vehicle {

void CarSwitcher::reflect(TypeBuilder<CarSwitcher>& b) {
    ENG_FIELD(b, cars);
    ENG_FIELD(b, current).indexInto("cars");
    ENG_FIELD(b, key);
    ENG_OP(b, NextCar);
    ENG_OP(b, Select);
}

void CarSwitcher::start() {
    // After every car has started (their engines begin to play in their own start).
    startSequence([](CarSwitcher* self) -> Sequence {
        // self is a parameter, not a capture: the coroutine keeps its parameters, while the
        // temporary lambda is gone by the time it resumes.
        co_await EndOfFrame();
        self->Select(self->current);
    }(this));
}

void CarSwitcher::update() {
    if (InputApi::getKeyDown(key))
        NextCar();
}

void CarSwitcher::NextCar() {
    // Wraps round, so with three cars index 2 leads to 0; the check for an empty list also avoids
    // a modulo by zero.
    if (!cars.empty())
        Select((current + 1) % int(cars.size()));
}

void CarSwitcher::Select(int index) {
    if (index < 0 || size_t(index) >= cars.size())
        return;
    current = index;
    for (size_t i = 0; i < cars.size(); ++i) {
        GameObject* car = cars[i];
        if (!car)
            continue;
        bool mine = int(i) == current;
        car->setTag(mine ? "Player" : "Untagged");
        if (auto* c = car->getComponent<VehicleController2017>()) {
            c->canControll = mine;
            // A parked car's input is disabled below and sends nothing more, so this last call
            // leaves it with no throttle, straight steering and the handbrake on.
            if (!mine)
                c->Move(0, 0, true);
        }
        if (auto* in = car->getComponent<PlayerCarInput>())
            in->setEnabled(mine);
        // Parked cars keep quiet: only the player's engine runs.
        if (auto* a = car->getComponent<VehicleAudio2017>()) {
            a->setEnabled(mine);
            if (a->audioSource) {
                // Selecting the current car again must not restart a sound that is already
                // running.
                if (mine && !a->audioSource->isPlaying())
                    a->audioSource->play();
                if (!mine)
                    a->audioSource->stop();
            }
        }
    }
    GameObject* player = cars[size_t(current)];
    if (!player)
        return;
    for (auto* f : world().findObjectsOfType<SmoothFollow2>(true))
        f->target = player->transform();
    for (auto* m : world().findObjectsOfType<CameraMove>(true))
        if (!m->isGarage)
            m->target = player->transform();
}

} // namespace vehicle
