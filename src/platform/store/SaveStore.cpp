/*
 * Keeps a profile of typed values in memory and saves it to a SQLite file from a background
 * thread. Reads are answered from values_, which has no lock, so the store's reads and writes
 * belong on one thread. A change goes into values_ and into a pending batch under Shared's mutex;
 * writerMain takes the batch, commits it with the lock released and then publishes how far the
 * disk has caught up. Callers that need certainty compare sequence numbers through commitNow or a
 * commit ticket. open loads or recovers the file before it starts the writer, and close stops it.
 */
#include "platform/store/SaveStore.h"

#include "platform/log/Log.h"
#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A write reaches the disk this long after the first change of a batch, so a
// kill loses at most this interval plus one commit.
constexpr Seconds kFlushInterval{0.25};
// The wait between failed attempts doubles from here up to the maximum: 0.5, 1, 2, 4, 4 seconds. A
// success resets it.
constexpr Seconds kFirstRetry{0.5};
constexpr Seconds kMaxRetry{4.0};
// Time an idle writer gets to leave at close even when the commit used up
// the caller's limit.
constexpr Seconds kExitGrace{0.05};

// Does not own the store; the destructor takes its own pointer out.
std::atomic<SaveStore*> gCurrent{nullptr};

// The index is the position in the Value variant, the same order that the getters pass to find.
const char* typeName(size_t index) {
    switch (index) {
    case 0:
        return "int";
    case 1:
        return "float";
    default:
        return "string";
    }
}

} // namespace

// Owned by both the store and the writer thread, so a writer left running at close still has
// everything it uses.
struct SaveStore::Shared {
    std::string path;

    std::mutex mutex;
    std::condition_variable wake; // the writer waits on this
    std::condition_variable done; // commitNow and close wait on this
    // Everything below up to the atomics is guarded by `mutex`.
    store::Batch pending;
    // Number of the newest change. With writeSeq 7 and durableSeq 5, changes 6 and 7 are not known
    // to be on disk yet.
    uint64_t writeSeq = 0;
    uint64_t durableSeq = 0;
    uint64_t flushGen = 0;     // flush requests made
    uint64_t attemptedGen = 0; // requests covered by a finished attempt
    // Tells a waiter whether the attempt that covered its request failed. The sequence numbers
    // alone cannot, as they do not move on a failure.
    bool lastAttemptOk = true;
    bool flushRequested = false;
    bool stop = false;
    bool exited = false;
    // Copied by the writer under the lock and called without it, just before a commit.
    std::function<void()> commitHold;

    std::atomic<Health> health{Health::Ok};
    std::atomic<int64_t> commitDelayUs{0};

    // Set before the writer starts, then read by it alone.
    bool canPersist = true;
    bool backupWanted = false;

    std::thread thread;
};

