// What the connection tab draws and keeps tidy: the arrangement of a connection's sessions as coloured
// boxes (one row per member line under a row of the blocks), and connection numbers in the line table
// written the way the store writes them.
#pragma once

#include <cstdint>
#include <vector>

#include "store/workspace.h"
#include "tables/dbf_table.h"

namespace sestavan {

struct DistributionBox {
    int32_t colour = 0xFFFFFF;  // 0x00BBGGRR
    bool joinsNext = false;     // drawn 2 pixels wider, into the next column
};

// Row 0 the blocks of the connection's columns, then one row per member line; empty when the
// connection has no cell table.
struct Distribution {
    int rows = 0;
    int columns = 0;
    std::vector<DistributionBox> boxes;  // rows x columns
    const DistributionBox& at(int r, int c) const { return boxes[static_cast<size_t>(r * columns + c)]; }
};

Distribution connectionDistribution(const TimetableStore& st, int connection);

// Connection numbers typed as "5" become "005" once the lines are in the store; numbers outside
// 1..999 stay as typed.
void formatConnectionNumbers(DbfTable& lines);

}  // namespace sestavan
