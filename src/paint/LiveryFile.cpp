/*
 * Maps a car index to a PNG in the livery folder and moves images in and out of it. Loading and
 * saving both go through liveryPath, whose empty result marks an index out of range and stops them
 * before they touch the disk.
 */
#include "paint/LiveryFile.h"

#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

using namespace eng;

namespace paint {

std::string liveryFolder() {
    return Files::join(Files::dataDir(), "Livery");
}

std::string liveryPath(int car) {
    if (car < 0 || car > 9999)
        return {};
    return Files::join(liveryFolder(), "Livery_" + std::to_string(car) + ".png");
}

bool liveryFolderExists() {
    return Files::exists(liveryFolder());
}

// A missing file is an ordinary case and returns null without a log line; only a file that exists
// but fails to load is warned about.
TexturePtr loadLiveryTexture(int car) {
    std::string path = liveryPath(car);
    if (path.empty() || !liveryFolderExists() || !Files::exists(path))
        return nullptr;
    Image img;
    std::string error;
    // The player can reach this folder, so its files get the strict limits.
    if (!loadPngFile(path, img, PngLimits::untrusted(), &error)) {
        LOG_WARN("livery: cannot read %s (%s); the body keeps its texture", path.c_str(), error.c_str());
        return nullptr;
    }
    auto tex = Texture::fromImage(std::move(img), false);
    tex->name = "Livery_" + std::to_string(car);
    return tex;
}

bool saveLiveryImage(int car, const Image& image) {
    std::string path = liveryPath(car);
    // Refused before the folder is created, so a rejected save leaves nothing behind.
    if (path.empty() || image.empty())
        return false;
    if (!Files::makeDirs(liveryFolder())) {
        LOG_ERROR("livery: cannot create %s", liveryFolder().c_str());
        return false;
    }
    if (!savePngFile(path, image, false)) {
        LOG_ERROR("livery: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace paint
