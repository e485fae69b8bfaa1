/*
 * Decodes PNG data into RGBA8 images and encodes such images as PNG, in memory or through files,
 * using libpng. Each direction checks its input, then passes a heap-held state to a helper that
 * creates and frees the libpng structs. When libpng fails, a callback stores the message in that
 * state and long jumps to the helper's setjmp, which frees the structs and returns false. The file
 * functions wrap the in-memory ones, and the caller's image changes only after a complete decode.
 */
#include "platform/image/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

// The input bytes are borrowed and must outlive the decode; pos is how far libpng has read. The
// entries of rows point into pixels, so pixels must not be resized once they are set.
struct ReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string message;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

// libpng requires its error handler not to return. The message is copied into the state first,
// because the jump abandons the frames it may come from.
void onError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    if (st)
        st->message = msg ? msg : "unknown libpng error";
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on, unlike in the JPEG decoder, which refuses a picture
// on a warning.
void onWarning(png_structp, png_const_charp) {}

// libpng expects exactly n bytes and has no notion of a short read, so running out of data is an
// error. png_error does not return, so the copy is not reached in that case.
void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    if (st->pos + n > st->size)
        png_error(png, "file is truncated");
    std::memcpy(out, st->data + st->pos, n);
    st->pos += n;
}

bool fail(const std::string& what, const std::string& why, std::string* error) {
    LOG_WARN("image: cannot decode %s: %s", what.c_str(), why.c_str());
    if (error)
        *error = why;
    return false;
}

// Everything libpng touches across setjmp lives here, behind a pointer, so a
// long jump never skips a destructor or reads a clobbered local.
bool decodeInto(ReadState* st, const PngLimits& limits, int* outW, int* outH) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, onError, onWarning);
    if (!png) {
        st->message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        st->message = "out of memory";
        return false;
    }
    // Both pointers are set before this line and left alone until the structs are freed, so they
    // still hold their values when a jump lands here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, st, readBytes);
    // Set before the header is read, so an oversized picture is refused by png_read_info, ahead of
    // the pixel allocation.
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide),
                        static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_cache_max(png, static_cast<png_uint_32>(limits.maxChunkCount));
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(limits.maxChunkBytes));
    // Each name takes five bytes, four letters and a NUL. The count passed below must match the
    // six names here.
    static const png_byte skipped[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                       'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};
    // With no list, the call sets the rule for chunks libpng does not know. The next call names
    // chunks it does know, which this rule would not cover.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, 6);

    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    if (w == 0 || h == 0)
        png_error(png, "empty image");

    // From here to png_read_update_info, the steps bring every colour type to four 8-bit channels.
    // A 2-bit palette picture becomes RGB, then gains alpha from its tRNS chunk or the filler; a
    // 16-bit grey one is cut to 8 bits, spread to RGB and given the filler.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte to pixels without alpha; libpng leaves pixels that already have
    // alpha as they are.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size now reflects the conversions above. The buffer below is laid out with w * 4
    // bytes a row, so any other size must stop here.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row layout");

    st->pixels.resize(static_cast<size_t>(w) * h * 4);
    st->rows.resize(h);
    // Done after the resize, which may move the storage. At 100 pixels wide, row 2 starts at byte
    // 800.
    for (png_uint_32 y = 0; y < h; ++y)
        st->rows[y] = st->pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, st->rows.data());
    // Reads the chunks after the image data through to the end, so a file cut off there still
    // fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    return true;
}

// The io pointer here is the byte vector itself, not the WriteState that the error callback
// receives.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Passing null instead would select libpng's own flush, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// The buffers live here rather than in encodeInto, so a long jump out of libpng skips no
// destructor.
struct WriteState {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> rowBuf;
    std::string message;
};

void onWriteError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<WriteState*>(png_get_error_ptr(png));
    if (st)
        st->message = msg ? msg : "unknown libpng error";
    png_longjmp(png, 1);
}

bool encodeInto(WriteState* st, const Image* image, bool withAlpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, st, onWriteError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // As in decoding, png and info are fixed before the jump target is set, so the cleanup sees
    // their real values.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &st->bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
                 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    const int channels = withAlpha ? 4 : 3;
    st->rowBuf.resize(static_cast<size_t>(image->width) * channels);
    for (int y = 0; y < image->height; ++y) {
        const uint8_t* src = image->row(y);
        if (withAlpha) {
            std::memcpy(st->rowBuf.data(), src, st->rowBuf.size());
        } else {
            // Drops the alpha byte of each pixel: pixel 5 is copied from source byte 20 to row
            // byte 15.
            for (int x = 0; x < image->width; ++x)
                std::memcpy(&st->rowBuf[x * 3], src + x * 4, 3);
        }
        png_write_row(png, st->rowBuf.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool decodePng(const uint8_t* data, size_t size, Image& out, const PngLimits& limits, const std::string& what,
               std::string* error) {
    // Comes before the signature test, which reads eight bytes.
    if (!data || size < 8)
        return fail(what, "too short to be a PNG", error);
    if (size > limits.maxFileBytes)
        return fail(what,
                    "file of " + std::to_string(size) + " bytes is over the limit of " +
                        std::to_string(limits.maxFileBytes),
                    error);
    if (png_sig_cmp(data, 0, 8) != 0)
        return fail(what, "not a PNG file", error);
    auto st = std::make_unique<ReadState>();
    st->data = data;
    st->size = size;
    int w = 0, h = 0;
    if (!decodeInto(st.get(), limits, &w, &h))
        return fail(what, st->message, error);
    out.width = w;
    out.height = h;
    out.pixels = std::move(st->pixels);
    return true;
}

bool loadPngFile(const std::string& path, Image& out, const PngLimits& limits, std::string* error) {
    // Opened and sized in one go: a swap between check and read cannot make
    // us read something larger than allowed, and a FIFO cannot hang the load.
    Result<std::string> bytes = Files::readDataFile(path, limits.maxFileBytes);
    if (!bytes) {
        LOG_WARN("image: cannot read %s", bytes.error().c_str());
        if (error)
            *error = bytes.error();
        return false;
    }
    return decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), out, limits, path,
                     error);
}

std::vector<uint8_t> encodePng(const Image& image, bool withAlpha) {
    // The encoder reads width * 4 bytes for each row without further checks, so the pixel count
    // must match the dimensions exactly.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        LOG_WARN("image: cannot encode an empty or malformed image (%dx%d)", image.width, image.height);
        return {};
    }
    auto st = std::make_unique<WriteState>();
    if (!encodeInto(st.get(), &image, withAlpha)) {
        LOG_WARN("image: PNG encoding failed: %s", st->message.c_str());
        return {};
    }
    // The move is spelled out because a member reached through a pointer is not moved implicitly
    // on return.
    return std::move(st->bytes);
}

bool savePngFile(const std::string& path, const Image& image, bool withAlpha) {
    std::vector<uint8_t> bytes = encodePng(image, withAlpha);
    // An empty result means encoding failed. Stopping here leaves a file already at the path as it
    // was.
    if (bytes.empty())
        return false;
    Status saved = Files::writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!saved)
        LOG_WARN("image: %s", saved.error().c_str());
    return saved.ok();
}

} // namespace eng
