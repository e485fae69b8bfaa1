/*
 * Packs a replay into a compact binary form and unpacks it again, checking the values as it reads.
 * The layout is magic, version, header fields, step count, fixed-size steps and an 8-byte checksum
 * over all that precedes it. encodeReplay and decodeReplay must go through the fields in the same
 * order, so a layout change touches both, along with the version and, for steps, kStepBytes.
 * Decoding gives either a complete Replay or a failure with its reason, never a half-filled one.
 */
#include "parking/ReplayFile.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace parking {

namespace {

constexpr char kMagic[4] = {'P', 'R', 'P', 'L'};
// Positions beyond this are no lot of ours.
constexpr float kMaxCoordinate = 100000.0f;

// Files store this result, so changing either constant makes existing replays fail their checksum.
// The loop takes unsigned bytes, as a signed char above 127 would spread its sign over the upper
// bits; the multiplication is meant to wrap.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Writes numbers lowest byte first whatever the machine's own order: u32(1) becomes 01 00 00 00.
// Nothing is range-checked here, so a value outside the Reader's limits is written but refused on
// decoding.
class Writer {
  public:
    std::string out;
    void u8(uint8_t v) { out.push_back(char(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    }
    void i32(int v) { u32(uint32_t(v)); }
    void f32(float v) {
        // Copies the raw bits, so a float comes back exactly as it was.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void text(const std::string& s) {
        u32(uint32_t(s.size()));
        out += s;
    }
    void vec(const eng::Vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(const eng::Quat& q) {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
};

// Reads forward; the first short read or bad value sets the error and every
// later read returns zero, so the caller checks once at the end of a section.
class Reader {
  public:
    explicit Reader(std::string_view b) : bytes_(b) {}
    std::string error;
    bool ok() const { return error.empty(); }
    void fail(const std::string& why) {
        if (error.empty())
            error = why;
    }
    // pos_ never passes the end, so the subtraction can't wrap, whereas pos_ + n could overflow
    // for a huge n. On failure neither p nor the position moves.
    bool take(size_t n, const char*& p) {
        if (!ok() || bytes_.size() - pos_ < n) {
            fail("the file ends early");
            return false;
        }
        p = bytes_.data() + pos_;
        pos_ += n;
        return true;
    }
    uint8_t u8() {
        const char* p;
        return take(1, p) ? uint8_t(*p) : 0;
    }
    uint32_t u32() {
        const char* p;
        if (!take(4, p))
            return 0;
        uint32_t v = 0;
        // The cast to uint8_t matters: a byte of 0x80 or more held in a signed char would
        // otherwise fill the higher bytes with ones.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(p[i])) << (8 * i);
        return v;
    }
    // Both limits are inclusive. A value out of range is still returned, so callers must look at
    // ok() before relying on it.
    int i32(int lo, int hi, const char* what) {
        int v = int(u32());
        if (ok() && (v < lo || v > hi))
            fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
        return v;
    }
    float f32(float lo, float hi, const char* what) {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        // NaN compares false against both limits, so it needs the separate isfinite test.
        if (ok() && (!std::isfinite(v) || v < lo || v > hi))
            fail(std::string(what) + " is not a number in range");
        return ok() ? v : 0.0f;
    }
    std::string text(const char* what) {
        // The length is checked against the limit before any bytes are taken, so a damaged length
        // can't cause a large allocation.
        uint32_t n = u32();
        if (ok() && n > Replay::kMaxText)
            fail(std::string(what) + " is longer than " + std::to_string(Replay::kMaxText) + " bytes");
        const char* p;
        if (!ok() || !take(n, p))
            return {};
        std::string s(p, n);
        if (!replayTextOk(s))
            fail(std::string(what) + " holds characters a name may not");
        return s;
    }
    eng::Vec3 vec(const char* what) {
        float x = f32(-kMaxCoordinate, kMaxCoordinate, what);
        float y = f32(-kMaxCoordinate, kMaxCoordinate, what);
        float z = f32(-kMaxCoordinate, kMaxCoordinate, what);
        return {x, y, z};
    }
    // The limits sit just above 1 to leave room for rounding; the squared length must then be
    // within 0.01 of 1. (0.6, 0, 0, 0.8) gives 0.36 + 0.64 = 1 and passes, while all zeros is
    // refused.
    eng::Quat quat(const char* what) {
        float x = f32(-1.01f, 1.01f, what), y = f32(-1.01f, 1.01f, what);
        float z = f32(-1.01f, 1.01f, what), w = f32(-1.01f, 1.01f, what);
        float n = x * x + y * y + z * z + w * w;
        if (ok() && std::fabs(n - 1.0f) > 0.01f)
            fail(std::string(what) + " is not a rotation");
        return {x, y, z, w};
    }
    size_t left() const { return bytes_.size() - pos_; }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Throttle, steer, bits, position and rotation: 37 bytes in all. It must match what encodeReplay
// writes for a step.
constexpr size_t kStepBytes = 4 + 4 + 1 + 12 + 16;

} // namespace

// An empty text passes. The characters are taken as unsigned because isalnum is undefined for
// negative values.
bool replayTextOk(std::string_view s) {
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == ' '))
            return false;
    return true;
}

// Finishing counts first, then fewer collisions, then fewer steps: a clean run of 900 steps beats
// one of 600 with a collision. A full tie returns false, as do two unfinished runs.
bool Replay::betterThan(const Replay& other) const {
    if (!finished)
        return false;
    if (!other.finished)
        return true;
    if (collisions != other.collisions)
        return collisions < other.collisions;
    return steps.size() < other.steps.size();
}

std::string encodeReplay(const Replay& r) {
    Writer w;
    w.out.append(kMagic, 4);
    w.u32(Replay::kVersion);
    w.text(r.buildId);
    w.text(r.scene);
    w.text(r.place);
    w.i32(r.level);
    w.i32(r.car);
    w.u32(uint32_t(r.setup.size()));
    for (auto& [key, value] : r.setup) {
        w.text(key);
        w.i32(value);
    }
    w.u32(r.seed);
    w.u8(r.finished ? 1 : 0);
    w.i32(r.collisions);
    w.f32(r.minutes);
    w.f32(r.seconds);
    w.vec(r.finalPosition);
    w.quat(r.finalRotation);
    w.u32(uint32_t(r.steps.size()));
    for (const ReplayStep& s : r.steps) {
        w.f32(s.throttle);
        w.f32(s.steer);
        w.u8(s.bits);
        w.vec(s.position);
        w.quat(s.rotation);
    }
    // The hash is computed before u64 appends anything, so it covers the magic through the last
    // step but not itself.
    w.u64(fnv1a(w.out));
    return w.out;
}

eng::Result<Replay> decodeReplay(std::string_view bytes) {
    using R = eng::Result<Replay>;
    if (bytes.size() > Replay::kMaxBytes)
        return R::failure("replay is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                          std::to_string(Replay::kMaxBytes));
    // 16 bytes hold the magic, version and checksum. Testing the size first keeps memcmp and the
    // subtraction below within the data.
    if (bytes.size() < 4 + 4 + 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return R::failure("not a replay file");
    std::string_view body = bytes.substr(0, bytes.size() - 8);
    uint64_t stored = 0;
    // Reassembles the checksum lowest byte first, the order Writer::u64 uses.
    for (int i = 0; i < 8; ++i)
        stored |= uint64_t(uint8_t(bytes[body.size() + size_t(i)])) << (8 * i);
    if (stored != fnv1a(body))
        return R::failure("replay checksum does not match (damaged file)");

    // The magic has been checked already, so reading starts at the version.
    Reader in(body.substr(4));
    uint32_t version = in.u32();
    // Only an exact match is read; older and newer versions are both refused.
    if (version != Replay::kVersion)
        return R::failure("replay version " + std::to_string(version) + " is not " +
                          std::to_string(Replay::kVersion));
    Replay r;
    r.buildId = in.text("build id");
    r.scene = in.text("scene");
    r.place = in.text("place");
    r.level = in.i32(0, 9999, "level");
    r.car = in.i32(0, 999, "car");
    uint32_t setup = in.u32();
    if (in.ok() && setup > Replay::kMaxSetup)
        in.fail("too many setup values (" + std::to_string(setup) + ")");
    // Stops at the first bad entry, so a wrong count can't keep adding empty pairs.
    for (uint32_t i = 0; in.ok() && i < setup; ++i) {
        std::string key = in.text("setup key");
        int value = in.i32(-1000000, 1000000, "setup value");
        r.setup.emplace_back(std::move(key), value);
    }
    r.seed = in.u32();
    uint8_t finished = in.u8();
    if (in.ok() && finished > 1)
        in.fail("finished flag is not 0 or 1");
    r.finished = finished == 1;
    r.collisions = in.i32(0, 1000, "collision count");
    r.minutes = in.f32(0.0f, 10000.0f, "minutes");
    r.seconds = in.f32(0.0f, 60.0f, "seconds");
    r.finalPosition = in.vec("final position");
    r.finalRotation = in.quat("final rotation");
    // Two steps, for example, require exactly 74 bytes to be left. This rules out both a short
    // file and extra data after the last step.
    uint32_t steps = in.u32();
    if (in.ok() && steps > Replay::kMaxSteps)
        in.fail("too many steps (" + std::to_string(steps) + ")");
    // The count must match what is left before a single step is allocated.
    if (in.ok() && in.left() != size_t(steps) * kStepBytes)
        in.fail("step count does not match the file's length");
    // Gathers any error from the header fields before memory is reserved for the steps.
    if (!in.ok())
        return R::failure("replay refused: " + in.error);
    r.steps.reserve(steps);
    for (uint32_t i = 0; in.ok() && i < steps; ++i) {
        ReplayStep s;
        s.throttle = in.f32(-1.0f, 1.0f, "throttle");
        s.steer = in.f32(-1.0f, 1.0f, "steering");
        s.bits = in.u8();
        // The five low bits are accepted; a value such as 0x20 is refused.
        if (in.ok() && (s.bits & ~0x1f))
            in.fail("unknown control bits");
        s.position = in.vec("position");
        s.rotation = in.quat("rotation");
        r.steps.push_back(s);
    }
    // A bad value in any step ends the loop early, and the steps read so far are dropped with the
    // Replay.
    if (!in.ok())
        return R::failure("replay refused: " + in.error);
    return r;
}

} // namespace parking
