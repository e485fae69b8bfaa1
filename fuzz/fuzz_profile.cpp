// The profile open path: the input is the profile file; the first two bytes
// say how much of the rest goes into a -wal beside it. The store must open
// (or move the file aside), read, take a write and close, whatever it finds.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/store/SaveStore.h"

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Everything the last run left: the profile, its companions, its backup and
// the moved-aside copies that carry the time in their names.
void clearDir(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ::unlink((dir + "/" + e->d_name).c_str());
        ::closedir(d);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        fuzz::quietAssets();
        return fuzz::scratchDir("profile");
    }();
    if (size < 2)
        return 0;
    size_t walBytes = (size_t(data[0]) << 8 | data[1]) % (size - 1);
    const uint8_t* db = data + 2;
    size_t dbBytes = size - 2 - walBytes;
    clearDir(dir);
    const std::string path = dir + "/profile.db";
    writeFile(path, db, dbBytes);
    if (walBytes)
        writeFile(path + "-wal", db + dbBytes, walBytes);
    {
        eng::SaveStore store;
        store.open(path);
        (void)store.getInt("Coins");
        (void)store.getString("PlayerName");
        store.setInt("Coins", 5);
        store.close(2.0);
    }
    return 0;
}
