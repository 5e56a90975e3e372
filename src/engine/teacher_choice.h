// One teacher for every session of a line whose teacher is taken from its assignment row: the choice is
// made before the line's first ring is searched, the line's rings are placed with it one after the
// other, and when a ring does not fit the choice is undone and the next one tried.
#pragma once

#include <vector>

#include "engine/generation_context.h"

namespace sestavan {

// An assignment row column whose placed-group count a choice raised.
struct TeacherIncrement {
    int row = -1;
    int column = -1;
};

// What placing a ring with a teacher choice came to. PlaceAgain: a flexible connection was rearranged and
// the placement must start again.
enum class RingPlacement { NotPlaced, Placed, PlaceAgain };
// Places ring s and the rings of its line below it with one chosen teacher.
RingPlacement placeWithTeacherChoice(GenerationContext& ctx, int s, int avoidSlot);

// Choice number k of teachers for the wildcard sessions that belong with s (its line, or every line of
// its connection); 1 when made, 0 when there is no choice k. Choice 0 takes, line by line, the first
// teacher of the assignment row who still has groups to take. Choices 1, 2, ... run through the other
// combinations of available teachers, the last line changing fastest, up to kMaxTeacherChoices. The
// raised counts are appended to made (when given).
int chooseTeacher(GenerationContext& ctx, int s, int k, std::vector<TeacherIncrement>* made = nullptr);
inline constexpr int kMaxTeacherChoices = 24;

}  // namespace sestavan
