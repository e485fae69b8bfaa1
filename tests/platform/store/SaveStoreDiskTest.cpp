// Disks that fill up, folders that cannot be written and disks that are
// slow: the game keeps running from memory, says so once, and the changes
// land when writing works again.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/store/StoreTestUtil.h"

using namespace storetest;
using eng::SaveStore;

namespace {

using Clock = std::chrono::steady_clock;

void writeModel(SaveStore& s, const Model& m) {
    for (const auto& [k, v] : m) {
        if (v.index() == 0)
            s.setInt(k, std::get<int>(v));
        if (v.index() == 1)
            s.setFloat(k, std::get<float>(v));
        if (v.index() == 2)
            s.setString(k, std::get<std::string>(v));
    }
}

std::vector<std::string> keysOf(const Model& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

// Waits (bounded) until the file holds `want`.
bool waitForFile(const std::string& path, const Model& want, double seconds) {
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        if (sameModel(readFile(path), want))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct TmpfsMount {
    std::string path;
    bool mounted = false;
    ~TmpfsMount() {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
};

TEST(SaveStoreDisk, FullDiskKeepsChangesInMemoryUntilSpaceReturns) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    TmpfsMount mnt{dir.file("mnt")};
    ASSERT_EQ(::mkdir(mnt.path.c_str(), 0755), 0);
    if (::mount("tmpfs", mnt.path.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mnt.mounted = true;
    const std::string path = mnt.path + "/profile.db";
    const std::string filler = mnt.path + "/filler";

    Model model;
    for (int i = 0; i < 20; ++i)
        model["key" + std::to_string(i)] = i;
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    writeModel(store, model);
    ASSERT_TRUE(store.commitNow(5.0));

    {
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

    const size_t mark = eng::Log::lineCount();
    for (int i = 0; i < 300; ++i)
        model["big" + std::to_string(i)] = std::string(2000, char('a' + i % 26));
    model["Coins"] = 1400;
    writeModel(store, model);
    EXPECT_FALSE(store.commitNow(5.0));
    EXPECT_EQ(store.health(), SaveStore::Health::MemoryOnly);
    // The game carries on: more writes, scene changes, reads from memory.
    for (int round = 0; round < 5; ++round) {
        model["Coins"] = 1400 + round;
        store.setInt("Coins", 1400 + round);
        store.requestCommit();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(store.commitNow(1.0));
    EXPECT_EQ(diffStore(store, model, keysOf(model)), "");
    auto lines = eng::Log::linesSince(mark);
    auto failing = linesContaining(lines, "writes failing");
    ASSERT_EQ(failing.size(), 1u) << joinLines(lines);
    EXPECT_NE(failing[0].find("full"), std::string::npos) << failing[0];
    EXPECT_NE(failing[0].find("keeping changes in memory"), std::string::npos) << failing[0];

    // Space returns; the retry lands everything without being asked.
    ASSERT_EQ(::unlink(filler.c_str()), 0);
    EXPECT_TRUE(waitForFile(path, model, 10.0)) << "pending writes did not land after space returned";
    EXPECT_TRUE(store.commitNow(5.0));
    EXPECT_EQ(store.health(), SaveStore::Health::Ok);
    lines = eng::Log::linesSince(mark);
    EXPECT_EQ(linesContaining(lines, "writes failing").size(), 1u) << joinLines(lines);
    EXPECT_EQ(linesContaining(lines, "writes resumed").size(), 1u) << joinLines(lines);
    store.close();

    EXPECT_EQ(integrity(path), "ok");
    SaveStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(diffStore(again, model, keysOf(model)), "");
}

// Checks inside the unprivileged child; the first failure becomes its message.
#define CHILD_CHECK(cond, what)                                                                              \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            return std::string(what) + " (line " + std::to_string(__LINE__) + ")";                           \
    } while (0)

std::string unwritableScenario(const std::string& folder) {
    const std::string path = folder + "/profile.db";
    Model model{{"Coins", 1400}, {"PlayerName", std::string("Ann")}, {"MusicVolume", 0.5f}};

    // No profile yet and a folder that cannot be written.
    CHILD_CHECK(::chmod(folder.c_str(), 0555) == 0, "chmod folder");
    size_t mark = eng::Log::lineCount();
    {
        SaveStore store;
        CHILD_CHECK(store.open(path), "open with nothing to read should succeed");
        writeModel(store, model);
        CHILD_CHECK(!store.commitNow(2.0), "commit into an unwritable folder reported success");
        CHILD_CHECK(store.health() == SaveStore::Health::MemoryOnly, "health should be MemoryOnly");
        for (int i = 0; i < 5; ++i) {
            store.setInt("LevelNum", i);
            store.requestCommit();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        model["LevelNum"] = 4;
        CHILD_CHECK(diffStore(store, model, keysOf(model)).empty(),
                    "memory reads: " + diffStore(store, model, keysOf(model)));
        auto lines = eng::Log::linesSince(mark);
        CHILD_CHECK(linesContaining(lines, "writes failing").size() == 1,
                    "expected one failing line:\n" + joinLines(lines));

        CHILD_CHECK(::chmod(folder.c_str(), 0755) == 0, "chmod folder back");
        CHILD_CHECK(waitForFile(path, model, 10.0),
                    "pending writes did not land once the folder was writable");
        CHILD_CHECK(store.health() == SaveStore::Health::Ok, "health should be Ok again");
        lines = eng::Log::linesSince(mark);
        CHILD_CHECK(linesContaining(lines, "writes resumed").size() == 1,
                    "expected one resumed line:\n" + joinLines(lines));
    }

    // An existing profile that has become read-only: it still loads.
    CHILD_CHECK(::chmod(path.c_str(), 0444) == 0, "chmod file");
    CHILD_CHECK(::chmod(folder.c_str(), 0555) == 0, "chmod folder");
    mark = eng::Log::lineCount();
    {
        SaveStore store;
        CHILD_CHECK(store.open(path), "a read-only profile should still be read");
        CHILD_CHECK(diffStore(store, model, keysOf(model)).empty(),
                    "read-only load: " + diffStore(store, model, keysOf(model)));
        store.setInt("Coins", 2000);
        model["Coins"] = 2000;
        CHILD_CHECK(!store.commitNow(2.0), "commit into a read-only profile reported success");
        CHILD_CHECK(store.health() == SaveStore::Health::MemoryOnly, "health should be MemoryOnly");
        auto lines = eng::Log::linesSince(mark);
        CHILD_CHECK(linesContaining(lines, "writes failing").size() == 1,
                    "expected one failing line:\n" + joinLines(lines));
        CHILD_CHECK(linesContaining(lines, "damaged").empty(),
                    "a read-only file is not damage:\n" + joinLines(lines));

        CHILD_CHECK(::chmod(folder.c_str(), 0755) == 0 && ::chmod(path.c_str(), 0644) == 0, "chmod back");
        CHILD_CHECK(waitForFile(path, model, 10.0), "pending writes did not land once the file was writable");
    }
    SaveStore store;
    CHILD_CHECK(store.open(path), "reopen");
    CHILD_CHECK(diffStore(store, model, keysOf(model)).empty(),
                "after reopen: " + diffStore(store, model, keysOf(model)));
    return "";
}

// Root ignores file modes, so the scenario runs as `nobody` in a child.
TEST(SaveStoreDisk, UnwritableFolderRunsFromMemoryUntilItIsWritable) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file("profile");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string message;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            message = "cannot switch to nobody";
        else if (::access(folder.c_str(), W_OK) == 0 && ::chmod(folder.c_str(), 0555) == 0 &&
                 ::access(folder.c_str(), W_OK) == 0)
            message = "modes are not enforced here";
        else
            message = unwritableScenario(folder);
        if (::write(pipeFds[1], message.data(), message.size()) < 0) {
        }
        ::_exit(message.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        message.append(buf, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    if (message == "modes are not enforced here")
        GTEST_SKIP() << message;
    EXPECT_EQ(WEXITSTATUS(status), 0) << message;
    EXPECT_EQ(message, "");
}

// One key written every frame for a minute of frames while each commit
// stalls 200 ms inside its transaction: no call on the frame thread waits
// for the writer. A bound check on every call, not a benchmark. A call the
// kernel preempted (an involuntary switch and no voluntary one) says
// nothing about the store and is only counted; one that blocked counts.
TEST(SaveStoreDisk, FrameCallsNeverWaitForASlowDisk) {
    TempDir dir;
    const std::string path = dir.file("p.db");
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.commitNow(5.0));
    store.setCommitDelayForTesting(0.2);

    using Us = std::chrono::duration<double, std::micro>;
    constexpr double kLimitUs = 1000.0;
    const char* names[4] = {"setInt", "getInt", "requestCommit", "setString"};
    double worst[4] = {0, 0, 0, 0};
    int preempted = 0;
    std::string failures;
    auto timed = [&](int which, auto&& call) {
        rusage r0, r1;
        ::getrusage(RUSAGE_THREAD, &r0);
        auto t0 = Clock::now();
        call();
        const double us = Us(Clock::now() - t0).count();
        ::getrusage(RUSAGE_THREAD, &r1);
        const long voluntary = r1.ru_nvcsw - r0.ru_nvcsw;
        const long involuntary = r1.ru_nivcsw - r0.ru_nivcsw;
        if (us > kLimitUs && voluntary == 0 && involuntary > 0) {
            ++preempted;
            return;
        }
        worst[which] = std::max(worst[which], us);
        if (us > kLimitUs)
            failures += std::string(names[which]) + " took " + std::to_string(us) + " us, blocking " +
                        std::to_string(voluntary) + " times\n";
    };
    const auto begin = Clock::now();
    for (int frame = 0; frame < 3600; ++frame) {
        timed(0, [&] { store.setInt("frame", frame); });
        int read = 0;
        timed(1, [&] { read = store.getInt("frame"); });
        ASSERT_EQ(read, frame);
        if (frame % 300 == 0) {
            timed(2, [&] { store.requestCommit(); });
            timed(3, [&] { store.setString("scene", "Level" + std::to_string(frame)); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    EXPECT_EQ(failures, "");
    EXPECT_LT(preempted, 20) << "too many calls were preempted to judge the rest";
    // The frames spanned many stalled commits, so the writer was busy throughout.
    EXPECT_GT(seconds, 3.0);
    ASSERT_TRUE(store.commitNow(5.0));
    EXPECT_EQ(readFile(path)["frame"], Value(3599));
    std::printf(
        "[ info ] worst call: set %.1f us, get %.1f us, request %.1f us, setString %.1f us over %.1f s; "
        "%d preempted\n",
        worst[0], worst[1], worst[2], worst[3], seconds, preempted);
}

// Exit must not hang on a stalled disk: close keeps to its limit, and the
// writer it leaves behind still finishes the commit on its own.
TEST(SaveStoreDisk, CloseKeepsToItsTimeLimitOnAStalledDisk) {
    TempDir dir;
    const std::string path = dir.file("p.db");
    const size_t mark = eng::Log::lineCount();
    {
        auto store = std::make_unique<SaveStore>();
        ASSERT_TRUE(store->open(path));
        ASSERT_TRUE(store->commitNow(5.0));
        store->setCommitDelayForTesting(1.0);
        store->setInt("Coins", 1234);
        const auto t0 = Clock::now();
        store->close(0.2);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        EXPECT_LT(took, 0.6) << "close waited " << took << " s";
        store.reset();
    }
    EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "still busy at close").size(), 1u)
        << joinLines(eng::Log::linesSince(mark));
    EXPECT_TRUE(waitForFile(path, {{"Coins", 1234}}, 5.0)) << "the detached writer did not finish its commit";
}

} // namespace
