#include "prepare/rebuild_solution.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/solution_file.h"
#include "prepare/school_fixture.h"
#include "prepare/session_table.h"
#include "repair/grid_check.h"
#include "store/occupancy_grid.h"

namespace sestavan {
namespace {

using testing::School;

// Two groups, three teachers, three rooms (two of them matching "A*"), lines of single hours, a
// two-hour block, a wildcard room and a plain connection with an empty cell.
struct Timetable : School {
    Timetable() {
        subject("MAT");
        subject("LEN");
        subject("FIS");
        subject("ING");
        group("1A");
        group("1B");
        teacher("P1");
        teacher("P2");
        teacher("P3");
        room("A1");
        room("A2");
        room("LAB");
        st.params.askChecks = 0;
    }
    void lines() {
        line("MAT", "1A", "P1", "A1", "3", "21");
        line("LEN", "1A", "P2", "A*", "2", "11");
        line("FIS", "1B", "P3", "LAB", "2", "2");
        line("ING", "1A", "P3", "", "2", "2", 4, "2");
        line("ING", "1B", "P2", "", "1", "1", 4, ".1");
    }
    bool number() {
        if (buildLineOrder(ws) != 1 || buildSessions(ws) != 1) return false;
        ws.solutionVersion = 'F';
        return true;
    }
    const Session& s(int i) const { return st.sessions[static_cast<size_t>(i)]; }
    // The lowest session of a line whose ring starts at the lowest index (the head of an own block).
    std::vector<int> ringsOf(int line) const {
        std::vector<int> out;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (s(i).line == line && st.blockHead(i) == i) out.push_back(i);
        return out;
    }
    // Places every ring of the table on its own hour, day after day, so nothing collides.
    void placeAll() {
        int slot = 0;
        for (int i = 0; i <= st.lastSessionIndex; ++i) {
            if (st.blockHead(i) != i || s(i).line < 0) continue;
            int len = 0;
            for (int m = 0; m <= st.lastSessionIndex; ++m)
                if (st.blockHead(m) == i) len = std::max(len, (s(m).connOffset + s(m).unitIndex + 1) * 2);
            if (slot % 12 + len > 12) slot = (slot / 12 + 1) * 12;
            if (s(i).room == WILDCARD_ENTITY) st.sessions[static_cast<size_t>(i)].room2 = 1;  // A2 chosen
            placeRing(st, i, slot);
            slot += len;
        }
    }
    // Slot, flags and chosen and reassigned entities of every session, by its line and ordinal.
    struct Place {
        int line, connRow, connCol, slot, flags, teacher2, room2, groupR;
        bool operator==(const Place&) const = default;
    };
    std::vector<Place> places() const {
        std::vector<Place> out;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            out.push_back({s(i).line, s(i).connRow, s(i).connCol, s(i).slot, s(i).flags, s(i).teacher2, s(i).room2,
                           s(i).groupR});
        std::sort(out.begin(), out.end(), [](const Place& a, const Place& b) {
            return std::tie(a.line, a.connRow, a.connCol) < std::tie(b.line, b.connRow, b.connCol);
        });
        return out;
    }
    int unplaced() const {
        int n = 0;
        for (int i = 0; i <= st.lastSessionIndex; ++i) n += s(i).line >= 0 && s(i).slot < 0;
        return n;
    }
    // Two lines of a flexible connection (levels 1 and 2, a two-hour unit each, LEN in the room A2 it
    // chose of "A*") from Tuesday's second hour, and FIS (2A, P3, LAB) on its own at fisSlot.
    bool flexibleConnection(int fisSlot) {
        group("2A");
        line("MAT", "1A", "P1", "A1", "2", "2", NO_ENTITY, "2", 9, 1);
        line("LEN", "1B", "P2", "A*", "2", "2", NO_ENTITY, "2", 9, 2);
        line("FIS", "2A", "P3", "LAB", "1", "1");
        if (!number()) return false;
        int flexHead = -1;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (s(i).flexConnection == 9 && st.blockHead(i) == i && s(i).line >= 0) flexHead = i;
        if (flexHead < 0) return false;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (s(i).line == 1) st.sessions[static_cast<size_t>(i)].room2 = 1;
        placeRing(st, flexHead, 14);
        placeRing(st, ringsOf(2).front(), fisSlot);
        return true;
    }
    void deleteLine(int l) {
        for (int i = l; i + 1 < st.lineCount; ++i) st.lines[static_cast<size_t>(i)] = st.lines[static_cast<size_t>(i + 1)];
        st.lines[static_cast<size_t>(--st.lineCount)] = SubjectLine{};
    }
};

const std::string kRemoved = "Se han quitado algunas sesiones debido a los cambios efectuados en los datos.\n\n";

TEST(RebuildSolution, WithoutDataChangeTheTimetableStaysAsItWas) {
    Timetable t;
    t.lines();
    ASSERT_TRUE(t.number());
    t.placeAll();
    // A fixed unit, a marked unit and a reassigned group.
    t.st.sessions[0].flags = kSessionFixed;
    t.st.sessions[1].flags = kSessionMarked;
    const int fis = t.ringsOf(2).front();
    t.st.sessions[static_cast<size_t>(fis)].groupR = 0;
    ASSERT_EQ(t.unplaced(), 0);
    const auto before = t.places();
    const int last = t.st.lastSessionIndex;
    t.ws.solutionVersion = 'E';
    t.ws.editedSession = 3;

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty()) << toUtf8(t.host.lastMessage());
    EXPECT_EQ(t.st.lastSessionIndex, last);
    EXPECT_EQ(t.places(), before);
    EXPECT_EQ(t.st.sessions[static_cast<size_t>(fis)].groupR, 0);
    EXPECT_TRUE(t.ws.solutionInStep);
    EXPECT_EQ(t.ws.solutionVersion, 'F');
    EXPECT_EQ(t.ws.editedSession, 3);
    EXPECT_EQ(t.st.params.askChecks, 1);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
    // The wildcard room keeps the room chosen for it, in its grid too.
    const int len = t.ringsOf(1).front();
    EXPECT_EQ(t.s(len).room2, 1);
    EXPECT_EQ(t.st.rooms[1].occupancy[static_cast<size_t>(t.s(len).slot)], len);
}

TEST(RebuildSolution, DeletedLineLosesItsSessionsWithAWarning) {
    for (const bool automatic : {false, true}) {
        Timetable t;
        t.lines();
        ASSERT_TRUE(t.number());
        t.placeAll();
        const auto before = t.places();
        // The edited session: FIS's block (deleted) or MAT's single hour (kept, perhaps renumbered).
        t.ws.editedSession = automatic ? t.ringsOf(0).back() : t.ringsOf(2).front();
        const int matSlot = t.s(t.ringsOf(0).back()).slot;
        t.deleteLine(2);  // FIS 1B: one two-hour block
        t.st.params.autoReorganise = automatic ? 1 : 0;

        ASSERT_TRUE(rebuildSolution(t.ws));
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].text, w(kRemoved + (automatic ? "Tenga en cuenta que está activada la reorganización automática." : "")));
        EXPECT_EQ(t.host.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(t.unplaced(), 0);
        // Every other lesson keeps its place (lines after the deleted one moved down by one).
        std::vector<Timetable::Place> expected;
        for (auto p : before) {
            if (p.line == 2) continue;
            if (p.line > 2) --p.line;
            expected.push_back(p);
        }
        EXPECT_EQ(t.places(), expected);
        EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
        if (automatic) {
            ASSERT_GE(t.ws.editedSession, 0);
            EXPECT_EQ(t.s(t.ws.editedSession).line, 0);
            EXPECT_EQ(t.s(t.ws.editedSession).slot, matSlot);
        } else {
            EXPECT_EQ(t.ws.editedSession, -1);
        }
    }
}

