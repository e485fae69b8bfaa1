#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng::store {

using Value = std::variant<int, float, std::string>;
using ValueMap = std::unordered_map<std::string, Value>;

// Changes not yet on disk: an optional "delete everything" that comes first,
// then the latest value of each key written since.
struct Batch {
    bool clearFirst = false;
    ValueMap upserts;
    uint64_t seq = 0; // the last write this batch contains

    bool empty() const { return !clearFirst && upserts.empty(); }
    // Folds a later batch on top of this one.
    void absorb(Batch&& newer);
};

enum class LoadStatus { Ok, Damaged, Unreadable };

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::string error;
    size_t skippedRows = 0; // rows with an unknown type tag or a value out of range
    // Damaged in its shape only: the rows in the caller's map are whole and
    // belong in a new file.
    bool rowsSalvaged = false;
    // Read only through a fallback: why the plain open failed, and whether
    // that was for want of space.
    std::string notWritable;
    bool diskFull = false;
};

// One SQLite connection to a profile file. The table is
//   kv(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID
// with type 0 = int (ival), 1 = float, 2 = string (sval). A float keeps its
// exact bits in ival, since a REAL column turns -0 into 0 and NaN into NULL;
// fval holds the same value for people reading the file.
class StoreDatabase {
  public:
    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Checks an existing file (quick_check, table present) and reads every
    // row into `out`. Falls back to read-only access when the file or its
    // folder cannot be written. The connection is closed afterwards.
    static LoadResult checkAndLoad(const std::string& path, ValueMap& out);

    // Opens (creating it whole first when missing) for the writer. Returns
    // an SQLite result code; `error` gets the message.
    int openForWriting(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // One transaction: the optional clear, then every upsert. `delayUs`
    // stalls inside the transaction (simulates a slow disk in tests).
    int commit(const Batch& batch, int64_t delayUs, std::string& error);

    // Consistent copy of the database at `target` (temp file, synced, renamed).
    int backupTo(const std::string& target, std::string& error);

  private:
    int exec(const char* sql);
    std::string lastError() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

// Small file helpers shared by the store.
bool fileExists(const std::string& path);
bool syncFile(const std::string& path);
void syncParentDir(const std::string& path);
// Before the first open: moves aside a -wal/-shm that is not a regular file,
// and makes a read-only one writable again when the profile itself is.
// Returns what it did ("" when nothing was needed).
std::string tidyCompanions(const std::string& path);
// Renames `path` and its -wal/-shm companions to `<path>.corrupt-<time>`.
// Returns the new name of the main file, or "" (with `error`) on failure.
std::string quarantine(const std::string& path, std::string& error);

} // namespace eng::store
