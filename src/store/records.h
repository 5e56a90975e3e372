// The records of the timetable store. Every record keeps its fields in the order and at the widths the
// data and solution files use, so a file codec can write it field by field. Texts are zero-terminated
// Windows-1252 bytes in fixed-width fields.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sestavan {

// Reserved index values of a field that refers to a group, teacher, room, subject name or connection.
inline constexpr int NO_ENTITY = 29999;
inline constexpr int WILDCARD_ENTITY = 29998;
// A real index is below WILDCARD_ENTITY.
inline constexpr bool isReal(int v) { return v < WILDCARD_ENTITY; }

// Capacities, fixed when the store is created.
inline constexpr int kSubjectNameCapacity = 600;
inline constexpr int kGroupCapacity = 400;
inline constexpr int kTeacherCapacity = 400;
inline constexpr int kRoomCapacity = 400;
inline constexpr int kAssignmentCapacity = 500;
inline constexpr int kSubjectLineCapacity = 6000;
inline constexpr int kSessionCapacity = 12000;
inline constexpr int kConnectionCount = 1000;  // connection numbers 0..999
inline constexpr int kFreeTextCapacity = 3000;
// Tables that get room for a few records beyond their capacity.
inline constexpr int kSpareRecords = 5;

// Week limits.
inline constexpr int kMaxDays = 7;
inline constexpr int kMaxHoursPerDay = 20;
inline constexpr int kMaxWeekSlots = kMaxDays * kMaxHoursPerDay * 2;  // 280

// The half-hour sign of Windows-1252.
inline constexpr char kHalfSign = '\xBD';

inline constexpr int kDataCommentSize = 1200;
inline constexpr int kDataCommentMaxChars = 1190;
inline constexpr int kEntityCommentSize = 310;
inline constexpr int kEntityCommentMaxChars = 300;

struct Parameters {
    int32_t days = 5;
    int32_t hoursPerDay = 6;
    int32_t maxHoursPerTeacherDay = 5;
    int32_t minHoursPerTeacherDay = 2;
    int32_t cuts[6] = {0, 0, 0, 0, 0, 0};
    int32_t halfHours = 0;
    uint8_t dataPresent = 0;
    uint8_t solutionLoaded = 0;
    uint8_t solutionDirty = 0;
    uint8_t askChecks = 1;
    uint8_t autoReorganise = 0;

    int slotsPerDay() const { return hoursPerDay * 2; }
    int weekSlots() const { return days * hoursPerDay * 2; }
    // Slots per unit of a session: 2 for whole hours, 1 with half hours.
    int unitSlots() const { return 2 - halfHours; }
};

// Subject name (table "NomAsg").
struct SubjectName {
    char name[41] = {};
    char abbrev[5] = {};
    char longAbbrev[9] = {};
    int8_t weight = 0;
    int32_t backColour = 0;
    int32_t backStyle = 0;
    int32_t fontColour = 0;
};

// Teacher, group and room share one record. The two 41-byte text areas and the 16-bit value mean
// different things for each kind; the accessors below name them.
struct EntityRecord {
    int16_t number = 0;
    char text[41] = {};    // teacher/room name; for a group shift, level, course and letter packed
    char abbrev[5] = {};
    int16_t limits = 0;    // teacher dayLimits (low byte max, high byte min); group/room maxPupils
    char text2[41] = {};   // teacher department; room building; unused for a group
    uint8_t loaded = 0;
    char preferences[40] = {};  // ten 4-character preference codes
    std::vector<char> availability;  // one character per slot of the week
    std::vector<int32_t> occupancy;  // one cell per slot of the week

    char* name() { return text; }
    const char* name() const { return text; }
    // Group codes packed in the text area.
    char* shift() { return text + 0; }          // 1 + zero
    char* level() { return text + 2; }          // 5 + zero
    char* course() { return text + 8; }         // 3 + zero
    char* groupLetter() { return text + 12; }   // 1 + zero
    const char* shift() const { return text + 0; }
    const char* level() const { return text + 2; }
    const char* course() const { return text + 8; }
    const char* groupLetter() const { return text + 12; }
    char* department() { return text2; }
    const char* department() const { return text2; }
    char* building() { return text2; }
    const char* building() const { return text2; }
    int maxHoursPerDay() const { return static_cast<uint8_t>(limits & 0xFF); }
    int minHoursPerDay() const { return static_cast<uint8_t>((limits >> 8) & 0xFF); }
    void setDayLimits(int maxH, int minH) {
        limits = static_cast<int16_t>((maxH & 0xFF) | ((minH & 0xFF) << 8));
    }
    int maxPupils() const { return limits; }
    bool hasGrids() const { return !occupancy.empty(); }
};
using Teacher = EntityRecord;
using Group = EntityRecord;
using Room = EntityRecord;

// Subject line (table "Asig"): one subject taught to one group by one teacher in one room.
struct SubjectLine {
    char subject[5] = {};
    char group[5] = {};
    char teacher[5] = {};
    char room[5] = {};
    char building = 0;
    char hours[4] = {};
    char sessions[29] = {};
    int16_t pupils = 0;
    char hourType = 0;
    int16_t connection = NO_ENTITY;
    int16_t flexConnection = NO_ENTITY;
    int16_t flexLevel = NO_ENTITY;
    char connectedSessions[29] = {};
    char preferences[41] = {};

    bool inUse() const { return subject[0] != 0; }
};

