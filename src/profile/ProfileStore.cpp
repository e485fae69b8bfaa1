/*
 * Gives menu code a usable store even when none is open, plus panel switches that accept null, a
 * scene name test and the developer key default.
 */
#include "profile/ProfileStore.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

#ifndef PARKING_DEVELOPER_KEYS
#define PARKING_DEVELOPER_KEYS 1
#endif

namespace profile {

eng::SaveStore& store() {
    // Asked again on each call, so a store opened later takes over from the fallback; nothing here
    // copies the fallback's values across.
    if (eng::SaveStore* s = eng::SaveStore::current())
        return *s;
    static eng::SaveStore fallback;
    static bool logged = false;
    if (!logged) {
        logged = true;
        LOG_WARN("no profile store is open; the profile lives in memory only");
    }
    return fallback;
}

void setActive(eng::GameObject* target, bool on) {
    if (target)
        target->setActive(on);
}

void toggleActive(eng::GameObject* target) {
    if (target)
        target->setActive(!target->activeSelf());
}

bool sceneNameContains(const std::string& sceneName, const std::string& part) {
    return sceneName.find(part) != std::string::npos;
}

bool developerKeysDefault() {
    return PARKING_DEVELOPER_KEYS != 0;
}

} // namespace profile
