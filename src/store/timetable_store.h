// The single in-memory model of one school's data and of the solution being worked on: the week's
// parameters and fixed-capacity tables of plain records, allocated once and never grown.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/entity_kind.h"
#include "store/records.h"

namespace sestavan {

class Host;

inline constexpr std::array<uint32_t, 24> kDefaultPalette = {
    0xFF2020, 0xFF4040, 0xFF6060, 0xFF8080, 0x00FF00, 0x00DF00, 0x00BF00, 0x009F00,
    0x2020FF, 0x4040FF, 0x6060FF, 0x8080FF, 0xFFFF00, 0xFFFF40, 0xFFFF80, 0xFFFFC0,
    0x00FFFF, 0x40FFFF, 0x80FFFF, 0xC0FFFF, 0xFF00FF, 0xFF40FF, 0xFF80FF, 0xFFC0FF};

// The colour a new row numbered i gets. The 24th palette colour is never chosen.
inline int32_t defaultColour(int i) { return static_cast<int32_t>(kDefaultPalette[static_cast<unsigned>(i) % 23]); }

class TimetableStore {
public:
    Parameters params;

    std::vector<SubjectName> subjectNames;  // capacity + spare
    std::vector<Group> groups;
    std::vector<Teacher> teachers;
    std::vector<Room> rooms;
    std::vector<SubjectLine> lines;         // capacity + spare
    std::vector<LineKeys> lineKeys;         // allocated on first use by the connection keys
    std::vector<Assignment> assignments;    // capacity + spare
    std::vector<Session> sessions;          // capacity + spare
    std::vector<Connection> connections;    // 1000 numbers and two spare
    std::vector<FreeText> freeTexts;

    int subjectNameCount = 0;
    int groupCount = 0;
    int teacherCount = 0;
    int roomCount = 0;
    int lineCount = 0;
    int assignmentCount = 0;
    int lastSessionIndex = 0;
    int freeTextCount = 0;

    std::array<char, kDataCommentSize> dataComment{};
    std::array<char, kDataCommentSize> solutionComment{};
    std::array<char, kEntityCommentSize> entityComment{};

    std::array<uint32_t, 24> palette = kDefaultPalette;
    uint32_t highlightColour = 0xFFFFFF;
    uint32_t secondColour = 0;

    bool allocated() const { return !lines.empty(); }

    // Life cycle.
    bool allocateStore();
    void releaseStore();
    void clearData();
    void clearSessions(bool clearFreeTexts);
    void clearLineKeys();
    void releaseGrids();
    // Gives an entity grids of the current week size: all '.' and all free.
    void allocateGrids(EntityRecord& e) const;

    // Accessors: nothing (nullptr) when the index is at or past the bound.
    SubjectLine* subjectLineAt(int i) { return i < kSubjectLineCapacity ? &lines[i] : nullptr; }
    Session* sessionAt(int i) { return i < kSessionCapacity ? &sessions[i] : nullptr; }
    LineKeys* lineKeysAt(int i) { return i < kSubjectLineCapacity && i < static_cast<int>(lineKeys.size()) ? &lineKeys[i] : nullptr; }
    FreeText* freeTextAt(int i) { return i < kFreeTextCapacity ? &freeTexts[i] : nullptr; }
    ConnectionCell* connectionCellAt(int c, int row, int col);

    // 1 when a line uses half hours, 2 or 3 when the loaded solution has a session or free text on an odd
    // slot, 0 otherwise.
    int halfHourUsage() const;
    // The head of a session's ring.
    int blockHead(int s) const;
};

// The table of a kind's entities, and how many of its rows are in use (never past the table).
std::vector<EntityRecord>& entityTable(TimetableStore& store, EntityKind kind);
const std::vector<EntityRecord>& entityTable(const TimetableStore& store, EntityKind kind);
int entityCount(const TimetableStore& store, EntityKind kind);
// The free text that entity `row` of a kind has at week slot `slot` (its index), or -1 for none. A free
// text belongs to the entity whose abbreviation it keeps; an entity without one has none.
int freeTextIndex(const TimetableStore& store, EntityKind kind, int row, int slot);

// Shows the out-of-memory message for a stage ("EN LEER 1", "EN APILA", ...).
void reportOutOfMemory(Host& host, const char* stageLabel);

}  // namespace sestavan
