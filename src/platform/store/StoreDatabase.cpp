#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/files/Files.h"

namespace eng::store {

namespace {

// Runs on each openForWriting as well as on creation. IF NOT EXISTS leaves a present table alone
// whatever its columns are, which is why checkConnection looks at the key and the columns itself.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID";

// These numbers are stored in the type column of each row, so renumbering them would make existing
// profiles load wrongly.
enum TypeTag { kInt = 0, kFloat = 1, kString = 2 };

// A profile file may have been tampered with: no triggers or views run, and
// the schema cannot be written through pragmas.
void harden(sqlite3* db) {
    // Result codes now carry detail above the low byte, so code that compares them has to mask
    // with 0xff first, as isDamage does.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
    // Wait up to a second for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 1000);
}

// Tells bad content from trouble reaching it. Only the low byte counts: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Codes such as busy or an I/O error give false, so a
// file that is merely locked is not taken for a broken one.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Uses the connection's own message when there is one, else the generic text for rc. The message
// belongs to the latest call on the connection, so call this before any cleanup that runs more
// SQL.
std::string describe(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    std::string out = msg && *msg ? msg : sqlite3_errstr(rc);
    if (db) {
        int sysErr = sqlite3_system_errno(db);
        // Corruption is found in the content, so a system error number would not explain it.
        if (sysErr != 0 && (rc & 0xff) != SQLITE_CORRUPT)
            out += std::string(", ") + std::strerror(sysErr);
    }
    return out;
}

// Finalizes its statement on every way out of a scope, including the early returns in
// checkConnection. A null statement is fine, as finalizing it does nothing.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// Runs the checks and the load on an open connection. Returns the status
// the whole file gets.
LoadResult checkConnection(sqlite3* db, ValueMap& out) {
    LoadResult r;
    // The status follows from the code alone: damage lets the caller replace the file, while
    // anything else lets checkAndLoad try the next way of opening it.
    auto fail = [&](int rc) {
        r.status = isDamage(rc) ? LoadStatus::Damaged : LoadStatus::Unreadable;
        r.error = describe(db, rc);
        return r;
    };

    // Adds a sanity check to each b-tree page as it is read in, so it is switched on before the
    // checks below start reading.
    int rc = sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);

    {
        Stmt q;
        // The full check, not quick_check: the latter misses keys out of
        // order, after which lookups and upserts go wrong. A profile is small.
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &q.s, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
        rc = sqlite3_step(q.s);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(q.s, 0);
            // A healthy file gives the single row "ok". The argument 1 stops the check at the
            // first problem, which is then the text of the row; a null text becomes an empty
            // verdict and counts as damage too.
            std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
            if (verdict != "ok") {
                r.status = LoadStatus::Damaged;
                r.error = "integrity_check: " + verdict;
                return r;
            }
        } else if (rc != SQLITE_DONE) {
            return fail(rc);
        }
    }

    {
        Stmt q;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='kv'", -1, &q.s,
                                nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
        rc = sqlite3_step(q.s);
        // A zero-byte file ends up here: SQLite takes it for a valid empty database, so the
        // integrity check passes and only the missing table gives it away.
        if (rc == SQLITE_DONE) {
            r.status = LoadStatus::Damaged;
            r.error = "the profile table is missing";
            return r;
        }
        if (rc != SQLITE_ROW)
            return fail(rc);
    }

