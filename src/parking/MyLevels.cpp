/*
 * Keeps the player's levels as numbered JSON files, with a count in the profile as the only record
 * of how many there are. load() takes an index below that count, while save() writes the file
 * first and raises the count after. The level under test sits in the same folder but outside the
 * numbering. Export writes a level to a second folder; importable() reads that folder back and
 * only decodes, so keeping a found level takes a separate save().
 */
#include "parking/MyLevels.h"

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace eng;

namespace parking {

namespace {

std::string folder() {
    return Files::dataDir().empty() ? "" : Files::join(Files::dataDir(), "MyLevels");
}

std::string exportFolder() {
    return Files::storageDir().empty() ? "" : Files::join(Files::storageDir(), "Levels");
}

std::string fileName(int index) {
    return "level_" + std::to_string(index) + ".json";
}

// Own, test and imported levels are all read through here, so the one size cap holds for each of
// them.
Result<std::string> readLevelFile(const std::string& path) {
    std::optional<std::string> text = Files::readUntrusted(path, LevelDesc::kMaxBytes);
    if (!text)
        return Result<std::string>::failure("cannot read " + path);
    return *text;
}

} // namespace

int MyLevels::count() {
    // The stored number is clamped to 0..kMaxLevels, so a stored 70 counts as 50 and -2 as 0.
    int n = profile::read(profile::keys::MyLevelCount());
    return n < 0 ? 0 : (n > kMaxLevels ? kMaxLevels : n);
}

std::string MyLevels::path(int index) {
    // The check is against kMaxLevels and not count(), because save() needs the path of a level
    // that does not exist yet.
    if (index < 0 || index >= kMaxLevels || folder().empty())
        return {};
    return Files::join(folder(), fileName(index));
}

Result<LevelDesc> MyLevels::load(int index) {
    // A negative index passes this test, but path() then gives an empty string and the load fails
    // all the same.
    std::string p = index < count() ? path(index) : "";
    if (p.empty())
        return Result<LevelDesc>::failure("there is no level " + std::to_string(index + 1) + " of yours");
    Result<std::string> text = readLevelFile(p);
    if (!text)
        return Result<LevelDesc>::failure(text.error());
    Result<LevelDesc> l = decodeLevel(*text);
    if (!l)
        return Result<LevelDesc>::failure(p + ": " + l.error());
    return l;
}

Result<int> MyLevels::save(const LevelDesc& level, int index) {
    int n = count();
    // Whatever is outside 0..n becomes an append: with 3 levels, -1 and 7 both turn into 3. With
    // 50 levels an append is refused, while 0 to 49 can still be overwritten.
    if (index < 0 || index > n)
        index = n;
    if (index >= kMaxLevels)
        return Result<int>::failure("You have " + std::to_string(kMaxLevels) +
                                    " levels, the most there can be");
    std::string p = path(index);
    if (p.empty() || !Files::makeDirs(folder()) || !Files::writeFileAtomic(p, encodeLevel(level)))
        return Result<int>::failure("The level could not be written");
    // Raised only after the file is written, so a failed write never leaves the count covering a
    // level without a file.
    if (index == n)
        profile::write(profile::keys::MyLevelCount(), n + 1);
    return index;
}

Status MyLevels::saveTest(const LevelDesc& level) {
    std::string dir = folder();
    if (dir.empty() || !Files::makeDirs(dir) ||
        !Files::writeFileAtomic(Files::join(dir, "test.json"), encodeLevel(level)))
        return Status::failure("The level could not be written for a test");
    return Status::success();
}

Result<LevelDesc> MyLevels::loadTest() {
    if (folder().empty())
        return Result<LevelDesc>::failure("no data folder");
    Result<std::string> text = readLevelFile(Files::join(folder(), "test.json"));
    if (!text)
        return Result<LevelDesc>::failure(text.error());
    return decodeLevel(*text);
}

Result<LevelDesc> MyLevels::playing(std::string& place) {
    int i = profile::read(profile::keys::MyLevelPlaying());
    // A negative number selects the test level. The place is set before loading, so the caller has
    // it even when the load fails.
    if (i < 0) {
        place = profile::keys::MyLevelTestPlace();
        return loadTest();
    }
    place = profile::keys::MyLevelPlace(i);
    return load(i);
}

std::string MyLevels::exportPath(int index) {
    if (index < 0 || index >= kMaxLevels || exportFolder().empty())
        return {};
    return Files::join(exportFolder(), fileName(index));
}

Status MyLevels::exportLevel(int index) {
    // The level is decoded and encoded again instead of copied, so a file that does not decode is
    // never exported.
    Result<LevelDesc> l = load(index);
    if (!l)
        return Status::failure(l.error());
    std::string p = exportPath(index);
    if (p.empty() || !Files::makeDirs(exportFolder()) || !Files::writeFileAtomic(p, encodeLevel(*l)))
        return Status::failure("The level could not be written to the storage folder");
    return Status::success();
}

std::vector<MyLevels::Found> MyLevels::importable() {
    std::vector<Found> out;
    std::string dir = exportFolder();
    if (dir.empty())
        return out;
    for (const std::string& p : Files::listUntrusted(dir, kMaxImportFiles, LevelDesc::kMaxBytes, ".json")) {
        Result<std::string> text = readLevelFile(p);
        Result<LevelDesc> l = text ? decodeLevel(*text) : Result<LevelDesc>::failure(text.error());
        if (!l)
            LOG_WARN("level import: %s refused: %s", p.c_str(), l.error().c_str());
        // A refused file stays in the list with its error. The move comes last because the log
        // line above still reads that error.
        out.push_back({p, std::move(l)});
    }
    return out;
}

} // namespace parking
