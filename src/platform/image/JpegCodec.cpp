/*
 * Decodes JPEG bytes into RGBA8 rows, top first, through libjpeg, under limits on file size,
 * picture side, scans and working memory. Signature and file size are checked first; then
 * decodeInto runs the library on a heap-held state. A refusal in there leaves its reason in the
 * error state's message and long jumps back to the setjmp in decodeInto. Only a finished decode is
 * moved into the caller's image. A second entry point chooses between this decoder and the PNG one
 * by the data's first bytes.
 */
#include "platform/image/JpegCodec.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

// Callbacks get back to this struct by casting c->err, which works only while mgr stays the first
// member. The message is a fixed array, so filling it just before a long jump allocates nothing.
struct ErrorState {
    jpeg_error_mgr mgr; // first, so the library's pointer is ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct ProgressState {
    jpeg_progress_mgr mgr; // first, as above
    int maxScans = 0;
};

// Everything the decoder touches across setjmp lives here, behind a pointer,
// so a long jump never skips a destructor or reads a clobbered local.
struct ReadState {
    jpeg_decompress_struct info{};
    ErrorState error{};
    ProgressState progress{};
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Refuses the picture for a reason of our own. The text is copied before the jump because it may
// sit in the frame being abandoned, as the size message in decodeInto does; text too long for the
// buffer is cut.
[[noreturn]] void failWith(j_common_ptr c, const char* why) {
    auto* e = reinterpret_cast<ErrorState*>(c->err);
    std::snprintf(e->message, sizeof e->message, "%s", why);
    std::longjmp(e->jump, 1);
}

// Replaces the library's default handler, which would end the process. It must not return, because
// the library assumes that control does not come back from an error.
[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<ErrorState*>(c->err);
    // Without a backing store this is the working-memory cap speaking.
    if (c->err->msg_code == JERR_NO_BACKING_STORE)
        failWith(c, "needs more working memory than allowed");
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings are corrupt or missing data (a cut-off file among them): the
// library would paint the rest grey, we refuse the picture instead.
void onMessage(j_common_ptr c, int level) {
    // Levels of zero and up are trace messages and are ignored.
    if (level < 0)
        onError(c);
}

void onOutput(j_common_ptr) {}

// Called by the library while it works through the data, including the pass over all scans that
// jpeg_start_decompress makes for a progressive file. With maxScans at 64, scan 64 is still
// accepted and scan 65 stops the decode.
void onProgress(j_common_ptr c) {
    auto* p = reinterpret_cast<ProgressState*>(c->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > p->maxScans)
        failWith(c, "too many scans");
}

bool decodeInto(ReadState* st, const uint8_t* data, size_t size, const JpegLimits& limits, std::string* why) {
    jpeg_decompress_struct* d = &st->info;
    // The handlers and the jump target are set before jpeg_create_decompress, since creation can
    // already report an error.
    d->err = jpeg_std_error(&st->error.mgr);
    st->error.mgr.error_exit = onError;
    st->error.mgr.emit_message = onMessage;
    st->error.mgr.output_message = onOutput;
    if (setjmp(st->error.jump)) {
        *why = st->error.message;
        // This may run before creation has finished. The struct starts zeroed, and the library's
        // destroy skips a null memory manager.
        jpeg_destroy_decompress(d);
        return false;
    }
    jpeg_create_decompress(d);
    // Creation zeroes the struct's other fields and builds the memory manager, so the memory cap
    // and the progress hook can only be set after it.
    d->mem->max_memory_to_use = static_cast<long>(limits.maxWorkingBytes);
    st->progress.mgr.progress_monitor = onProgress;
    st->progress.maxScans = limits.maxScans;
    d->progress = &st->progress.mgr;
    jpeg_mem_src(d, data, static_cast<unsigned long>(size));
    jpeg_read_header(d, TRUE);
    if (d->image_width == 0 || d->image_height == 0)
        failWith(reinterpret_cast<j_common_ptr>(d), "empty image");
    // Checked before the pixel buffer is sized: with a limit of 2048 a side, it takes at most 2048
    // * 2048 * 4 bytes, which is 16 MiB.
    if (d->image_width > JDIMENSION(limits.maxSide) || d->image_height > JDIMENSION(limits.maxSide)) {
        char text[96];
        std::snprintf(text, sizeof text, "%ux%u is over the limit of %d pixels a side", d->image_width,
                      d->image_height, limits.maxSide);
        failWith(reinterpret_cast<j_common_ptr>(d), text);
    }
    if (d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK)
        failWith(reinterpret_cast<j_common_ptr>(d), "CMYK pictures are not supported");
    // A libjpeg-turbo output format; the fourth byte of each pixel comes out as 255.
    d->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(d);
    // The row writes below rely on four bytes a pixel at full size; any other layout would not fit
    // the stride.
    if (d->output_components != 4 || d->output_width != d->image_width || d->output_height != d->image_height)
        failWith(reinterpret_cast<j_common_ptr>(d), "unexpected row layout");
    const size_t stride = size_t(d->output_width) * 4;
    st->pixels.resize(stride * d->output_height);
    // jpeg_read_scanlines advances output_scanline, so it serves as both loop counter and row
    // index. At 100 pixels wide the stride is 400, and row 3 starts at byte 1200.
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = st->pixels.data() + stride * d->output_scanline;
        if (jpeg_read_scanlines(d, &row, 1) != 1)
            failWith(reinterpret_cast<j_common_ptr>(d), "file is truncated");
    }
    // Reads on to the end marker, so damage after the last row still refuses the picture.
    jpeg_finish_decompress(d);
    st->width = int(d->output_width);
    st->height = int(d->output_height);
    jpeg_destroy_decompress(d);
    return true;
}

bool fail(const std::string& what, const std::string& why, std::string* error) {
    LOG_WARN("image: cannot decode %s: %s", what.c_str(), why.c_str());
    if (error)
        *error = why;
    return false;
}

} // namespace

// The start-of-image marker, then the 0xFF that opens the next marker. Null or shorter data gives
// false.
bool isJpeg(const uint8_t* data, size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodeJpeg(const uint8_t* data, size_t size, Image& out, const JpegLimits& limits,
                const std::string& what, std::string* error) {
    if (!isJpeg(data, size))
        return fail(what, "not a JPEG file", error);
    if (size > limits.maxFileBytes)
        return fail(what,
                    "file of " + std::to_string(size) + " bytes is over the limit of " +
                        std::to_string(limits.maxFileBytes),
                    error);
    auto st = std::make_unique<ReadState>();
    std::string why;
    if (!decodeInto(st.get(), data, size, limits, &why))
        return fail(what, why, error);
    out.width = st->width;
    out.height = st->height;
    out.pixels = std::move(st->pixels);
    return true;
}

bool decodeUntrustedPicture(const uint8_t* data, size_t size, Image& out, const std::string& what,
                            std::string* error) {
    if (isJpeg(data, size))
        return decodeJpeg(data, size, out, JpegLimits::untrusted(), what, error);
    // The signature holds non-text bytes and no NUL, so it is compared as eight raw bytes, after
    // the size check that makes eight readable.
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= 8 && std::memcmp(data, pngSignature, 8) == 0)
        return decodePng(data, size, out, PngLimits::untrusted(), what, error);
    return fail(what, "not a PNG or JPEG file", error);
}

} // namespace eng