namespace {

// Each round decides under the lock whether to leave, sleep or write, then does the disk work
// unlocked so that setters never wait for SQLite, and locks again to publish the outcome. The
// pointer is taken by value to keep Shared alive.
void writerMain(std::shared_ptr<SaveStore::Shared> s) {
    store::StoreDatabase db;
    store::Batch inflight; // taken from `pending` but not yet on disk
    bool failing = !s->canPersist;
    Seconds backoff = kFirstRetry;
    Clock::time_point nextAttempt = Clock::now();
    Clock::time_point dirtySince{};
    bool dirtySeen = false;
    const std::string backupPath = s->path + ".bak";

    // The first attempt connects and takes the backup of the profile as it was
    // opened; it runs even when the store is closed at once.
    bool attempted = false;
    // Changes made before close get one attempt after it, even when close
    // stopped waiting before this thread picked them up.
    bool attemptedAfterStop = false;

    std::unique_lock lock(s->mutex);
    for (;;) {
        // With nothing left to save the writer leaves after its first attempt. With changes left
        // it gets one attempt that began after the stop, so a failing disk cannot keep the thread
        // going forever.
        if (s->stop && (attempted || !s->canPersist)) {
            const bool work = !s->pending.empty() || !inflight.empty();
            if (!work || !s->canPersist || attemptedAfterStop)
                break;
        }
        if (!s->canPersist) {
            // Nowhere to write: memory holds everything, answer requests at once.
            s->pending = {};
            if (s->flushRequested) {
                s->flushRequested = false;
                s->attemptedGen = s->flushGen;
                // Reported as a failure, so commitNow and durability answer at once instead of
                // waiting for a write that will not come.
                s->lastAttemptOk = false;
                s->done.notify_all();
            }
            s->wake.wait(lock);
            continue;
        }
        const bool needConnect = !db.isOpen();
        const bool dirty = !s->pending.empty();
        // Sleeps without a time limit only when connected and with nothing to do. A lost
        // connection keeps the loop going, so it is retried even without new changes.
        if (!dirty && inflight.empty() && !needConnect && !s->flushRequested) {
            s->wake.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        // Later changes do not move the start of the batch, so a steady stream cannot put off the
        // write: changes seen at 0, 0.1 and 0.2 seconds all go out at 0.25.
        if (dirty && !dirtySeen) {
            dirtySeen = true;
            dirtySince = now;
        }
        Clock::time_point due;
        // A flush request, the first attempt and a close go ahead at once, even during a retry
        // pause. After a failure the pause applies, otherwise the batch interval.
        if (s->flushRequested || !attempted || s->stop)
            due = now;
        else if (failing || (needConnect && !dirty && inflight.empty()))
            due = nextAttempt;
        else
            due = dirtySince + std::chrono::duration_cast<Clock::duration>(kFlushInterval);
        // The wait can end early through a new request or a spurious wake, so the loop works
        // everything out again.
        if (now < due) {
            s->wake.wait_until(lock, due);
            continue;
        }

        store::Batch fresh;
        // A swap keeps the locked time short however large the batch is.
        std::swap(fresh, s->pending);
        // Read together with the batch: a request made from here on gets a higher number and needs
        // another attempt.
        const uint64_t gen = s->flushGen;
        s->flushRequested = false;
        dirtySeen = false;
        // Records whether the stop was seen when the batch was taken. A stop that arrives during
        // the commit does not count, as changes may have been added just before it.
        attemptedAfterStop = s->stop;
        const std::function<void()> hold = s->commitHold;
        lock.unlock();

        // After a failure inflight still holds the old batch, so newer changes are merged into it
        // and the next commit carries both.
        inflight.absorb(std::move(fresh));
        fresh = {}; // drop the swapped-out map off the lock
        attempted = true;
        auto backup = [&] {
            std::string backupError;
            if (db.backupTo(backupPath, backupError) == SQLITE_OK)
                s->backupWanted = false;
            else
                LOG_WARN("profile store: backup to %s failed (%s)", backupPath.c_str(), backupError.c_str());
        };
        std::string error;
        bool ok = true;
        if (!db.isOpen()) {
            ok = db.openForWriting(s->path, error) == SQLITE_OK;
            // The profile as it was opened, before this session changes it.
            if (ok && s->backupWanted)
                backup();
        }
        const bool hadWork = !inflight.empty();
        // Read now because a success empties inflight before durableSeq is updated.
        const uint64_t seq = inflight.seq;
        if (ok && hadWork) {
            if (hold)
                hold();
            ok = db.commit(inflight, s->commitDelayUs.load(), error) == SQLITE_OK;
            // A backup from before a clear-all must never bring old data back;
            // the next clean open takes a new one.
            if (ok && inflight.clearFirst && store::fileExists(backupPath)) {
                if (std::remove(backupPath.c_str()) == 0)
                    store::syncParentDir(backupPath);
                else
                    LOG_WARN("profile store: cannot remove the backup %s after a clear-all",
                             backupPath.c_str());
            }
        }
        if (ok) {
            inflight = {};
        } else {
            // Reconnect on the next attempt: after an I/O error the old handle
            // is not worth trusting.
            db.close();
        }

        // True when success follows failure or failure follows success, so health and the log
        // change once per switch and not on every retry.
        const bool changed = ok == failing;
        if (ok) {
            failing = false;
            backoff = kFirstRetry;
        } else {
            failing = true;
            nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(backoff);
            backoff = std::min(backoff * 2.0, kMaxRetry);
        }
        if (changed) {
            s->health.store(ok ? SaveStore::Health::Ok : SaveStore::Health::MemoryOnly);
            if (ok)
                LOG_INFO("profile store: writes resumed");
            else
                LOG_WARN("profile store: writes failing (%s), keeping changes in memory", error.c_str());
        }

        // The results are set under the mutex that the waiters check them with, so none can test
        // the old values and then miss the notify.
        lock.lock();
        if (ok && hadWork)
            s->durableSeq = std::max(s->durableSeq, seq);
        s->attemptedGen = std::max(s->attemptedGen, gen);
        s->lastAttemptOk = ok;
        s->done.notify_all();
    }
    // Both are counted: inflight may hold a failed batch, and pending whatever came after it was
    // taken.
    const bool unsaved = !inflight.empty() || !s->pending.empty();
    const size_t count = inflight.upserts.size() + s->pending.upserts.size();
    lock.unlock();

    db.close();
    if (unsaved && s->canPersist)
        LOG_WARN("profile store: %zu change(s) to %s could not be saved before close", count,
                 s->path.c_str());

    lock.lock();
    // Set last, with the database already closed, so the join in close has next to nothing to wait
    // for.
    s->exited = true;
    s->done.notify_all();
}

} // namespace

SaveStore::SaveStore() = default;

// Clears the current pointer only if it still names this store; another one registered since then
// stays.
SaveStore::~SaveStore() {
    close();
    SaveStore* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
}

// Ends any earlier session, loads the file and starts the writer. A damaged file is moved aside
// and replaced by its salvaged rows, the backup or an empty profile. False comes back only for a
// file that could not be read; a damaged one that cannot be moved still gives true, with health()
// at MemoryOnly.
bool SaveStore::open(const std::string& dbPath) {
    close();
    values_.clear();
    mismatchLogged_.clear();
    auto s = std::make_shared<Shared>();
    s->path = dbPath;
    bool readable = true;

    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(dbPath).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);

