/*
 * Fills three text lines of a help overlay from what the scene holds at that moment. Scene start,
 * enabling the overlay and the Refresh operation all run the same lookup. Nothing is cached, so a
 * repeated call simply writes the texts again.
 */
#include "parking/LevelHelp.h"

#include <cmath>
#include <string>

#include "parking/Checkpoints.h"
#include "parking/ParkingManager.h"
#include "parking/ResultScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

void LevelHelp::reflect(TypeBuilder<LevelHelp>& b) {
    ENG_FIELD(b, routeLine);
    ENG_FIELD(b, holdLine);
    ENG_FIELD(b, clockLine);
    ENG_OP(b, Refresh);
}

void LevelHelp::start() {
    Refresh();
}

void LevelHelp::onEnable() {
    Refresh();
}

void LevelHelp::Refresh() {
    auto* route = world().findObjectOfType<CheckpointManager>();
    // A manager whose checkpoint list is empty counts as no route, so such a level gets the line
    // about the bay.
    bool hasRoute = route && !route->checkpoints.empty();
    profile::UiFields::setText(
        routeLine.get(), hasRoute
                             ? "Drive through the glowing rings; your indicators blink towards the next."
                             : "Your indicators blink towards the bay; the green beacon stands over it.");
    // Rounded to the nearest whole second, so a hold of 2.6 would read as 3.
    int hold = int(std::lround(ParkingManager::kHoldSeconds));
    profile::UiFields::setText(holdLine.get(),
                               "Stop inside the lines, nose to the closed end, and hold still for " +
                                   std::to_string(hold) + " seconds.");
    auto* manager = world().findObjectOfType<ParkingManager>();
    // Either kind of clock counts: the controller's time limit or a TimeDown component.
    bool clock = (manager && manager->timeLimit) || world().findObjectOfType<TimeDown>();
    profile::UiFields::setText(clockLine.get(), clock ? "Park before the clock at the top reaches zero."
                                                      : "No clock on this level: take your time.");
}

} // namespace parking
