#pragma once
// The player's own levels: kept in the data folder, numbered in the order they
// were saved, each with its progress as a place of its own (ProfileKeys).
// EXPORT and IMPORT go through the storage folder's Levels/.
#include <string>
#include <vector>

#include "parking/LevelFile.h"
#include "platform/result/Result.h"

namespace parking {

struct MyLevels {
    static constexpr int kMaxLevels = 50;
    static constexpr size_t kMaxImportFiles = 32;

    static int count();
    // DATA/MyLevels/level_<i>.json; empty when i is out of range or there is no data folder.
    static std::string path(int index);
    static eng::Result<LevelDesc> load(int index);
    // index -1 adds a level; otherwise it overwrites that one. Gives the index kept.
    static eng::Result<int> save(const LevelDesc& level, int index = -1);

    // What TEST plays: DATA/MyLevels/test.json.
    static eng::Status saveTest(const LevelDesc& level);
    static eng::Result<LevelDesc> loadTest();
    // The level the MyLevel scene lays out and the place its progress is kept under.
    static eng::Result<LevelDesc> playing(std::string& place);

    // STORAGE/Levels/level_<i>.json for my level i.
    static std::string exportPath(int index);
    static eng::Status exportLevel(int index);
    // Every level file in STORAGE/Levels/ (at most kMaxImportFiles, each
    // within the size cap), in name order; refused files leave their reason.
    struct Found {
        std::string file;
        eng::Result<LevelDesc> level;
    };
    static std::vector<Found> importable();
};

} // namespace parking
