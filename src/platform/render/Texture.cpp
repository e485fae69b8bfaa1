/*
 * Holds a texture's CPU side as a decoded image, a PNG not yet decoded, compressed blocks or six
 * cube faces; a render target has only a size. Creating one from a PNG header or from blocks sets
 * the size at once, and the pixels are decoded by a later call. Those later loaders are const but
 * replace the cached sources, and they check what they read against the size already given out.
 * Setting a new image drops the other sources and raises the version.
 */
#include "platform/render/Texture.h"

#include <cstring>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

Texture::~Texture() {
    // The last owner can let go at any moment, so the GPU side is queued for release instead of
    // being freed here.
    GpuReleaseQueue::push(gpu_);
}

std::shared_ptr<Texture> Texture::fromImage(Image image, bool mipmaps) {
    auto t = std::make_shared<Texture>();
    t->mipmaps_ = mipmaps;
    // Bilinear filtering reads only the base level, the one level there is without mipmaps.
    if (!mipmaps)
        t->filter = TextureFilter::Bilinear;
    t->setImage(std::move(image));
    return t;
}

std::shared_ptr<Texture> Texture::fromPngLater(std::string&& png, const PngLimits& limits, std::string name) {
    // Signature, then the IHDR chunk: length, type, width, height (big-endian).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum). The size test comes first, so the comparisons and the reads at 16 and 20 stay
    // inside the string.
    if (png.size() < 33 || png.size() > limits.maxFileBytes || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return nullptr;
    // Goes through unsigned char so that bytes above 127 are not sign-extended: 00 00 02 00 gives
    // 512.
    auto be32 = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    // Compared unsigned, before the casts to int below, so a huge header value is refused instead
    // of turning negative.
    if (w == 0 || h == 0 || w > uint32_t(limits.maxSide) || h > uint32_t(limits.maxSide))
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = int(w);
    t->height_ = int(h);
    // Moved only after the checks have passed: on a null return the caller's string still has its
    // bytes.
    t->pendingPng_ = std::move(png);
    t->pendingLimits_ = limits;
    t->name = std::move(name);
    return t;
}

void Texture::decodeNow() const {
    Image img;
    const bool ok = decodePng(reinterpret_cast<const uint8_t*>(pendingPng_.data()), pendingPng_.size(), img,
                              pendingLimits_, name);
    // Swapping with an empty string frees the memory, which clear() need not do. It happens
    // whether or not the decoding worked.
    std::string().swap(pendingPng_);
    // A body that does not decode leaves no pixels: drawn as the renderer's fallback.
    if (!ok || img.width != width_ || img.height != height_) {
        if (ok)
            LOG_WARN("render: texture '%s' decoded at another size than its header says", name.c_str());
        image_ = Image();
        width_ = height_ = 0;
        return;
    }
    image_ = std::move(img);
}

std::shared_ptr<Texture> Texture::fromCompressed(CompressedImage blocks, std::string pngPath,
                                                 std::string name) {
    auto t = std::make_shared<Texture>();
    t->width_ = blocks.width;
    t->height_ = blocks.height;
    t->mipmaps_ = blocks.levels.size() > 1;
    if (!t->mipmaps_)
        t->filter = TextureFilter::Bilinear;
    t->compressed_ = std::make_unique<CompressedImage>(std::move(blocks));
    t->pngBeside_ = std::move(pngPath);
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::fromKtxAsset(CompressedImage blocks, std::string ktxPath,
                                               std::string pngPath, std::string name) {
    auto t = fromCompressed(std::move(blocks), std::move(pngPath), std::move(name));
    // This path marks the blocks as readable again. Without it releaseCompressedBytes() keeps the
    // bytes, since nothing could bring them back.
    t->ktxPath_ = std::move(ktxPath);
    return t;
}

const CompressedImage* Texture::compressed() const {
    // Reads the file only when the blocks exist, their bytes were released and a path is known;
    // otherwise the pointer, possibly null, is returned as it is.
    if (!compressed_ || !compressed_->data.empty() || ktxPath_.empty())
        return compressed_.get();
    // Read again after an upload let the bytes go (a new context needs them).
    std::optional<std::string> bytes = Files::readAsset(ktxPath_);
    CompressedImage again;
    std::string error = bytes ? "" : "missing";
    if (bytes && parseKtx(std::move(*bytes), again, error) &&
        (again.width != width_ || again.height != height_ || again.format != compressed_->format))
        error = "changed since it was first read";
    if (!error.empty()) {
        LOG_WARN("render: %s: %s; drawing the PNG instead", ktxPath_.c_str(), error.c_str());
        // With the blocks gone, later calls return null at once instead of reading the file again.
        compressed_.reset();
        return nullptr;
    }
    *compressed_ = std::move(again);
    return compressed_.get();
}

void Texture::releaseCompressedBytes() const {
    // Only the bytes go. The format stays for the check on the next read, and the empty data is
    // what tells compressed() to do that read.
    if (compressed_ && !ktxPath_.empty())
        std::string().swap(compressed_->data);
}

void Texture::loadPngBeside() const {
    const std::string path = std::move(pngBeside_);
    // A moved-from string has no specified content, so it is cleared explicitly. The path is given
    // up before the read, so a failed PNG is not tried again from here.
    pngBeside_.clear();
    std::optional<std::string> bytes = Files::readAsset(path);
    Image img;
    if (!bytes || !decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), img,
                             PngLimits::assets(), path)) {
        LOG_WARN("render: texture '%s' is drawn from ETC2 blocks and has no readable PNG (%s) for its pixels",
                 name.c_str(), path.empty() ? "none named" : path.c_str());
        return;
    }
    // A difference in size is only logged: the PNG's pixels are kept, while width_ and height_
    // stay those of the blocks.
    if (img.width != width_ || img.height != height_)
        LOG_WARN("render: texture '%s': its PNG is %dx%d, its blocks %dx%d", name.c_str(), img.width,
                 img.height, width_, height_);
    image_ = std::move(img);
}

