// A school as FET keeps it in a ".fet" file: the week, subjects, teachers, rooms, the students'
// years, groups and subgroups, the activities and the constraints. Read with a real XML parser and
// held as plain texts (UTF-8, as the file has them); the mapping into the store is fet_mapping.h.
//
// The reader distrusts the file: it is refused whole (with a Spanish reason) when it is too large, not
// well-formed XML, not a FET file, or holds more of something than the store could ever take, so memory
// stays bounded by the store's capacity whatever the file claims.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sestavan {

// The largest .fet file read (real schools stay below a few megabytes).
inline constexpr size_t kFetMaxFileBytes = 32u << 20;
// Constraints beyond this many are refused: they could only be counted, and a hostile file could
// otherwise make the report itself unbounded.
inline constexpr int kFetMaxConstraints = 200000;
// The real rooms named by all virtual rooms together: no school needs more than a few hundred.
inline constexpr int kFetMaxRealRoomEntries = 100000;

struct FetActivity {
    int id = 0;
    int groupId = 0;  // shared by the parts of a split activity; 0 when not split
    std::vector<std::string> teachers;
    std::string subject;
    std::vector<std::string> students;
    std::vector<std::string> tags;
    int duration = 1;
    int totalDuration = 1;
    bool active = true;
};

// A year, group or subgroup. Groups and subgroups may appear under several parents with one name; a
// name always means one set of students.
struct FetStudentsSet {
    std::string name;
    int level = 0;  // 0 year, 1 group, 2 subgroup
    int students = 0;
    std::vector<std::string> children;
};

struct FetTimeSlot {
    std::string day;
    std::string hour;
};

// One constraint, with the fields the mapping reads; anything else is only counted by its kind.
struct FetConstraint {
    std::string kind;  // the element name, e.g. "ConstraintTeacherNotAvailableTimes"
    double weight = 100;
    bool active = true;
    bool time = true;  // a time constraint (else a space constraint)
    std::string teacher, students, room, subject;
    std::vector<int> activityIds;
    std::vector<std::string> rooms;  // preferred rooms
    std::vector<FetTimeSlot> times;  // not-available times, preferred starting times or time slots
    int minDays = 0;
    int maxHours = -1;
};

struct FetRoom {
    std::string name;
    std::string building;
    int capacity = 0;
    bool isVirtual = false;  // stands for sets of real rooms that a lesson in it takes
    // A lesson in a virtual room takes one real room of each set, all of them different.
    std::vector<std::vector<std::string>> realRoomSets;
};

struct FetSchool {
    std::string institution;
    std::vector<std::string> days;
    std::vector<std::string> hours;
    std::vector<std::string> subjects;
    std::vector<std::string> teachers;
    std::vector<FetRoom> rooms;
    std::vector<FetStudentsSet> students;  // years first in file order, then their groups and subgroups
    std::vector<FetActivity> activities;
    std::vector<FetConstraint> constraints;

    int dayIndex(std::string_view name) const;
    int hourIndex(std::string_view name) const;
};

// Parses the bytes of a .fet file. False with a Spanish reason (Windows-1252) in error.
bool parseFetSchool(std::string_view bytes, FetSchool& out, std::string& error);
// Reads and parses a .fet file.
bool readFetSchool(const std::filesystem::path& path, FetSchool& out, std::string& error);

}  // namespace sestavan
