// The modes a generation run is started with. Their names are the menu items' names, which the generation
// window and the batch front end show and accept; the code compares the modes themselves, never the names.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sestavan {

enum class RunMode {
    PlaceAll,        // "PonerTodas": a new timetable with every session
    PlaceUnplaced,   // "PonerNoColocadas"
    PlaceEdited,     // "PonerEditada"
    PlaceDisplaced,  // "PonerDesplazadas"
    MoveFailing,     // "MoverNoCondic"
    MoveMarked,      // "MoverMarcadas"
    MoveEdited,      // "MoverEditada"
};

struct RunModeName {
    RunMode mode;
    const char* name;
};
inline constexpr std::array<RunModeName, 7> kRunModeNames{{
    {RunMode::PlaceAll, "PonerTodas"},
    {RunMode::PlaceUnplaced, "PonerNoColocadas"},
    {RunMode::PlaceEdited, "PonerEditada"},
    {RunMode::PlaceDisplaced, "PonerDesplazadas"},
    {RunMode::MoveFailing, "MoverNoCondic"},
    {RunMode::MoveMarked, "MoverMarcadas"},
    {RunMode::MoveEdited, "MoverEditada"},
}};

constexpr const char* runModeName(RunMode m) {
    for (const RunModeName& n : kRunModeNames)
        if (n.mode == m) return n.name;
    return "";
}

constexpr std::optional<RunMode> runModeFromName(std::string_view name) {
    for (const RunModeName& n : kRunModeNames)
        if (name == n.name) return n.mode;
    return std::nullopt;
}

// The placing modes put sessions in; the moving modes move placed ones to honour the conditions.
constexpr bool isPlacingMode(RunMode m) {
    return m == RunMode::PlaceAll || m == RunMode::PlaceUnplaced || m == RunMode::PlaceEdited ||
           m == RunMode::PlaceDisplaced;
}

// The spelling the callers use: mode::PlaceAll.
namespace mode {
using enum RunMode;
}

}  // namespace sestavan