TEST(RebuildSolution, DataTheChecksRefuseLeaveTheTimetableAsItWas) {
    Timetable t;
    t.lines();
    ASSERT_TRUE(t.number());
    t.placeAll();
    t.st.sessions[0].flags = kSessionFixed;
    const auto before = t.places();
    setField(t.st.lines[1].subject, "XXX");  // a subject that does not exist

    EXPECT_FALSE(rebuildSolution(t.ws));
    EXPECT_EQ(t.places(), before);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
    EXPECT_FALSE(t.ws.solutionInStep);
    EXPECT_EQ(t.st.params.askChecks, 1);
}

TEST(RebuildSolution, LessonsThatCollideAfterTheChangeLoseTheHigherOne) {
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "1", "1");
    t.line("LEN", "1B", "P2", "A2", "1", "1");
    ASSERT_TRUE(t.number());
    placeRing(t.st, 0, 4);
    placeRing(t.st, 1, 4);
    // LEN moves to group 1A: both lessons would be in 1A's hour 2 on Monday.
    setField(t.st.lines[1].group, "1A");

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_EQ(t.s(0).slot, 4);
    EXPECT_EQ(t.s(1).slot, -1);
    EXPECT_EQ(t.st.groups[0].occupancy[4], 0);
    EXPECT_EQ(t.host.lastMessage(), w(kRemoved));
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
}