    if (std::string tidied = store::tidyCompanions(dbPath); !tidied.empty())
        LOG_WARN("profile store: %s", tidied.c_str());

    if (store::fileExists(dbPath)) {
        store::LoadResult r = store::StoreDatabase::checkAndLoad(dbPath, values_);
        if (r.status == store::LoadStatus::Ok) {
            // Asked for only after the file passed its check, so a damaged profile never replaces
            // the last good backup.
            s->backupWanted = true;
            // The file is whole and read; the writer keeps trying to open it.
            if (!r.notWritable.empty())
                LOG_WARN(
                    "profile store: %s cannot be opened for writing (%s); playing the profile from memory, "
                    "%s",
                    dbPath.c_str(), r.notWritable.c_str(),
                    r.diskFull ? "saving resumes when there is space"
                               : "saving resumes once the file can be written");
            if (r.skippedRows > 0)
                LOG_WARN(
                    "profile store: %s holds %zu entries of unknown type or out of range; they are ignored",
                    dbPath.c_str(), r.skippedRows);
        } else if (r.status == store::LoadStatus::Unreadable) {
            LOG_ERROR(
                "profile store: cannot read %s (%s); running from memory this session and leaving the file "
                "untouched",
                dbPath.c_str(), r.error.c_str());
            // The file may be intact and only out of reach, so this session must not write over
            // it.
            s->canPersist = false;
            readable = false;
        } else {
            std::string moveError;
            std::string moved = store::quarantine(dbPath, moveError);
            std::string action;
            const std::string bak = dbPath + ".bak";
            if (moved.empty()) {
                // It stays where it is, so nothing may be written over it.
                s->canPersist = false;
                action = "cannot move it aside (" + moveError + "); running from memory this session";
            } else {
                action = "moved it to " + moved;
            }
            if (r.rowsSalvaged) {
                // Newer than any backup: its own rows start the new file.
                if (!moved.empty()) {
                    action += " and carried its " + std::to_string(values_.size()) +
                              " entries into a fresh profile";
                    for (const auto& [k, v] : values_)
                        s->pending.upserts.emplace(k, v);
                    // Gives the carried rows a change number. With durableSeq at 0 they count as
                    // unsaved, so commitNow and close wait for them.
                    s->pending.seq = s->writeSeq = 1;
                } else {
                    action += " with its " + std::to_string(values_.size()) + " entries";
                }
            } else if (store::fileExists(bak)) {
                // Drops whatever the failed load left, so old rows do not mix with the backup's.
                values_.clear();
                // Loaded into a separate map, so a backup that fails halfway leaves nothing in
                // values_.
                store::ValueMap restored;
                store::LoadResult b = store::StoreDatabase::checkAndLoad(bak, restored);
                if (b.status == store::LoadStatus::Ok) {
                    values_ = std::move(restored);
                    action += " and restored the backup " + bak;
                    // The restored profile goes to disk as one batch into a new file.
                    for (const auto& [k, v] : values_)
                        s->pending.upserts.emplace(k, v);
                    s->pending.seq = s->writeSeq = 1;
                } else if (b.status == store::LoadStatus::Damaged && s->canPersist) {
                    std::string bakError;
                    // Reached only when the profile itself may be written; otherwise the damaged
                    // backup stays in place too.
                    std::string bakMoved = store::quarantine(bak, bakError);
                    action += "; the backup is damaged too (" + b.error + ")" +
                              (bakMoved.empty() ? "" : ", moved it to " + bakMoved) +
                              "; started a fresh profile";
                } else {
                    action += "; the backup is unusable (" + b.error + "); started a fresh profile";
                }
            } else {
                values_.clear();
                action += "; no backup, started a fresh profile";
            }
            LOG_ERROR("profile store: %s is damaged (%s); %s", dbPath.c_str(), r.error.c_str(),
                      action.c_str());
        }
    } else {
        // A log without its database would be replayed into the new file.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string orphan = dbPath + suffix;
            if (!store::fileExists(orphan))
                continue;
            // The log is kept under a new name instead of being deleted, and the time in seconds
            // tells different runs apart.
            std::string target =
                dbPath + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + suffix;
            if (std::rename(orphan.c_str(), target.c_str()) == 0)
                LOG_WARN("profile store: %s had no database; moved it to %s", orphan.c_str(), target.c_str());
        }
    }

    // Set before the writer starts, as the writer reports only later switches and would never
    // report this one.
    if (!s->canPersist)
        s->health.store(Health::MemoryOnly);
    shared_ = s;
    // Started last: pending, canPersist and backupWanted were filled without the lock, which holds
    // only while no other thread can see them.
    s->thread = std::thread(writerMain, s);
    return readable;
}

