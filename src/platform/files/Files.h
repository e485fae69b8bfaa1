#pragma once
// The one file layer: assets come from the asset roots (on Android, the
// package), data files from the data and storage folders.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/Result.h"

namespace eng {

class Files {
  public:
    // Asset roots are searched in order; the build's overlay comes first.
    static void setAssetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& assetRoots();
    static std::optional<std::string> readAsset(std::string_view relPath);
    static std::string assetPath(std::string_view relPath); // empty when missing
    static bool assetExists(std::string_view relPath);
    static std::vector<std::string> listAssets(std::string_view relDir, std::string_view suffix);

    static void setDataDir(std::string dir);
    static const std::string& dataDir();
    static void setStorageDir(std::string dir);
    static const std::string& storageDir();

    static std::string join(std::string_view a, std::string_view b);
    static bool makeDirs(const std::string& dir);
    static bool exists(const std::string& path);
    static std::optional<std::string> readFile(const std::string& path, size_t maxBytes = 64u << 20);
    // A file the user named (a script): folders are refused, pipes are read
    // up to the limit; the error says which of these it was.
    static Result<std::string> readNamedFile(const std::string& path, size_t maxBytes);

    // The one open for files of the data and storage folders (liveries, the
    // program cache, plates, avatars): regular files only, never blocking on
    // a pipe or a device, no link followed below the folder, at most
    // maxBytes. The error names the path and what is wrong with it.
    static Result<std::string> readDataFile(const std::string& path, size_t maxBytes);
    enum class Sync { Durable, Cache };
    // Writes a temporary file beside the target and renames it over it, so
    // a crash leaves the old or the new file whole. Durable also syncs the
    // file and its folder: on success both are on disk. A leftover temporary
    // is removed first, or a fresh name taken. `makeFolders` creates missing
    // folders on the way (never through a link).
    static Status writeFileAtomic(const std::string& path, std::string_view data, Sync sync = Sync::Durable,
                                  bool makeFolders = false);

    // Listing of a folder the player (or another app) controls: the first
    // maxEntries regular files in name order (no links, devices or folders),
    // each at most maxBytes. Names ending in `preferSuffix` (any case) come first.
    static std::vector<std::string> listUntrusted(const std::string& dir, size_t maxEntries, size_t maxBytes,
                                                  std::string_view preferSuffix = {});
    // The same checks, in the order the folder itself returns its entries
    // (readdir order): the first maxEntries regular files that pass.
    static std::vector<std::string> listUntrustedInFolderOrder(const std::string& dir, size_t maxEntries,
                                                               size_t maxBytes);
    // readDataFile without the reason, for callers that treat any refusal as "none".
    static std::optional<std::string> readUntrusted(const std::string& path, size_t maxBytes);

    // What a stat mode that is not a regular file is, for messages: "a FIFO", "a folder"...
    static const char* kindOf(unsigned mode);
};

} // namespace eng