    // Every commit is an upsert on the key: without it as the primary key
    // no write would ever land, so the file cannot serve as the profile.
    std::string keyProblem;
    {
        Stmt q;
        rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('kv')", -1, &q.s, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
        bool keyIsPk = false;
        int pkColumns = 0;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(q.s, 0);
            int pk = sqlite3_column_int(q.s, 1);
            // pk is 0 for a column outside the primary key, else its place in the key counted from
            // 1. With PRIMARY KEY(key, type) 'key' has 1 and 'type' has 2, so pkColumns becomes 2
            // and the table is refused, as ON CONFLICT(key) needs a unique index on that column
            // alone.
            pkColumns += pk != 0;
            keyIsPk |= pk == 1 && name && std::strcmp(reinterpret_cast<const char*>(name), "key") == 0;
        }
        if (rc != SQLITE_DONE)
            return fail(rc);
        // Only noted here, not returned, so that the rows are still read below and can be
        // salvaged.
        if (!keyIsPk || pkColumns != 1)
            keyProblem = "the profile table does not have 'key' as its primary key";
    }

    Stmt q;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM kv", -1, &q.s, nullptr);
    if (rc != SQLITE_OK) {
        // The table exists but not with our columns: not a profile we can read.
        if ((rc & 0xff) == SQLITE_ERROR) {
            r.status = LoadStatus::Damaged;
            r.error = describe(db, rc);
            return r;
        }
        return fail(rc);
    }
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        // Taken as bytes plus a length, so a key with a zero byte inside stays whole. SQLite gives
        // a null pointer for an empty value, hence the fallback to "" further down; a real NULL is
        // told apart by its column type.
        const char* k = static_cast<const char*>(sqlite3_column_blob(q.s, 0));
        int kLen = sqlite3_column_bytes(q.s, 0);
        if (sqlite3_column_type(q.s, 0) == SQLITE_NULL) {
            ++r.skippedRows;
            continue;
        }
        std::string key(k ? k : "", size_t(kLen));
        int64_t tag = sqlite3_column_int64(q.s, 1);
        if (tag == kInt && sqlite3_column_type(q.s, 2) == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(q.s, 2);
            // SQLite integers have 64 bits. A stored 3000000000 does not fit an int and is skipped
            // and counted, where a plain cast would turn it into some other number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                ++r.skippedRows;
                continue;
            }
            // Without a proper primary key the same key can occur in several rows; the one read
            // last wins.
            out.insert_or_assign(std::move(key), Value(int(v)));
        } else if (tag == kFloat) {
            float v;
            if (sqlite3_column_type(q.s, 2) == SQLITE_INTEGER) {
                // ival holds the float's bit pattern as an unsigned number, the reverse of what
                // commit stores: 1065353216 is 0x3F800000, which is 1.0f. It is preferred over
                // fval because it is exact.
                uint32_t bits = uint32_t(sqlite3_column_int64(q.s, 2));
                std::memcpy(&v, &bits, sizeof v);
            } else if (sqlite3_column_type(q.s, 3) != SQLITE_NULL) {
                // Only a hand-edited file gets here; a value no float holds is not read as inf.
                double d = sqlite3_column_double(q.s, 3);
                // A stored 1e39 is finite but beyond the float range, so the row is skipped. A
                // true infinity passes the test and is kept as one.
                if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
                    ++r.skippedRows;
                    continue;
                }
                v = float(d);
            } else {
                // Both columns are NULL, which is how a NaN looks in fval, so it is read back as
                // one.
                v = std::numeric_limits<float>::quiet_NaN();
            }
            out.insert_or_assign(std::move(key), Value(v));
        } else if (tag == kString && sqlite3_column_type(q.s, 4) != SQLITE_NULL) {
            const char* s = static_cast<const char*>(sqlite3_column_blob(q.s, 4));
            int sLen = sqlite3_column_bytes(q.s, 4);
            out.insert_or_assign(std::move(key), Value(std::string(s ? s : "", size_t(sLen))));
        } else {
            // An unknown tag, or a known int or string tag whose value column has the wrong type
            // or is NULL. The key is then missing from the map and reads as its default.
            ++r.skippedRows;
        }
    }
    // Reading broke off part way. The rows so far are dropped, so the caller does not take part of
    // a profile for the whole.
    if (rc != SQLITE_DONE) {
        out.clear();
        return fail(rc);
    }
    if (!keyProblem.empty()) {
        // The rows themselves read fine: they go with the caller into a new file.
        r.status = LoadStatus::Damaged;
        r.error = keyProblem;
        r.rowsSalvaged = true;
    }
    return r;
}

// Reads errno as it is now, so call it straight after the failed call and before any cleanup that
// could change it.
std::string errnoText() {
    return std::strerror(errno);
}

// A file that was not there counts as removed. Returns 0 or the errno of the failure.
int removeIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// A new profile appears under its name only once its table exists, so a
// crash while creating it never leaves a file that looks damaged.
int createWhole(const std::string& path, std::string& error) {
    std::string tmp = path + ".new";
    removeIfPresent(tmp);
    // A journal left by an earlier crash would be taken as belonging to the new file and rolled
    // back into it.
    removeIfPresent(tmp + "-journal");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        harden(db);
        // Makes SQLite sync the table to disk before the rename below gives the file its real
        // name.
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        error = describe(db, rc);
    // Runs on failure as well, since a failed open usually still hands back a connection that has
    // to be released. It also comes before the rename, so nothing has the file open when its name
    // changes.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        removeIfPresent(tmp);
        return rc;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp + ": " + errnoText();
        removeIfPresent(tmp);
        return errno == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN;
    }
    syncParentDir(path);
    return SQLITE_OK;
}

