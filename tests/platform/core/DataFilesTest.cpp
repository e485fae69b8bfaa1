// Files the player or another app can plant in the data and storage
// folders: FIFOs, links, sockets and folders where a file or a temporary
// should be. Reads refuse them without blocking; writes replace or step
// round them and never write through a link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "platform/files/Files.h"

using eng::Files;
namespace fs = std::filesystem;

namespace {

// Each test plants something in a temporary data folder, runs a Files read or write against it,
// then checks both the result and what is left on disk. DataDir points the static Files folders
// into a fresh tree and restores them when it goes, so two of them must not overlap in one
// process. Its outside folder sits next to data and is where planted links lead. Calls that could
// block on a FIFO run through returnsInTime.
struct DataDir {
    fs::path root, outside;
    // These initialisers run before the constructor body, so they hold the folders that were set
    // before the redirect.
    std::string savedData = Files::dataDir(), savedStorage = Files::storageDir();
    DataDir() {
        std::string tmpl = (fs::temp_directory_path() / "data-files-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own writable
        // buffer.
        root = ::mkdtemp(tmpl.data());
        outside = root / "outside";
        fs::create_directories(root / "data" / "Livery");
        fs::create_directories(outside);
        Files::setDataDir((root / "data").string());
        Files::setStorageDir((root / "data" / "storage").string());
    }
    ~DataDir() {
        Files::setDataDir(savedData);
        Files::setStorageDir(savedStorage);
        // With an error code, remove_all reports a file system failure without throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string data(const std::string& rel) const { return (root / "data" / rel).string(); }
};

void writeText(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement.
    std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void makeSocket(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path stays terminated. A path too
    // long for sun_path would be cut short.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    // Binding creates the socket's entry in the folder, and that entry stays after the descriptor
    // is closed.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    ::close(s);
}

// Runs `fn` on a thread; a call stuck on a FIFO is freed by opening the
// FIFO's other end, so a regression fails instead of hanging the suite.
bool returnsInTime(const std::function<void()>& fn, const std::vector<std::string>& fifos) {
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    for (const std::string& f : fifos) {
        // Opening a FIFO for both reading and writing does not wait for a peer on Linux, and it
        // releases a thread stuck in open. A path that does not exist just gives a negative
        // descriptor.
        int fd = ::open(f.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    // The function refers to the caller's locals, so it must have finished before this returns,
    // even on failure.
    done.wait();
    return false;
}

TEST(DataFiles, ReadsRefuseAnythingButARegularFileWithoutBlocking) {
    DataDir d;
    const std::string file = d.data("Livery/Livery_0.png");
    // The link and ".." cases both lead to this file: data/Livery/../../outside/secret is
    // outside/secret under the root. It exists, so their refusal cannot come from a missing file.
    writeText(d.outside / "secret", "outside the data folder");
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* why; // in the error; null when the read should succeed
        std::string path;
    } cases[] = {
        {"a regular file", [&] { writeText(file, "png bytes"); }, nullptr, file},
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0644); }, "a FIFO", file},
        {"a socket", [&] { makeSocket(file); }, "a socket", file},
        {"a folder", [&] { fs::create_directory(file); }, "a folder", file},
        {"a link to a file outside", [&] { fs::create_symlink(d.outside / "secret", file); }, "a link", file},
        {"over the size cap", [&] { writeText(file, std::string(2000, 'x')); },
         "2000 bytes, over the limit of 1024", file},
        {"missing", [] {}, "No such file", file},
        {"under a folder that is a link out",
         [&] {
             fs::remove_all(d.data("Livery"));
             fs::create_directory_symlink(d.outside, d.data("Livery"));
             // The file exists at the far end of the link, so only the linked folder can make this
             // read fail.
             writeText(d.outside / "Livery_0.png", "png bytes");
         },
         "Livery is a link, not a folder", file},
        {"through ..", [] {}, "leaves", d.data("Livery/../../outside/secret")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // A case may have left Livery as a link. remove_all deletes the link itself and leaves the
        // folder it points to.
        fs::remove_all(d.data("Livery"), ec);
        fs::create_directories(d.data("Livery"));
        c.plant();
        // The placeholder error matches none of the expected texts, so a read that never assigned
        // its result fails the case.
        eng::Result<std::string> r = eng::Result<std::string>::failure("not run");
        ASSERT_TRUE(returnsInTime([&] { r = Files::readDataFile(c.path, 1024); }, {file}))
            << "the read blocked";
        if (!c.why) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(*r, "png bytes");
        } else {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find(c.why), std::string::npos) << r.error();
        }
    }
}

TEST(DataFiles, AWriteStepsRoundWhateverHoldsItsTemporaryName) {
    DataDir d;
    const std::string file = d.data("Livery/Livery_0.png"), tmp = file + ".tmp";
    writeText(d.outside / "secret", "untouched");
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"nothing", [] {}},
        {"a stale temporary", [&] { writeText(tmp, "half a file"); }},
        {"a FIFO", [&] { ::mkfifo(tmp.c_str(), 0644); }},
        {"a link to a file outside", [&] { fs::create_symlink(d.outside / "secret", tmp); }},
        {"a dangling link", [&] { fs::create_symlink(d.outside / "nothing", tmp); }},
        {"a folder", [&] { fs::create_directories(fs::path(tmp) / "inside"); }},
        {"a FIFO as the file itself", [&] { ::mkfifo(file.c_str(), 0644); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(d.data("Livery"), ec);
        fs::create_directories(d.data("Livery"));
        c.plant();
        eng::Status s = eng::Status::failure("not run");
        // Both names are passed because the FIFO is planted at the temporary name in one case and
        // at the file itself in another.
        ASSERT_TRUE(returnsInTime([&] { s = Files::writeFileAtomic(file, "new livery"); }, {file, tmp}))
            << "the write blocked";
        ASSERT_TRUE(s) << s.error();
        // symlink_status does not follow links, so a link to a regular file would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(readText(file), "new livery");
        EXPECT_EQ(readText(d.outside / "secret"), "untouched");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(d.outside / "nothing"));
        // Nothing of ours is left beside it; a planted folder stays.
        for (const auto& e : fs::directory_iterator(d.data("Livery")))
            EXPECT_TRUE(e.path() == file || (e.path() == tmp && e.is_directory())) << e.path();
    }
}

