// The garage screens buying everything they sell, killed with SIGKILL at
// random moments: afterwards every balance plus what its owned items cost is
// the balance it started from, so no item is owned unpaid and no payment is
// lost without its item.
#include "profile/ProfileFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/PerformanceTuning.h"
#include "garage/T_Shop.h"
#include "garage/TuningController.h"
#include "parking/RaceSelection.h"
#include "platform/log/Log.h"

namespace {

// The prices here are repeated in kMoneyItems, kCoinItems and kRepairPrice below. A price changed
// in one place alone would make the final sums disagree although nothing was lost.
const char* kShop = R"({"objects": [
    {"name": "NotMoney", "active": false}, {"name": "Panel", "active": false}, {"name": "Menu"},
    {"name": "Hood0"}, {"name": "Hood1"}, {"name": "Hood2"},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A", "price": 0}, {"name": "B", "price": 700},
                                                  {"name": "C", "price": 900}], "NotMoney": "NotMoney"}},
      {"type": "TuningController", "fields": {
        "TuningCar": [{"CarName": "A", "Hoods": [{"Hood": "Hood0", "Price": 0}, {"Hood": "Hood1", "Price": 400},
                                                 {"Hood": "Hood2", "Price": 900}]}],
        "CategoryImage": ["a", "b", "c", "d", "e", "f", "g"], "CategorySelected": 3, "NotMoney": "NotMoney"}},
      {"type": "PerformanceTuning", "fields": {
        "car": [{"CarName": "A", "CarEngine": [{"price": 0}, {"price": 300}, {"price": 600}],
                 "CarTurbo": [{"price": 0}], "CarBrake": [{"price": 100}]}],
        "CategoryImage": ["e", "t", "b"], "NotMoney": "NotMoney"}},
      {"type": "CarRepairSystem", "fields": {"Car": [{"CarName": "A", "DamagePrice": [100, 250, 600]}],
        "CarDamaged": "Panel", "MainMenu": "Menu"}}]},
    {"name": "Tracks", "components": [{"type": "AudioSource"}, {"type": "RaceSelection", "fields": {
        "NotMoney": "NotMoney", "track": [{"name": "Harbour", "price": 0, "unlocked": true},
                                          {"name": "Airfield", "price": 3000}, {"name": "Quarry", "price": 5000}]}}]},
    {"name": "Wallet", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Coins",
        "showOfferWindow": "Offer"}}]},
    {"name": "Offer", "active": false}, {"name": "Window", "active": false},
    {"name": "Shop", "components": [{"type": "T_Shop", "fields": {"shopWindow": "Window",
        "ringPrice": [0, 500, 800], "spoilerPrice": [0, 300, 900]}}]}
]})";

// The balances cover the whole shopping list: the money items and the repair come to 12500, the
// coin items to 2500. No purchase is refused for want of funds, whatever the order.
constexpr int kStartMoney = 20000;
constexpr int kStartCoins = 5000;
constexpr float kStartLife = 20.0f; // the worst damage level: the repair costs 600

// What each bought item costs, by the key that says it is owned.
const std::map<std::string, int> kMoneyItems = {
    {"1CarUnlocked", 700},      {"2CarUnlocked", 900},       {"A_Hood_1", 400},
    {"A_Hood_2", 900},          {"A_EngineUnlocked_1", 300}, {"A_EngineUnlocked_2", 600},
    {"A_BrakeUnlocked_0", 100}, {"1TrackUnlocked", 3000},    {"2TrackUnlocked", 5000},
};
// The shop marks these as owned with 3, while the money items use 1, so the two tables are summed
// separately.
const std::map<std::string, int> kCoinItems = {
    {"0Ring1", 500}, {"0Ring2", 800}, {"0Spoiler1", 300}, {"0Spoiler2", 900}};
// This is the third DamagePrice of car A, the one for the worst level.
constexpr int kRepairPrice = 600;

// Two hoods, two engine levels, one brake, one repair, two tracks, four shop items and two cars
// make 14. The parent draws its waiting count from this number, so it has to follow any change to
// the list.
constexpr int kPurchases = 14; // the purchase calls buyEverything makes

