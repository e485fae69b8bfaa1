/*
 * Reads and writes KTX 1.1 containers that hold one ETC2 texture and its mip levels. The reader
 * checks the header, then walks the levels, requiring of each the exact byte count its dimensions
 * call for, and fills the output only if the last level ends where the file does. Levels are
 * offsets into one byte string; after parsing, that string is the whole file, so offsets count
 * from the file's start. The writer emits the header, one orientation entry and then the levels in
 * the order held.
 */
#include "platform/image/KtxFile.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

const unsigned char kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kEndianness = 0x04030201;
constexpr size_t kHeaderBytes = 64;
// Our files carry one orientation entry; a little room for others.
constexpr uint32_t kMaxKeyValueBytes = 4096;

// Header words in file order, right after the 12-byte identifier, so the order here must not
// change. Word i sits at byte 12 + 4 * i: PixelWidth is 6 and sits at byte 36. The 13 words end at
// byte 64, which is kHeaderBytes.
enum Field {
    Endianness,
    GlType,
    GlTypeSize,
    GlFormat,
    GlInternalFormat,
    GlBaseInternalFormat,
    PixelWidth,
    PixelHeight,
    PixelDepth,
    ArrayElements,
    Faces,
    MipLevels,
    KeyValueBytes,
    FieldCount
};

// Copies rather than casting the pointer, since the position need not be aligned. The result is in
// the machine's byte order, and the caller must have checked that four bytes are there.
uint32_t readU32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
void appendU32(std::string& s, uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
}

} // namespace

size_t etc2LevelBytes(uint32_t format, int width, int height) {
    const size_t block = format == kGlEtc2Rgb8 ? 8 : format == kGlEtc2Rgba8Eac ? 16 : 0;
    if (width <= 0 || height <= 0)
        return 0;
    // Partial blocks count as whole ones: 5x3 pixels take 2x1 blocks, so 16 bytes for RGB and 32
    // for RGBA.
    return block * size_t((width + 3) / 4) * size_t((height + 3) / 4);
}

// Sums the levels rather than taking data.size(), which after parseKtx also counts the header and
// key/value bytes.
uint64_t CompressedImage::gpuBytes() const {
    uint64_t n = 0;
    for (const Level& l : levels)
        n += l.size;
    return n;
}

