#include "showroom/LabelSpread.h"

#include <algorithm>
#include <cmath>

using eng::Rect;

namespace showroom {

namespace {

bool overlaps(const Rect& a, const Rect& b, float gap) {
    return a.x < b.xMax() + gap && b.x < a.xMax() + gap && a.y < b.yMax() + gap && b.y < a.yMax() + gap;
}

void clampInto(Rect& r, const Rect& bounds) {
    r.x = std::clamp(r.x, bounds.x, std::max(bounds.x, bounds.xMax() - r.width));
    r.y = std::clamp(r.y, bounds.y, std::max(bounds.y, bounds.yMax() - r.height));
}

// The smaller vertical move that clears `fixed`, or a sideways one when
// neither way up nor down stays inside the bounds.
void moveClear(Rect& r, const Rect& fixed, const Rect& bounds, float gap) {
    float up = fixed.yMax() + gap - r.y;
    float down = r.yMax() - (fixed.y - gap);
    bool upFits = r.yMax() + up <= bounds.yMax();
    bool downFits = r.y - down >= bounds.y;
    if (upFits && (!downFits || up <= down)) {
        r.y += up;
    } else if (downFits) {
        r.y -= down;
    } else {
        float right = fixed.xMax() + gap - r.x;
        float left = r.xMax() - (fixed.x - gap);
        r.x += right <= left ? right : -left;
    }
}

} // namespace

void spreadLabels(std::vector<Rect>& labels, const std::vector<Rect>& keepOut, const Rect& bounds,
                  float gap) {
    for (Rect& r : labels)
        clampInto(r, bounds);
    // Relaxation: a few passes settle a dozen labels; the last pass wins.
    for (int pass = 0; pass < 24; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j) {
                Rect& a = labels[i];
                Rect& b = labels[j];
                if (!overlaps(a, b, gap))
                    continue;
                // Split the vertical overlap: the higher one rises, the lower one drops.
                Rect& hi = a.center().y >= b.center().y ? a : b;
                Rect& lo = &hi == &a ? b : a;
                float need = lo.yMax() + gap - hi.y;
                hi.y += need * 0.5f;
                lo.y -= need * 0.5f;
                clampInto(hi, bounds);
                clampInto(lo, bounds);
                if (overlaps(hi, lo, gap)) {
                    // Pinned by an edge: the one that can still move takes all of it.
                    if (hi.yMax() < bounds.yMax())
                        hi.y = std::min(lo.yMax() + gap, bounds.yMax() - hi.height);
                    else
                        lo.y = std::max(hi.y - gap - lo.height, bounds.y);
                }
                moved = true;
            }
        for (Rect& r : labels)
            for (const Rect& k : keepOut)
                if (overlaps(r, k, gap)) {
                    moveClear(r, k, bounds, gap);
                    clampInto(r, bounds);
                    moved = true;
                }
        if (!moved)
            break;
    }
}

} // namespace showroom
