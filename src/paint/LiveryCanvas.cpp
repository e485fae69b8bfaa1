/*
 * Turns a base texture and a container of sprites into one opaque image in two stages. The
 * snapshot stage reads the live objects and copies pictures, placements and tints into plain data;
 * the bake stage works from that data alone, which is what lets it run on another thread. The bake
 * fills the canvas with the tinted base, then blends the stamps over it one by one, so their order
 * in the snapshot decides what covers what.
 */
#include "paint/LiveryCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace paint {

namespace {
void fillBase(Image& out, const Image* base, Color tint) {
    // A missing or empty base gives a canvas filled with the tint itself.
    const Image* src = base && !base->empty() ? base : nullptr;
    // Tint channels as 0..256 factors: bytes stay bytes, the base is a million pixels.
    int mul[3] = {int(std::clamp(tint.r, 0.0f, 1.0f) * 256), int(std::clamp(tint.g, 0.0f, 1.0f) * 256),
                  int(std::clamp(tint.b, 0.0f, 1.0f) * 256)};
    bool plain = mul[0] == 256 && mul[1] == 256 && mul[2] == 256;
    // Nearest source column for each canvas column, worked out once so the pixel loop needs no
    // division.
    std::vector<int> colOf(static_cast<size_t>(out.width));
    if (src)
        for (int x = 0; x < out.width; ++x)
            colOf[x] = x * src->width / out.width;
    for (int y = 0; y < out.height; ++y) {
        uint8_t* row = out.row(y);
        if (!src) {
            for (int x = 0; x < out.width; ++x) {
                uint8_t* p = row + x * 4;
                p[0] = uint8_t(std::min(255, mul[0] * 255 >> 8));
                p[1] = uint8_t(std::min(255, mul[1] * 255 >> 8));
                p[2] = uint8_t(std::min(255, mul[2] * 255 >> 8));
                p[3] = 255;
            }
            continue;
        }
        const uint8_t* from = src->row(y * src->height / out.height);
        // Equal widths and a white tint let the row be copied whole; heights may still differ,
        // since the source row is chosen per canvas row. Alpha is then forced to opaque, as in the
        // other branches.
        if (plain && src->width == out.width) {
            std::memcpy(row, from, static_cast<size_t>(out.width) * 4);
            for (int x = 0; x < out.width; ++x)
                row[x * 4 + 3] = 255;
            continue;
        }
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* q = from + colOf[x] * 4;
            uint8_t* p = row + x * 4;
            p[0] = uint8_t(q[0] * mul[0] >> 8);
            p[1] = uint8_t(q[1] * mul[1] >> 8);
            p[2] = uint8_t(q[2] * mul[2] >> 8);
            p[3] = 255;
        }
    }
}

