#include "parking/ReplayStore.h"

#include <cctype>

#include "platform/core/BuildId.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace eng;
namespace keys = profile::keys;

namespace parking {

namespace {

bool plainName(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_')
            return false;
    return s.size() <= Replay::kMaxText;
}

std::optional<Replay>& armed() {
    static std::optional<Replay> r;
    return r;
}

} // namespace

std::string bestReplayPath(const LevelId& id) {
    if (Files::dataDir().empty() || id.scene.empty() || !plainName(id.scene) || !plainName(id.place) ||
        id.level < 0 || id.level > 9999)
        return {};
    return Files::join(Files::join(Files::dataDir(), "Replays"),
                       "best_" + id.scene + "_" + id.place + "_" + std::to_string(id.level) + ".rpl");
}

bool hasBestReplay(const LevelId& id) {
    std::string path = bestReplayPath(id);
    return !path.empty() && Files::exists(path);
}

Result<Replay> loadBestReplay(const LevelId& id) {
    std::string path = bestReplayPath(id);
    if (!hasBestReplay(id))
        return Result<Replay>::failure("this level has no best run");
    std::optional<std::string> bytes = Files::readUntrusted(path, Replay::kMaxBytes);
    if (!bytes)
        return Result<Replay>::failure("cannot read " + path);
    Result<Replay> r = decodeReplay(*bytes);
    if (!r)
        return Result<Replay>::failure(path + ": " + r.error());
    return r;
}

bool keepIfBest(const Replay& run) {
    if (!run.finished)
        return false;
    LevelId id{run.scene, run.place, run.level};
    std::string path = bestReplayPath(id);
    if (path.empty())
        return false;
    Result<Replay> stored = loadBestReplay(id);
    if (stored && stored->buildId == run.buildId && !run.betterThan(*stored))
        return false;
    std::string folder = Files::join(Files::dataDir(), "Replays");
    if (!Files::makeDirs(folder) || !Files::writeFileAtomic(path, encodeReplay(run))) {
        LOG_WARN("replay: cannot write %s; the best run stays as it was", path.c_str());
        return false;
    }
    return true;
}

int replayCar() {
    return profile::read(keys::CarSelected());
}

std::vector<std::pair<std::string, int>> carSetup(int car) {
    std::vector<std::pair<std::string, int>> out;
    auto add = [&](const profile::IntKey& k) { out.emplace_back(k.name, profile::read(k)); };
    add(keys::CarID());
    for (int c = 0; c < profile::kKitCategories; ++c)
        add(keys::KitPartFitted(car, c));
    for (profile::Upgrade u : {profile::Upgrade::Engine, profile::Upgrade::Turbo, profile::Upgrade::Brake}) {
        add(keys::UpgradeFitted(car, u));
        add(keys::DriveLevel(u, car));
    }
    for (profile::ShopItem s :
         {profile::ShopItem::Ring, profile::ShopItem::Mirror, profile::ShopItem::Spoiler})
        add(keys::ShopItemFitted(car, s));
    return out;
}

Status applyCarSetup(const Replay& r) {
    std::vector<std::pair<std::string, int>> expected = carSetup(r.car);
    for (auto& [key, value] : r.setup) {
        bool known = false;
        for (auto& e : expected)
            known = known || e.first == key;
        if (!known)
            return Status::failure("replay names a profile value that is no car setting: " + key);
    }
    profile::write(keys::CarSelected(), r.car);
    for (auto& [key, value] : r.setup)
        profile::write(profile::IntKey{key, 0}, value);
    return Status::success();
}

void armPlayback(Replay r) {
    armed() = std::move(r);
}

std::optional<Replay> takeArmedPlayback() {
    std::optional<Replay> r = std::move(armed());
    armed().reset();
    return r;
}

} // namespace parking
