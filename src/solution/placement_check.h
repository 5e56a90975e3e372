// What putting one session (or one free text) at a slot would imply: the sessions it displaces, whether
// it is impossible, and the conditions it breaks, written as the lines of a report the timetabler reads
// before accepting. Nothing here changes where a session stands or asks anything: a busy wildcard room
// is only reported, and the caller asks for another and gives it with chooseWildcardRoom (the one thing
// here that sets anything) before checking again.
//
// Speed: one check of a session reads only the cells of its block and of its day, with no allocation;
// dropVerdict answers for every cell of a week within a frame.
#pragma once

#include <functional>

#include <string>
#include <vector>

#include "engine/generation_context.h"  // DisplacedList
#include "store/workspace.h"

namespace sestavan {

// The conditions a placement breaks (PlacementCheck::conditions).
namespace placement {
inline constexpr int SameDay = 1;          // the subject is already taught to the group that day
inline constexpr int DoesNotFit = 2;       // past the day's end, into the next day, or no room chosen
inline constexpr int FixedInWay = 4;       // a fixed session (or one the search holds) is in the way
inline constexpr int TeacherHours = 8;     // over the teacher's maximum hours per day
inline constexpr int OverCut = 16;         // straddles a cut although it could fit between cuts
inline constexpr int TeacherBuilding = 32; // the teacher changes building right before or after
inline constexpr int GroupBuilding = 64;   // the group changes building right before or after
}  // namespace placement

// What putting a session (or a free text) at a place implies.
struct PlacementCheck {
    int conditions = 0;  // placement:: bits
    int displaced = 0;   // the sessions the displaced list holds after the check
    // The session's wildcard room is busy there, or none is chosen (DoesNotFit is set with it): it fits
    // once a free room is chosen.
    bool needsRoom = false;

    bool has(int bits) const { return (conditions & bits) != 0; }
    // It cannot be made at all: it does not fit, a fixed session is in the way, or too many would go.
    bool impossible() const { return displaced > 9 || has(placement::DoesNotFit | placement::FixedInWay); }
};

// Answers of the cell check.
namespace cell {
inline constexpr int Acceptable = 1;
inline constexpr int GroupProhibited = -1, TeacherProhibited = -2, RoomProhibited = -3;
inline constexpr int GroupUndesired = -4, TeacherUndesired = -5, RoomUndesired = -6;
inline constexpr int LineProhibited = -7, LineUndesired = -8;
inline constexpr int GroupPreference = -10, TeacherPreference = -11, RoomPreference = -12;
}  // namespace cell

// The lines of a report: at most 100 of at most 99 characters; further lines are dropped.
struct PlacementReport {
    static constexpr size_t kMaxLines = 100;
    static constexpr size_t kMaxChars = 99;
    std::vector<std::string> lines;
    bool impossible = false;
    bool remarks = false;
    void add(std::string line);
    void clear() {
        lines.clear();
        impossible = remarks = false;
    }
};

// Empty displaced list.
inline DisplacedList emptyDisplaced() {
    DisplacedList d;
    d.fill(-1);
    return d;
}

// The question of a wildcard room that is busy where a session goes: why, and the free rooms its line's
// room pattern allows there.
struct RoomQuestion {
    std::string title;
    std::string prompt;
    std::string freeRooms;  // "A1, A2, " or the text saying no room is free
    bool anyFree = false;
    std::string chosenRoom;  // the code of the room chosen so far (empty for none)
};
RoomQuestion wildcardRoomQuestion(const TimetableStore& store, int s, int start);
// Gives the room whose code was typed to session s and to the sessions of its ring with the same
// teacher. False, changing nothing, when the code names no room the line's room pattern allows.
bool chooseWildcardRoom(TimetableStore& store, int s, std::string code);
// Asks which room a session with a busy wildcard room takes: false on cancel, else the code typed
// (code starts as the chosen room's).
using RoomAsker = std::function<bool(const RoomQuestion& question, std::string& code)>;

// The check of session s with its ring start at start. A busy wildcard room makes it not fit, with
// needsRoom set.
PlacementCheck checkPlacement(const TimetableStore& store, int s, int start, DisplacedList& displaced);
// The cell code of session s at start (1 for an empty session).
int checkCells(const TimetableStore& store, int s, int start);
// The same for a free text at slot.
PlacementCheck checkTextPlacement(const TimetableStore& store, const FreeText& text, int slot, DisplacedList& displaced);
int checkTextCells(const TimetableStore& store, const FreeText& text, int slot);

// Runs the checks for the edited session (or, with editedSession < 0, the edited text) at slot, writes
// the report's lines and the current change-log operation's entries, and sets the report's impossible
// and remarks. A busy wildcard room is asked for through askRoom; without it the placement does not fit.
void reportPlacement(Workspace& ws, int editedSession, const FreeText& editedText, PlacementReport& report, int slot,
                     DisplacedList& displaced, const RoomAsker& askRoom = {});

// The subject lines the current operation took away and did not put back (ended by -1, at most 205),
// into ws.displacedLines: the work list of placing the displaced sessions by generation.
int collectDisplacedLines(Workspace& ws);

// What dropping a session at a ring start would mean, for painting the cells of a week under the cursor.
enum class DropVerdict {
    Clean,      // free, and no condition broken
    Breaks,     // free, but a condition or wish is broken
    Displaces,  // other sessions would have to go
    Impossible  // does not fit, a fixed session is in the way, or too many to displace
};
// Computed without changing the store or asking anything.
DropVerdict dropVerdict(const TimetableStore& store, int session, int start);

// The name of a day as reports show it, and "(h.h)" of a slot.
std::string dayNameOf(const Workspace& ws, int day);
std::string placeText(const Workspace& ws, int slot);  // "Lunes(1.0)"

}  // namespace sestavan
