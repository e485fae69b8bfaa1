#include "platform/plan/OccupancyGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::plan {

namespace {

// Squared distances along one line: the lower envelope of parabolas rooted at
// each cell (Felzenszwalb and Huttenlocher).
void envelope(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
              std::vector<double>& z) {
    int n = int(f.size());
    const double inf = std::numeric_limits<double>::infinity();
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[size_t(q)] == inf)
            continue;
        double s = -inf;
        while (k >= 0) {
            int p = v[size_t(k)];
            s = ((f[size_t(q)] + double(q) * q) - (f[size_t(p)] + double(p) * p)) / (2.0 * (q - p));
            if (s > z[size_t(k)])
                break;
            --k;
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = k == 0 ? -inf : s;
        z[size_t(k) + 1] = inf;
    }
    if (k < 0) {
        std::fill(d.begin(), d.end(), inf);
        return;
    }
    int j = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(j) + 1] < q)
            ++j;
        int p = v[size_t(j)];
        d[size_t(q)] = double(q - p) * (q - p) + f[size_t(p)];
    }
}

} // namespace

OccupancyGrid::OccupancyGrid(double minX, double minY, double maxX, double maxY, double cell)
    : minX_(minX), minY_(minY), cell_(cell), w_(std::max(1, int(std::ceil((maxX - minX) / cell)))),
      h_(std::max(1, int(std::ceil((maxY - minY) / cell)))), occ_(size_t(w_) * size_t(h_), 0) {}

void OccupancyGrid::block(int ix, int iy) {
    if (ix >= 0 && iy >= 0 && ix < w_ && iy < h_)
        occ_[size_t(iy) * size_t(w_) + size_t(ix)] = 1;
}

bool OccupancyGrid::blocked(int ix, int iy) const {
    if (ix < 0 || iy < 0 || ix >= w_ || iy >= h_)
        return true;
    return occ_[size_t(iy) * size_t(w_) + size_t(ix)] != 0;
}

void OccupancyGrid::blockBox(double cx, double cy, double hx, double hy, double yaw) {
    double c = std::cos(yaw), s = std::sin(yaw);
    double ex = std::fabs(c) * hx + std::fabs(s) * hy, ey = std::fabs(s) * hx + std::fabs(c) * hy;
    for (int iy = cellY(cy - ey); iy <= cellY(cy + ey); ++iy)
        for (int ix = cellX(cx - ex); ix <= cellX(cx + ex); ++ix) {
            double dx = centreX(ix) - cx, dy = centreY(iy) - cy;
            double lx = c * dx + s * dy, ly = -s * dx + c * dy;
            if (std::fabs(lx) <= hx && std::fabs(ly) <= hy)
                block(ix, iy);
        }
}

void OccupancyGrid::blockRow(int iy, double x0, double x1) {
    if (x1 < x0)
        std::swap(x0, x1);
    for (int ix = std::max(0, cellX(x0)); ix <= std::min(w_ - 1, cellX(x1)); ++ix)
        if (centreX(ix) >= x0 && centreX(ix) <= x1)
            block(ix, iy);
}

void OccupancyGrid::blockColumn(int ix, double y0, double y1) {
    if (y1 < y0)
        std::swap(y0, y1);
    for (int iy = std::max(0, cellY(y0)); iy <= std::min(h_ - 1, cellY(y1)); ++iy)
        if (centreY(iy) >= y0 && centreY(iy) <= y1)
            block(ix, iy);
}

void OccupancyGrid::computeDistances() {
    const double inf = std::numeric_limits<double>::infinity();
    // The map's border counts as blocked: pad by one cell each side.
    int W = w_ + 2, H = h_ + 2;
    // Along each column, cells to the nearest blocked one: two sweeps, row by
    // row so memory is read in order. Exact for a blocked/free map, and the
    // rows' pass below then gives the exact 2-D distance.
    const int far = W + H;
    std::vector<int> col(size_t(W) * size_t(H));
    for (int y = 0; y < H; ++y) {
        int* row = &col[size_t(y) * size_t(W)];
        const int* above = y > 0 ? row - W : nullptr;
        for (int x = 0; x < W; ++x)
            row[x] = blocked(x - 1, y - 1) ? 0 : (above ? std::min(far, above[x] + 1) : far);
    }
    for (int y = H - 2; y >= 0; --y) {
        int* row = &col[size_t(y) * size_t(W)];
        const int* below = row + W;
        for (int x = 0; x < W; ++x)
            row[x] = std::min(row[x], below[x] + 1);
    }
    const size_t n = size_t(W);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    dist_.assign(size_t(w_) * size_t(h_), 0);
    for (int y = 1; y < H - 1; ++y) {
        const int* row = &col[size_t(y) * size_t(W)];
        for (int x = 0; x < W; ++x)
            f[size_t(x)] = row[x] >= far ? inf : double(row[x]) * row[x];
        envelope(f, d, v, z);
        for (int x = 1; x < W - 1; ++x)
            // Centre-to-centre distance, less what the point may sit off its
            // cell's centre and what an obstacle may reach past the centres it blocks.
            dist_[size_t(y - 1) * size_t(w_) + size_t(x - 1)] =
                float(std::max(0.0, std::sqrt(d[size_t(x)]) * cell_ - cell_ * 1.5));
    }
}

} // namespace eng::plan
