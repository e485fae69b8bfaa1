// Disks that fill up, folders that cannot be written and disks that are
// slow: the game keeps running from memory, says so once, and the changes
// land when writing works again.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/store/StoreTestUtil.h"

using namespace storetest;
using eng::SaveStore;

namespace {

using Clock = std::chrono::steady_clock;

// The variant's index picks the setter: 0 is int, 1 is float and 2 is string. Nothing is committed
// here, so callers must ask for a commit themselves.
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

// Gives diffStore the keys to compare, in the model's own order.
std::vector<std::string> keysOf(const Model& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

// Waits (bounded) until the file holds `want`.
bool waitForFile(const std::string& path, const Model& want, double seconds) {
    // The steady clock keeps the limit unaffected by changes to the system time. The cast is
    // needed because a duration in fractional seconds does not convert implicitly to the clock's
    // integer ticks.
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        // The file itself is read and the store is never asked to commit, so success shows that
        // the writer got there by itself. The deadline is tested first, so a limit of zero returns
        // false without reading.
        if (sameModel(readFile(path), want))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Unmounts when it goes out of scope. Declare it after the TempDir that contains it, because
// locals are destroyed in reverse order and the mount has to go before its parent folder. The flag
// is set only once mount has succeeded, so a skipped test unmounts nothing.
struct TmpfsMount {
    std::string path;
    bool mounted = false;
    ~TmpfsMount() {
        // A detached unmount leaves the tree at once, even if a descriptor on it is still open.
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
    // The first twenty values land while there is room, so the later failure concerns an existing
    // profile.
    ASSERT_TRUE(store.commitNow(5.0));

    {
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Whole blocks go first, then single bytes use up what a full block could not, until write
        // reports an error.
        ASSERT_GE(fd, 0);
        std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

    const size_t mark = eng::Log::lineCount();
    // 300 strings of 2000 characters are about 600 KB, far more than a full disk can take. The
    // letter repeats every 26 keys, so key 27 holds 'b' again.
    for (int i = 0; i < 300; ++i)
        model["big" + std::to_string(i)] = std::string(2000, char('a' + i % 26));
    model["Coins"] = 1400;
    writeModel(store, model);
    EXPECT_FALSE(store.commitNow(5.0));
    EXPECT_EQ(store.health(), SaveStore::Health::MemoryOnly);
    // The game carries on: more writes, scene changes, reads from memory.
    for (int round = 0; round < 5; ++round) {
        // The model follows every write, so it ends at 1404 like the store. The requested commits
        // have no room either, which gives the log a chance to repeat itself.
        model["Coins"] = 1400 + round;
        store.setInt("Coins", 1400 + round);
        store.requestCommit();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(store.commitNow(1.0));
    EXPECT_EQ(diffStore(store, model, keysOf(model)), "");
    auto lines = eng::Log::linesSince(mark);
    auto failing = linesContaining(lines, "writes failing");
    // The two explicit commits and the requested ones between them must share a single line, or a
    // full disk would flood the log.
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
    // A second store starts with nothing in memory, so these values must come from the file.
    SaveStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(diffStore(again, model, keysOf(model)), "");
}

// Uses up the disk down to the last byte. ASSERT_GE needs a function returning void, and a failure
// leaves only this helper, not the calling test. The descriptor is closed at the end so that
// deleting the file later gives the space back.
void fillDisk(const std::string& filler) {
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// A full disk at start-up is no reason to hide the profile: it is read as
// it is, played from memory, and what the session changes lands once there
// is space again.
TEST(SaveStoreDisk, AProfileOpenedOnAFullDiskIsPlayedAndSavedOnceSpaceReturns) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    // The two states in which a profile can be found at start-up. Both must read back the same
    // model.
    struct Case {
        const char* name;
        bool walLeft; // the last session was killed before its log was folded in
    } cases[] = {{"closed cleanly", false}, {"killed with a WAL left", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and mount, both gone at the end of the round, so neither
        // sees the other's files.
        TempDir dir;
        TmpfsMount mnt{dir.file("mnt")};
        ASSERT_EQ(::mkdir(mnt.path.c_str(), 0755), 0);
        if (::mount("tmpfs", mnt.path.c_str(), "tmpfs", 0, "size=4m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mnt.mounted = true;
        const std::string path = mnt.path + "/profile.db";
        const std::string filler = mnt.path + "/filler";

        Model model{{"Coins", 1400}, {"PlayerName", std::string("Ann")}, {"MusicVolume", 0.5f}};
        for (int i = 0; i < 50; ++i)
            model["Level" + std::to_string(i)] = i;
        if (c.walLeft) {
            // A copy of the files while the writer still holds its log.
            namespace fs = std::filesystem;
            // The copies are kept beside the mount, not on it, so they take none of its 4 MB.
            const fs::path keep = dir.file("keep");
            fs::create_directory(keep);
            SaveStore s;
            ASSERT_TRUE(s.open(path));
            writeModel(s, model);
            ASSERT_TRUE(s.commitNow(5.0));
            // SQLite folds the log into the database and deletes it when the last connection
            // closes, so both files must be copied while the store is still open.
            fs::copy_file(path, keep / "profile.db");
            fs::copy_file(path + "-wal", keep / "profile.db-wal");
            s.close();
            // Put back after close, the pair looks as if the writer had been killed. Both files
            // are restored together because the log continues this particular state of the
            // database.
            fs::copy_file(keep / "profile.db", path, fs::copy_options::overwrite_existing);
            fs::copy_file(keep / "profile.db-wal", path + "-wal", fs::copy_options::overwrite_existing);
            ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
        } else {
            SaveStore s;
            ASSERT_TRUE(s.open(path));
            writeModel(s, model);
            ASSERT_TRUE(s.commitNow(5.0));
        }
        // The disk fills only after the profile is in place, so opening has something to read but
        // no room to write.
        fillDisk(filler);

        const size_t mark = eng::Log::lineCount();
        {
            SaveStore store;
            EXPECT_TRUE(store.open(path));
            // Compared before anything is set, so the values can only have come from the profile
            // on disk.
            EXPECT_EQ(diffStore(store, model, keysOf(model)), "") << joinLines(eng::Log::linesSince(mark));
            store.setInt("Coins", 1500);
            model["Coins"] = 1500;
            EXPECT_FALSE(store.commitNow(2.0));
            auto lines = eng::Log::linesSince(mark);
            EXPECT_EQ(linesContaining(lines, "saving resumes when there is space").size(), 1u)
                << joinLines(lines);
            // A full disk must not be taken for a corrupt file, since starting afresh would cost
            // the player the saved progress.
            EXPECT_TRUE(linesContaining(lines, "damaged").empty()) << joinLines(lines);
            EXPECT_TRUE(linesContaining(lines, "fresh profile").empty()) << joinLines(lines);

            // The store is still open here, so its own writer can pick up the freed space. Coins
            // should then reach the file as 1500.
            ASSERT_EQ(::unlink(filler.c_str()), 0);
            EXPECT_TRUE(waitForFile(path, model, 10.0)) << joinLines(eng::Log::linesSince(mark));
        }
        EXPECT_EQ(integrity(path), "ok");
        SaveStore again;
        ASSERT_TRUE(again.open(path));
        EXPECT_EQ(diffStore(again, model, keysOf(model)), "");
    }
}

// Checks inside the unprivileged child; the first failure becomes its message.
#define CHILD_CHECK(cond, what)                                                                              \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            return std::string(what) + " (line " + std::to_string(__LINE__) + ")";                           \
    } while (0)

// Plays through two cases in one folder: first no profile at all, then an existing one turned
// read-only. It returns an empty string on success and otherwise the first failure as text,
// because a gtest failure recorded in a forked child would not reach the parent.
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
        // Several commits fail in a row here, while the log may still show only one line. The last
        // value written is 4, which is what the model gets below.
        for (int i = 0; i < 5; ++i) {
            store.setInt("LevelNum", i);
            store.requestCommit();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        model["LevelNum"] = 4;
        // The macro evaluates its message only when the check fails, so the second diffStore call
        // costs nothing on success.
        CHILD_CHECK(diffStore(store, model, keysOf(model)).empty(),
                    "memory reads: " + diffStore(store, model, keysOf(model)));
        auto lines = eng::Log::linesSince(mark);
        CHILD_CHECK(linesContaining(lines, "writes failing").size() == 1,
                    "expected one failing line:\n" + joinLines(lines));

        // The folder opens up while the store is alive, so its pending changes can land without a
        // new request.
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
    // The folder is locked as well, because SQLite creates its journal or log files next to the
    // database.
    CHILD_CHECK(::chmod(folder.c_str(), 0555) == 0, "chmod folder");
    // A new mark keeps the first case's log lines out of the counts below.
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

        // Both modes have to come back: the file must be writable, and so must the folder for
        // SQLite's companion files.
        CHILD_CHECK(::chmod(folder.c_str(), 0755) == 0 && ::chmod(path.c_str(), 0644) == 0, "chmod back");
        CHILD_CHECK(waitForFile(path, model, 10.0), "pending writes did not land once the file was writable");
    }
    // The previous store is gone by now, so this one shows what really reached the file.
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
    // The unprivileged child must be able to pass through the parent folder to reach its own.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file("profile");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Only a file's owner or root may change its mode, and the child has to chmod this folder.
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Only the forking thread exists in the child, so every store of the scenario is opened after
    // this point and starts its work there.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string message;
        // The group has to be dropped first, since setgid would be refused once root is given up.
        // The folder is then probed: if it is still writable at mode 0555, the scenario would
        // prove nothing and the message tells the parent to skip.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            message = "cannot switch to nobody";
        else if (::access(folder.c_str(), W_OK) == 0 && ::chmod(folder.c_str(), 0555) == 0 &&
                 ::access(folder.c_str(), W_OK) == 0)
            message = "modes are not enforced here";
        else
            message = unwritableScenario(folder);
        // The empty branch only consumes the result. If the message is lost, the exit status still
        // reports the failure. _exit then skips the exit handlers and buffers inherited from the
        // parent, which would otherwise run or be flushed twice.
        if (::write(pipeFds[1], message.data(), message.size()) < 0) {
        }
        ::_exit(message.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buf[512];
    ssize_t n;
    // The read ends with 0 only when every write end is closed, which is why the parent closed its
    // own above. Draining the pipe before waitpid also keeps a long message from blocking the
    // child.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        message.append(buf, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status has a meaning only for a child that exited normally, so this comes before
    // WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    if (message == "modes are not enforced here")
        GTEST_SKIP() << message;
    EXPECT_EQ(WEXITSTATUS(status), 0) << message;
    // Checked along with the status, so neither a silent failure nor a stray message passes.
    EXPECT_EQ(message, "");
}

// Calls that open or change the store's files, made on one thread. They are
// counted where SQLite makes them (its system call table), so only the
// store's own file traffic counts: a sanitizer runtime's pipe writes or the
// log do not.
class StoreFileCalls {
  public:
    // SQLite's table takes plain function pointers with no room for an object, so the state lives
    // in statics and only one instance may exist at a time. The thread and the count are set
    // before the first hook can run.
    explicit StoreFileCalls(std::thread::id onThread) {
        thread() = onThread;
        count() = 0;
        vfs_ = sqlite3_vfs_find(nullptr);
        hook("open", reinterpret_cast<sqlite3_syscall_ptr>(&open_), &realOpen());
        hook("write", reinterpret_cast<sqlite3_syscall_ptr>(&write_), &realWrite());
        // Which positioned write is available depends on how SQLite was built. Both are tried, and
        // hook skips one that is absent.
        hook("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite_), &realPwrite());
        hook("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite64_), &realPwrite64());
        hook("ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&ftruncate_), &realFtruncate());
    }
    ~StoreFileCalls() {
        // A null pointer makes SQLite put its default call back under that name.
        for (const char* name : hooked_)
            vfs_->xSetSystemCall(vfs_, name, nullptr);
    }
    // A copy would undo the hooks a second time, possibly while the other instance still relies on
    // them.
    StoreFileCalls(const StoreFileCalls&) = delete;
    StoreFileCalls& operator=(const StoreFileCalls&) = delete;
    // False when this SQLite does not let its calls be replaced.
    bool hooked() const { return hooked_.size() >= 3; }
    long calls() const { return count(); }

  private:
    using Open = int (*)(const char*, int, int);
    using Write = ssize_t (*)(int, const void*, size_t);
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    using Ftruncate = int (*)(int, off_t);
    // Swaps one entry of the table and keeps the previous pointer for forwarding. A name goes on
    // the list only after a successful swap, so the destructor restores just those. With both
    // positioned writes missing, open, write and ftruncate still reach the three that hooked()
    // asks for.
    template <class F> void hook(const char* name, sqlite3_syscall_ptr mine, F* real) {
        sqlite3_syscall_ptr was = vfs_->xGetSystemCall(vfs_, name);
        if (!was || vfs_->xSetSystemCall(vfs_, name, mine) != SQLITE_OK)
            return;
        *real = reinterpret_cast<F>(was);
        hooked_.push_back(name);
    }
    static std::thread::id& thread() {
        static std::thread::id t;
        return t;
    }
    static std::atomic<long>& count() {
        static std::atomic<long> n{0};
        return n;
    }
    // Calls from other threads, such as the store's writer, are forwarded without being counted.
    static void note() {
        if (std::this_thread::get_id() == thread())
            ++count();
    }
    // This slot and the ones below hold the pointers SQLite used before the swap. The wrappers
    // call through them, so the file traffic itself is unchanged.
    static Open& realOpen() {
        static Open f = nullptr;
        return f;
    }
    static Write& realWrite() {
        static Write f = nullptr;
        return f;
    }
    static Pwrite& realPwrite() {
        static Pwrite f = nullptr;
        return f;
    }
    static Pwrite& realPwrite64() {
        static Pwrite f = nullptr;
        return f;
    }
    static Ftruncate& realFtruncate() {
        static Ftruncate f = nullptr;
        return f;
    }
    // SQLite's open entry takes exactly three arguments, unlike the variadic system function, and
    // the wrapper has to match that signature.
    static int open_(const char* path, int flags, int mode) {
        note();
        return realOpen()(path, flags, mode);
    }
    static ssize_t write_(int fd, const void* buf, size_t n) {
        note();
        return realWrite()(fd, buf, n);
    }
    static ssize_t pwrite_(int fd, const void* buf, size_t n, off_t at) {
        note();
        return realPwrite()(fd, buf, n, at);
    }
    static ssize_t pwrite64_(int fd, const void* buf, size_t n, off_t at) {
        note();
        return realPwrite64()(fd, buf, n, at);
    }
    static int ftruncate_(int fd, off_t size) {
        note();
        return realFtruncate()(fd, size);
    }

    // Belongs to SQLite and is never freed here.
    sqlite3_vfs* vfs_ = nullptr;
    std::vector<const char*> hooked_;
};

// A minute of frames runs while the writer is held in the middle of a
// commit: every frame call comes back (none waits for the writer) and the
// frame thread makes no write system call (none touches the disk). What the
// calls cost is bench_store's business, not a bound here.
TEST(SaveStoreDisk, FrameCallsNeverWaitForASlowDisk) {
    // Guards the three flags below, which the writer, the watchdog and the frame thread share.
    std::mutex m;
    std::condition_variable cv;
    bool inside = false, released = false, framesDone = false;
    TempDir dir;
    const std::string path = dir.file("p.db");
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    // The profile is created before the hold is installed, so the held commit is an ordinary one.
    ASSERT_TRUE(store.commitNow(5.0));
    // Runs on the writer: it reports that the commit has begun, then blocks. Since released is
    // never set back, any later commit passes straight through.
    store.setCommitHoldForTesting([&] {
        std::unique_lock lock(m);
        inside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    });
    // Gives the writer something to commit, so that it reaches the hold.
    store.setInt("frame", -1);
    store.requestCommit();
    {
        std::unique_lock lock(m);
        // Without this wait the frames could finish before the writer had started, and the test
        // would show nothing.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }))
            << "the writer never started its commit";
    }
    // Only a call stuck on the writer keeps the frames from finishing; then
    // the writer is let go so the test fails instead of hanging.
    bool watchdogFired = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        // wait_for returns false only if 120 seconds pass without framesDone. The writer is
        // released in either case.
        watchdogFired = !cv.wait_for(lock, std::chrono::seconds(120), [&] { return framesDone; });
        released = true;
        cv.notify_all();
    });

    // Made once the writer is held, so the opening and first commit are not counted. It is
    // declared after the store and so destroyed first, which takes the hooks out before the store
    // goes.
    StoreFileCalls fileCalls(std::this_thread::get_id());
    bool allRead = true;
    // 3600 frames are a minute at 60 a second. Each value is read back at once, while the commit
    // is stuck, so it has to come from memory.
    for (int frame = 0; frame < 3600; ++frame) {
        store.setInt("frame", frame);
        allRead &= store.getInt("frame") == frame;
        // True for twelve frames, 0 to 3300, so the last scene written is "Level3300". The string
        // is set after the request, so a change also arrives while a commit is already pending.
        if (frame % 300 == 0) {
            store.requestCommit();
            store.setString("scene", "Level" + std::to_string(frame));
        }
    }
    const long frameFileCalls = fileCalls.calls();
    bool heldThroughout;
    {
        std::lock_guard lock(m);
        // Read under the lock before framesDone is set. The watchdog releases the writer only
        // after that flag or its timeout, so true here means the frames finished while the commit
        // was still held.
        heldThroughout = !released;
        framesDone = true;
    }
    cv.notify_all();
    // watchdogFired is written by the other thread, so it may be read only after the join.
    watchdog.join();

    EXPECT_TRUE(heldThroughout) << "the frames only finished once the writer was let go";
    EXPECT_FALSE(watchdogFired);
    EXPECT_TRUE(allRead);
    EXPECT_TRUE(fileCalls.hooked()) << "SQLite's system calls could not be watched";
    EXPECT_EQ(frameFileCalls, 0) << "the frame thread opened or wrote a profile file";
    store.setCommitHoldForTesting(nullptr);
    // With the hold gone, everything from the frames is flushed and the file must show the last
    // values: 3599 for the final frame.
    ASSERT_TRUE(store.commitNow(5.0));
    EXPECT_EQ(readFile(path)["frame"], Value(3599));
    EXPECT_EQ(readFile(path)["scene"], Value(std::string("Level3300")));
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
        // Set after the first commit, so only the commit of Coins is slowed.
        store->setCommitDelayForTesting(1.0);
        store->setInt("Coins", 1234);
        const auto t0 = Clock::now();
        store->close(0.2);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        // The bound lies between the 0.2 second limit and the 1 second delay, so a close that
        // waited for the commit would fail.
        EXPECT_LT(took, 0.6) << "close waited " << took << " s";
        // The store is destroyed while its writer may still be busy, so the wait below depends on
        // the detached writer alone.
        store.reset();
    }
    EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "still busy at close").size(), 1u)
        << joinLines(eng::Log::linesSince(mark));
    // Five seconds leave ample time for the one second delay.
    EXPECT_TRUE(waitForFile(path, {{"Coins", 1234}}, 5.0)) << "the detached writer did not finish its commit";
}

} // namespace

// Close can stop waiting before the writer has taken the last changes (here
// it is held in an earlier commit; on a busy phone it may simply not have
// run yet): those changes still get a commit of their own after close.
TEST(SaveStoreDisk, ChangesMadeBeforeCloseAreCommittedAfterIt) {
    // The writer can outlive the test's locals, so its hold keeps everything it touches in this
    // shared block.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool inside = false, released = false;
    };
    auto gate = std::make_shared<Gate>(); // outlives the test if the writer does
    TempDir dir;
    const std::string path = dir.file("p.db");
    auto store = std::make_unique<SaveStore>();
    ASSERT_TRUE(store->open(path));
    ASSERT_TRUE(store->commitNow(5.0));
    // Captured by value, so the writer owns a share of the gate for as long as it keeps this
    // function.
    store->setCommitHoldForTesting([gate] {
        std::unique_lock lock(gate->m);
        gate->inside = true;
        gate->cv.notify_all();
        gate->cv.wait(lock, [&] { return gate->released; });
    });
    // This value belongs to the commit that gets held; the one set after the wait comes too late
    // for it.
    store->setInt("Coins", 1);
    store->requestCommit();
    {
        std::unique_lock lock(gate->m);
        ASSERT_TRUE(gate->cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate->inside; }));
    }
    // The writer is already inside its commit, so this change needs another one.
    store->setInt("Coins", 2);
    // The gate is still shut, so close has to give up after 0.1 seconds with both commits
    // outstanding.
    store->close(0.1);
    store.reset();
    {
        std::lock_guard lock(gate->m);
        // Opened only after the store is destroyed. The flag stays set, so the follow-up commit is
        // not held again.
        gate->released = true;
    }
    gate->cv.notify_all();
    // The wait accepts only 2, so finishing just the held commit would not be enough.
    EXPECT_TRUE(waitForFile(path, {{"Coins", 2}}, 10.0)) << "the change made before close was dropped";
}
