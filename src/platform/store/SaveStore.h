#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace eng {

// The player profile: typed key-value pairs, all held in memory. Reads and
// writes never touch the disk; a writer thread commits the changes to an
// SQLite file a fraction of a second later, so a crash loses at most the
// last flush interval and never damages the file.
//
// All calls except health() belong to one thread (the frame thread).
class SaveStore {
  public:
    using Value = std::variant<int, float, std::string>;
    enum class Health { Ok, MemoryOnly };

    SaveStore();
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Loads the whole profile and starts the writer. A damaged file is moved
    // aside and replaced by the last backup or a fresh profile. Returns false
    // when an existing file cannot be read at all: the store then runs from
    // memory for the session and leaves that file alone.
    bool open(const std::string& dbPath);
    // Waits up to `timeoutSeconds` for the final commit, then stops the writer.
    void close(double timeoutSeconds = 2.0);
    bool isOpen() const { return shared_ != nullptr; }

    // A read with another type than the key holds gives the default.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    // Several writes that reach the disk in one commit or not at all (a
    // payment and what it bought).
    void setTogether(const std::vector<std::pair<std::string, Value>>& writes);
    void deleteAll();
    // For tools and tests; the game treats a missing key like its default.
    bool hasKey(const std::string& key) const;
    size_t size() const { return values_.size(); } // number of keys, for tools and tests

    // Stands for every write made before it was taken.
    struct CommitTicket {
        uint64_t seq = 0;
        uint64_t gen = 0;
    };
    enum class Durability { Pending, Durable, Failed };
    // Commit soon (scene change, app pause); never blocks.
    CommitTicket requestCommit();
    // Durable once the ticket's writes are on disk; Failed when the commit
    // attempt made for it failed (the writes stay in memory and are retried);
    // Pending until then. Never blocks, so a frame can poll it.
    Durability durability(const CommitTicket& ticket) const;
    // Waits until every write made before the call is on disk. False on
    // timeout, or as soon as a commit attempt made after the call fails.
    bool commitNow(double timeoutSeconds);
    // MemoryOnly while disk writes fail (changes are kept and retried), and
    // while the store is not open.
    Health health() const;

    // The game's store, set by the app.
    static SaveStore* current();
    static void setCurrent(SaveStore* store);

    // Test hook: the writer sleeps this long inside each transaction.
    void setCommitDelayForTesting(double seconds);
    // Test hook: the writer calls this off the lock right before each commit,
    // so a test can hold it in the middle of its work.
    void setCommitHoldForTesting(std::function<void()> hold);

    struct Shared;

  private:
    void markDirty(const std::string& key, Value v);
    const Value* find(const std::string& key, size_t wantIndex) const;

    std::unordered_map<std::string, Value> values_;
    mutable std::unordered_set<std::string> mismatchLogged_;
    std::shared_ptr<Shared> shared_;
};

} // namespace eng
