/*
 * Maps a car index to a PNG under the data folder and reads or writes that file. Both directions
 * go through liveryPath, whose empty result for an index out of range makes a load return null and
 * a save fail before any file is touched. A load treats a missing file as normal and stays quiet,
 * but logs one that does not decode.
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

Status saveLiveryImage(int car, const Image& image) {
    std::string path = liveryPath(car);
    if (path.empty() || image.empty())
        return Status::failure("no livery to write for car " + std::to_string(car));
    std::vector<uint8_t> png = encodePng(image, false);
    // Stopping on an empty buffer keeps the car's previous file from being replaced by one with no
    // content.
    if (png.empty())
        return Status::failure("the livery of car " + std::to_string(car) + " does not encode");
    Status saved =
        Files::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                               Files::Sync::Durable, true);
    // Logged here as well as returned, because LiveryWriter only passes the error on inside its
    // result.
    if (!saved)
        LOG_ERROR("livery: %s", saved.error().c_str());
    return saved;
}

} // namespace paint
