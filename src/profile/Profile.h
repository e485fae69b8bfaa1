#pragma once
// Typed reads and writes of the profile. Every component reaches the store
// through these, with the keys of ProfileKeys.h.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "profile/ProfileKeys.h"

namespace profile {

int read(const IntKey& key);
// A stored value that is not a finite number reads as missing (logged once).
float read(const FloatKey& key);
std::string read(const TextKey& key);
void write(const IntKey& key, int value);
// A value that is not finite is not stored (logged once).
void write(const FloatKey& key, float value);
void write(const TextKey& key, const std::string& value);
// The key holds exactly `value` (kYes, kUnlocked).
bool holds(const IntKey& key, int value);
// The key has been written at all; only for telling old profiles apart.
bool written(const IntKey& key);
bool written(const FloatKey& key);
// Adds to a counter without passing the int limits.
void addTo(const IntKey& key, int amount);
// A stored index into a list of `count` entries, clamped into it (logged).
int readIndex(const IntKey& key, int count, const char* what);
// Empties the whole profile.
void clearAll();

// The writes made so far, asked onto the disk. Saved once they are there;
// Failed when the attempt made for them failed (they stay in memory and
// are retried). state() never waits, so a frame can poll it.
class SaveRequest {
  public:
    enum class State { Pending, Saved, Failed };
    static SaveRequest now();
    State state() const;

  private:
    uint64_t seq_ = 0, gen_ = 0;
};

// While one lives, int reads of its keys give its values instead of the
// stored ones; nothing is written. A replay's ghost builds the car as it was
// fitted when the run was recorded, and the player's own settings stay as
// they are. One at a time, on the frame thread.
class ReadOverlay {
  public:
    explicit ReadOverlay(std::vector<std::pair<std::string, int>> values);
    ~ReadOverlay();
    ReadOverlay(const ReadOverlay&) = delete;
    ReadOverlay& operator=(const ReadOverlay&) = delete;
    const int* find(const std::string& key) const;

  private:
    std::vector<std::pair<std::string, int>> values_;
    const ReadOverlay* previous_;
};

// Writes that land on disk together or not at all.
class WriteSet {
  public:
    WriteSet& set(const IntKey& key, int value);
    WriteSet& set(const FloatKey& key, float value);
    WriteSet& set(const TextKey& key, const std::string& value);
    bool empty() const { return writes_.empty(); }
    void apply() const;

    using Value = std::variant<int, float, std::string>;
    const std::vector<std::pair<std::string, Value>>& writes() const { return writes_; }

  private:
    std::vector<std::pair<std::string, Value>> writes_;
};

} // namespace profile
