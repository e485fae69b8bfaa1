/*
 * Breaks a profile's files on disk and checks what SaveStore makes of them the next time it opens.
 * The fixture writes a profile over two sessions, so that the main file and its backup hold
 * different values and a test can tell which one the data came from. A test then harms the files
 * while no store has them open, and usually hands over to expectRecovered, which opens the
 * profile, reads the log, compares the contents, commits a write and opens it again. Tests that
 * loop over cases call rebuild first, because a recovery changes both the folder and the key list
 * they share.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/store/StoreTestUtil.h"

using namespace storetest;
using eng::SaveStore;

namespace {

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// the same to the caller.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file: without trunc, a shorter text would leave the tail of the old contents
// behind it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A failed ASSERT returns from this helper only; the caller runs on unless it asks
// HasFatalFailure.
void truncateTo(const std::string& path, off_t size) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// XOR with a non-zero value changes each byte it touches, whatever it held, and a second call with
// the same range puts the bytes back. A range that runs past the end of the file is cut short
// there.
void flipBytes(const std::string& path, size_t at, size_t count) {
    std::string b = readBytes(path);
    for (size_t i = at; i < at + count && i < b.size(); ++i)
        b[i] = char(b[i] ^ 0x5A);
    writeBytes(path, b);
}

// A profile written over two sessions: `older` is what the backup holds
// (taken when the second session opened cleanly), `newer` what the main
// file holds after it.
class DamagedProfile : public ::testing::Test {
  protected:
    // The strings run from 50 to 830 bytes, 17,600 in all, so the profile cannot fit in one
    // 4096-byte page and damage can be aimed beyond the first.
    void SetUp() override {
        path = dir.file("profile.db");
        for (int i = 0; i < 40; ++i)
            older["key" + std::to_string(i)] = std::string(50 + i * 20, char('a' + i % 26));
        older["Coins"] = 1400;
        older["MusicVolume"] = 0.75f;
        {
            // No commit is asked for here, so the values must reach the file by the time the store
            // is destroyed at the end of the block. The block also makes sure this session is over
            // before the second one opens the same path.
            SaveStore s;
            ASSERT_TRUE(s.open(path));
            for (const auto& [k, v] : older)
                write(s, k, v);
        }
        newer = older;
        newer["Coins"] = 99999;
        newer["LevelNum"] = 7;
        {
            SaveStore s;
            ASSERT_TRUE(s.open(path));
            ASSERT_TRUE(s.commitNow(5.0)); // the backup is taken first
            for (const auto& [k, v] : newer)
                write(s, k, v);
        }
        ASSERT_TRUE(sameModel(readFile(path + ".bak"), older)) << "the backup should hold the first session";
        ASSERT_TRUE(sameModel(readFile(path), newer));
        // Measured after both sessions have ended, so it is the size of the main file at rest.
        fileSize = off_t(readBytes(path).size());
        for (const auto& [k, v] : newer)
            keys.push_back(k);
    }

    // Moved-aside database files (their -wal and -shm go along with them).
    size_t quarantined(const std::string& prefix = "profile.db.corrupt-") const {
        // Counts databases, not files: one quarantined profile with its -wal and -shm gives 1, not
        // 3. The default prefix does not match a quarantined backup, whose name has .bak before
        // .corrupt-.
        size_t n = 0;
        for (const std::string& name : filesStartingWith(dir.path(), prefix)) {
            bool companion = false;
            // The subtraction below cannot wrap: names that begin with either prefix used here
            // have at least 19 characters, and the longest suffix has 8.
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                companion |= name.size() > 4 &&
                             name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0;
            n += companion ? 0 : 1;
        }
        return n;
    }

    // Starts over from an empty folder, for tests that loop over cases.
    void rebuild() {
        // remove takes one entry at a time, does not follow links and deletes a folder only when
        // it is empty, which is enough for the FIFOs, empty folders and looping link the cases
        // leave behind.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(e.path());
        older.clear();
        newer.clear();
        // SetUp appends to this list and expectRecovered adds a key of its own, so without the
        // clear it would grow with each case.
        keys.clear();
        SetUp();
    }

    // The index follows the order of the types in Value: 0 is int, 1 is float, 2 is string.
    // Reordering them would make std::get throw.
    static void write(SaveStore& s, const std::string& k, const Value& v) {
        if (v.index() == 0)
            s.setInt(k, std::get<int>(v));
        if (v.index() == 1)
            s.setFloat(k, std::get<float>(v));
        if (v.index() == 2)
            s.setString(k, std::get<std::string>(v));
    }

    // Opens the damaged file and checks the one log line, the quarantined
    // copy, what the profile now holds, and that it works from here on.
    void expectRecovered(const Model& want, const std::string& action) {
        // Taken before the open, so that lines logged while SetUp built the profile are not
        // counted.
        const size_t mark = eng::Log::lineCount();
        Model expected = want;
        {
            SaveStore s;
            ASSERT_TRUE(s.open(path));
            auto lines = eng::Log::linesSince(mark);
            auto damage = linesContaining(lines, "is damaged");
            // Must be an ASSERT, since the checks below index damage[0].
            ASSERT_EQ(damage.size(), 1u) << joinLines(lines);
            EXPECT_NE(damage[0].find(path), std::string::npos) << damage[0];
            EXPECT_NE(damage[0].find("moved it to " + path + ".corrupt-"), std::string::npos) << damage[0];
            EXPECT_NE(damage[0].find(action), std::string::npos) << damage[0];
            // The damage line has to be the only line of the whole open, not just the only one of
            // its kind.
            EXPECT_EQ(lines.size(), 1u) << joinLines(lines);
            EXPECT_EQ(quarantined(), 1u);
            // The list comes from the newer model, so it also covers LevelNum, which the backup
            // lacks: a restore that let it through would show up as a difference.
            EXPECT_EQ(diffStore(s, expected, keys), "");
            s.setInt("afterRepair", 1);
            expected["afterRepair"] = 1;
            ASSERT_TRUE(s.commitNow(5.0));
            EXPECT_EQ(s.health(), SaveStore::Health::Ok);
        }
        EXPECT_EQ(integrity(path), "ok");
        // The second open must log nothing, which shows that the repair reached the disk and the
        // damage is not found afresh at every start.
        const size_t mark2 = eng::Log::lineCount();
        SaveStore s;
        ASSERT_TRUE(s.open(path));
        EXPECT_TRUE(eng::Log::linesSince(mark2).empty()) << joinLines(eng::Log::linesSince(mark2));
        keys.push_back("afterRepair");
        EXPECT_EQ(diffStore(s, expected, keys), "") << "after reopening the repaired profile";
    }

    TempDir dir;
    std::string path;
    Model older, newer;
    std::vector<std::string> keys;
    off_t fileSize = 0;
};

// One way to harm a closed profile. The size passed to apply is that of the undamaged main file,
// so cuts can be relative to it.
struct Damage {
    const char* name;
    std::function<void(const std::string& path, off_t size)> apply;
};

// Each entry has to be bad enough for the store to report it as damage, because expectRecovered
// insists on exactly one such line. One byte short, for instance, leaves a file that is no longer
// a whole number of pages.
const Damage kDamages[] = {
    {"empty file", [](const std::string& p, off_t) { truncateTo(p, 0); }},
    {"cut to 100 bytes", [](const std::string& p, off_t) { truncateTo(p, 100); }},
    {"cut in half", [](const std::string& p, off_t n) { truncateTo(p, n / 2); }},
    {"one byte short", [](const std::string& p, off_t n) { truncateTo(p, n - 1); }},
    {"header magic flipped", [](const std::string& p, off_t) { flipBytes(p, 0, 4); }},
    {"second page header flipped", [](const std::string& p, off_t) { flipBytes(p, 4096, 8); }},
    {"garbage",
     [](const std::string& p, off_t n) {
         // The fixed seed gives the same junk on every run, and the junk is as long as the real
         // file, so its size gives nothing away.
         std::mt19937 rng(42);
         std::string junk(size_t(n), '\0');
         for (char& c : junk)
             c = char(rng());
         writeBytes(p, junk);
     }},
    {"database without the profile table",
     [](const std::string& p, off_t) {
         ::unlink(p.c_str());
         // With the old file unlinked, SQLite creates a new and perfectly sound database here.
         // Only a look at its tables shows that it is not a profile.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"table with other columns",
     [](const std::string& p, off_t) {
         ::unlink(p.c_str());
         // The table has the right name but not the columns key, ival and fval, so checking for
         // the name alone would accept it.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE kv(a, b)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

TEST_F(DamagedProfile, RestoresTheBackup) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        rebuild();
        d.apply(path, fileSize);
        expectRecovered(older, "restored the backup " + path + ".bak");
        // An ASSERT that fails inside expectRecovered leaves only that function; without this the
        // loop would go on to the next case.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DamagedProfile, StartsFreshWithoutABackup) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        rebuild();
        ASSERT_EQ(::unlink((path + ".bak").c_str()), 0);
        d.apply(path, fileSize);
        // An empty model means that none of the listed keys may be found, so values from either
        // session count as a failure.
        expectRecovered({}, "no backup, started a fresh profile");
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DamagedProfile, DamagedBackupIsMovedAsideToo) {
    flipBytes(path, 0, 16);
    flipBytes(path + ".bak", 0, 16);
    expectRecovered({}, "the backup is damaged too");
    EXPECT_EQ(quarantined("profile.db.bak.corrupt-"), 1u);
}

// The damaged file's WAL goes with it, so its frames are not replayed into
// the profile that replaces it.
TEST_F(DamagedProfile, WalAndShmMoveWithTheDamagedFile) {
    writeBytes(path + "-wal", std::string(5000, 'w'));
    writeBytes(path + "-shm", std::string(100, 's'));
    truncateTo(path, 100);
    expectRecovered(older, "restored the backup");
    auto moved = filesStartingWith(dir.path(), "profile.db.corrupt-");
    // The main file's name is the start of the other two and sorts first, then -shm, then -wal;
    // the indexes below depend on this.
    std::sort(moved.begin(), moved.end());
    ASSERT_EQ(moved.size(), 3u) << "main, -wal and -shm move together";
    // The -shm is only an index SQLite rebuilds; the WAL must arrive as it was.
    EXPECT_TRUE(moved[1].ends_with("-shm")) << moved[1];
    EXPECT_TRUE(moved[2].ends_with("-wal")) << moved[2];
    EXPECT_TRUE(readBytes(dir.file(moved[2])) == std::string(5000, 'w')) << "the WAL was changed";
}

// Random byte flips anywhere in the file: never a crash, at most one line,
// and always a working profile afterwards. A flip inside a stored value
// cannot be told from a real value, so the contents are not compared.
TEST_F(DamagedProfile, RandomFlipsNeverBreakTheStore) {
    // Both files are read before the loop, because each round empties the folder and the store may
    // rewrite the backup.
    const std::string pristine = readBytes(path);
    const std::string pristineBak = readBytes(path + ".bak");
    std::mt19937 rng(7);
    int detected = 0;
    for (int round = 0; round < 60; ++round) {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(e.path());
        std::string b = pristine;
        int flips = 1 + int(rng() % 8);
        // The mask lies between 1 and 255, never 0, so a flip always alters its byte.
        for (int f = 0; f < flips; ++f)
            b[rng() % b.size()] ^= char(1 + rng() % 255);
        writeBytes(path, b);
        writeBytes(path + ".bak", pristineBak);
        const size_t mark = eng::Log::lineCount();
        SaveStore s;
        // The result is not checked, as either outcome is allowed; what counts is that the store
        // then takes a write and commits it.
        s.open(path);
        auto lines = eng::Log::linesSince(mark);
        EXPECT_LE(linesContaining(lines, "is damaged").size(), 1u) << joinLines(lines);
        detected += int(linesContaining(lines, "is damaged").size());
        s.setString("probe", "works");
        EXPECT_TRUE(s.commitNow(5.0)) << "round " << round;
        EXPECT_EQ(s.getString("probe"), "works");
        s.close();
        EXPECT_EQ(integrity(path), "ok") << "round " << round;
    }
    // Guards the test itself: if no round out of 60 were noticed, recovery would never have been
    // exercised.
    EXPECT_GT(detected, 0);
}

TEST_F(DamagedProfile, CleanOpenLogsNothingAndRefreshesTheBackup) {
    const size_t mark = eng::Log::lineCount();
    {
        SaveStore s;
        ASSERT_TRUE(s.open(path));
        ASSERT_TRUE(s.commitNow(5.0));
        EXPECT_TRUE(eng::Log::linesSince(mark).empty()) << joinLines(eng::Log::linesSince(mark));
    }
    // SetUp left the first session's values in the backup, so finding the newer ones proves that
    // this open replaced it.
    EXPECT_TRUE(sameModel(readFile(path + ".bak"), newer));
    EXPECT_TRUE(filesStartingWith(dir.path(), "profile.db.bak.tmp").empty());
}

// A backup from before a clear-all must not bring the old profile back when
// the main file is lost later.
TEST_F(DamagedProfile, BackupNeverPredatesAClearAll) {
    {
        SaveStore s;
        ASSERT_TRUE(s.open(path));
        s.deleteAll();
        s.setInt("FirstRun", 3);
        ASSERT_TRUE(s.commitNow(5.0));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    truncateTo(path, 100);
    expectRecovered({}, "no backup, started a fresh profile");
}

TEST(SaveStoreFiles, LeftoverWalWithoutItsDatabaseIsMovedAside) {
    TempDir dir;
    const std::string path = dir.file("p.db");
    writeBytes(path + "-wal", std::string(4096, 'w'));
    const size_t mark = eng::Log::lineCount();
    SaveStore s;
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "had no database").size(), 1u);
    s.setInt("a", 1);
    ASSERT_TRUE(s.commitNow(5.0));
    s.close();
    // The whole model is compared, so anything taken over from the stray WAL would fail here.
    EXPECT_TRUE(sameModel(readFile(path), Model{{"a", 1}}));
}

TEST(SaveStoreFiles, CreatesMissingFolders) {
    TempDir dir;
    const std::string path = dir.file("a/b/profile.db");
    SaveStore s;
    ASSERT_TRUE(s.open(path));
    s.setInt("a", 1);
    EXPECT_TRUE(s.commitNow(5.0));
}

} // namespace

namespace {

void sql(const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Uses lstat, so a link is reported as itself. A path that does not exist gives 0, which no
// existing file has.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

// Profiles that once hung the start, lost every later write or misread a
// value: each is told apart, said once, and the store keeps working.
TEST_F(DamagedProfile, HostileFilesNeitherHangNorLoseWrites) {
    // The lambdas read path when they run, so prepare works on the files rebuild has just made. A
    // FIFO is a hard case because a plain open for reading blocks until someone opens the other
    // end to write.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> check;
    } cases[] = {
        {"a FIFO as the profile", [&] { ::unlink(path.c_str()), ::mkfifo(path.c_str(), 0644); },
         [&] { expectRecovered(older, "(not a regular file (a FIFO)); moved it to"); }},
        {"a folder as the profile", [&] { ::unlink(path.c_str()), ::mkdir(path.c_str(), 0755); },
         [&] { expectRecovered(older, "(not a regular file (a folder))"); }},
        {"a table without its primary key",
         [&] {
             // CREATE TABLE AS copies the rows but no constraints, which leaves a kv table with
             // the same data and no primary key.
             sql(path, "CREATE TABLE kv2 AS SELECT * FROM kv; DROP TABLE kv; ALTER TABLE kv2 RENAME TO kv;");
         },
         [&] {
             // The rows are still readable, so the newer values are expected: Coins must be 99999
             // from the damaged file, not 1400 from the backup.
             expectRecovered(newer,
                             "does not have 'key' as its primary key); moved it to " + path + ".corrupt-");
         }},
        {"a link that loops", [&] { ::unlink(path.c_str()), ::symlink(path.c_str(), path.c_str()); },
         [&] {
             // Here open itself fails, so expectRecovered does not fit; the store must give the
             // system's reason once and run from memory.
             const size_t mark = eng::Log::lineCount();
             SaveStore s;
             EXPECT_FALSE(s.open(path));
             auto lines = linesContaining(eng::Log::linesSince(mark), "Too many levels of symbolic links");
             EXPECT_EQ(lines.size(), 1u) << joinLines(eng::Log::linesSince(mark));
             EXPECT_EQ(s.health(), SaveStore::Health::MemoryOnly);
         }},
        {"a float no float can hold",
         [&] { sql(path, "UPDATE kv SET ival = NULL, fval = 1e300 WHERE key = 'MusicVolume'"); },
         [&] {
             const size_t mark = eng::Log::lineCount();
             SaveStore s;
             ASSERT_TRUE(s.open(path));
             // 1e300 fits SQLite's 8-byte double but is far above the largest float, about 3.4e38.
             // The bad value reads as the caller's default, while other keys such as Coins still
             // load.
             EXPECT_EQ(s.getFloat("MusicVolume", -1.0f), -1.0f);
             EXPECT_EQ(s.getInt("Coins"), 99999);
             EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "out of range").size(), 1u);
         }},
        {"a FIFO as the WAL",
         [&] {
             ::unlink((path + "-wal").c_str());
             ASSERT_EQ(::mkfifo((path + "-wal").c_str(), 0644), 0);
         },
         [&] {
             const size_t mark = eng::Log::lineCount();
             SaveStore s;
             ASSERT_TRUE(s.open(path));
             EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "-wal was a FIFO, moved it to").size(), 1u)
                 << joinLines(eng::Log::linesSince(mark));
             // Only the WAL was replaced, so the main file's 99999 must survive; 1400 would mean
             // the backup had been restored needlessly.
             EXPECT_EQ(s.getInt("Coins"), 99999);
             s.setInt("Coins", 5);
             EXPECT_TRUE(s.commitNow(5.0));
         }},
        {"a read-only -shm left by a read-only session",
         [&] {
             writeBytes(path + "-shm", std::string(32768, '\0'));
             ASSERT_EQ(::chmod((path + "-shm").c_str(), 0444), 0);
         },
         [&] {
             const size_t mark = eng::Log::lineCount();
             SaveStore s;
             ASSERT_TRUE(s.open(path));
             EXPECT_EQ(linesContaining(eng::Log::linesSince(mark), "writable again").size(), 1u)
                 << joinLines(eng::Log::linesSince(mark));
             mode_t m = modeOf(path + "-shm");
             // A mode of 0 means the -shm is gone, which is as good as one its owner can write.
             EXPECT_TRUE(m == 0 || (m & S_IWUSR)) << std::oct << m;
             s.setInt("Coins", 6);
             EXPECT_TRUE(s.commitNow(5.0));
             EXPECT_EQ(s.health(), SaveStore::Health::Ok);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        c.prepare();
        c.check();
        if (HasFatalFailure())
            return;
    }
}
