#pragma once

#include <vector>

namespace elev::cli {

// Which of a list of discs can reach each square tile of an area, so that a point looks only
// at the discs near it instead of all of them. The indices of a tile keep the list's order,
// so sums over them add up in the same order as over the whole list.
class DiscTiles {
  public:
    DiscTiles(double minX, double minY, double maxX, double maxY);

    // Disc number index (numbered from 0, added in order) touches nothing farther than
    // reach from (x, y).
    void add(double x, double y, double reach);

    // The discs that may reach the point; every disc for a point outside the area.
    const std::vector<int>& near(double x, double y) const;

  private:
    static constexpr double kSide = 32.0;
    double minX_, minY_;
    int columns_, rows_;
    std::vector<std::vector<int>> tiles_;
    std::vector<int> all_;
};

} // namespace elev::cli