// SQLite reads past the end of a short file as zeros, so a file cut inside
// its last page can pass quick_check with a silently changed value. The
// header says how long the file must be; without a WAL to replay it has to
// be exactly that long.
std::string checkLength(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || st.st_size < 100)
        return "";
    struct stat wal;
    if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)
        return "";
    unsigned char h[100];
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    // The 16 bytes include the string's closing zero, which is part of the SQLite header. Anything
    // else is left for SQLite to judge.
    if (n != ssize_t(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0)
        return "";
    auto be32 = [&](int at) {
        return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) | h[at + 3];
    };
    // The size is a big-endian 16-bit number: bytes 0x10 0x00 give 4096. 65536 does not fit, so
    // the format stores it as 1.
    uint32_t pageSize = (uint32_t(h[16]) << 8) | h[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return ""; // SQLite reports these itself
    const uint64_t size = uint64_t(st.st_size);
    // With 4096-byte pages, 40000 bytes is nine pages and 3136 bytes over, so the file was cut
    // inside a page.
    if (size % pageSize != 0)
        return "the file ends inside a page (" + std::to_string(size) + " bytes)";
    // The page count is only meaningful when the header says it is current.
    if (be32(24) == be32(92) && uint64_t(be32(28)) * pageSize > size)
        return "the file is shorter than its header says (" + std::to_string(size) + " of " +
               std::to_string(uint64_t(be32(28)) * pageSize) + " bytes)";
    return "";
}

} // namespace

void Batch::absorb(Batch&& newer) {
    if (newer.empty())
        return;
    // A newer clear wipes out whatever came before it, so the older changes need not be written at
    // all.
    if (newer.clearFirst) {
        *this = std::move(newer);
        return;
    }
    // Newer values win and this batch's own clearFirst stays. A clear with a=1 at seq 3, given a=2
    // and b=5 at seq 5, becomes a clear with a=2 and b=5 at seq 5.
    for (auto& [k, v] : newer.upserts)
        upserts.insert_or_assign(k, std::move(v));
    seq = newer.seq;
}

StoreDatabase::~StoreDatabase() {
    close();
}

LoadResult StoreDatabase::checkAndLoad(const std::string& path, ValueMap& out) {
    LoadResult result;
    out.clear();
    // SQLite would block for ever opening a FIFO, and reports a link loop as
    // a missing file; both are told apart before it sees the path.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.status = LoadStatus::Unreadable;
        result.error = errnoText();
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = LoadStatus::Damaged;
        result.error = std::string("not a regular file (") + Files::kindOf(st.st_mode) + ")";
        return result;
    }
    if (std::string cut = checkLength(path); !cut.empty()) {
        result.status = LoadStatus::Damaged;
        result.error = cut;
        return result;
    }
    std::string uriImmutable;
    {
        // Read-only access to a WAL file needs its -shm; with neither a
        // writable folder nor a WAL left over, reading it as immutable is safe.
        char* uri = sqlite3_mprintf("file:%q?immutable=1", path.c_str());
        uriImmutable = uri ? uri : "";
        sqlite3_free(uri);
    }
    // Only a log with frames in it holds changes the main file lacks; the
    // first attempt may leave an empty one behind.
    struct stat walSt {};
    const bool walHasData = ::stat((path + "-wal").c_str(), &walSt) == 0 && walSt.st_size > 0;
    struct Attempt {
        const char* name;
        int flags;
        // The WAL index in private memory: no -shm to create or grow, which
        // a full disk refuses. Nothing is written: reads only, no checkpoint.
        bool privateIndex;
    };
    const Attempt attempts[] = {
        {path.c_str(), SQLITE_OPEN_READWRITE, false},
        {path.c_str(), SQLITE_OPEN_READONLY, false},
        {path.c_str(), SQLITE_OPEN_READWRITE, true},
        {uriImmutable.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false},
    };
    std::string firstError;
    bool full = false;
    for (const Attempt& a : attempts) {
        if ((a.flags & SQLITE_OPEN_URI) && (uriImmutable.empty() || walHasData))
            break;
        out.clear();
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(a.name, &db, a.flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            harden(db);
            // Leave a WAL as found: it belongs with the file if that is damaged.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
            if (a.privateIndex)
                rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                result = checkConnection(db, out);
            } else {
                result.status = LoadStatus::Unreadable;
                result.error = describe(db, rc);
            }
        } else {
            result.status = isDamage(rc) ? LoadStatus::Damaged : LoadStatus::Unreadable;
            result.error = describe(db, rc);
        }
        if (result.status == LoadStatus::Unreadable) {
            full |=
                (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC;
            if (firstError.empty())
                firstError = result.error;
        }
        sqlite3_close_v2(db);
        if (result.status != LoadStatus::Unreadable) {
            if (&a != &attempts[0]) {
                result.notWritable = firstError;
                result.diskFull = full;
            }
            return result;
        }
    }
    out.clear();
    return result;
}

