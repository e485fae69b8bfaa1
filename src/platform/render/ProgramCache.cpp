/*
 * Builds GL programs from shader sources and keeps the linked binaries on disk, so a later run can
 * skip compiling. build() tries the cached file first; failing that, it compiles, links and queues
 * the program. Nothing is written until savePending(), which needs the programs still alive and
 * their GL context current. A cached file is used only if its header, key, length and hash all fit
 * and the driver accepts it.
 */
#include "platform/render/ProgramCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/render/GlCompile.h"

namespace eng {

namespace {

// Header: magic, layout version, key, binary format, payload length, payload hash.
constexpr char kMagic[4] = {'P', 'G', 'P', 'B'};
constexpr uint32_t kLayout = 1;
// The fields begin at bytes 0, 4, 8, 16, 20 and 24, and the payload at 32. save() writes and
// load() reads by these positions, so a change to them needs a new kLayout.
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 4 + 4 + 8;
constexpr size_t kMaxPayload = 8u << 20;

// The path is fixed when the program is built, so a later setFolder does not redirect it.
struct Pending {
    GLuint id;
    uint64_t key;
    std::string file;
};
struct State {
    std::string folder;
    ProgramCache::Counts counts;
    std::vector<Pending> pending;
};
// One state for the process, made on first use. No lock guards it, so keep the calls on one
// thread.
State& state() {
    static State s;
    return s;
}

// Passing an earlier result as `h` continues that hash, which is how keyFor folds several texts
// into one key.
uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
// A null text, which glGetString can return, hashes like an empty one.
uint64_t fnvText(const char* s, uint64_t h) {
    s = s ? s : "";
    // The terminator goes in too, so "ab"+"c" and "a"+"bc" differ.
    return fnv(s, std::strlen(s) + 1, h);
}
const char* glText(GLenum e) {
    return reinterpret_cast<const char*>(glGetString(e));
}

// The driver's own strings are part of the key because a program binary is tied to the driver that
// made it: after a driver update the key, and with it the file name, differs. Needs a current GL
// context.
uint64_t keyFor(const char* vs, const char* fs) {
    uint64_t h = fnv(&kLayout, sizeof kLayout);
    for (const char* s : {vs, fs, glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION),
                          glText(GL_SHADING_LANGUAGE_VERSION)})
        h = fnvText(s, h);
    return h;
}

void put(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
// Copies the bytes out, since a field need not be aligned in the string. The caller must have
// checked that at + sizeof(T) lies within it.
template <class T> T get(const std::string& in, size_t at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    return v;
}

// A driver may offer no binary formats at all, and then build() leaves the disk alone.
bool binariesSupported() {
    GLint n = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &n);
    return n > 0;
}

// GL can hold several error flags at once, hence the loop; the limit ends it if glGetError keeps
// reporting.
void drainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The program in `file` if it is whole and the driver still takes it; 0 otherwise.
GLuint load(const std::string& file, uint64_t key, const char* name) {
    std::optional<std::string> data = Files::readUntrusted(file, kHeaderBytes + kMaxPayload);
    if (!data)
        return 0; // nothing cached yet
    // Stays null while the file is acceptable; otherwise it holds the reason for the log. The size
    // is checked before any field is read, and the length before the hash runs over the payload.
    const char* why = nullptr;
    uint32_t format = 0, length = 0;
    if (data->size() < kHeaderBytes || std::memcmp(data->data(), kMagic, 4) != 0)
        why = "not a program file";
    else if (get<uint32_t>(*data, 4) != kLayout || get<uint64_t>(*data, 8) != key)
        why = "made for other sources or another driver";
    else {
        format = get<uint32_t>(*data, 16);
        length = get<uint32_t>(*data, 20);
        // The size must match exactly: a payload of 1000 bytes means a file of 1032.
        if (length == 0 || length > kMaxPayload || data->size() != kHeaderBytes + length)
            why = "cut short or padded";
        else if (get<uint64_t>(*data, 24) != fnv(data->data() + kHeaderBytes, length))
            why = "its contents do not match their checksum";
    }
    GLuint id = 0;
    if (!why) {
        // Clears older errors first, then those glProgramBinary may raise, so that later error
        // checks do not pick them up. The link status alone decides whether the binary was taken.
        drainErrors();
        id = glCreateProgram();
        glProgramBinary(id, format, data->data() + kHeaderBytes, static_cast<GLsizei>(length));
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        drainErrors();
        if (!ok) {
            glDeleteProgram(id);
            id = 0;
            why = "the driver no longer accepts it";
        }
    }
    if (why) {
        LOG_WARN("render: cached %s program refused (%s); building it again", name, why);
        // Removed so that the same file is not refused on each start; build() then compiles the
        // program and queues a new one.
        std::remove(file.c_str());
        state().counts.refused++;
    }
    return id;
}

// Gives up quietly when there is no binary or it exceeds what load() would accept. The program
// itself stays usable either way.
void save(const std::string& file, GLuint id, uint64_t key) {
    GLint length = 0;
    glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || size_t(length) > kMaxPayload)
        return;
    std::vector<char> payload(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(id, length, &got, &format, payload.data());
    if (got <= 0) {
        drainErrors();
        return;
    }
    std::string out;
    // Fixed-width copies, so each field has exactly the size the header gives it. The length is
    // what the driver wrote, not what it announced.
    const uint32_t layout = kLayout, fmt = format, len = uint32_t(got);
    const uint64_t sum = fnv(payload.data(), size_t(got));
    put(out, kMagic, 4);
    put(out, &layout, 4);
    put(out, &key, 8);
    put(out, &fmt, 4);
    put(out, &len, 4);
    put(out, &sum, 8);
    put(out, payload.data(), size_t(got));
    // Not synced: a file cut short by a crash is refused next time.
    Status kept = Files::writeFileAtomic(file, out, Files::Sync::Cache, true);
    if (!kept)
        LOG_WARN("render: cannot keep a program in %s (%s)", state().folder.c_str(), kept.error().c_str());
}

GLuint compileAndLink(const char* vs, const char* fs, const char* name, bool retrievable) {
    GLuint v = compileGlShader(GL_VERTEX_SHADER, vs, name);
    GLuint f = compileGlShader(GL_FRAGMENT_SHADER, fs, name);
    // Either shader may have compiled alone, so the one that did is freed before giving up.
    if (!v || !f) {
        if (v)
            glDeleteShader(v);
        if (f)
            glDeleteShader(f);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    // Must come before glLinkProgram, as the hint takes effect at the next link.
    if (retrievable)
        glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id);
    // Still attached, the shaders are only marked for deletion and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        LOG_ERROR("render: %s program failed to link: %s", name, log);
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

} // namespace

// An empty folder turns the cache off: build() then compiles every time and queues nothing.
void ProgramCache::setFolder(std::string dir) {
    state().folder = std::move(dir);
}

const std::string& ProgramCache::folder() {
    return state().folder;
}

// The name is the key as 16 hex digits plus ".bin", so changed sources lead to another file rather
// than overwriting this one. It asks the driver for its strings, so a GL context must be current.
std::string ProgramCache::pathFor(const char* vs, const char* fs) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(keyFor(vs, fs)));
    return Files::join(state().folder, name);
}

