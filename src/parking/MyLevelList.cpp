/*
 * Lists the player's own levels in a fixed set of rows, one page at a time, and opens the chosen
 * one for play or editing. levelAt turns a row on the current page into a level index; show, Play
 * and Edit all use it, so a row's texts and its buttons refer to the same level. The choice
 * reaches the next scene through profile keys, written before that scene is loaded.
 */
#include "parking/MyLevelList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "parking/LevelMap.h"
#include "parking/MyLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::UiFields;

namespace parking {

void MyLevelList::reflect(TypeBuilder<MyLevelList>& b) {
    ENG_FIELD(b, Rows);
    ENG_FIELD(b, Empty);
    ENG_FIELD(b, PageText);
    ENG_FIELD(b, editorScene);
    ENG_FIELD(b, playScene);
    ENG_FIELD(b, page).runtime();
    ENG_OP(b, Play);
    ENG_OP(b, Edit);
    ENG_OP(b, New);
    ENG_OP(b, NextPage);
    ENG_OP(b, PreviousPage);
    ENG_OP(b, Back);
}

std::string MyLevelList::shortName(const std::string& name) {
    constexpr size_t kRoom = 24; // bytes that fit the row beside the stars
    if (name.size() <= kRoom)
        return name;
    // Cut on a whole character, never inside one.
    size_t cut = kRoom - 1;
    // UTF-8 continuation bytes have the bits 10xxxxxx, so the cut moves back to the first byte of
    // a character and drops that character whole. If a two-byte character fills bytes 22 and 23,
    // the cut goes from 23 to 22 and 22 bytes are kept.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut) + "\u2026";
}

std::string MyLevelList::timeText(float seconds) {
    // Written as a negated comparison so that NaN is caught along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return "-";
    // Rounded to tenths before splitting, so the carry reaches the minutes: 59.96 becomes 600
    // tenths and reads 1:00.0, not 0:60.0.
    int tenths = int(std::lround(double(seconds) * 10));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

int MyLevelList::pages() const {
    // At least 1, so a list without rows does not divide by zero.
    const int per = std::max<int>(1, int(Rows.size()));
    // Rounds up: 7 levels in 3 rows give (7 + 2) / 3 = 3 pages, and an empty list still has one.
    return std::max(1, (MyLevels::count() + per - 1) / per);
}

int MyLevelList::levelAt(int row) const {
    if (row < 0 || row >= int(Rows.size()))
        return -1;
    // With 3 rows, row 1 on page 2 is level 2 * 3 + 1 = 7, all counted from 0.
    int i = page * int(Rows.size()) + row;
    return i < MyLevels::count() ? i : -1;
}

void MyLevelList::start() {
    show();
}

void MyLevelList::show() {
    // Clamped before the rows are filled, because levelAt works from page.
    page = std::clamp(page, 0, pages() - 1);
    for (size_t r = 0; r < Rows.size(); ++r) {
        GameObject* row = Rows[r].get();
        if (!row)
            continue;
        const int i = levelAt(int(r));
        profile::setActive(row, i >= 0);
        // A row without a level is only hidden; its old texts stay until it is used again.
        if (i < 0)
            continue;
        auto child = [&](const char* name) -> GameObject* {
            Transform* t = row->transform()->find(name);
            return t ? t->gameObject() : nullptr;
        };
        // A level file that no longer reads still has its row: EDIT says why.
        Result<LevelDesc> l = MyLevels::load(i);
        std::string name = l ? l->name : "(cannot be read)";
        UiFields::setText(child("Name"),
                          std::to_string(i + 1) + "  " + shortName(name.empty() ? "My level" : name));
        UiFields::setText(child("Stars"), LevelMap::starText(profile::read(profile::keys::MyLevelStar(i))));
        UiFields::setText(child("Best"),
                          "BEST " + timeText(profile::read(profile::keys::MyLevelBestTime(i))));
        // A level that cannot be read cannot be played either, so only its Play button is
        // disabled.
        UiFields::set(child("Play"), "Button", "interactable", bool(l));
    }
    profile::setActive(Empty.get(), MyLevels::count() == 0);
    UiFields::setText(PageText.get(), std::to_string(page + 1) + " / " + std::to_string(pages()));
}

void MyLevelList::Play(int row) {
    const int i = levelAt(row);
    if (i < 0) {
        LOG_WARN("my levels: row %d holds no level", row + 1);
        return;
    }
    // Stores the index in the whole list, not the row, which means nothing without its page.
    profile::write(profile::keys::MyLevelPlaying(), i);
    world().loadScene(playScene);
}

void MyLevelList::Edit(int row) {
    const int i = levelAt(row);
    if (i < 0) {
        LOG_WARN("my levels: row %d holds no level", row + 1);
        return;
    }
    profile::write(profile::keys::MyLevelEditing(), i);
    // Cleared so that a value left from an earlier TEST does not carry over into the editor.
    profile::write(profile::keys::MyLevelTesting(), 0);
    world().loadScene(editorScene);
}

void MyLevelList::New() {
    // Where Edit stores an index, -1 says that no listed level is being edited.
    profile::write(profile::keys::MyLevelEditing(), -1);
    profile::write(profile::keys::MyLevelTesting(), 0);
    world().loadScene(editorScene);
}

void MyLevelList::NextPage() {
    // Stays put on the last page instead of wrapping round.
    page = page + 1 < pages() ? page + 1 : page;
    show();
}

void MyLevelList::PreviousPage() {
    page = page > 0 ? page - 1 : 0;
    show();
}

void MyLevelList::Back() {
    // The stored map is a text from the profile: only a scene of the build is loaded.
    std::string map = profile::read(profile::keys::MyLevelsMap());
    // Letters, digits and underscores only, so the name cannot contain a slash or dot that would
    // change the path built below. The cast is needed because isalnum is undefined for negative
    // char values.
    bool plain = !map.empty() && map.size() <= 64 && std::all_of(map.begin(), map.end(), [](char c) {
        return std::isalnum((unsigned char)c) || c == '_';
    });
    // The path is built only from a name that passed the test; an empty result means there is no
    // such scene.
    if (!plain || Files::assetPath("scenes/" + map + ".json").empty()) {
        LOG_WARN("my levels: the stored map '%s' is no scene of the build; back to the day lot's",
                 map.c_str());
        // The key's own fallback value is loaded without going through the check again.
        map = profile::keys::MyLevelsMap().missing;
    }
    world().loadScene(map);
}

} // namespace parking