// Resolved references of one subject line; derived, never saved.
struct LineKeys {
    int32_t subjectNameIndex = NO_ENTITY;
    int32_t groupIndex = NO_ENTITY;
    int32_t teacherIndex = NO_ENTITY;
    int32_t roomIndex = NO_ENTITY;
    int32_t assignmentIndex = -1;
    int32_t connection = NO_ENTITY;
    int32_t flexConnection = NO_ENTITY;
    int32_t flexLevel = NO_ENTITY;
    int8_t sessionLengths[15] = {};
    int8_t connectedLengths[15] = {};
    uint8_t reserved = 0;
};

// Which teachers teach a subject to a level and course (table "AsigProf").
struct Assignment {
    char subject[5] = {};
    char level[6] = {};
    char course[4] = {};
    char teachers[10][5] = {};
    int8_t groupCounts[10] = {};
    int8_t placedCounts[10] = {};
};

inline constexpr uint8_t kSessionFixed = 1;
inline constexpr uint8_t kSessionMarked = 2;
inline constexpr uint8_t kSessionTransient = 4;

// One unit of teaching: one hour, or one half hour when the week is planned in half hours.
struct Session {
    int32_t line = 0;
    int32_t subjectName = NO_ENTITY;
    int32_t group = NO_ENTITY;
    int32_t teacher = NO_ENTITY;
    int32_t teacher2 = NO_ENTITY;
    int32_t teacher2Copy = NO_ENTITY;
    int32_t room = NO_ENTITY;
    int32_t room2 = NO_ENTITY;
    int32_t room2Copy = NO_ENTITY;
    int32_t groupR = NO_ENTITY;
    int32_t teacherR = NO_ENTITY;
    int32_t roomR = NO_ENTITY;
    int32_t assignment = 0;
    int32_t next = 0;
    uint8_t flags = 0;
    int32_t slot = -1;
    uint8_t length = 0;
    int32_t pupils = 0;
    char hourType = 0;
    int16_t connOffset = 0;
    int16_t unitIndex = 0;
    int16_t hours = 1;
    int16_t blockId = NO_ENTITY;
    char building = 0;
    int16_t connection = NO_ENTITY;
    int16_t flexConnection = NO_ENTITY;
    int16_t flexLevel = NO_ENTITY;
    uint8_t splitOff = 0;
    uint8_t connRow = 0;
    uint8_t connCol = 0;

    bool fixed() const { return flags & kSessionFixed; }
    bool marked() const { return flags & kSessionMarked; }
    // The offset in slots of this unit from its ring's start slot.
    int offsetSlots(int unitSlots) const { return (connOffset + unitIndex) * unitSlots; }
};

// One cell of a connection's cell table.
struct ConnectionCell {
    int32_t line = -1;
    uint8_t length = 255;
    int16_t unitIndex = -1;
    int16_t hours = -1;
    int16_t connOffset = 0;
    int16_t blockId = NO_ENTITY;
    int32_t slot = -1;
    int32_t session = -1;
};

// A connection table's cell takes the shape and place of the session at index i that stands in it.
inline void enterSessionInCell(ConnectionCell& c, const Session& s, int i) {
    c.line = s.line;
    c.length = s.length;
    c.unitIndex = s.unitIndex;
    c.hours = s.hours;
    c.connOffset = s.connOffset;
    c.blockId = s.blockId;
    c.slot = s.slot;
    c.session = i;
}

// One record per connection number 0..999. Only the three appearance fields are data; the rest is
// rebuilt from the subject lines before use.
struct Connection {
    std::vector<int32_t> members;
    int32_t backColour = 0;
    int32_t backStyle = 5;
    int32_t fontColour = 0;
    int32_t flexible = 0;
    std::vector<ConnectionCell> cells;  // (rows + 1) * cols + 1 when built
    int32_t rows = 0;
    int32_t cols = 0;
};

// A text the user writes into a cell of a timetable.
struct FreeText {
    int16_t slot = -1;
    char teacherAbbrev[5] = {};
    char groupAbbrev[5] = {};
    char roomAbbrev[5] = {};
    char lines[5][26] = {};
};

// Sizes of the records as the data file stores them. The codecs write field by field; these sums make
// sure the in-memory fields still add up to the file's widths.
inline constexpr int kSubjectNameFileSize = 68;
inline constexpr int kEntityFileSize = 144;
inline constexpr int kSubjectLineFileSize = 136;
inline constexpr int kAssignmentFileSize = 85;
inline constexpr int kConnectionFileSize = 32;

static_assert(sizeof(SubjectName::name) + sizeof(SubjectName::abbrev) + sizeof(SubjectName::longAbbrev) + 1 +
                  3 * 4 == kSubjectNameFileSize);
static_assert(2 + sizeof(EntityRecord::text) + sizeof(EntityRecord::abbrev) + 2 + sizeof(EntityRecord::text2) + 1 +
                  sizeof(EntityRecord::preferences) + 4 + 8 == kEntityFileSize);
static_assert(4 * 5 + 1 + sizeof(SubjectLine::hours) + sizeof(SubjectLine::sessions) + 2 + 1 + 1 + 2 + 2 + 2 + 2 +
                  sizeof(SubjectLine::connectedSessions) + sizeof(SubjectLine::preferences) == kSubjectLineFileSize);
static_assert(sizeof(Assignment::subject) + sizeof(Assignment::level) + sizeof(Assignment::course) +
                  sizeof(Assignment::teachers) + sizeof(Assignment::groupCounts) +
                  sizeof(Assignment::placedCounts) == kAssignmentFileSize);

}  // namespace sestavan
