#pragma once
// A square-celled map of the ground: which cells an obstacle covers, and for
// every cell the distance to the nearest covered one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/plan/Pose2.h"

namespace eng::plan {

class OccupancyGrid {
  public:
    // Cells of `cell` metres covering [minX, maxX] x [minY, maxY]; outside is blocked.
    OccupancyGrid(double minX, double minY, double maxX, double maxY, double cell);

    int width() const { return w_; }
    int height() const { return h_; }
    double cell() const { return cell_; }
    double minX() const { return minX_; }
    double minY() const { return minY_; }
    double maxX() const { return minX_ + w_ * cell_; }
    double maxY() const { return minY_ + h_ * cell_; }

    void block(int ix, int iy);
    bool blocked(int ix, int iy) const;
    // Blocks every cell whose centre lies in the box (half sizes hx, hy, turned by yaw).
    void blockBox(double cx, double cy, double hx, double hy, double yaw);
    // Blocks the cells of row iy whose centres lie between x0 and x1.
    void blockRow(int iy, double x0, double x1);
    void blockColumn(int ix, double y0, double y1);

    // Builds the distance field; call once after the last block.
    void computeDistances();
    // Metres from the point to the nearest blocked cell's centre, less half a
    // cell; 0 inside a blocked cell or off the map.
    double clearance(double x, double y) const {
        int ix = cellX(x), iy = cellY(y);
        if (ix < 0 || iy < 0 || ix >= w_ || iy >= h_ || dist_.empty())
            return 0;
        return dist_[size_t(iy) * size_t(w_) + size_t(ix)];
    }

    // clearance() of the cell at (ix, iy), which must lie on the map.
    double cellClearance(int ix, int iy) const { return dist_[size_t(iy) * size_t(w_) + size_t(ix)]; }

    int cellX(double x) const { return int(std::floor((x - minX_) / cell_)); }
    int cellY(double y) const { return int(std::floor((y - minY_) / cell_)); }
    double centreX(int ix) const { return minX_ + (ix + 0.5) * cell_; }
    double centreY(int iy) const { return minY_ + (iy + 0.5) * cell_; }

  private:
    double minX_, minY_, cell_;
    int w_, h_;
    std::vector<uint8_t> occ_;
    std::vector<float> dist_;
};

} // namespace eng::plan