TEST(RebuildSolution, ChangedTeacherKeepsThePlaceInTheLoosePass) {
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "2", "11");
    ASSERT_TRUE(t.number());
    placeRing(t.st, 0, 0);
    placeRing(t.st, 1, 14);
    setField(t.st.lines[0].teacher, "P2");

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(t.s(0).slot, 0);
    EXPECT_EQ(t.s(1).slot, 14);
    EXPECT_EQ(t.st.teachers[1].occupancy[14], 1);
    EXPECT_EQ(t.st.teachers[0].occupancy[14], -1);
}

TEST(RebuildSolution, FlexibleConnectionKeepsItsPlaceAndChoices) {
    Timetable t;
    ASSERT_TRUE(t.flexibleConnection(2));
    const auto before = t.places();

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty()) << toUtf8(t.host.lastMessage());
    EXPECT_EQ(t.places(), before);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
}

// A change of teacher, room or group of a line inside a flexible connection: the lessons keep their
// place and take the new data; when the change puts them on a teacher who is busy then, they go out
// with the warning. Every lesson is still in the table, and a second rebuild changes nothing.
TEST(RebuildSolution, FlexibleConnectionTakesTheNewDataOfItsLines) {
    const struct {
        const char* what;
        int field;  // 0 teacher, 1 room, 2 group of the line LEN
        const char* to;
        bool busy;  // FIS (group 2A, teacher P3, room LAB) is at the connection's hour
    } cases[] = {
        {"teacher", 0, "P3", false},
        {"room", 1, "LAB", false},
        {"group", 2, "2A", false},
        {"teacher busy then", 0, "P3", true},
    };
    for (const auto& c : cases) {
        Timetable t;
        ASSERT_TRUE(t.flexibleConnection(c.busy ? 16 : 2));
        const auto before = t.places();
        SubjectLine& len = t.st.lines[1];
        setField(c.field == 0 ? len.teacher : c.field == 1 ? len.room : len.group, c.to);

        int unplacedAfterFirst = 0;
        for (int round = 0; round < 2; ++round) {
            t.host.messages.clear();
            ASSERT_TRUE(rebuildSolution(t.ws)) << c.what;
            EXPECT_EQ(testing::gridFaults(t.st), "") << c.what;
            EXPECT_EQ(testing::lessonFaults(t.st), "") << c.what;
            const bool warned = !t.host.messages.empty();
            EXPECT_EQ(warned, c.busy && round == 0) << c.what << " round " << round;
            if (warned) {
                EXPECT_EQ(t.host.lastMessage(), w(kRemoved)) << c.what;
            }
            for (int i = 0; i <= t.st.lastSessionIndex; ++i) {
                const Session& x = t.s(i);
                if (x.line != 1) continue;
                const int want = c.field == 0 ? t.st.teacherCount : c.field == 1 ? t.st.roomCount : t.st.groupCount;
                const int got = c.field == 0 ? x.teacher : c.field == 1 ? x.room : x.group;
                ASSERT_LT(got, want) << c.what;
                const auto& table = c.field == 0 ? t.st.teachers : c.field == 1 ? t.st.rooms : t.st.groups;
                EXPECT_EQ(fieldText(table[static_cast<size_t>(got)].abbrev), c.to) << c.what;
                if (!c.busy) {
                    EXPECT_GE(x.slot, 14) << c.what;
                    EXPECT_EQ(table[static_cast<size_t>(got)].occupancy[static_cast<size_t>(x.slot)], i) << c.what;
                }
            }
            if (!c.busy) {
                EXPECT_EQ(t.unplaced(), 0) << c.what;
                auto places = t.places();
                ASSERT_EQ(places.size(), before.size());
                for (size_t k = 0; k < places.size(); ++k) EXPECT_EQ(places[k].slot, before[k].slot) << c.what;
            } else {
                // The connection (four units) or FIS, whichever has the higher number, is out.
                EXPECT_TRUE(t.unplaced() == 4 || t.unplaced() == 1) << t.unplaced();
                if (round == 1) {
                    EXPECT_EQ(t.unplaced(), unplacedAfterFirst);
                }
                unplacedAfterFirst = t.unplaced();
            }
        }
    }
}

