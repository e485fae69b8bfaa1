/*
 * Stands between the game's components and the save store, turning typed keys into store calls and
 * keeping bad values out. Int reads look in the active overlays before the store, while float and
 * text reads go straight to it. Floats that are not finite are stopped both when read and when
 * written. Single writes reach the store at once, whereas a WriteSet collects them until apply()
 * hands them over as one batch. Getting data onto the disk is a separate request whose progress is
 * polled.
 */
#include "profile/Profile.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/ProfileStore.h"

namespace profile {

namespace {

// One line per key and kind of fault for the whole session.
bool firstTime(const std::string& key, const char* fault) {
    // The fault is part of the entry, so one key can be reported once for "read" and once more for
    // "write".
    static std::set<std::string> seen;
    return seen.insert(std::string(fault) + '\n' + key).second;
}

const ReadOverlay* g_overlay = nullptr;

} // namespace

ReadOverlay::ReadOverlay(std::vector<std::pair<std::string, int>> values)
    : values_(std::move(values)), previous_(g_overlay) {
    // The overlay active before was saved in previous_ and the destructor puts it back, so nested
    // overlays have to end in reverse order of creation.
    g_overlay = this;
}

ReadOverlay::~ReadOverlay() {
    g_overlay = previous_;
}

const int* ReadOverlay::find(const std::string& key) const {
    // The first match wins, so this overlay hides the same key in an earlier one. The pointer
    // refers into values_ and lasts only as long as the overlay.
    for (const auto& [k, v] : values_)
        if (k == key)
            return &v;
    return previous_ ? previous_->find(key) : nullptr;
}

int read(const IntKey& key) {
    if (g_overlay)
        if (const int* v = g_overlay->find(key.name))
            return *v;
    return store().getInt(key.name, key.missing);
}

float read(const FloatKey& key) {
    float v = store().getFloat(key.name, key.missing);
    if (std::isfinite(v))
        return v;
    if (firstTime(key.name, "read"))
        LOG_WARN("profile: \"%s\" holds %f; reading it as %g", key.name.c_str(), double(v),
                 double(key.missing));
    return key.missing;
}

std::string read(const TextKey& key) {
    return store().getString(key.name, key.missing);
}

void write(const IntKey& key, int value) {
    store().setInt(key.name, value);
}

void write(const FloatKey& key, float value) {
    if (!std::isfinite(value)) {
        if (firstTime(key.name, "write"))
            LOG_WARN("profile: refused to store %f under \"%s\"", double(value), key.name.c_str());
        return;
    }
    store().setFloat(key.name, value);
}

void write(const TextKey& key, const std::string& value) {
    store().setString(key.name, value);
}

bool holds(const IntKey& key, int value) {
    // A missing key counts with its default: Ghosts reads kYes when absent, so holds(Ghosts(),
    // kYes) is true before anything is stored. written() asks the store itself and ignores
    // defaults and overlays.
    return read(key) == value;
}

bool written(const IntKey& key) {
    return store().hasKey(key.name);
}

bool written(const FloatKey& key) {
    return store().hasKey(key.name);
}

void addTo(const IntKey& key, int amount) {
    // Summed in long long because int overflow is undefined: 2147483000 + 1000 is stored as
    // 2147483647.
    long long sum = static_cast<long long>(read(key)) + amount;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    write(key, static_cast<int>(sum));
}

int readIndex(const IntKey& key, int count, const char* what) {
    int v = read(key);
    // An empty list also gives 0, so the caller must check the count before indexing. With 5
    // entries, a stored 7 gives 4 and -2 gives 0; the stored number itself is not changed.
    if (count <= 0)
        return 0;
    if (v >= 0 && v < count)
        return v;
    int clamped = v < 0 ? 0 : count - 1;
    if (firstTime(key.name, "index"))
        LOG_WARN("profile: stored %s \"%s\" = %d is outside 0..%d; using %d", what, key.name.c_str(), v,
                 count - 1, clamped);
    return clamped;
}

void clearAll() {
    store().deleteAll();
}

WriteSet& WriteSet::set(const IntKey& key, int value) {
    writes_.emplace_back(key.name, value);
    return *this;
}

WriteSet& WriteSet::set(const FloatKey& key, float value) {
    // Only the value that is not finite is dropped; the rest of the set still goes through.
    if (std::isfinite(value))
        writes_.emplace_back(key.name, value);
    else if (firstTime(key.name, "write"))
        LOG_WARN("profile: refused to store %f under \"%s\"", double(value), key.name.c_str());
    return *this;
}

WriteSet& WriteSet::set(const TextKey& key, const std::string& value) {
    writes_.emplace_back(key.name, value);
    return *this;
}

SaveRequest SaveRequest::now() {
    eng::SaveStore::CommitTicket t = store().requestCommit();
    SaveRequest r;
    r.seq_ = t.seq;
    r.gen_ = t.gen;
    return r;
}

SaveRequest::State SaveRequest::state() const {
    switch (store().durability({seq_, gen_})) {
    case eng::SaveStore::Durability::Durable:
        return State::Saved;
    case eng::SaveStore::Durability::Failed:
        return State::Failed;
    // Whatever is neither durable nor failed counts as pending, so a caller should keep polling.
    default:
        return State::Pending;
    }
}

void WriteSet::apply() const {
    std::vector<std::pair<std::string, eng::SaveStore::Value>> batch;
    batch.reserve(writes_.size());
    // The two variants are different types, so each value is unpacked and wrapped again. The set
    // keeps its writes, and a second apply() sends them again.
    for (const auto& [k, v] : writes_)
        batch.emplace_back(k, std::visit([](const auto& x) { return eng::SaveStore::Value(x); }, v));
    store().setTogether(batch);
}

} // namespace profile
