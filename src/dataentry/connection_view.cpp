#include "dataentry/connection_view.h"

#include <algorithm>
#include <cstdio>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kGrey = 0x808080;
constexpr uint8_t kNoCell = 255;
}  // namespace

Distribution connectionDistribution(const TimetableStore& st, int c) {
    Distribution d;
    if (c < 0 || c >= static_cast<int>(st.connections.size())) return d;
    const Connection& con = st.connections[static_cast<size_t>(c)];
    if (con.rows <= 0 || con.cols <= 0 || con.cells.size() < static_cast<size_t>((con.rows + 1) * con.cols)) return d;
    auto cell = [&con](int r, int col) -> const ConnectionCell& { return con.cells[static_cast<size_t>(r * con.cols + col)]; };
    int highest = -1;
    for (int r = 0; r < con.rows; ++r)
        for (int col = 0; col < con.cols; ++col)
            if (cell(r, col).line >= 0) highest = std::max(highest, col);
    if (highest < 0) return d;
    d.rows = con.rows + 1;
    d.columns = highest + 1;
    d.boxes.assign(static_cast<size_t>(d.rows * d.columns), DistributionBox{});
    // The blocks: alternate white and black so that neighbouring blocks read apart.
    for (int col = 0; col < d.columns; ++col) {
        DistributionBox& b = d.boxes[static_cast<size_t>(col)];
        const uint8_t mark = cell(con.rows, col).length;
        if (mark == kNoCell) {
            b.colour = kGrey;
            continue;
        }
        b.colour = mark % 2 ? kWhite : kBlack;
        b.joinsNext = col + 1 < d.columns && cell(con.rows, col + 1).length == mark;
    }
    for (int r = 0; r < con.rows; ++r)
        for (int col = 0; col < d.columns; ++col) {
            DistributionBox& b = d.boxes[static_cast<size_t>((r + 1) * d.columns + col)];
            const ConnectionCell& k = cell(r, col);
            if (k.line < 0 || k.line >= st.lineCount) continue;
            int s = k.line < static_cast<int>(st.lineKeys.size()) ? st.lineKeys[static_cast<size_t>(k.line)].subjectNameIndex : -1;
            if (!isReal(s) || s < 0 || s >= st.subjectNameCount)
                s = findSubjectName(st, fieldText(st.lines[static_cast<size_t>(k.line)].subject));
            if (s >= 0) b.colour = st.subjectNames[static_cast<size_t>(s)].backColour;
            // The units of one block join into one bar.
            b.joinsNext = k.unitIndex < k.hours - 1;
        }
    return d;
}

void formatConnectionNumbers(DbfTable& lines) {
    for (const char* name : {"NCON", "NCONFLEX"}) {
        const int f = lines.fieldIndex(name);
        if (f < 0) continue;
        for (int r = 0; r < lines.recordSlots(); ++r) {
            if (lines.isDeleted(r)) continue;
            const std::string& v = lines.value(r, f);
            double n = 0;
            if (v.empty() || !DbfTable::parseNumber(v, n) || n < 1 || n > 999 || n != static_cast<int>(n)) continue;
            char buf[8];
            std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(n));
            if (v != buf) lines.setValue(r, f, buf);
        }
    }
}

}  // namespace sestavan
