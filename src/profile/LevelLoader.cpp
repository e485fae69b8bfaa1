#include "profile/LevelLoader.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

namespace profile {

void LevelLoader::reflect(eng::TypeBuilder<LevelLoader>& b) {
    ENG_FIELD(b, Levels);
}

void LevelLoader::start() {
    for (auto& level : Levels)
        setActive(level.get(), false);
    if (Levels.empty())
        return;
    int id = read(keys::LevelID());
    if (id < 0) {
        // Nothing writes a negative index; a damaged one plays the first level.
        LOG_WARN("LevelID %d is negative; playing the first level", id);
        id = 0;
    }
    size_t index = size_t(id) < Levels.size() ? size_t(id) : Levels.size() - 1;
    setActive(Levels[index].get(), true);
}

} // namespace profile
