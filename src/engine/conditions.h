// The rules every placement obeys and the conditions a generation tries to honour, tested for one unit
// of a ring at a candidate ring start slot t. The hard rules refuse a slot; the conditions have levels
// (0 switches a test off) that the search relaxes step by step.
#pragma once

#include <array>

#include "engine/generation_context.h"

namespace sestavan {

// Why a slot is refused to a unit.
enum class Refusal {
    None,
    SameSubject,     // the group has the subject that day already
    DayOrCut,        // past the day's end, on a later day, or across a cut
    FixedInWay,      // a fixed or tentatively placed session holds a cell
    TeacherMaximum,  // the teacher's daily maximum
    NoRoom,          // no room for a wildcard room
    NoTeacher,       // no teacher for a wildcard teacher
};

// Adds the ring of session s to a displaced list (its head); 1 added, 0 already there or full.
int addDisplaced(const TimetableStore& store, DisplacedList& list, int s);
// The same, reading the context's index of the rings where it has one.
int addDisplaced(const GenerationContext& ctx, DisplacedList& list, int s);
int displacedCount(const DisplacedList& list);

enum class SameSubject { Pass, Refuse, NoGrid };
// A group gets a subject at most once a day, except between two 'B' sessions. NoGrid: the unit has none
// of the grids the rule looks at, and is accepted without further checks.
SameSubject sameSubjectRule(const TimetableStore& store, int unit, int t);
// The same, reading the context's index of the rings where it has one.
SameSubject sameSubjectRule(const GenerationContext& ctx, int unit, int t);

// The block stays within the start day and does not cross a cut of the day (unless it is longer than
// every stretch between cuts). true = passes.
bool dayRules(const Parameters& p, const Session& unit, int t);

// Within one stretch between cuts a teacher stays in one building: the rings that would put the teacher
// in another building in that stretch are added to the displaced list. false when such a ring is fixed
// or placed tentatively by the search (the slot is then refused).
bool buildingRule(GenerationContext& ctx, int unit, int t, DisplacedList& displaced);

// The teacher whose day maximum a unit counts against: its own teacher, or the wildcard's choice.
int dayMaximumTeacher(const Session& unit);
// The teacher's own maximum hours per day, counting the load that the displaced sessions free.
bool teacherDayMaximum(const TimetableStore& store, const Session& unit, int t, int freedLoad);
// The same, the day's load worked out once per teacher and day while a scan of an unchanged timetable is open.
bool teacherDayMaximum(const GenerationContext& ctx, const Session& unit, int t, int freedLoad);

// Sessions of one line keep a free day between them (or, when days are short, never three in a row).
bool alternationTest(const TimetableStore& store, const Session& s, int t, int level);

// A group's day carries no more weighted load than its usable slots allow; heavy and light subjects
// by the heavySubjects option.
bool weightingTest(GenerationContext& ctx, const Session& s, int t, int level);

// Gaps in the teacher's days: levels 1 relaxed, 2 strict, 100 no gaps at all; with half hours an odd
// block must complete an hour of the group.
bool contiguityTest(GenerationContext& ctx, const Session& s, int t, int level);

// Availability and preferences of the line, group, teacher and room: 0 fails, 1 passes, 2 passes on a
// slot marked 'o'.
int availabilityTest(GenerationContext& ctx, const Session& s, int t, int level);

// The mark of a slot for the availability test: an entity's availability with its codes written straight
// over it, and a line's own codes (kinds '.', 'p', 'x', 'z') over an all-'.' grid.
char entityMarkAt(const Parameters& p, const EntityRecord& e, int slot);
char lineMarkAt(const Parameters& p, const SubjectLine& l, int slot);

// Floating codes ("on n days, whichever"): enough days keep the code's stretch free, slot excluded.
bool keepsFreeDays(const Parameters& p, const int32_t* occupancy, const char* codes, int slot, char threshold);

// The figures of the current arrangement: teacher gaps, units on not-preferred slots, units on prohibited
// slots, weighting failures, alternation failures, overall value.
std::array<float, 6> alternativeFigures(GenerationContext& ctx);
float overallValue(const GenerationOptions& o, float gaps, float prohibited, float notPreferred, float weightingFailures,
                   float alternationFailures);

}  // namespace sestavan