// Returns 0 if compiling or linking fails; such a program is neither counted nor queued. The
// caller owns the id it gets.
GLuint ProgramCache::build(const char* vs, const char* fs, const char* name) {
    State& s = state();
    const bool cached = !s.folder.empty() && binariesSupported();
    const uint64_t key = cached ? keyFor(vs, fs) : 0;
    const std::string file = cached ? pathFor(vs, fs) : std::string();
    if (cached) {
        if (GLuint id = load(file, key, name)) {
            s.counts.fromCache++;
            return id;
        }
    }
    GLuint id = compileAndLink(vs, fs, name, cached);
    if (id) {
        s.counts.compiled++;
        if (cached)
            s.pending.push_back({id, key, file});
    }
    return id;
}

void ProgramCache::savePending() {
    State& s = state();
    // A queued program may have been deleted since it was built, so glIsProgram is asked before
    // its binary is read.
    for (const Pending& p : s.pending)
        if (glIsProgram(p.id))
            save(p.file, p.id, p.key);
    s.pending.clear();
    drainErrors();
}

// Makes no GL calls, so it can drop the queue even when the context is gone.
void ProgramCache::forgetPending() {
    state().pending.clear();
}

ProgramCache::Counts ProgramCache::counts() {
    return state().counts;
}

void ProgramCache::resetCounts() {
    state().counts = {};
}

} // namespace eng
