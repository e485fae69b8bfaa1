/*
 * Drives a paged map of level buttons from stored progress. Locks, numbers and stars are set once
 * at start; turning pages afterwards only changes which buttons are active. The locks and Play
 * both take their limit from openLevels. Play stores the chosen index under the place's key before
 * it loads the level scene.
 */
#include "parking/LevelMap.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::UiFields;

namespace parking {

void LevelMap::reflect(TypeBuilder<LevelMap>& b) {
    ENG_FIELD(b, place);
    ENG_FIELD(b, levelScene);
    ENG_FIELD(b, backScene);
    ENG_FIELD(b, myLevelsScene);
    ENG_FIELD(b, LevelButtons);
    ENG_FIELD(b, AllDone);
    ENG_FIELD(b, Loading);
    ENG_FIELD(b, pageSize).nonNegative();
    ENG_FIELD(b, page).runtime();
    ENG_FIELD(b, PrevPage);
    ENG_FIELD(b, NextPage);
    ENG_FIELD(b, PageText);
    ENG_OP(b, Play);
    ENG_OP(b, ShowPage);
    ENG_OP(b, TurnPage);
    ENG_OP(b, Back);
    ENG_OP(b, OpenMyLevels);
}

std::string LevelMap::starText(int stars) {
    // A stored count outside 0 to 3 is clamped, so the text has three stars whatever the profile
    // holds.
    stars = std::clamp(stars, 0, 3);
    std::string out;
    for (int i = 0; i < 3; ++i)
        out += i < stars ? "\u2605" : "\u2606";
    return out;
}

int LevelMap::openLevels() const {
    const int count = int(LevelButtons.size());
    // "LevelNum" is one more than the levels finished in order.
    const int reached = profile::read(profile::keys::LevelNum(place));
    // At least 1, so the first level is open on a fresh profile. With 10 buttons a stored 0 gives
    // 1 and a stored 11 gives 10. The inner max keeps the upper bound from dropping below 1 when
    // there are no buttons, which std::clamp does not allow.
    return std::clamp(reached, 1, std::max(count, 1));
}

void LevelMap::start() {
    const int open = openLevels();
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        GameObject* button = LevelButtons[i].get();
        if (!button)
            continue;
        const bool unlocked = int(i) < open;
        UiFields::set(button, "Button", "interactable", unlocked);
        auto child = [&](const char* name) -> GameObject* {
            Transform* t = button->transform()->find(name);
            return t ? t->gameObject() : nullptr;
        };
        profile::setActive(child("Lock"), !unlocked);
        UiFields::setText(child("Number"), std::to_string(i + 1));
        UiFields::setText(child("Stars"), starText(profile::read(profile::keys::Star(place, int(i)))));
    }
    // Reads the raw number because openLevels stops at the button count and cannot tell the last
    // level reached from the last one finished. With 10 buttons, a stored 11 means 10 finished and
    // a stored 10 means 9. Widened first so that the subtraction cannot overflow.
    const long long finished = static_cast<long long>(profile::read(profile::keys::LevelNum(place))) - 1;
    profile::setActive(AllDone.get(), !LevelButtons.empty() && finished >= int(LevelButtons.size()));
    // Open on the page that holds the furthest level reached.
    ShowPage(pageSize > 0 ? (open - 1) / pageSize : 0);
}

int LevelMap::pageCount() const {
    const int count = int(LevelButtons.size());
    // Rounds up: 10 levels at 4 a page give (10 + 3) / 4 = 3 pages. An empty map still has one
    // page.
    return pageSize > 0 ? std::max(1, (count + pageSize - 1) / pageSize) : 1;
}

void LevelMap::ShowPage(int index) {
    page = std::clamp(index, 0, pageCount() - 1);
    for (size_t i = 0; i < LevelButtons.size(); ++i)
        profile::setActive(LevelButtons[i].get(), pageSize <= 0 || int(i) / pageSize == page);
    profile::setActive(PrevPage.get(), page > 0);
    profile::setActive(NextPage.get(), page + 1 < pageCount());
    if (PageText) {
        profile::setActive(PageText.get(), pageCount() > 1);
        UiFields::setText(PageText.get(),
                          "PAGE " + std::to_string(page + 1) + " / " + std::to_string(pageCount()));
    }
}

void LevelMap::TurnPage(int by) {
    ShowPage(page + by);
}

void LevelMap::Play(int index) {
    // The list size is tested as well because openLevels returns 1 even when there are no buttons.
    if (index < 0 || index >= int(LevelButtons.size()) || index >= openLevels()) {
        LOG_WARN("LevelMap: level %d is not open", index + 1);
        return;
    }
    profile::write(profile::keys::LevelID(place), index);
    profile::setActive(Loading.get(), true);
    world().loadScene(levelScene);
}

void LevelMap::Back() {
    profile::setActive(Loading.get(), true);
    world().loadScene(backScene);
}

void LevelMap::OpenMyLevels() {
    // MyLevelList::Back reads this name to find its way back to this map.
    profile::write(profile::keys::MyLevelsMap(), world().activeSceneName());
    world().loadScene(myLevelsScene);
}

} // namespace parking
