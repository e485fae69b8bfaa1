#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/geometry/GpuResource.h"
#include "platform/image/Image.h"
#include "platform/image/KtxFile.h"
#include "platform/image/PngCodec.h"

namespace eng {

enum class TextureKind { Texture2D, Cube, RenderTarget };
enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

// A 2D texture, a cube texture or a render target. The CPU copy (`image`) is
// the source of truth for ordinary textures; call apply() after editing it.
class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> fromImage(Image image, bool mipmaps = true);
    // A texture from PNG bytes that decode when its pixels are first needed
    // (drawn, read or edited); the size comes from the header. Null when the
    // header is not a PNG's within `limits` (and `png` is then left as it was).
    static std::shared_ptr<Texture> fromPngLater(std::string&& png, const PngLimits& limits,
                                                 std::string name);
    // A texture the GPU draws from ETC2 blocks. Its pixels, when the CPU
    // reads or edits them, come from the PNG at `pngPath` (an asset path;
    // empty: none); an edit then replaces the blocks.
    static std::shared_ptr<Texture> fromCompressed(CompressedImage blocks, std::string pngPath,
                                                   std::string name);
    // The same for blocks read from the KTX asset at `ktxPath`: their bytes
    // may be let go once uploaded (releaseCompressedBytes) and are read from
    // the file again when asked for.
    static std::shared_ptr<Texture> fromKtxAsset(CompressedImage blocks, std::string ktxPath,
                                                 std::string pngPath, std::string name);
    static std::shared_ptr<Texture> solid(Color c, int size = 4);
    // Faces in +X, -X, +Y, -Y, +Z, -Z order.
    static std::shared_ptr<Texture> cube(std::array<Image, 6> faces);
    // A colour target (RGBA8) with an optional depth buffer that a camera can render into.
    static std::shared_ptr<Texture> renderTarget(int width, int height, bool depth = true);

    TextureKind kind() const { return kind_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return depth_; }
    bool mipmaps() const { return mipmaps_; }

    const Image& image() const {
        decodePending();
        return image_;
    }
    const std::array<Image, 6>& faces() const { return faces_; }
    // Replaces the pixels (resizing the texture); uploaded at the next frame.
    void setImage(Image image);
    Image& editImage() {
        decodePending();
        compressed_.reset();
        return image_;
    }
    // The blocks to upload, or null when the pixels are the source (also
    // when a KTX whose bytes were let go no longer reads: then the PNG).
    const CompressedImage* compressed() const;
    // Frees the blocks' bytes once the GPU holds them, when they can be read again.
    void releaseCompressedBytes() const;
    // False while the pixels are still waiting to be decoded.
    bool decoded() const { return pendingPng_.empty(); }
    void apply() { ++version_; }

    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    std::string name;

    uint32_t version() const { return version_; }
    GpuHandle& gpu() const { return gpu_; }

  private:
    TextureKind kind_ = TextureKind::Texture2D;
    bool depth_ = false;
    bool mipmaps_ = true;
    void decodePending() const {
        if (!pendingPng_.empty())
            decodeNow();
        else if (!pngBeside_.empty())
            loadPngBeside();
    }
    void decodeNow() const;
    void loadPngBeside() const;

    mutable int width_ = 0, height_ = 0;
    mutable Image image_;
    mutable std::string pendingPng_;
    PngLimits pendingLimits_;
    mutable std::unique_ptr<CompressedImage> compressed_;
    std::string ktxPath_;
    mutable std::string pngBeside_; // read once, when the CPU first asks for pixels
    std::array<Image, 6> faces_;
    uint32_t version_ = 1;
    mutable GpuHandle gpu_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace eng