// Runs in the forked child until it is killed: every purchase the screens offer, once each.
// It writes a byte to `progress` as each purchase becomes durable, so the parent can aim its
// kill among the purchases however slow the machine (an emulator runs this many times slower).
[[noreturn]] void buyEverything(const std::string& path, uint32_t seed, int progress) {
    eng::Log::setFile(path + ".log");
    eng::SaveStore store;
    store.open(path);
    eng::SaveStore::setCurrent(&store);
    profile_test::registerTypes();
    eng::Application::setHeadless(true);
    testing_support::TestWorld tw;
    auto parsed = eng::SceneFile::parseText(kShop, "Garage.json");
    std::string error;
    // The child leaves with _exit so that it does not run the exit handlers it inherited from the
    // test process. The parent sees the code 3 as a failed run.
    if (!parsed || !eng::SceneFile::replaceScene(tw.world, "Garage", *parsed, error))
        ::_exit(3);
    tw.frames(1);
    auto* garage = tw.world.findPath("Garage");
    auto* sel = garage->getComponent<garage::CarSelector>();
    auto* kit = garage->getComponent<garage::TuningController>();
    auto* perf = garage->getComponent<garage::PerformanceTuning>();
    auto* repair = garage->getComponent<garage::CarRepairSystem>();
    auto* tracks = tw.world.findPath("Tracks")->getComponent<parking::RaceSelection>();
    auto* shop = tw.world.findPath("Shop")->getComponent<garage::T_Shop>();

    // The seed comes from the parent, so the pauses differ from one trial to the next.
    std::mt19937 rng(seed);
    std::deque<eng::SaveStore::CommitTicket> pending;
    // Tickets are taken from the front and the loop stops at the first that is not durable yet.
    // The parent therefore receives one byte per ticket, in the order of the purchases.
    auto reportDurable = [&] {
        while (!pending.empty() && store.durability(pending.front()) == eng::SaveStore::Durability::Durable) {
            pending.pop_front();
            const char done = 1;
            if (::write(progress, &done, 1) != 1)
                ::_exit(4);
        }
    };
    // The commit is requested after the purchase call has returned, so its ticket covers that
    // purchase. The pause of 0 to 24 ms spreads the purchases out, which gives the kill different
    // points to land on.
    auto pause = [&] {
        pending.push_back(store.requestCommit());
        tw.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 25));
        reportDurable();
    };
    // The item is set on the shop directly, without the selection components that would preview it
    // on a car.
    auto shopItem = [&](garage::ItemType type, int id) {
        shop->itemType = type;
        shop->itemID = id;
        shop->BuyItem();
        pause();
    };
    // The controller starts at hood 0, so the two steps buy hoods 1 and 2, the ones listed in
    // kMoneyItems.
    for (int i = 0; i < 2; ++i) {
        kit->NextTuningPart();
        kit->BuyPart();
        pause();
    }
    // Engine level 0 is free and is skipped the same way: levels 1 and 2 are bought for 300 and
    // 600.
    for (int i = 0; i < 2; ++i) {
        perf->NextLevel();
        perf->BuyPerformance();
        pause();
    }
    // Two steps lead from the engine past the turbo to the brake. Its level 0 already costs 100,
    // so no NextLevel comes before the purchase.
    perf->NextCategory();
    perf->NextCategory();
    perf->BuyPerformance();
    pause();
    repair->Repair();
    pause();
    // The first track is unlocked from the start, so Next comes before each purchase and reaches
    // tracks 1 and 2.
    for (int i = 0; i < 2; ++i) {
        tracks->Next();
        tracks->BuyFunc();
        pause();
    }
    shopItem(garage::ItemType::Ring, 1);
    shopItem(garage::ItemType::Ring, 2);
    shopItem(garage::ItemType::Spoiler, 1);
    shopItem(garage::ItemType::Spoiler, 2);
    for (int i = 0; i < 2; ++i) {
        sel->Next();
        tw.frames(1);
        sel->BuyFunc();
        pause();
    }
    // Commits may still be under way after the last purchase. Waiting for them sends the remaining
    // bytes, so a parent counting up to 14 gets its full number.
    while (!pending.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        reportDurable();
    }
    store.close();
    ::_exit(0);
}

