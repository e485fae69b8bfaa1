/*
 * Turns an RGBA image into ETC2 blocks, with an EAC alpha block before each colour block when
 * alpha is wanted. compressImage flips a copy of the picture, then cuts each mip level into 4x4
 * blocks and shares the block rows among threads. For each colour block, the two-colour modes and
 * then the planar mode compete through one Candidate, which holds the lowest squared error so far
 * and its finished 64 bits. Alpha is searched separately around an estimate taken from the block's
 * range. Threads share only the level being read and the output buffer, where each writes its own
 * rows.
 */
#include "Etc2Encoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/image/Mipmap.h"

namespace ktx {

namespace {

// Intensity modifiers of the colour halves: {small, large}; the four pixel
// codes 0..3 stand for +small, +large, -small, -large.
const int kColourTables[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                 {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// In each row, entry 3 is the lowest modifier and entry 7 the highest; encodeEacAlpha relies on
// those positions to get a table's span.
const int kAlphaTables[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

int clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
int sq(int v) {
    return v * v;
}

// The eight pixels of one half of a block, and where each sits.
struct Half {
    int rgb[8][3];
    int pos[8]; // x * 4 + y, the order of the pixel codes
};

// Without flip the halves are left and right, with flip top and bottom. Either way each half gets
// exactly eight pixels, so n[h] never runs past the arrays.
void halvesOf(const uint8_t rgba[64], bool flip, Half out[2]) {
    int n[2] = {0, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int h = flip ? (y >= 2) : (x >= 2);
            Half& half = out[h];
            for (int c = 0; c < 3; ++c)
                half.rgb[n[h]][c] = rgba[(y * 4 + x) * 4 + c];
            half.pos[n[h]] = x * 4 + y;
            ++n[h];
        }
}

// The error starts at INT_MAX so that the first base and table tried always replace the defaults.
struct HalfFit {
    int error = INT_MAX;
    int base[3] = {0, 0, 0}; // quantised (4 or 5 bits)
    int table = 0;
    int codes[8] = {};
};

// Repeats the top bits in the low ones so the ends of the range map exactly: 15 * 17 = 255 for 4
// bits, and 31 gives 248 | 7 = 255 for 5 bits.
int expand(int q, int bits) {
    return bits == 4 ? q * 17 : (q << 3) | (q >> 2);
}
// Rounds to the nearest level, not down. With 5 bits, 110 becomes 13 (13.37 rounded), which expand
// turns back into 107.
int quantise(double v, int bits) {
    const int top = (1 << bits) - 1;
    return std::clamp(int(std::lround(v * top / 255.0)), 0, top);
}

// Error of one half drawn from `base` (quantised) with table `t`; the best code per pixel in `codes`.
int fitTable(const Half& h, const int base[3], int bits, int t, int codes[8]) {
    // The error must be measured on the expanded colour, since that is what the block will show,
    // not on the mean before quantising.
    const int e[3] = {expand(base[0], bits), expand(base[1], bits), expand(base[2], bits)};
    const int mods[4] = {kColourTables[t][0], kColourTables[t][1], -kColourTables[t][0],
                         -kColourTables[t][1]};
    // One modifier is added to all three channels, so a half has just four colours, which differ
    // in brightness except where clamping bends them.
    int colours[4][3];
    for (int m = 0; m < 4; ++m)
        for (int c = 0; c < 3; ++c)
            colours[m][c] = clamp255(e[c] + mods[m]);
    int total = 0;
    for (int p = 0; p < 8; ++p) {
        int best = INT_MAX, bestCode = 0;
        for (int m = 0; m < 4; ++m) {
            const int d = sq(colours[m][0] - h.rgb[p][0]) + sq(colours[m][1] - h.rgb[p][1]) +
                          sq(colours[m][2] - h.rgb[p][2]);
            // The strict comparison keeps the lowest code on a tie, which can happen when clamping
            // makes two colours equal.
            if (d < best)
                best = d, bestCode = m;
        }
        codes[p] = bestCode;
        total += best;
    }
    return total;
}

// Replaces error, table, base and codes together, so `best` always describes one consistent fit. A
// tie keeps the earlier one.
void tryBase(const Half& h, const int base[3], int bits, int t, HalfFit& best) {
    int codes[8];
    const int err = fitTable(h, base, bits, t, codes);
    if (err < best.error) {
        best.error = err;
        best.table = t;
        std::copy(base, base + 3, best.base);
        std::copy(codes, codes + 8, best.codes);
    }
}

// Best base and table for a half: the mean colour first, then, for each
// table, the base that centres the chosen modifiers on the pixels.
HalfFit fitHalf(const Half& h, int bits) {
    double mean[3] = {0, 0, 0};
    for (int p = 0; p < 8; ++p)
        for (int c = 0; c < 3; ++c)
            mean[c] += h.rgb[p][c] / 8.0;
    const int base[3] = {quantise(mean[0], bits), quantise(mean[1], bits), quantise(mean[2], bits)};
    HalfFit best;
    for (int t = 0; t < 8; ++t) {
        int codes[8];
        // Only the codes matter here. They show which modifier each pixel would take around the
        // mean, and subtracting those modifiers gives the base the pixels would prefer.
        fitTable(h, base, bits, t, codes);
        const int mods[4] = {kColourTables[t][0], kColourTables[t][1], -kColourTables[t][0],
                             -kColourTables[t][1]};
        double centre[3] = {0, 0, 0};
        for (int p = 0; p < 8; ++p)
            for (int c = 0; c < 3; ++c)
                centre[c] += (h.rgb[p][c] - mods[codes[p]]) / 8.0;
        // In 5 bits, take seven grey pixels of 100 and one of 180 with table 3. The mean 110 gives
        // base 107, colours 94 and 149, and an error of 1213 per channel. The centre 116.1 gives
        // base 115, colours 102 and 157, and an error of 557.
        const int moved[3] = {quantise(centre[0], bits), quantise(centre[1], bits),
                              quantise(centre[2], bits)};
        // Both bases are tried because moving the base is only a guess: quantising, clamping or a
        // changed choice of codes can make it worse than the mean.
        tryBase(h, base, bits, t, best);
        tryBase(h, moved, bits, t, best);
    }
    return best;
}

// Used when the base is forced, so only the table and codes are free. The returned base is always
// the one passed in.
HalfFit bestTableFor(const Half& h, const int base[3], int bits) {
    HalfFit best;
    for (int t = 0; t < 8; ++t)
        tryBase(h, base, bits, t, best);
    return best;
}

// Splits each 2-bit code into two planes: the sign bit goes to 16 + i and the size bit to i. Code
// 3 at position 5 sets bits 21 and 5. The halves cover different positions, so their bits never
// collide.
uint64_t codeBits(const Half halves[2], const HalfFit fits[2]) {
    uint64_t low = 0;
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 8; ++p) {
            const int i = halves[s].pos[p], code = fits[s].codes[p];
            low |= uint64_t(code >> 1) << (16 + i) | uint64_t(code & 1) << i;
        }
    return low;
}

// The block is meaningful only once error has dropped below INT_MAX, so the two are always
// assigned together.
struct Candidate {
    int error = INT_MAX;
    uint64_t block = 0;
};

void etc1Candidates(const uint8_t rgba[64], Candidate& best) {
    for (int flip = 0; flip < 2; ++flip) {
        Half halves[2];
        halvesOf(rgba, flip, halves);
        // Individual: two 4-bit colours.
        {
            const HalfFit fits[2] = {fitHalf(halves[0], 4), fitHalf(halves[1], 4)};
            const int err = fits[0].error + fits[1].error;
            if (err < best.error) {
                uint64_t hi = 0;
                // The two 4-bit colours are interleaved by channel: red at bits 60 and 56, green
                // at 52 and 48, blue at 44 and 40. Bit 33 stays clear to mark the individual mode.
                for (int c = 0; c < 3; ++c)
                    hi |= uint64_t(fits[0].base[c]) << (60 - 8 * c) | uint64_t(fits[1].base[c])
                                                                          << (56 - 8 * c);
                hi |= uint64_t(fits[0].table) << 37 | uint64_t(fits[1].table) << 34 | uint64_t(flip) << 32;
                best = {err, hi | codeBits(halves, fits)};
            }
        }
        // Differential: a 5-bit colour and a 3-bit signed step to the second.
        {
            HalfFit fits[2] = {fitHalf(halves[0], 5), fitHalf(halves[1], 5)};
            bool inRange = true;
            int second[3];
            for (int c = 0; c < 3; ++c) {
                // Pulls the second colour to within -4..+3 of the first, the range of a 3-bit
                // signed step. With 20 and 27 it becomes 23. The result lies between two valid
                // bases, so it stays in 0..31; a sum outside that range would make a decoder read
                // another ETC2 mode.
                second[c] = std::clamp(fits[1].base[c], fits[0].base[c] - 4, fits[0].base[c] + 3);
                inRange = inRange && second[c] == fits[1].base[c];
            }
            // The table and codes were chosen for the old base, so they have to be fitted again
            // once any channel has been clamped.
            if (!inRange)
                fits[1] = bestTableFor(halves[1], second, 5);
            const int err = fits[0].error + fits[1].error;
            if (err < best.error) {
                uint64_t hi = 0;
                for (int c = 0; c < 3; ++c) {
                    const int step = fits[1].base[c] - fits[0].base[c];
                    // The mask keeps the step in two's complement: -1 is stored as 7 and -4 as 4.
                    hi |= uint64_t(fits[0].base[c]) << (59 - 8 * c) | uint64_t(step & 7) << (56 - 8 * c);
                }
                hi |= uint64_t(fits[0].table) << 37 | uint64_t(fits[1].table) << 34 | uint64_t(1) << 33 |
                      uint64_t(flip) << 32;
                best = {err, hi | codeBits(halves, fits)};
            }
        }
    }
}

// Repeats the top bits for the planar widths, 6 bits for red and blue and 7 for green, so 63 and
// 127 both reach 255.
int expandPlanar(int q, int bits) {
    return bits == 6 ? (q << 2) | (q >> 4) : (q << 1) | (q >> 6);
}

// The channel at (x, y) of a planar block from its three corner colours.
int planarAt(int o, int h, int v, int x, int y) {
    // The h and v corners sit at x = 4 and y = 4, just outside the block, hence the division by 4,
    // with 2 added for rounding. With o = 100, h = 140 and v = 100, x = 1 gives 442 >> 2 = 110.
    return clamp255((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2);
}

// A least-squares plane through the block per channel, corners quantised.
void planarCandidate(const uint8_t rgba[64], Candidate& best) {
    const int bits[3] = {6, 7, 6};
    int q[3][3]; // [channel][origin, horizontal, vertical corner]
    int err = 0;
    for (int c = 0; c < 3; ++c) {
        double mean = 0, sx = 0, sy = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const double v = rgba[(y * 4 + x) * 4 + c];
                mean += v / 16;
                sx += (x - 1.5) * v;
                sy += (y - 1.5) * v;
            }
        // The offsets squared sum to 5 per row of four, so 20 over the block. As they also sum to
        // zero, each slope can be solved by itself.
        const double bx = sx / 20, by = sy / 20; // sum of (x - 1.5)^2 over the block
        // The mean is the plane's height at the centre (1.5, 1.5), so this steps back to pixel (0,
        // 0).
        const double o = mean - 1.5 * bx - 1.5 * by;
        const double corner[3] = {o, o + 4 * bx, o + 4 * by};
        for (int k = 0; k < 3; ++k)
            q[c][k] = quantise(std::clamp(corner[k], 0.0, 255.0), bits[c]);
        const int e0 = expandPlanar(q[c][0], bits[c]), eh = expandPlanar(q[c][1], bits[c]),
                  ev = expandPlanar(q[c][2], bits[c]);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                err += sq(planarAt(e0, eh, ev, x, y) - rgba[(y * 4 + x) * 4 + c]);
    }
    if (err >= best.error)
        return;
    const int ro = q[0][0], go = q[1][0], bo = q[2][0];
    const int rh = q[0][1], gh = q[1][1], bh = q[2][1];
    const int rv = q[0][2], gv = q[1][2], bv = q[2][2];
    // A planar block has no tables, flip or pixel codes; the three corners fill that room. Green
    // and blue of the origin and red of the horizontal corner are split to leave bit 33 and the
    // spare bits free.
    uint64_t w = uint64_t(ro) << 57 | uint64_t(go >> 6) << 56 | uint64_t(go & 63) << 49 |
                 uint64_t(bo >> 5) << 48 | uint64_t((bo >> 3) & 3) << 43 | uint64_t(bo & 7) << 39 |
                 uint64_t(rh >> 1) << 34 | uint64_t(1) << 33 | uint64_t(rh & 1) << 32 | uint64_t(gh) << 25 |
                 uint64_t(bh) << 19 | uint64_t(rv) << 13 | uint64_t(gv) << 6 | uint64_t(bv);
    // A planar block reads as a differential one whose red and green stay in
    // range and whose blue leaves it; the spare bits (63, 55, 47-45, 42) make it so.
    auto fits = [](uint64_t b) {
        auto field = [&](int at) {
            const int base = int(b >> (at + 3)) & 31;
            int step = int(b >> at) & 7;
            if (step >= 4)
                step -= 8;
            return base + step;
        };
        const int r = field(56), g = field(48), bl = field(40);
        return r >= 0 && r <= 31 && g >= 0 && g <= 31 && (bl < 0 || bl > 31);
    };
    // Some setting always fits. Bits 63 and 55 can add 16 to the red and green bases, which keeps
    // them in range. For blue, let b be bits 44-43 and s bits 41-40: if b + s is below 4, zero top
    // bits with a negative step give b + s - 4, below 0; otherwise top bits of 111 with a positive
    // step give 28 + b + s, above 31.
    for (int spare = 0; spare < 64; ++spare) {
        const uint64_t b = w | uint64_t(spare & 1) << 63 | uint64_t((spare >> 1) & 1) << 55 |
                           uint64_t((spare >> 2) & 7) << 45 | uint64_t((spare >> 5) & 1) << 42;
        if (fits(b)) {
            best = {err, b};
            return;
        }
    }
}

// Codes are packed from the top down, three bits each, with the first pixel at bits 47-45. They
// must already be in column order.
uint64_t alphaBlock(int base, int mul, int table, const int codes[16]) {
    uint64_t b = uint64_t(base) << 56 | uint64_t(mul) << 52 | uint64_t(table) << 48;
    for (int i = 0; i < 16; ++i)
        b |= uint64_t(codes[i]) << (45 - 3 * i);
    return b;
}

// Writes by shifting, so the byte order in the file does not depend on the machine.
void putBigEndian(uint64_t v, uint8_t* out) {
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(v >> (56 - 8 * i));
}

} // namespace

uint64_t encodeEtc2Rgb(const uint8_t rgba[64]) {
    Candidate best;
    etc1Candidates(rgba, best);
    // An exact match cannot be beaten, so the planar fit is skipped.
    if (best.error > 0)
        planarCandidate(rgba, best);
    return best.block;
}

uint64_t encodeEacAlpha(const uint8_t rgba[64]) {
    int a[16]; // in code order: x * 4 + y
    int lo = 255, hi = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            a[x * 4 + y] = rgba[(y * 4 + x) * 4 + 3];
            lo = std::min(lo, a[x * 4 + y]);
            hi = std::max(hi, a[x * 4 + y]);
        }
    if (lo == hi) {
        // Table 13 holds a zero step (code 4).
        int codes[16];
        std::fill(codes, codes + 16, 4);
        return alphaBlock(lo, 1, 13, codes);
    }
    int bestErr = INT_MAX;
    uint64_t best = 0;
    for (int t = 0; t < 16; ++t) {
        const int* mods = kAlphaTables[t];
        const int span = mods[7] - mods[3];
        // Picks the multiplier that stretches the table over the block's range. For alpha 40..200
        // and table 0, 160 / 29 rounds to 6, so 5, 6 and 7 are tried.
        const int mul0 = std::clamp(int(std::lround(double(hi - lo) / span)), 1, 15);
        for (int mul = std::max(1, mul0 - 1); mul <= std::min(15, mul0 + 1); ++mul) {
            // Centres the stretched table on the middle of the range. In the same example with
            // multiplier 6 this gives 123, reaching from 33 to 207. The neighbours are tried as
            // well, since clamping and the real spread of pixels can favour them.
            const int base0 = clamp255(int(std::lround((lo + hi) / 2.0 - (mods[3] + mods[7]) * mul / 2.0)));
            for (int base = std::max(0, base0 - 1); base <= std::min(255, base0 + 1); ++base) {
                int values[8];
                for (int m = 0; m < 8; ++m)
                    values[m] = clamp255(base + mods[m] * mul);
                int err = 0, codes[16];
                // Stops as soon as this setting can no longer win. The codes are then incomplete,
                // but the check below rejects them because err has already reached bestErr.
                for (int i = 0; i < 16 && err < bestErr; ++i) {
                    int e = INT_MAX;
                    for (int m = 0; m < 8; ++m)
                        if (sq(values[m] - a[i]) < e)
                            e = sq(values[m] - a[i]), codes[i] = m;
                    err += e;
                }
                if (err < bestErr) {
                    bestErr = err;
                    best = alphaBlock(base, mul, t, codes);
                }
            }
        }
    }
    return best;
}

eng::CompressedImage compressImage(const eng::Image& picture, bool withAlpha, bool mipmaps, int threads) {
    eng::CompressedImage out;
    out.format = withAlpha ? eng::kGlEtc2Rgba8Eac : eng::kGlEtc2Rgb8;
    out.width = picture.width;
    out.height = picture.height;
    // An empty picture returns with its format and size set but no levels or data.
    if (picture.empty())
        return out;
    eng::Image level = picture;
    level.flipVertically();
    const size_t blockBytes = withAlpha ? 16 : 8;
    for (;;) {
        // Rounds up, so a level 5 pixels wide takes two blocks and a 1x1 level still takes one.
        const int bw = (level.width + 3) / 4, bh = (level.height + 3) / 4;
        const size_t offset = out.data.size();
        const size_t size = size_t(bw) * size_t(bh) * blockBytes;
        out.levels.push_back({level.width, level.height, offset, size});
        out.data.resize(offset + size);
        // Must be taken after the resize, which may move the buffer. No thread is running at that
        // point, as the previous level's were joined.
        auto* dst = reinterpret_cast<uint8_t*>(out.data.data() + offset);
        auto encodeRows = [&](int first, int step) {
            // Flat areas repeat the block before: the same pixels give the same blocks.
            uint8_t block[64], previous[64];
            uint64_t previousAlpha = 0, previousColour = 0;
            bool havePrevious = false;
            for (int by = first; by < bh; by += step)
                for (int bx = 0; bx < bw; ++bx) {
                    // Pixels past the edge repeat the last row and column.
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x) {
                            const int sx = std::min(bx * 4 + x, level.width - 1);
                            const int sy = std::min(by * 4 + y, level.height - 1);
                            std::copy_n(level.row(sy) + size_t(sx) * 4, 4, block + (y * 4 + x) * 4);
                        }
                    if (!havePrevious || !std::equal(block, block + 64, previous)) {
                        previousAlpha = withAlpha ? encodeEacAlpha(block) : 0;
                        previousColour = encodeEtc2Rgb(block);
                        std::copy_n(block, 64, previous);
                        havePrevious = true;
                    }
                    uint8_t* b = dst + (size_t(by) * size_t(bw) + size_t(bx)) * blockBytes;
                    if (withAlpha) {
                        putBigEndian(previousAlpha, b);
                        b += 8;
                    }
                    putBigEndian(previousColour, b);
                }
        };
        // Uses at least one thread and no more than there are block rows, so small mip levels do
        // not start idle threads.
        const int n = std::clamp(threads, 1, std::max(1, bh));
        std::vector<std::thread> pool;
        for (int i = 1; i < n; ++i)
            pool.emplace_back(encodeRows, i, n);
        // The calling thread takes rows 0, n, 2n and so on, while thread i takes i, i + n and so
        // on. Every row is encoded exactly once, whatever n is.
        encodeRows(0, n);
        // The workers refer to this level's locals and write into out.data, so they must finish
        // before the level is replaced or the buffer grows.
        for (std::thread& t : pool)
            t.join();
        if (!mipmaps || (level.width == 1 && level.height == 1))
            break;
        level = eng::halfSize(level);
    }
    return out;
}

} // namespace ktx