// Waits first for the changes to reach the disk and then for the writer to leave. Moving shared_
// out means that later sets change memory only. A negative timeout counts as 0.
void SaveStore::close(double timeoutSeconds) {
    if (!shared_)
        return;
    auto s = std::move(shared_);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(std::max(0.0, timeoutSeconds)));
    std::unique_lock lock(s->mutex);
    const uint64_t target = s->writeSeq;
    if (s->durableSeq < target && s->canPersist) {
        const uint64_t gen = ++s->flushGen;
        s->flushRequested = true;
        s->wake.notify_all();
        // Ends early when an attempt covering this request fails, so a broken disk does not use up
        // the whole timeout.
        s->done.wait_until(lock, deadline, [&] {
            return s->durableSeq >= target || (s->attemptedGen >= gen && !s->lastAttemptOk);
        });
    }
    s->stop = true;
    s->wake.notify_all();
    // If the first wait used the whole limit, the writer still gets 0.05 seconds to notice the
    // stop.
    const auto exitBy =
        std::max(deadline, Clock::now() + std::chrono::duration_cast<Clock::duration>(kExitGrace));
    const bool exited = s->done.wait_until(lock, exitBy, [&] { return s->exited; });
    lock.unlock();
    // A std::thread destroyed while still joinable ends the program, so it is either joined or
    // detached here.
    if (exited) {
        s->thread.join();
    } else {
        // Stuck in a slow disk call: it ends on its own and owns what it uses.
        LOG_WARN("profile store: the writer is still busy at close; leaving it to finish");
        s->thread.detach();
    }
}