// On failure the connection is closed again, so isOpen() is true only after the whole setup has
// worked. Any connection from before is closed first.
int StoreDatabase::openForWriting(const std::string& path, std::string& error) {
    close();
    // fileExists does not follow links, so a dangling link counts as present and is not replaced.
    // The open below has no CREATE flag and then fails.
    if (!fileExists(path)) {
        int rc = createWhole(path, error);
        if (rc != SQLITE_OK)
            return rc;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(db_, rc);
        close();
        return rc;
    }
    harden(db_);
    // SQLite quietly falls back to read-only when a file is write-protected, so a good result code
    // alone does not mean that writes will work.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the profile file is read-only";
        close();
        return SQLITE_READONLY;
    }
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA cell_size_check=ON",
                           kCreateTable};
    for (const char* sql : setup) {
        rc = exec(sql);
        if (rc != SQLITE_OK) {
            error = lastError();
            close();
            return rc;
        }
    }
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)"
                            " ON CONFLICT(key) DO UPDATE SET type=excluded.type, ival=excluded.ival,"
                            " fval=excluded.fval, sval=excluded.sval",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &clear_, nullptr);
    if (rc != SQLITE_OK) {
        error = lastError();
        close();
        return rc;
    }
    return SQLITE_OK;
}

// Can be called at any time and more than once. The statements go before the connection, which
// could not be fully freed while they exist.
void StoreDatabase::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(clear_);
    upsert_ = clear_ = nullptr;
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

int StoreDatabase::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::string StoreDatabase::lastError() const {
    return describe(db_, sqlite3_extended_errcode(db_));
}

