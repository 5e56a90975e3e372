// The process-wide state of data preparation that outlives one call: the block counter shared by the
// connection tables and the session numbering, the enumeration of flexible-connection arrangements, the
// line order and the working arrays that the checks fill and the generation engine reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sestavan {

// One subject line in the difficulty order of the session numbering.
struct LineOrder {
    int32_t line = 0;
    int32_t allowedSlots = 0;  // slots of the week the line may be placed in
    float difficulty = 0.0f;
};

// A room's tally during the placement search: the teacher using it in the ring being tested, its spare
// capacity and its load.
struct RoomTally {
    int32_t teacher = 0;
    int32_t spare = 0;
    int32_t load = 0;
};

struct PreparationState {
    // Numbers multi-unit blocks. Each connection table numbers its blocks from 0; the own blocks of the
    // lines carry on from the value left by the last table.
    int blockCounter = -1;

    // Where the enumeration of arrangements of a flexible connection stands: the connection it runs on
    // (-1 none) and one rotation count per row 1..9.
    int combinationConnection = -1;
    std::array<int, 10> combinationCounts{};

    // The difficulty order, from buildLineOrder to the end of buildSessions.
    std::vector<LineOrder> lineOrder;

    // Working arrays, one entry per group, teacher or room (rooms and load ratios with five spare).
    std::vector<int32_t> classHoursGroups, classHoursTeachers, classHoursRooms;  // class hours in slots
    std::vector<float> loadRatioGroups, loadRatioTeachers, loadRatioRooms;       // class hours / allowed slots
    std::vector<float> connectionSize;                                           // member lines per number
    std::vector<uint8_t> groupWeightFactor;                                      // weighted load of a group
    std::vector<int32_t> teacherTally;                                           // used by the search
    std::vector<RoomTally> roomTally;                                            // used by the search
};

}  // namespace sestavan