std::shared_ptr<Texture> Texture::solid(Color c, int size) {
    return fromImage(Image(size, size, c), false);
}

std::shared_ptr<Texture> Texture::cube(std::array<Image, 6> faces) {
    auto t = std::make_shared<Texture>();
    t->kind_ = TextureKind::Cube;
    t->width_ = faces[0].width;
    t->height_ = faces[0].height;
    for (const Image& f : faces) {
        // Face 0 sets the size for the rest. One bad face replaces all six, so the cube stays
        // uniform: five faces of 64 x 64 and one of 32 x 32 become six grey ones of 4 x 4.
        if (f.width != t->width_ || f.height != t->height_ || f.width != f.height) {
            LOG_WARN("render: cube faces must be square and equal in size; using a grey cube");
            for (Image& g : faces)
                g = Image(4, 4, Color::gray());
            t->width_ = t->height_ = 4;
            break;
        }
    }
    t->faces_ = std::move(faces);
    t->wrap = TextureWrap::Clamp;
    return t;
}

std::shared_ptr<Texture> Texture::renderTarget(int width, int height, bool depth) {
    auto t = std::make_shared<Texture>();
    t->kind_ = TextureKind::RenderTarget;
    // A zero or negative side becomes 1, so the target has at least one pixel.
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->depth_ = depth;
    t->mipmaps_ = false;
    t->filter = TextureFilter::Bilinear;
    t->wrap = TextureWrap::Clamp;
    return t;
}

void Texture::setImage(Image image) {
    if (kind_ != TextureKind::Texture2D) {
        LOG_WARN("render: setImage on a cube or render texture is ignored");
        return;
    }
    // The older sources must go, or a later load from them could overwrite the new pixels.
    // ktxPath_ may stay, because it is ignored once compressed_ is null.
    std::string().swap(pendingPng_);
    pngBeside_.clear();
    compressed_.reset();
    image_ = std::move(image);
    width_ = image_.width;
    height_ = image_.height;
    // The count changes with every accepted image, even one of the same size, so a copy made
    // earlier can be recognised as outdated.
    ++version_;
}

} // namespace eng