// One sprite: its quad (centred, picture size / pixelsPerUnit) mapped into the
// canvas through the sprite's placement in the container.
void drawSprite(Image& out, const LiveryStamp& st, float halfSize) {
    const Image& src = *st.picture;
    if (src.empty() || st.pixelsPerUnit <= 0)
        return;
    Vec3 s = st.scale;
    float angle = st.rollDegrees * mathf::Deg2Rad;
    float ca = std::cos(angle), sa = std::sin(angle);
    float w = src.width / st.pixelsPerUnit * s.x, h = src.height / st.pixelsPerUnit * s.y;
    // Both sizes are divisors below. A mirrored sprite has a negative size and must pass, hence
    // the absolute values.
    if (std::fabs(w) < 1e-6f || std::fabs(h) < 1e-6f)
        return;
    Vec3 p = st.position;
    float pxPerUnitX = out.width / (2 * halfSize), pxPerUnitY = out.height / (2 * halfSize);
    // Half the width plus half the height covers the quad at any roll. On a 128-pixel canvas with
    // halfSize 0.5, a centred sprite with reach 0.25 scans columns 32 to 96.
    float reach = 0.5f * (std::fabs(w) + std::fabs(h));
    int x0 = std::max(0, int(std::floor((p.x - reach + halfSize) * pxPerUnitX)));
    int x1 = std::min(out.width - 1, int(std::ceil((p.x + reach + halfSize) * pxPerUnitX)));
    int yb0 = std::max(0, int(std::floor((p.y - reach + halfSize) * pxPerUnitY)));
    int yb1 = std::min(out.height - 1, int(std::ceil((p.y + reach + halfSize) * pxPerUnitY)));
    Color tint = st.tint;
    for (int yb = yb0; yb <= yb1; ++yb) {
        float cy = (yb + 0.5f) / pxPerUnitY - halfSize - p.y;
        // Container y grows upwards while image rows run from the top, so the bottom row, yb 0, is
        // written to the last image row.
        uint8_t* row = out.row(out.height - 1 - yb);
        for (int x = x0; x <= x1; ++x) {
            float cx = (x + 0.5f) / pxPerUnitX - halfSize - p.x;
            // Undo the roll, then the (possibly mirrored) scale.
            float lx = (ca * cx + sa * cy) / w, ly = (-sa * cx + ca * cy) / h;
            if (lx < -0.5f || lx >= 0.5f || ly < -0.5f || ly >= 0.5f)
                continue;
            int sx = std::clamp(int((lx + 0.5f) * src.width), 0, src.width - 1);
            // The lower edge, ly = -0.5, lands exactly on src.height, so the clamp is needed to
            // stay inside the picture.
            int sy = std::clamp(int((0.5f - ly) * src.height), 0, src.height - 1);
            Color c = src.pixel(sx, sy);
            float a = std::clamp(c.a * tint.a, 0.0f, 1.0f);
            if (a <= 0)
                continue;
            uint8_t* d = row + x * 4;
            float rgb[3] = {c.r * tint.r, c.g * tint.g, c.b * tint.b};
            for (int k = 0; k < 3; ++k) {
                // Ordinary alpha blending over what is already there; half-transparent white over
                // black gives 128. The canvas alpha is left at the 255 set by the base fill.
                float v = std::clamp(rgb[k], 0.0f, 1.0f) * a + d[k] / 255.0f * (1 - a);
                d[k] = uint8_t(v * 255 + 0.5f);
            }
        }
    }
}

// Pictures are copied once per texture: a bake on another thread never
// reads a texture the frame might replace.
std::shared_ptr<const Image>
pictureOf(const Texture* t, std::unordered_map<const Texture*, std::shared_ptr<const Image>>& seen) {
    auto it = seen.find(t);
    if (it != seen.end())
        return it->second;
    auto copy = std::make_shared<const Image>(t->image());
    seen.emplace(t, copy);
    return copy;
}
} // namespace

// Only direct children that are active and have a sprite become stamps. Placement is read in
// container-local terms, so moving the container itself does not change the bake. Without a
// container or a positive halfSize the snapshot holds just the base.
LiverySnapshot snapshotLivery(const Texture* base, Color baseTint, const Transform* container, float halfSize,
                              int width, int height) {
    LiverySnapshot snap;
    // Lives for this one snapshot, so a texture used by several stamps, or by the base too, is
    // copied once and shared.
    std::unordered_map<const Texture*, std::shared_ptr<const Image>> seen;
    if (base && !base->image().empty())
        snap.base = pictureOf(base, seen);
    snap.baseTint = baseTint;
    snap.halfSize = halfSize;
    snap.width = width;
    snap.height = height;
    if (!container || halfSize <= 0)
        return snap;
    std::vector<std::pair<const SpriteRenderer*, const Transform*>> sprites;
    for (Transform* child : container->children()) {
        GameObject* go = child->gameObject();
        auto* sr = go ? go->getComponent<SpriteRenderer>() : nullptr;
        if (go && go->activeSelf() && sr && sr->sprite)
            sprites.emplace_back(sr, child);
    }
    // Sorting order first; equal orders keep the order they were placed in.
    std::stable_sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    snap.stamps.reserve(sprites.size());
    for (const auto& [sr, t] : sprites)
        snap.stamps.push_back({pictureOf(sr->sprite.get(), seen), sr->color, sr->pixelsPerUnit,
                               t->localPosition(), t->localScale(), t->localEulerAngles().z});
    return snap;
}

Image bakeLivery(const LiverySnapshot& snap) {
    Image out(snap.width, snap.height);
    fillBase(out, snap.base.get(), snap.baseTint);
    // halfSize is a divisor in drawSprite, so the stamps are skipped when it is not positive.
    if (snap.halfSize <= 0)
        return out;
    for (const LiveryStamp& st : snap.stamps)
        drawSprite(out, st, snap.halfSize);
    return out;
}

Image bakeLivery(const Texture* base, Color baseTint, const Transform* container, float halfSize, int width,
                 int height) {
    return bakeLivery(snapshotLivery(base, baseTint, container, halfSize, width, height));
}

} // namespace paint
