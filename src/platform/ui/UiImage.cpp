/*
 * Emits the triangles of a picture or a plain coloured rectangle into the UI draw list. populate()
 * is the entry: it settles the colour, asks currentSprite() for the picture or falls back to the
 * atlas's white block, fits the rectangle, then hands over to emitFilled(), emitSliced() or a
 * single quad. The public path and rectangle are the request, and the loaded copies record what
 * sprite_ was made for, so a changed field reloads the sprite the next time it is asked for.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/render/Texture.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

void UiImage::reflect(TypeBuilder<UiImage>& b) {
    graphicFields(b);
    ENG_FIELD(b, sprite);
    ENG_FIELD(b, spriteRect);
    ENG_FIELD(b, type);
    ENG_FIELD(b, fillMethod);
    ENG_FIELD(b, fillAmount);
    ENG_FIELD(b, fillOrigin);
    ENG_FIELD(b, fillClockwise);
    ENG_FIELD(b, preserveAspect);
    ENG_FIELD(b, fillCenter);
    ENG_FIELD(b, border);
    ENG_OP(b, SetSprite);
    ENG_OP(b, SetFillAmount);
}

// Records the present path and rectangle as loaded, so currentSprite() keeps this sprite until one
// of the two fields changes.
void UiImage::setSprite(SpritePtr s) {
    sprite_ = std::move(s);
    codeSprite_ = sprite_ != nullptr;
    loadedPath_ = sprite;
    loadedRect_ = spriteRect;
}

void UiImage::setTexture(std::shared_ptr<Texture> tex) {
    setSprite(Sprites::fromTexture(std::move(tex)));
}

SpritePtr UiImage::currentSprite() {
    // A path set from a file or a binding wins over an older code sprite.
    if (sprite != loadedPath_ || !(spriteRect == loadedRect_)) {
        loadedPath_ = sprite;
        loadedRect_ = spriteRect;
        codeSprite_ = false;
        // An empty path clears the sprite, and a rectangle without positive width and height loads
        // the whole picture. The fields were marked as loaded first, so a failed load isn't
        // retried on each call.
        if (sprite.empty())
            sprite_ = nullptr;
        else if (spriteRect.z > 0 && spriteRect.w > 0)
            sprite_ = Sprites::loadPart(sprite, Rect(spriteRect.x, spriteRect.y, spriteRect.z, spriteRect.w));
        else
            sprite_ = Sprites::load(sprite);
    }
    return sprite_;
}

namespace {
// Maps a point of r to texture coordinates; v is flipped because y grows up and v grows down, so
// the bottom edge gets uv1.y.
Vec2 uvAt(const Rect& r, Vec2 uv0, Vec2 uv1, Vec2 p) {
    float fx = r.width != 0 ? (p.x - r.x) / r.width : 0, fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv0.x + fx * (uv1.x - uv0.x), uv1.y + fy * (uv0.y - uv1.y)};
}

// Follows a ray from c at deg degrees to the first edge it meets: from the centre of a 100 by 100
// rectangle, 0 degrees gives t = 50, the middle of the right edge. Near-zero components are
// skipped to avoid dividing by them.
Vec2 boundaryPoint(const Rect& r, Vec2 c, float deg) {
    const float a = deg * mathf::Deg2Rad;
    const Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    if (d.x > 1e-6f)
        t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f)
        t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f)
        t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f)
        t = 0;
    return {c.x + d.x * t, c.y + d.y * t};
}
} // namespace

void UiImage::emitFilled(UiDrawList& list, const Rect& r, const Affine2& m, Vec2 uv0, Vec2 uv1,
                         uint32_t rgba) {
    const float f = mathf::clamp01(fillAmount);
    if (f <= 0)
        return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect q = r;
        if (fillMethod == FillMethod::Horizontal) {
            q.width = r.width * f;
            if (fillOrigin == 1)
                q.x = r.xMax() - q.width;
        } else {
            q.height = r.height * f;
            if (fillOrigin == 1)
                q.y = r.yMax() - q.height;
        }
        // Texture coordinates are cut along with the rectangle, so the picture is revealed rather
        // than squeezed: a width of 200 at 0.25 from origin 1 shows the rightmost 50.
        Vec2 a = uvAt(r, uv0, uv1, {q.x, q.yMax()}), b = uvAt(r, uv0, uv1, {q.xMax(), q.y});
        emitQuad(list, m, q, a, b, rgba);
        return;
    }
    // Radial: a fan from the centre (a corner or an edge midpoint for the
    // 90 and 180 degree kinds) over the swept angle, cut by the rectangle.
    Vec2 c = r.center();
    float start = 0, range = 360;
    const bool cw = fillClockwise;
    if (fillMethod == FillMethod::Radial360) {
        static const float starts[4] = {-90, 0, 90, 180};
        start = starts[std::clamp(fillOrigin, 0, 3)];
    } else if (fillMethod == FillMethod::Radial180) {
        range = 180;
        // Origins run bottom, left, top, right. Clockwise from the bottom, the fan starts at 180
        // degrees (left) and passes over the top to 0 (right).
        static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float startsCw[4] = {180, 90, 0, 270}, startsCcw[4] = {0, 270, 180, 90};
        int o = std::clamp(fillOrigin, 0, 3);
        c = {r.x + centres[o].x * r.width, r.y + centres[o].y * r.height};
        start = cw ? startsCw[o] : startsCcw[o];
    } else {
        range = 90;
        static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float startsCw[4] = {90, 0, 270, 180}, startsCcw[4] = {0, 270, 180, 90};
        int o = std::clamp(fillOrigin, 0, 3);
        c = {r.x + corners[o].x * r.width, r.y + corners[o].y * r.height};
        start = cw ? startsCw[o] : startsCcw[o];
    }
    const float sweep = range * f;
    const float dir = cw ? -1.0f : 1.0f;
    std::vector<Vec2> pts;
    pts.push_back(c);
    pts.push_back(boundaryPoint(r, c, start));
    struct Corner {
        float offset;
        Vec2 p;
    };
    std::vector<Corner> corners;
    const Vec2 rc[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (const Vec2& p : rc) {
        Vec2 d{p.x - c.x, p.y - c.y};
        // In the 90 degree kind one corner is the centre itself and has no angle.
        if (d.length() < 1e-4f)
            continue;
        float ang = std::atan2(d.y, d.x) * mathf::Rad2Deg;
        // Distance from the start along the sweep, kept positive by the 720. Clockwise from 90
        // degrees in a square with a sweep of 180, the top-right corner at 45 gives 45 and is
        // kept, while the top-left at 135 gives 315 and is dropped.
        float off = std::fmod((ang - start) * dir + 720.0f, 360.0f);
        if (off > 1e-3f && off < sweep - 1e-3f)
            corners.push_back({off, p});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.offset < b.offset; });
    for (auto& k : corners)
        pts.push_back(k.p);
    pts.push_back(boundaryPoint(r, c, start + dir * sweep));
    std::vector<Vec2> sp(pts.size()), uv(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        sp[i] = m.apply(pts[i]);
        uv[i] = uvAt(r, uv0, uv1, pts[i]);
    }
    if (cw) {
        // Keep the fan counter-clockwise on screen; culling is off, but keep it tidy.
        std::reverse(sp.begin() + 1, sp.end());
        std::reverse(uv.begin() + 1, uv.end());
    }
    list.addFan(sp.data(), uv.data(), int(sp.size()), rgba);
}

void UiImage::emitSliced(UiDrawList& list, const Rect& r, const Affine2& m, const Sprite& s, uint32_t rgba) {
    const AtlasRegion& g = s.region;
    Vec4 b = (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0) ? border : s.border;
    // Borders shrink together when the rectangle is smaller than them.
    float sx = (b.x + b.z) > r.width && (b.x + b.z) > 0 ? r.width / (b.x + b.z) : 1.0f;
    float sy = (b.y + b.w) > r.height && (b.y + b.w) > 0 ? r.height / (b.y + b.w) : 1.0f;
    // Opposite borders take the same factor: 30 + 30 in a width of 40 scales by 2/3 to 20 + 20,
    // leaving no middle.
    const float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    const float w = float(std::max(1, g.width)), h = float(std::max(1, g.height));
    const float du = g.uv1.x - g.uv0.x, dv = g.uv1.y - g.uv0.y;
    const float us[4] = {g.uv0.x, g.uv0.x + du * b.x / w, g.uv1.x - du * b.z / w, g.uv1.x};
    // v runs down the image: the bottom border sits at the end.
    const float vs[4] = {g.uv1.y, g.uv1.y - dv * b.y / h, g.uv0.y + dv * b.w / h, g.uv0.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter)
                continue;
            Rect q(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            if (q.width <= 0 || q.height <= 0)
                continue;
            emitQuad(list, m, q, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, rgba);
        }
}

void UiImage::populate(UiDrawList& list, const Rect& rIn, const Affine2& m, float groupAlpha) {
    Color col = drawColor(groupAlpha);
    if (col.a <= 0.0f)
        return;
    const uint32_t rgba = packColor(col);
    SpritePtr s = currentSprite();
    const AtlasRegion& region = s ? s->region : UiAtlas::instance().white();
    if (!region.valid())
        return;
    useRegion(list, region);
    Rect r = rIn;
    if (preserveAspect && s && region.width > 0 && region.height > 0 && type != ImageType::Sliced) {
        const float aspect = float(region.width) / float(region.height);
        Vec2 c = r.center();
        // Shrinks one side around the centre: a square picture in 200 by 100 becomes 100 by 100,
        // moved right by 50.
        if (r.width / std::max(1e-6f, r.height) > aspect)
            r.width = r.height * aspect;
        else
            r.height = r.width / aspect;
        r.x = c.x - r.width * 0.5f;
        r.y = c.y - r.height * 0.5f;
    }
    // The fill test comes first, so a sliced image with an amount below 1 is cut as a plain
    // picture without its borders. A sliced image with no sprite ends as a plain quad.
    if (type == ImageType::Filled || fillAmount < 1.0f) {
        emitFilled(list, r, m, region.uv0, region.uv1, rgba);
    } else if (type == ImageType::Sliced && s) {
        emitSliced(list, r, m, *s, rgba);
    } else {
        emitQuad(list, m, r, region.uv0, region.uv1, rgba);
    }
}

} // namespace eng