int StoreDatabase::commit(const Batch& batch, int64_t delayUs, std::string& error) {
    if (!db_) {
        error = "no database";
        return SQLITE_MISUSE;
    }
    // The message is taken first, since the rollback would overwrite it. Some errors, such as a
    // full disk, can make SQLite roll back by itself; autocommit is then on again and a second
    // ROLLBACK would only fail.
    auto failed = [&](int rc) {
        error = describe(db_, rc);
        sqlite3_reset(upsert_);
        sqlite3_reset(clear_);
        if (!sqlite3_get_autocommit(db_))
            exec("ROLLBACK");
        return rc;
    };
    // Takes the write lock at once, so a busy database shows up here and not half way through the
    // batch.
    int rc = exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return failed(rc);
    if (batch.clearFirst) {
        rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
        if (rc != SQLITE_DONE)
            return failed(rc);
    }
    for (const auto& [key, value] : batch.upserts) {
        // SQLITE_STATIC makes SQLite use the batch's own memory without a copy, so the batch must
        // stay unchanged until the step is done.
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        // Bindings outlive a reset. Without these nulls, a string written after the int 7 would
        // still carry 7 in ival.
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_null(upsert_, 4);
        sqlite3_bind_null(upsert_, 5);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, kInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            uint32_t bits;
            std::memcpy(&bits, f, sizeof bits);
            sqlite3_bind_int(upsert_, 2, kFloat);
            // Bound as 64 bits so the pattern stays positive: -0.0f is 0x80000000, stored as
            // 2147483648, which does not fit a 32-bit int.
            sqlite3_bind_int64(upsert_, 3, int64_t(bits));
            if (!std::isnan(*f))
                sqlite3_bind_double(upsert_, 4, double(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kString);
            sqlite3_bind_text(upsert_, 5, s.data(), int(s.size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE)
            return failed(rc);
    }
    // Bindings still point into the batch, which the caller may free after this returns.
    sqlite3_clear_bindings(upsert_);
    // Sleeps with the changes made but not committed, so the write lock is held throughout.
    if (delayUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    rc = exec("COMMIT");
    if (rc != SQLITE_OK)
        return failed(rc);
    return SQLITE_OK;
}

// Must run outside a transaction, as VACUUM refuses to work inside one; commit has ended its own
// by the time it returns. The previous backup stays in place until the rename, so a failure before
// that leaves it as it was.
int StoreDatabase::backupTo(const std::string& target, std::string& error) {
    if (!db_) {
        error = "no database";
        return SQLITE_MISUSE;
    }
    std::string tmp = target + ".tmp";
    // VACUUM INTO fails when its target exists and is not empty, so a leftover from an interrupted
    // backup has to go first.
    removeIfPresent(tmp);
    Stmt q;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &q.s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(q.s, 1, tmp.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(q.s);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        error = describe(db_, rc);
        removeIfPresent(tmp);
        return rc;
    }
    // VACUUM INTO does not sync its output; the copy must be whole before it
    // replaces the previous backup.
    if (!syncFile(tmp) || ::rename(tmp.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target + ": " + errnoText();
        removeIfPresent(tmp);
        return SQLITE_IOERR;
    }
    syncParentDir(target);
    return SQLITE_OK;
}

// Looks at the name itself and not at what a link points to, so a dangling link exists. Any
// failure of lstat reads as missing.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename is durable only once its folder is synced. "a/b" syncs "a", "/b" syncs "/" and a bare
// "b" syncs ".". Failures are ignored, as the rename has already taken effect.
void syncParentDir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::string tidyCompanions(const std::string& path) {
    std::string done;
    auto note = [&](const std::string& what) { done += (done.empty() ? "" : "; ") + what; };
    struct stat db {};
    const bool dbWritable = ::stat(path.c_str(), &db) == 0 && S_ISREG(db.st_mode) && (db.st_mode & S_IWUSR) &&
                            db.st_uid == ::geteuid();
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string p = path + suffix;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode)) {
            // Not something SQLite wrote; opening it could block or mislead.
            std::string target =
                path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + suffix;
            if (::rename(p.c_str(), target.c_str()) == 0)
                note(p + " was " + Files::kindOf(st.st_mode) + ", moved it to " + target);
            else
                note(p + " is " + Files::kindOf(st.st_mode) + " and cannot be moved aside: " + errnoText());
            continue;
        }
        // A session on a read-only profile leaves these read-only; once the
        // profile is writable again they would keep every write failing.
        if (!dbWritable || (st.st_mode & S_IWUSR) || std::strcmp(suffix, "-journal") == 0)
            continue;
        if (st.st_uid == ::geteuid() &&
            ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR | (db.st_mode & 0666)) == 0) {
            note("made the read-only " + p + " writable again");
        } else if (std::strcmp(suffix, "-shm") == 0 && ::unlink(p.c_str()) == 0) {
            // The shared-memory index is rebuilt from the WAL; it holds no data.
            note("removed the read-only " + p);
        } else {
            note("cannot make " + p + " writable: " + errnoText());
        }
    }
    return done;
}

std::string quarantine(const std::string& path, std::string& error) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    // The time has a resolution of one second, so a second damaged file in the same second gets
    // ".2", then ".3". A stray -wal under the name also rules it out, or it would be paired with
    // the wrong file.
    for (int n = 2; fileExists(target) || fileExists(target + "-wal"); ++n)
        target = base + "." + std::to_string(n);
    // The main file goes first: if it cannot be moved, its companions stay beside it and nothing
    // has changed.
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot move " + path + " aside: " + errnoText();
        return "";
    }
    // Companions keep their suffix after the new name, so SQLite still finds them with the moved
    // file, and a new profile at the old path does not pick up a WAL that is not its own.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string from = path + suffix;
        if (fileExists(from))
            ::rename(from.c_str(), (target + suffix).c_str());
    }
    syncParentDir(path);
    return target;
}

} // namespace eng::store
