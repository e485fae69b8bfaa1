/*
 * Finds, lists, reads and replaces files. Asset names are relative: they are checked first, then
 * looked up in the asset roots in order and, on Android, in the package too. Other files are
 * opened by the path given. readDataFile and writeFileAtomic begin with the same walk, which opens
 * one folder after another below the data or storage folder and works from the open descriptor.
 * The roots and those two folders are process-wide settings, so they must be set before the calls
 * that depend on them. Failures come back as empty values or as results with a message.
 */
#include "platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>
#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>
#include <jni.h>
#endif

#include "platform/log/Log.h"

namespace eng {
namespace {
// The settings are function-local statics, built on first use, so even another static's
// initialiser can reach them. Nothing locks them: a setter must not run while another thread reads
// them.
std::vector<std::string>& roots() {
    static std::vector<std::string> r;
    return r;
}
std::string& dataDirRef() {
    static std::string d;
    return d;
}
std::string& storageDirRef() {
    static std::string d;
    return d;
}
// True for a non-empty relative path without a ".." part. Whole parts are compared, so "a/../b" is
// refused while "a/..b" passes. An empty name is refused too, which is why listAssets("") lists
// nothing.
bool safeRelative(std::string_view rel) {
    // Asset paths come from scene files; keep them inside the roots.
    if (rel.empty() || rel.front() == '/')
        return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is handled: for "a/" the last round starts at 2,
    // the size, sees an empty part and stops.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string_view part = rel.substr(start, slash == std::string_view::npos ? rel.npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

bool hasSuffix(const std::string& n, std::string_view suffix) {
    // The length test must come first: for a name shorter than the suffix the unsigned subtraction
    // would wrap round to a huge offset.
    return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Keeps the first occurrence and its position. Several places can hold the same asset name, and
// listAssets reports it once. The search is linear, so the cost grows with the square of the list.
void addOnce(std::vector<std::string>& out, std::string n) {
    for (auto& o : out)
        if (o == n)
            return;
    out.push_back(std::move(n));
}

#ifdef __ANDROID__
// The package's assets are no folder that opendir could read: the asset
// manager of SDL's activity lists them.
AAssetManager* packageAssets() {
    // The lambda runs once, on the first call, and its answer is kept, null included: if SDL has
    // no environment or activity at that moment, packaged assets stay unlistable for the rest of
    // the process.
    static AAssetManager* manager = []() -> AAssetManager* {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!env || !activity)
            return nullptr;
        jclass cls = env->GetObjectClass(activity);
        jmethodID getAssets = env->GetMethodID(cls, "getAssets", "()Landroid/content/res/AssetManager;");
        jobject assets = getAssets ? env->CallObjectMethod(activity, getAssets) : nullptr;
        AAssetManager* m = assets ? AAssetManager_fromJava(env, assets) : nullptr;
        // The manager lives as long as the activity's Java object does.
        if (assets)
            env->NewGlobalRef(assets);
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(activity);
        if (!m)
            LOG_WARN("files: no asset manager; packaged assets cannot be listed");
        return m;
    }();
    return manager;
}

void listPackageAssets(std::string_view relDir, std::string_view suffix, std::vector<std::string>& out) {
    AAssetManager* m = packageAssets();
    if (!m)
        return;
    AAssetDir* dir = AAssetManager_openDir(m, std::string(relDir).c_str());
    if (!dir)
        return;
    while (const char* name = AAssetDir_getNextFileName(dir)) {
        std::string n = name;
        if (hasSuffix(n, suffix))
            addOnce(out, std::move(n));
    }
    AAssetDir_close(dir);
}
#endif

// Owns one file descriptor and closes it on destruction, so the early returns below need no
// cleanup. -1 means it holds none. It can be moved but not copied, since two owners would close
// the same number twice.
struct FileHandle {
    int fd = -1;
    FileHandle() = default;
    explicit FileHandle(int f) : fd(f) {}
    FileHandle(FileHandle&& o) noexcept : fd(o.release()) {}
    FileHandle& operator=(FileHandle&& o) noexcept {
        // The source lets go before this handle closes its own descriptor, so even a self-move
        // keeps the descriptor open.
        reset(o.release());
        return *this;
    }
    ~FileHandle() { reset(); }
    // Hands the descriptor to the caller, who must close it from now on; the destructor then finds
    // -1 and does nothing.
    int release() { return std::exchange(fd, -1); }
    // Closes what is held, then takes over `f`. The result of close is dropped here, so a writer
    // that cares about it has to release and close by itself.
    void reset(int f = -1) {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
};

// Why `leaf` in `dirFd` did not open: its kind when it is something other
// than a file (a link, which no-follow refuses; a socket), else the error.
std::string openError(int dirFd, const std::string& leaf, int err) {
    struct stat st {};
    // With ENOENT there is nothing whose kind could be named. No-follow makes fstatat describe a
    // link itself, not its target.
    if (err != ENOENT && ::fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode))
        return std::string(" is ") + Files::kindOf(st.st_mode) + ", not a regular file";
    return std::string(": ") + std::strerror(err);
}

// A plain text test for a path strictly below the root. The separator check keeps a sibling out:
// with root "/data", "/data/save" matches but "/database" does not, as its character at index 5 is
// 'b'.
bool under(const std::string& path, const std::string& root) {
    return !root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
           (root.back() == '/' || path[root.size()] == '/');
}

// The folder that holds `path`, opened so that no link below the data or
// storage folder is followed (the folder itself may be one: the platform or
// the player chose it). A path outside both opens its folder as named.
Result<FileHandle> openFolderOf(const std::string& path, bool create, std::string& leaf) {
    size_t slash = path.find_last_of('/');
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // These leaves name a folder or nothing at all, so "saves/" and "saves/.." are refused before
    // anything is opened or created.
    if (leaf.empty() || leaf == "." || leaf == "..")
        return Result<FileHandle>::failure(path + ": not a file name");
    std::string root;
    // The longest matching root wins, as one folder may lie inside the other: with "/p" and
    // "/p/store" set, "/p/store/a" is walked from "/p/store".
    for (const std::string* r : {&dataDirRef(), &storageDirRef()})
        if (under(path, *r) && r->size() > root.size())
            root = *r;
    if (root.empty()) {
        // The folder part of the name: "x" gives ".", "/x" gives "/" and "/a/x" gives "/a".
        std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        // The result of makeDirs can be ignored, because the open that follows fails and reports
        // the reason if the folder is not there.
        if (create)
            Files::makeDirs(dir);
        FileHandle d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (d.fd < 0)
            return Result<FileHandle>::failure(dir + ": " + std::strerror(errno));
        return d;
    }
    if (create)
        Files::makeDirs(root);
    FileHandle d(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0)
        return Result<FileHandle>::failure(root + ": " + std::strerror(errno));
    std::string walked = root;
    // Start of the first part below the root, past the separator. For root "/data" and
    // "/data/saves/a.json", `at` is 6 and `slash` 11: the loop opens "saves", moves `at` to 12 and
    // ends, leaving the leaf to the caller.
    size_t at = root.size() + (root.back() == '/' ? 0 : 1);
    while (at < slash) {
        size_t next = path.find('/', at);
        std::string part = path.substr(at, next - at);
        at = next + 1;
        // Doubled slashes give an empty part; like ".", it stays in the same folder.
        if (part.empty() || part == ".")
            continue;
        walked += "/" + part;
        // Refused even where it would lead back inside the root, since ".." opened from the root's
        // descriptor would climb above it.
        if (part == "..")
            return Result<FileHandle>::failure(path + ": leaves " + root);
        // O_NOFOLLOW covers just the last part of a path, so each folder gets its own openat
        // relative to the one already open. A single open of the whole path would follow links in
        // the middle.
        int sub = ::openat(d.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The new folder is opened with the same no-follow flags, so whatever stands there by then
        // is checked like a folder that already existed.
        if (sub < 0 && errno == ENOENT && create && ::mkdirat(d.fd, part.c_str(), 0755) == 0)
            sub = ::openat(d.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            // Saved at once, because the fstatat below may overwrite errno before the message is
            // built.
            int err = errno;
            struct stat st {};
            if ((err == ELOOP || err == ENOTDIR) &&
                ::fstatat(d.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                return Result<FileHandle>::failure(walked + " is " + Files::kindOf(st.st_mode) +
                                                   ", not a folder");
            return Result<FileHandle>::failure(walked + ": " + std::strerror(err));
        }
        // Closes the parent and steps into the subfolder, so the walk keeps one descriptor however
        // deep the path goes.
        d.reset(sub);
    }
    return d;
}
} // namespace

// Replaces the whole list. Its order is the priority: assetPath returns the match from the
// earliest root.
void Files::setAssetRoots(std::vector<std::string> r) {
    roots() = std::move(r);
}
const std::vector<std::string>& Files::assetRoots() {
    return roots();
}

// Returns the first root's regular file of that name, or an empty string when the name is refused
// or no root has it. A folder of that name is passed over and the next root tried. Assets that
// exist only inside an Android package have no such path.
std::string Files::assetPath(std::string_view rel) {
    if (!safeRelative(rel))
        return {};
    for (auto& root : roots()) {
        std::string p = join(root, rel);
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return p;
    }
    return {};
}

bool Files::assetExists(std::string_view rel) {
    if (!assetPath(rel).empty())
        return true;
#ifdef __ANDROID__
    // A packaged asset has no path for assetPath to find, so opening it is the test. The name is
    // checked again because an empty path above may mean that it was refused.
    if (AAssetManager* m = packageAssets(); m && safeRelative(rel)) {
        if (AAsset* a = AAssetManager_open(m, std::string(rel).c_str(), AASSET_MODE_UNKNOWN)) {
            AAsset_close(a);
            return true;
        }
    }
#endif
    return false;
}

// On Android the package is tried before the roots, and a short read counts as a miss and falls
// through to them. An empty optional means not found or not readable; an empty asset gives an
// empty string instead.
std::optional<std::string> Files::readAsset(std::string_view rel) {
#ifdef __ANDROID__
    // Packaged assets are read through SDL, which opens them from the APK.
    if (safeRelative(rel)) {
        if (SDL_RWops* rw = SDL_RWFromFile(std::string(rel).c_str(), "rb")) {
            Sint64 size = SDL_RWsize(rw);
            std::string data(size > 0 ? size_t(size) : 0, '\0');
            size_t got = size > 0 ? SDL_RWread(rw, data.data(), 1, data.size()) : 0;
            SDL_RWclose(rw);
            if (got == data.size())
                return data;
        }
    }
#endif
    std::string p = assetPath(rel);
    if (p.empty())
        return std::nullopt;
    return readFile(p);
}

// Merges the matching names of all roots, without their folder and without sorting. Subfolders are
// not entered, and a root that lacks the folder is skipped.
std::vector<std::string> Files::listAssets(std::string_view relDir, std::string_view suffix) {
    std::vector<std::string> out;
    if (!safeRelative(relDir))
        return out;
#ifdef __ANDROID__
    listPackageAssets(relDir, suffix, out);
#endif
    for (auto& root : roots()) {
        std::string dir = join(root, relDir);
        DIR* d = ::opendir(dir.c_str());
        if (!d)
            continue;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (hasSuffix(n, suffix))
                addOnce(out, std::move(n));
        }
        ::closedir(d);
    }
    return out;
}

// openFolderOf compares this folder with paths as text, so files must be named with the same
// spelling to be treated as lying below it. The same goes for the storage folder.
void Files::setDataDir(std::string dir) {
    dataDirRef() = std::move(dir);
}
const std::string& Files::dataDir() {
    return dataDirRef();
}
void Files::setStorageDir(std::string dir) {
    storageDirRef() = std::move(dir);
}
const std::string& Files::storageDir() {
    return storageDirRef();
}

// Puts one slash between the parts. Leading slashes of `b` are dropped, so join("/data", "/x")
// gives "/data/x", not "/x". With an empty `a`, `b` comes back unchanged.
std::string Files::join(std::string_view a, std::string_view b) {
    if (a.empty())
        return std::string(b);
    std::string out(a);
    if (out.back() != '/')
        out += '/';
    while (!b.empty() && b.front() == '/')
        b.remove_prefix(1);
    out += b;
    return out;
}

bool Files::makeDirs(const std::string& dir) {
    if (dir.empty())
        return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash and the one found last. "/a/b" gives "/a"
        // and then, with npos, the whole path.
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty())
            continue;
        // A folder that is already there is fine. EEXIST also comes back for a plain file, which
        // is why the stat at the end decides the result.
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> Files::readFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    if (size < 0 || size_t(size) > maxBytes) {
        LOG_WARN("file %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        return std::nullopt;
    }
    in.seekg(0);
    std::string data(size_t(size), '\0');
    in.read(data.data(), size);
    if (!in)
        return std::nullopt;
    return data;
}

// Reads a file the caller names outright: links are followed, and pipes and devices are accepted,
// unlike in readDataFile. The whole content must fit in `maxBytes`; a longer input is an error and
// is not cut.
Result<std::string> Files::readNamedFile(const std::string& path, size_t maxBytes) {
    if (path.empty())
        return Result<std::string>::failure("an empty file name");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Result<std::string>::failure(path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Result<std::string>::failure(path + " is a folder, not a file");
    }
    // An early refusal for regular files, the ones whose size is known up front. Other kinds are
    // measured while reading.
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return Result<std::string>::failure(path + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // Back to blocking: O_NONBLOCK only kept a pipe with no writer from
    // hanging the open itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return Result<std::string>::failure(path + ": " + std::strerror(err));
        }
        if (n == 0)
            break;
        // Checked before the append, so the data never grows past the cap, even for a pipe without
        // a size or a file that grows meanwhile.
        if (data.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return Result<std::string>::failure(path + " is larger than " + std::to_string(maxBytes) +
                                                " bytes");
        }
        data.append(buf, size_t(n));
    }
    ::close(fd);
    return data;
}

namespace {
// What the untrusted listings hand out: a regular, non-empty file within the cap, not a link.
bool listable(const std::string& path, size_t maxBytes) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
           size_t(st.st_size) <= maxBytes;
}
} // namespace

std::vector<std::string> Files::listUntrusted(const std::string& dir, size_t maxEntries, size_t maxBytes,
                                              std::string_view preferSuffix) {
    // Names are read first and sorted, so the cap keeps the first entries in
    // name order, not whichever the folder happens to return first.
    constexpr size_t kMaxNamesRead = 65536;
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return {};
    while (dirent* e = ::readdir(d)) {
        if (names.size() >= kMaxNamesRead) {
            LOG_WARN("folder %s holds more than %zu entries; the rest are not looked at", dir.c_str(),
                     kMaxNamesRead);
            break;
        }
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(d);
    // Compares the suffix without regard to case, so "b.MAP" counts as preferred for ".map". An
    // empty suffix prefers nothing and leaves plain name order.
    auto preferred = [&](const std::string& n) {
        if (preferSuffix.empty() || n.size() < preferSuffix.size())
            return false;
        for (size_t i = 0; i < preferSuffix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(n[n.size() - preferSuffix.size() + i])) !=
                std::tolower(static_cast<unsigned char>(preferSuffix[i])))
                return false;
        return true;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        bool pa = preferred(a), pb = preferred(b);
        // Preferred names go first and byte order decides within each group: with ".map", "b.map"
        // comes before "a.txt".
        return pa != pb ? pa : a < b;
    });
    std::vector<std::string> out;
    for (const std::string& n : names) {
        // The cap counts accepted files, not names tried, so refused entries take no place.
        // Stopping here also spares the lstat calls for the remaining names.
        if (out.size() >= maxEntries)
            break;
        std::string p = join(dir, n);
        if (listable(p, maxBytes))
            out.push_back(p);
    }
    return out;
}

// Checks entries as the folder returns them and stops once `maxEntries` are accepted, with no list
// of names to hold or sort. When the cap cuts the listing short, which files are kept depends on
// the file system.
std::vector<std::string> Files::listUntrustedInFolderOrder(const std::string& dir, size_t maxEntries,
                                                           size_t maxBytes) {
    // Entries that fail the checks count against this too, so a folder
    // stuffed with links or subfolders cannot keep the listing busy.
    constexpr size_t kMaxNamesRead = 65536;
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return out;
    size_t seen = 0;
    while (dirent* e = ::readdir(d)) {
        if (out.size() >= maxEntries)
            break;
        if (++seen > kMaxNamesRead) {
            LOG_WARN("folder %s holds more than %zu entries; the rest are not looked at", dir.c_str(),
                     kMaxNamesRead);
            break;
        }
        const std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        std::string p = join(dir, n);
        if (listable(p, maxBytes))
            out.push_back(std::move(p));
    }
    ::closedir(d);
    return out;
}

// readDataFile for callers that need no reason: each failure becomes an empty optional.
std::optional<std::string> Files::readUntrusted(const std::string& path, size_t maxBytes) {
    Result<std::string> r = readDataFile(path, maxBytes);
    if (!r)
        return std::nullopt;
    return std::move(*r);
}

// Reads a regular file of at most `maxBytes` without following a link at the leaf or, below the
// data or storage folder, on the way to it. The checks look at the opened descriptor, not the
// path, so they hold for the very file that is read.
Result<std::string> Files::readDataFile(const std::string& path, size_t maxBytes) {
    std::string leaf;
    Result<FileHandle> dir = openFolderOf(path, false, leaf);
    if (!dir)
        return Result<std::string>::failure(dir.error());
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    FileHandle f(::openat(dir->fd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (f.fd < 0)
        return Result<std::string>::failure(path + openError(dir->fd, leaf, errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return Result<std::string>::failure(path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Result<std::string>::failure(path + " is " + Files::kindOf(st.st_mode) +
                                            ", not a regular file");
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes)
        return Result<std::string>::failure(path + " is " + std::to_string(st.st_size) +
                                            " bytes, over the limit of " + std::to_string(maxBytes));
    // Sized from the fstat above, so bytes added to the file after it are not read.
    std::string data(size_t(st.st_size), '\0');
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::read(f.fd, data.data() + off, data.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Result<std::string>::failure(path + ": " + std::strerror(errno));
        if (n == 0)
            break; // cut short while we read: what is there is what we have
        off += size_t(n);
    }
    data.resize(off);
    return data;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the new, never half of it. Both names are used relative to one open
// folder, which also keeps the rename within one file system. A failure before the rename leaves
// the old file untouched.
Status Files::writeFileAtomic(const std::string& path, std::string_view data, Sync sync, bool makeFolders) {
    std::string leaf;
    Result<FileHandle> dir = openFolderOf(path, makeFolders, leaf);
    if (!dir)
        return Status::failure("cannot write " + dir.error());
    const int dfd = dir->fd;
    std::string tmp = leaf + ".tmp";
    // A leftover of a crash, or something planted: a FIFO would block the
    // open, a link would send the write elsewhere. Unlinking takes away all
    // but a folder; then a fresh name does.
    ::unlinkat(dfd, tmp.c_str(), 0);
    FileHandle f(::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // Reached when the plain name is still taken, for instance by a folder, which unlinkat without
    // flags cannot remove. Process 42 would try "save.tmp-42-1" up to "save.tmp-42-8" for the leaf
    // "save".
    for (int n = 1; f.fd < 0 && errno == EEXIST && n <= 8; ++n) {
        tmp = leaf + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        ::unlinkat(dfd, tmp.c_str(), 0);
        f.fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    // For messages only. `path` ends in `leaf`, so adding what follows it in `tmp` turns
    // "/data/save" into "/data/save.tmp".
    const std::string tmpPath = path + tmp.substr(leaf.size());
    if (f.fd < 0)
        return Status::failure("cannot write " + tmpPath + ": " + std::strerror(errno));
    auto failed = [&](const std::string& what) {
        // The text is built first, since closing and unlinking may change errno. After the close
        // below the handle is already empty, so reset does not close twice.
        std::string why = what + ": " + std::strerror(errno);
        f.reset();
        ::unlinkat(dfd, tmp.c_str(), 0);
        return Status::failure(why);
    };
    size_t off = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (off < data.size()) {
        ssize_t n = ::write(f.fd, data.data() + off, data.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed("cannot write " + tmpPath);
        off += size_t(n);
    }
    // The content has to reach the disk before the rename does; otherwise a crash could leave the
    // new name on an incomplete file.
    if (sync == Sync::Durable && ::fsync(f.fd) != 0)
        return failed("cannot write " + tmpPath);
    // close reports what a delayed write could not store (NFS, quota).
    if (::close(f.release()) != 0)
        return failed("cannot write " + tmpPath);
    if (::renameat(dfd, tmp.c_str(), dfd, leaf.c_str()) != 0)
        return failed("cannot replace " + path);
    // The rename is only durable once the folder that records it is; a file
    // system that cannot sync folders (EINVAL) syncs it with the file.
    if (sync == Sync::Durable && ::fsync(dfd) != 0 && errno != EINVAL)
        return Status::failure("cannot sync the folder of " + path + ": " + std::strerror(errno));
    return Status::success();
}

// The words fit after "is" in the callers' messages. A link can be recognised only if the mode was
// read without following it.
const char* Files::kindOf(unsigned mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISLNK(mode))
        return "a link";
    return "not a plain file";
}

} // namespace eng
