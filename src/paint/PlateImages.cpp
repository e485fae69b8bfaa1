/*
 * Two components turn picture files from a storage folder into textures, one for a pair of plate
 * objects and one for a UI image. On start, each launches a sequence that resolves its path, lists
 * the folder, waits a frame, then reads and decodes one file. An empty listing, an index out of
 * range or an unreadable picture ends the sequence and leaves the target as it was. Both use the
 * same listing and decoding helpers, so limits and logging match.
 */
#include "paint/PlateImages.h"

#include "platform/core/GameObject.h"
#include "platform/files/Files.h"
#include "platform/image/JpegCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RendererComponent.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace paint {

namespace {
constexpr const char* kDeviceRoot = "/mnt/sdcard/";
constexpr size_t kMaxEntries = 256;
// 8 shifted left by 20 is 8,388,608 bytes, or 8 MiB.
constexpr size_t kMaxFileBytes = 8u << 20;

void showOn(GameObject* target, const TexturePtr& tex) {
    if (!target)
        return;
    // The renderer's own material, so other objects sharing the plate keep theirs.
    if (auto* r = target->getComponent<RendererComponent>())
        if (MaterialPtr m = r->material())
            m->setMainTexture(tex);
}
} // namespace

std::string resolveStoragePath(const std::string& path) {
    std::string root = kDeviceRoot;
    // rfind from position 0 matches only a prefix. "/mnt/sdcard/A/" becomes "A/" joined to the
    // storage folder; a path with another start, or any path while there is no storage folder, is
    // returned unchanged.
    if (path.rfind(root, 0) == 0 && !Files::storageDir().empty())
        return Files::join(Files::storageDir(), path.substr(root.size()));
    return path;
}

std::vector<std::string> listPlatePictures(const std::string& folder) {
    if (!Files::exists(folder))
        return {};
    // The folder's own order, so FileIndex means what the device's file list
    // shows. Oversized files stay in the listing so that loading one says why
    // it was skipped.
    return Files::listUntrustedInFolderOrder(folder, kMaxEntries, size_t(1) << 40);
}

TexturePtr loadPlatePicture(const std::string& file) {
    std::optional<std::string> bytes = Files::readUntrusted(file, kMaxFileBytes);
    if (!bytes) {
        LOG_WARN("plate: skipped %s: cannot read it or it is over %zu bytes", file.c_str(), kMaxFileBytes);
        return nullptr;
    }
    Image img;
    std::string error;
    if (!decodeUntrustedPicture(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), img, file,
                                &error)) {
        LOG_WARN("plate: skipped %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    auto tex = Texture::fromImage(std::move(img), true);
    tex->name = "file://" + file;
    return tex;
}

void PlateLoader::reflect(TypeBuilder<PlateLoader>& b) {
    ENG_FIELD(b, target1);
    ENG_FIELD(b, target2);
    ENG_FIELD(b, FileIndex);
    ENG_FIELD(b, path);
}

void PlateLoader::start() {
    startSequence(load());
}

Sequence PlateLoader::load() {
    std::vector<std::string> files = listPlatePictures(resolveStoragePath(path));
    // Counts from 0: with three files, 0 to 2 load, while 3 ends the sequence without a log line.
    if (FileIndex < 0 || FileIndex >= static_cast<int>(files.size()))
        co_return;
    // The decode waits a frame so the scene's first frame is not held up by it.
    co_await NextFrame();
    TexturePtr tex = loadPlatePicture(files[FileIndex]);
    if (!tex)
        co_return;
    // Both plates share the one decoded texture, and a target that is not set is skipped.
    showOn(target1.get(), tex);
    showOn(target2.get(), tex);
}

void ImageLoader::reflect(TypeBuilder<ImageLoader>& b) {
    ENG_FIELD(b, Plate);
    ENG_FIELD(b, path);
}

void ImageLoader::start() {
    startSequence(load());
}

Sequence ImageLoader::load() {
    std::string folder = resolveStoragePath(path);
    // A failed creation is not fatal here: the listing of a missing folder is empty, which ends
    // the sequence just below.
    if (!Files::exists(folder) && !Files::makeDirs(folder))
        LOG_WARN("plate: cannot create %s", folder.c_str());
    std::vector<std::string> files = listPlatePictures(folder);
    if (files.empty())
        co_return;
    co_await NextFrame();
    TexturePtr tex = loadPlatePicture(files.front());
    if (!tex || !Plate)
        co_return;
    if (auto* img = Plate->getComponent<UiImage>())
        img->setTexture(tex);
}

} // namespace paint
