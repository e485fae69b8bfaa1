#include "profile/LevelLoader.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

namespace profile {

void LevelLoader::reflect(eng::TypeBuilder<LevelLoader>& b) {
    ENG_FIELD(b, Levels);
    ENG_FIELD(b, place);
}

void LevelLoader::start() {
    for (auto& level : Levels)
        setActive(level.get(), false);
    if (Levels.empty())
        return;
    const IntKey key = keys::LevelID(place);
    int id = read(key);
    int index = std::clamp(id, 0, int(Levels.size()) - 1);
    if (index != id) {
        // A finish counts for the level that was played: the stored index
        // follows the level shown (older profiles ran past the last one).
        LOG_WARN("%s %d is outside the %zu levels; playing level %d", key.name.c_str(), id, Levels.size(),
                 index + 1);
        write(key, index);
    }
    setActive(Levels[size_t(index)].get(), true);
}

} // namespace profile