// A solution read against data whose line was deleted (with its subject, in the second case): its
// lessons have no line any more, and the rebuild that follows says they were removed.
TEST(RebuildSolution, LessonsOfALineDeletedBeforeReadingAreReported) {
    for (const bool subjectToo : {false, true}) {
        Timetable t;
        t.lines();
        ASSERT_TRUE(t.number());
        t.placeAll();
        const std::string saved = encodeSolution(t.st);
        if (subjectToo) {
            t.deleteLine(2);  // FIS 1B, the only line of FIS: one two-hour block
            t.st.subjectNames[2] = t.st.subjectNames[3];
            t.st.subjectNames[static_cast<size_t>(--t.st.subjectNameCount)] = SubjectName{};
        } else {
            t.deleteLine(0);  // MAT 1A: three units, all placed
        }
        ASSERT_TRUE(decodeSolution(t.ws, saved));
        t.st.params.solutionLoaded = 1;
        t.host.messages.clear();

        ASSERT_TRUE(rebuildSolution(t.ws)) << toUtf8(t.host.lastMessage());
        ASSERT_EQ(t.host.messages.size(), 1u) << subjectToo;
        EXPECT_EQ(t.host.lastMessage(), w(kRemoved));
        EXPECT_EQ(t.unplaced(), 0);
        EXPECT_EQ(testing::gridFaults(t.st), "");
        EXPECT_EQ(testing::lessonFaults(t.st), "");
    }
}

TEST(RebuildSolution, OptionalSubjectsOfOneGroupKeepTheirTeachersAndRooms) {
    // Two lines of group 1A taught at the same time (a connection): the group's cell holds one of them,
    // yet each teacher and room holds its own session, and nothing is taken out as a collision.
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "1", "1", 4, "1");
    t.line("ING", "1A", "P2", "A2", "1", "1", 4, "1");
    ASSERT_TRUE(t.number());
    ASSERT_EQ(t.st.lastSessionIndex, 1);
    placeRing(t.st, 0, 6);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(t.s(t.st.teachers[static_cast<size_t>(k)].occupancy[6]).line, k);
        EXPECT_EQ(t.s(t.st.rooms[static_cast<size_t>(k)].occupancy[7]).line, k);
    }
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
    const auto before = t.places();

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty()) << toUtf8(t.host.lastMessage());
    EXPECT_EQ(t.places(), before);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
}

TEST(RebuildSolution, BlockSplitByHandStaysSplit) {
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "2", "2");
    ASSERT_TRUE(t.number());
    ASSERT_EQ(t.st.lastSessionIndex, 1);
    for (int i = 0; i < 2; ++i) {
        Session& s = t.st.sessions[static_cast<size_t>(i)];
        s.next = i;
        s.unitIndex = 0;
        s.hours = 1;
        s.blockId = NO_ENTITY;
        s.splitOff = 1;
    }
    placeRing(t.st, 0, 2);
    placeRing(t.st, 1, 16);

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.s(i).next, i);
        EXPECT_EQ(t.s(i).splitOff, 1);
        EXPECT_EQ(t.s(i).unitIndex, 0);
        EXPECT_EQ(t.s(i).hours, 1);
    }
    EXPECT_EQ(t.s(0).slot, 2);
    EXPECT_EQ(t.s(1).slot, 16);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
}

TEST(RebuildSolution, MoreSessionsOfALineAreLeftUnplacedWithTheWarning) {
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "2", "11");
    ASSERT_TRUE(t.number());
    placeRing(t.st, 0, 0);
    placeRing(t.st, 1, 12);
    setField(t.st.lines[0].hours, "3");
    setField(t.st.lines[0].sessions, "111");

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_EQ(t.host.lastMessage(), w(kRemoved));
    EXPECT_EQ(t.unplaced(), 1);
}

