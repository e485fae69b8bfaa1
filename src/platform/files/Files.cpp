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
bool safeRelative(std::string_view rel) {
    // Asset paths come from scene files; keep them inside the roots.
    if (rel.empty() || rel.front() == '/')
        return false;
    size_t start = 0;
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
    return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
}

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
} // namespace

void Files::setAssetRoots(std::vector<std::string> r) {
    roots() = std::move(r);
}
const std::vector<std::string>& Files::assetRoots() {
    return roots();
}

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
    if (AAssetManager* m = packageAssets(); m && safeRelative(rel)) {
        if (AAsset* a = AAssetManager_open(m, std::string(rel).c_str(), AASSET_MODE_UNKNOWN)) {
            AAsset_close(a);
            return true;
        }
    }
#endif
    return false;
}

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
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty())
            continue;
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

bool Files::writeFileAtomic(const std::string& path, std::string_view data) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LOG_WARN("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LOG_WARN("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        off += size_t(n);
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        LOG_WARN("cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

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
        return pa != pb ? pa : a < b;
    });
    std::vector<std::string> out;
    for (const std::string& n : names) {
        if (out.size() >= maxEntries)
            break;
        std::string p = join(dir, n);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_size <= 0 || size_t(st.st_size) > maxBytes)
            continue;
        out.push_back(p);
    }
    return out;
}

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
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_size <= 0 || size_t(st.st_size) > maxBytes)
            continue;
        out.push_back(std::move(p));
    }
    ::closedir(d);
    return out;
}

std::optional<std::string> Files::readUntrusted(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data(size_t(st.st_size), '\0');
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::read(fd, data.data() + off, data.size() - off);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        off += size_t(n);
    }
    ::close(fd);
    data.resize(off);
    return data;
}

} // namespace eng