// Null stands for both a missing key and a value of another type, and the getters turn either into
// the default. Nothing is converted: a key written with setFloat gives getInt its default.
const SaveStore::Value* SaveStore::find(const std::string& key, size_t wantIndex) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return nullptr;
    if (it->second.index() != wantIndex) {
        // The insert succeeds once per key, so a read repeated every frame logs a single warning
        // until the next open.
        if (mismatchLogged_.insert(key).second)
            LOG_WARN("profile store: key \"%s\" holds a %s but was read as a %s; using the default",
                     key.c_str(), typeName(it->second.index()), typeName(wantIndex));
        return nullptr;
    }
    return &it->second;
}

int SaveStore::getInt(const std::string& key, int def) const {
    const Value* v = find(key, 0);
    return v ? std::get<int>(*v) : def;
}

float SaveStore::getFloat(const std::string& key, float def) const {
    const Value* v = find(key, 1);
    return v ? std::get<float>(*v) : def;
}

std::string SaveStore::getString(const std::string& key, const std::string& def) const {
    const Value* v = find(key, 2);
    return v ? std::get<std::string>(*v) : def;
}

// Ignores the type, so a key can be present while a getter of another type still returns its
// default.
bool SaveStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

// Queues a change for the writer. A key set several times within a batch keeps only its last
// value; after close this does nothing.
void SaveStore::markDirty(const std::string& key, Value v) {
    if (!shared_)
        return;
    Shared& s = *shared_;
    bool wasClean;
    {
        std::lock_guard lock(s.mutex);
        wasClean = s.pending.empty();
        s.pending.upserts.insert_or_assign(key, std::move(v));
        s.pending.seq = ++s.writeSeq;
    }
    // Only the first change of a batch has to wake the writer, which then sleeps until the batch
    // is due. Notifying after the unlock lets it take the mutex straight away.
    if (wasClean)
        s.wake.notify_one();
}

// Memory is updated first, so a get right after a set sees the new value whether or not it ever
// reaches the disk.
void SaveStore::setInt(const std::string& key, int v) {
    values_.insert_or_assign(key, Value(v));
    markDirty(key, Value(v));
}

void SaveStore::setFloat(const std::string& key, float v) {
    values_.insert_or_assign(key, Value(v));
    markDirty(key, Value(v));
}

void SaveStore::setString(const std::string& key, const std::string& v) {
    values_.insert_or_assign(key, Value(v));
    markDirty(key, Value(v));
}

void SaveStore::setTogether(const std::vector<std::pair<std::string, Value>>& writes) {
    for (const auto& [key, v] : writes)
        values_.insert_or_assign(key, v);
    if (!shared_ || writes.empty())
        return;
    Shared& s = *shared_;
    bool wasClean;
    {
        // One lock: the writer takes all of them into its batch or none.
        std::lock_guard lock(s.mutex);
        wasClean = s.pending.empty();
        for (const auto& [key, v] : writes)
            s.pending.upserts.insert_or_assign(key, v);
        // The whole group shares one number, so it becomes durable as a unit. If a key occurs
        // twice, the later entry wins.
        s.pending.seq = ++s.writeSeq;
    }
    if (wasClean)
        s.wake.notify_one();
}