// A solution file of version "D": 69-byte records whose units carry the length and start of their whole
// session.
std::string versionDFile(const std::vector<std::array<std::string, 4>>& codes, const std::vector<std::array<int, 5>>& nums) {
    std::string out = "ZEMTRA-VD.00E " + std::to_string(codes.size() - 1) + " ";
    for (size_t i = 0; i < codes.size(); ++i) {
        std::string rec(69, '\0');
        // subject, group, teacher, chosen teacher, room, chosen room, reassigned group, teacher, room
        const std::string* fields[9] = {&codes[i][0], &codes[i][1], &codes[i][2], nullptr, &codes[i][3], nullptr,
                                        nullptr, nullptr, nullptr};
        for (int f = 0; f < 9; ++f)
            if (fields[f]) std::memcpy(&rec[static_cast<size_t>(f) * 5], fields[f]->data(), fields[f]->size());
        auto i16 = [&](size_t at, int v) {
            rec[at] = static_cast<char>(v & 0xFF);
            rec[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        const auto& n = nums[i];  // next, slot, length, unitIndex, blockId
        i16(46, n[0]);
        rec[49] = 0;              // flags
        i16(50, n[1]);
        rec[52] = static_cast<char>(n[2]);
        i16(54, 20);              // pupils
        rec[57] = ' ';
        i16(59, NO_ENTITY);       // connection
        i16(61, n[3]);
        i16(63, n[4]);
        i16(67, NO_ENTITY);       // flexible level
        out += rec;
    }
    out += std::string(kDataCommentSize, '\0');
    return out;
}

TEST(RebuildSolution, VersionDSolutionIsCarriedOverAndBecomesF) {
    Timetable t;
    t.line("MAT", "1A", "P1", "A1", "3", "21");
    // The two-hour session on Tuesday's first hour (both units with length 4 and the block's start),
    // the single hour on Friday's third.
    const std::string file = versionDFile({{"MAT", "1A", "P1", "A1"}, {"MAT", "1A", "P1", "A1"}, {"MAT", "1A", "P1", "A1"}},
                                          {{1, 12, 4, 0, 7}, {0, 12, 4, 1, 7}, {2, 52, 2, 0, NO_ENTITY}});
    ASSERT_TRUE(decodeSolution(t.ws, file));
    t.st.params.solutionLoaded = 1;
    ASSERT_EQ(t.ws.solutionVersion, 'D');

    ASSERT_TRUE(rebuildSolution(t.ws));
    EXPECT_TRUE(t.host.messages.empty()) << toUtf8(t.host.lastMessage());
    EXPECT_EQ(t.ws.solutionVersion, 'F');
    ASSERT_EQ(t.st.lastSessionIndex, 2);
    // Numbering puts the block first: units at Tuesday's first and second hour, the hour on Friday.
    EXPECT_EQ(t.s(0).slot, 12);
    EXPECT_EQ(t.s(1).slot, 14);
    EXPECT_EQ(t.s(2).slot, 52);
    EXPECT_EQ(testing::gridFaults(t.st), "");
    EXPECT_EQ(testing::lessonFaults(t.st), "");
    const std::string saved = encodeSolution(t.st);
    EXPECT_EQ(saved.substr(0, 15), "ZEMTRA-VF.00E 2");
}

TEST(Reorganise, RefusesWithoutSolutionOrLines) {
    {
        Timetable t;
        t.lines();
        t.st.params.solutionLoaded = 0;
        EXPECT_FALSE(reorganise(t.ws));
        EXPECT_EQ(t.host.lastMessage(), w("No hay solución en memoria."));
        EXPECT_EQ(t.host.messages.back().icon, MessageIcon::Warning);
    }
    {
        Timetable t;
        t.st.params.solutionLoaded = 1;
        EXPECT_FALSE(reorganise(t.ws));
        EXPECT_EQ(t.host.lastMessage(), "No hay asignaturas para colocar.");
        EXPECT_EQ(t.host.messages.back().icon, MessageIcon::Error);
    }
}

TEST(Reorganise, AsksAboutFreeTextsBeforeEveryPlacingOfAllSessions) {
    const struct {
        const char* mode;
        int answer;
        bool result, asked, textsKept;
    } cases[] = {
        {"PonerNoColocadas", answer::Cancel, false, true, true},
        {"PonerNoColocadas", answer::No, true, true, false},
        {"PonerTodas", answer::Yes, true, true, true},
        {"MoverMarcadas", answer::No, true, false, true},
    };
    for (const auto& c : cases) {
        Timetable t;
        t.lines();
        ASSERT_TRUE(t.number());
        t.placeAll();
        t.st.freeTexts[3].slot = 7;
        setField(t.st.freeTexts[3].lines[0], "Tutoría");
        t.st.freeTextCount = 4;
        t.st.params.autoReorganise = 1;
        t.host.answers = {c.answer};
        EXPECT_EQ(reorganise(t.ws, c.mode), c.result) << c.mode;
        EXPECT_EQ(!t.host.messages.empty(), c.asked) << c.mode;
        if (c.asked) {
            EXPECT_EQ(t.host.messages[0].text, w("Esta solución contiene textos libres. ¿Conservarlos?"));
        }
        EXPECT_EQ(t.st.freeTexts[3].slot == 7, c.textsKept) << c.mode;
        EXPECT_EQ(t.st.params.autoReorganise, 1);
        EXPECT_EQ(t.ws.solutionInStep, c.result);
    }
}

}  // namespace
}  // namespace sestavan