TEST(DataFiles, AWriteNeverGoesThroughALinkedFolder) {
    DataDir d;
    fs::remove_all(d.data("Livery"));
    fs::create_directory_symlink(d.outside, d.data("Livery"));
    // The refusal must hold in both modes: being allowed to make folders must not turn into
    // accepting a link as one.
    for (bool makeFolders : {false, true}) {
        SCOPED_TRACE(makeFolders ? "making folders" : "folders exist");
        eng::Status s =
            Files::writeFileAtomic(d.data("Livery/Livery_0.png"), "x", Files::Sync::Durable, makeFolders);
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find("is a link, not a folder"), std::string::npos) << s.error();
        EXPECT_TRUE(fs::is_empty(d.outside));
    }
    // Folders that are missing are made on the way, when asked to.
    eng::Status made = Files::writeFileAtomic(d.data("cache/programs/a.bin"), "x", Files::Sync::Cache, true);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(readText(d.data("cache/programs/a.bin")), "x");
}

// A full disk: the write says why and the previous file stays whole.
TEST(DataFiles, AWriteOnAFullDiskFailsAndKeepsTheOldFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    DataDir d;
    const fs::path mnt = d.root / "data" / "Livery";
    // Root alone may not be enough to mount, for example inside a container, so a refused mount
    // skips the test too.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string file = (mnt / "Livery_0.png").string();
    ASSERT_TRUE(Files::writeFileAtomic(file, "old livery"));
    // 200 * 1024 is 204800 bytes against a 65536 byte file system, so space runs out whatever the
    // old file takes up.
    eng::Status s = Files::writeFileAtomic(file, std::string(200 * 1024, 'n'));
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find(std::strerror(ENOSPC)), std::string::npos) << s.error();
    EXPECT_EQ(readText(file), "old livery");
    size_t entries = 0;
    // Counts every entry except the livery itself, so a partial temporary left by the failed write
    // shows up as one or more.
    for (const auto& e : fs::directory_iterator(mnt))
        entries += e.path() == file ? 0 : 1;
    EXPECT_EQ(entries, 0u) << "a temporary was left behind";
    ::umount2(mnt.c_str(), MNT_DETACH);
}

} // namespace