// Adds up the prices of the items whose key holds the value `yes`. The names of those keys are
// appended to `owned`, which serves only the failure message.
int spent(const eng::SaveStore& s, const std::map<std::string, int>& items, int yes, std::string& owned) {
    int sum = 0;
    for (const auto& [key, price] : items)
        if (s.getInt(key) == yes) {
            sum += price;
            owned += key + " ";
        }
    return sum;
}

// Each trial seeds a profile, lets a child buy from it, kills the child and reopens the file. If
// both hoods were saved, the money must read 18700, and 1300 for the hoods brings it back to
// 20000. A charge saved without its item would fall short of that, and an item saved without its
// charge would exceed it.
TEST(PurchaseKill, EveryBalancePlusWhatItBoughtIsWhereItStarted) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("purchase_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The fixed seed repeats the same waiting counts and delays in every run, although the exact
    // moment of a kill still depends on the machine.
    std::mt19937 rng(20270102);
    int finishedRuns = 0, boughtSomething = 0;
    constexpr int kTrials = 30;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string path = (dir / ("profile_" + std::to_string(trial) + ".db")).string();
        {
            // The starting balances must be committed and the store closed before the fork.
            // Otherwise an early kill could leave a profile without them, and the sums would fail
            // for no fault of the screens.
            eng::SaveStore seed;
            seed.open(path);
            seed.setInt("Money", kStartMoney);
            seed.setInt("Coins", kStartCoins);
            seed.setFloat("A_Life", kStartLife);
            ASSERT_TRUE(seed.commitNow(5.0));
            seed.close();
        }
        const uint32_t seed = rng();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // buyEverything does not return, so the child never reaches the code below, which belongs
        // to the parent. It closes the read end first, as it only writes.
        if (pid == 0) {
            ::close(fds[0]);
            buyEverything(path, seed, fds[1]);
        }
        ::close(fds[1]);
        // Most kills land among the purchases, a few before the first or after the last:
        // wait for a random number of durable purchases, then a little more, then kill.
        const int waitFor = static_cast<int>(rng() % (kPurchases + 2));
        char byte;
        // The read blocks until a byte arrives or the pipe ends. The count can be as high as 15,
        // one more than the child sends, and then the loop ends when the child exits and its write
        // end closes. That works only because the parent has closed its own copy of the write end.
        for (int seen = 0; seen < waitFor && ::read(fds[0], &byte, 1) == 1; ++seen) {
        }
        // The extra 0 to 19 ms moves the kill away from the instant of a report, so it can fall
        // inside the next purchase or commit.
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 20));
        ::kill(pid, SIGKILL);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that had already exited is not affected by the signal and still reports its own
        // exit code. One that was killed does not count as exited and skips this block.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not build its scene";
            ++finishedRuns;
        }

        // The file is opened again the way the next start of the game would find it after the
        // kill.
        eng::SaveStore after;
        after.open(path);
        std::string owned;
        const int money = after.getInt("Money");
        const int coins = after.getInt("Coins");
        // A repair leaves no ownership key. The life tells it instead: 20 before and exactly 100
        // after.
        const bool repaired = after.getFloat("A_Life") == 100.0f;
        const int moneySpent = spent(after, kMoneyItems, 1, owned) + (repaired ? kRepairPrice : 0);
        const int coinsSpent = spent(after, kCoinItems, 3, owned);
        after.close();
        SCOPED_TRACE("trial " + std::to_string(trial) + ", owned: " + owned + (repaired ? "repair" : ""));
        EXPECT_EQ(money + moneySpent, kStartMoney);
        EXPECT_EQ(coins + coinsSpent, kStartCoins);
        // Trials killed before anything was saved keep the sums trivially right, so they are not
        // counted here.
        if (moneySpent + coinsSpent > 0)
            ++boughtSomething;
    }
    // The kills must land while buying, not only before the first purchase or after the last.
    EXPECT_GT(boughtSomething, kTrials / 4);
    // Of the 30 trials at least 8 must have bought something and at most 14 may have run to the
    // end. Beyond these limits the trials would say little about a kill in the middle of a
    // purchase.
    EXPECT_LT(finishedRuns, kTrials / 2);
    fs::remove_all(dir);
}

} // namespace