// Takes the bytes by value so that their storage can be moved into the result instead of copied.
bool parseKtx(std::string bytes, CompressedImage& out, std::string& error, int maxSide) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kIdentifier, 12) != 0) {
        error = "not a KTX 1.1 file";
        return false;
    }
    uint32_t h[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        h[i] = readU32(bytes, 12 + 4 * size_t(i));
    // The words were read in machine order, so this constant matches only if the file was written
    // in that order too.
    if (h[Endianness] != kEndianness) {
        error = "byte order other than the machine's";
        return false;
    }
    const uint32_t format = h[GlInternalFormat];
    // KTX marks compressed data with zero in both the type and the format word.
    if (h[GlType] != 0 || h[GlFormat] != 0 || (format != kGlEtc2Rgb8 && format != kGlEtc2Rgba8Eac)) {
        error = "not an ETC2 texture (internal format " + std::to_string(format) + ")";
        return false;
    }
    if (h[PixelDepth] != 0 || h[ArrayElements] != 0 || h[Faces] != 1) {
        error = "not a plain 2D texture";
        return false;
    }
    const uint32_t w = h[PixelWidth], ht = h[PixelHeight];
    if (w == 0 || ht == 0 || w > uint32_t(maxSide) || ht > uint32_t(maxSide)) {
        error = "size " + std::to_string(w) + "x" + std::to_string(ht) + " out of range";
        return false;
    }
    // Levels down to 1x1, counted on the longer side: 256x64 gives 256, 128, and so on to 1, which
    // is 9.
    uint32_t fullChain = 1;
    for (uint32_t side = std::max(w, ht); side > 1; side /= 2)
        ++fullChain;
    // 0 asks GL to make the levels; we write them all, so a file must carry its own.
    const uint32_t levelCount = h[MipLevels];
    if (levelCount == 0 || levelCount > fullChain) {
        error = std::to_string(levelCount) + " mip levels for a " + std::to_string(w) + "x" +
                std::to_string(ht) + " texture";
        return false;
    }
    // The size is already known to be at least 64, so the subtraction cannot wrap. Passing this
    // test also puts the first level's position within the file.
    if (h[KeyValueBytes] > kMaxKeyValueBytes || h[KeyValueBytes] % 4 != 0 ||
        h[KeyValueBytes] > bytes.size() - kHeaderBytes) {
        error = "key/value block of " + std::to_string(h[KeyValueBytes]) + " bytes";
        return false;
    }
    size_t at = kHeaderBytes + h[KeyValueBytes];
    CompressedImage img;
    img.format = format;
    img.width = int(w);
    img.height = int(ht);
    int lw = int(w), lh = int(ht);
    for (uint32_t level = 0; level < levelCount; ++level) {
        const size_t expected = etc2LevelBytes(format, lw, lh);
        // The position stays at or below the file size, because each advance follows a check that
        // the bytes are there; otherwise this unsigned subtraction could wrap.
        if (bytes.size() - at < 4) {
            error = "ends before level " + std::to_string(level);
            return false;
        }
        const uint32_t size = readU32(bytes, at);
        at += 4;
        if (size != expected) {
            error = "level " + std::to_string(level) + " holds " + std::to_string(size) + " bytes, " +
                    std::to_string(lw) + "x" + std::to_string(lh) + " needs " + std::to_string(expected);
            return false;
        }
        if (bytes.size() - at < size) {
            error = "level " + std::to_string(level) + " is cut short";
            return false;
        }
        img.levels.push_back({lw, lh, at, size});
        at += size; // block sizes are multiples of 4: no padding
        // Halves round down and stop at 1: 8x2 is followed by 4x1, 2x1 and 1x1.
        lw = std::max(1, lw / 2);
        lh = std::max(1, lh / 2);
    }
    if (at != bytes.size()) {
        error = std::to_string(bytes.size() - at) + " bytes after the last level";
        return false;
    }
    img.data = std::move(bytes);
    out = std::move(img);
    return true;
}

// Expects levels largest first, as parseKtx yields them: the file stores only each level's byte
// count, and a reader works out its dimensions from its place in the chain.
std::string writeKtx(const CompressedImage& image) {
    static const char kOrientKey[] = "KTXorientation";
    static const char kOrientValue[] = "S=r,T=u"; // first row at the bottom, as GL reads it
    std::string kv;
    {
        std::string pair(kOrientKey, sizeof kOrientKey); // with its NUL
        pair.append(kOrientValue, sizeof kOrientValue);  // with its NUL
        // The stored length leaves out the padding: 15 bytes of key and 8 of value make 23. With
        // the length word that is 27, padded to 28, and the header records 28.
        appendU32(kv, uint32_t(pair.size()));
        kv += pair;
        while (kv.size() % 4)
            kv.push_back('\0');
    }
    std::string out(reinterpret_cast<const char*>(kIdentifier), 12);
    const uint32_t base = image.hasAlpha() ? 0x1908 /* GL_RGBA */ : 0x1907 /* GL_RGB */;
    // The values must follow the order of Field. The two zeros among the first four are the type
    // and format of compressed data, and the single 1 before the level count is the face.
    const uint32_t fields[FieldCount] = {kEndianness,
                                         0,
                                         1,
                                         0,
                                         image.format,
                                         base,
                                         uint32_t(image.width),
                                         uint32_t(image.height),
                                         0,
                                         0,
                                         1,
                                         uint32_t(image.levels.size()),
                                         uint32_t(kv.size())};
    for (uint32_t f : fields)
        appendU32(out, f);
    out += kv;
    for (const CompressedImage::Level& l : image.levels) {
        appendU32(out, uint32_t(l.size));
        out.append(image.data, l.offset, l.size);
    }
    return out;
}

} // namespace eng