// Queued sets are dropped and the batch is marked to clear the file first, so sets made afterwards
// survive: set a, deleteAll, set b leaves only b.
void SaveStore::deleteAll() {
    values_.clear();
    if (!shared_)
        return;
    Shared& s = *shared_;
    store::ValueMap dropped;
    bool wasClean;
    {
        std::lock_guard lock(s.mutex);
        wasClean = s.pending.empty();
        // Swapped out so that the old entries are freed after the lock is released.
        dropped.swap(s.pending.upserts);
        s.pending.clearFirst = true;
        s.pending.seq = ++s.writeSeq;
    }
    if (wasClean)
        s.wake.notify_one();
}

// Asks for a write without waiting. The ticket holds the newest change number, to recognise
// success, and the request number, to recognise a failed attempt; durability reads both.
SaveStore::CommitTicket SaveStore::requestCommit() {
    if (!shared_)
        return {};
    CommitTicket t;
    {
        std::lock_guard lock(shared_->mutex);
        t.seq = shared_->writeSeq;
        t.gen = ++shared_->flushGen;
        shared_->flushRequested = true;
    }
    shared_->wake.notify_one();
    return t;
}

SaveStore::Durability SaveStore::durability(const CommitTicket& ticket) const {
    if (!shared_)
        return Durability::Failed;
    std::lock_guard lock(shared_->mutex);
    // Checked first, so changes already on disk stay Durable when a later attempt fails.
    if (shared_->durableSeq >= ticket.seq)
        return Durability::Durable;
    // Not always final: while the writer keeps retrying, the same ticket can still turn Durable.
    if (shared_->attemptedGen >= ticket.gen && !shared_->lastAttemptOk)
        return Durability::Failed;
    return Durability::Pending;
}

// Blocks until all changes so far are on disk, an attempt fails or the time runs out. With
// writeSeq 8 and durableSeq 6 it waits for 8. False does not discard anything: the changes stay
// queued while the writer can still save them.
bool SaveStore::commitNow(double timeoutSeconds) {
    if (!shared_)
        return false;
    Shared& s = *shared_;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(std::max(0.0, timeoutSeconds)));
    std::unique_lock lock(s.mutex);
    const uint64_t target = s.writeSeq;
    if (s.durableSeq >= target)
        return true;
    const uint64_t gen = ++s.flushGen;
    s.flushRequested = true;
    s.wake.notify_one();
    s.done.wait_until(lock, deadline, [&] {
        return s.durableSeq >= target || (s.attemptedGen >= gen && !s.lastAttemptOk) || s.exited;
    });
    return s.durableSeq >= target;
}

SaveStore::Health SaveStore::health() const {
    // Without an open session changes live in memory only, and that is what it reports.
    return shared_ ? shared_->health.load() : Health::MemoryOnly;
}

SaveStore* SaveStore::current() {
    return gCurrent.load();
}
void SaveStore::setCurrent(SaveStore* store) {
    gCurrent.store(store);
}

void SaveStore::setCommitDelayForTesting(double seconds) {
    // Stored in microseconds, so 0.2 becomes 200000. The writer reads it for each commit, so it
    // applies from the next one.
    if (shared_)
        shared_->commitDelayUs.store(int64_t(seconds * 1e6));
}

void SaveStore::setCommitHoldForTesting(std::function<void()> hold) {
    if (!shared_)
        return;
    // The writer copies the function under this same mutex, so it never sees one that is half
    // replaced.
    std::lock_guard lock(shared_->mutex);
    shared_->commitHold = std::move(hold);
}

} // namespace eng
