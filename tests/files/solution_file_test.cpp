// The solution file and its free-text file: round trip, decoding against the data, refusals, older
// versions, and the four solution commands.
#include <gtest/gtest.h>

#include <cstring>

#include "files/byte_codec.h"
#include "files/data_file.h"
#include "files/file_paths.h"
#include "files/solution_commands.h"
#include "files/solution_file.h"
#include "tables/working_tables.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

Session unit(int line, int group, int teacher, int room, int slot) {
    Session s;
    s.line = line;
    s.group = group;
    s.teacher = teacher;
    s.room = room;
    s.slot = slot;
    s.length = 2;
    s.hourType = ' ';
    return s;
}

// Sessions for the small school: a two-hour ring, a fixed single, a wildcard teacher of a connection
// (marked), an unplaced connected unit, a filler unit and a session with reassigned teacher and room.
void addSessions(TimetableStore& st) {
    auto& s = st.sessions;
    s[0] = unit(0, 0, 0, 0, 0);
    s[1] = unit(0, 0, 0, 0, 0);
    s[0].subjectName = s[1].subjectName = 0;
    s[0].next = 1;
    s[1].next = 0;
    s[1].unitIndex = 1;
    s[0].hours = s[1].hours = 2;
    s[0].blockId = s[1].blockId = 1;
    s[1].connCol = 1;
    s[2] = unit(2, 0, 1, 0, 10);
    s[2].subjectName = 1;
    s[2].next = 2;
    s[2].flags = kSessionFixed | kSessionTransient;
    s[2].pupils = 25;
    s[2].hourType = 'G';
    s[3] = unit(4, 1, WILDCARD_ENTITY, 1, 20);
    s[3].subjectName = 2;
    s[3].teacher2 = s[3].teacher2Copy = 2;
    s[3].next = 4;
    s[3].flags = kSessionMarked;
    s[3].connection = 7;
    s[3].flexConnection = 12;
    s[3].flexLevel = 2;
    s[3].connRow = 1;
    s[3].splitOff = 1;
    s[4] = unit(3, 0, 2, 1, -1);
    s[4].subjectName = 2;
    s[4].connection = 7;
    s[4].next = 3;
    s[5] = Session{};
    s[5].line = -1;
    s[5].next = 5;
    s[6] = unit(1, 1, 0, 0, 30);
    s[6].subjectName = 0;
    s[6].teacherR = 1;
    s[6].roomR = 1;
    s[6].next = 6;
    st.lastSessionIndex = 6;
    st.freeTexts[3].slot = 12;
    setField(st.freeTexts[3].groupAbbrev, "1A");
    setField(st.freeTexts[3].lines[0], w("Tutoría"));
    setField(st.freeTexts[3].lines[2], "Salida");
    st.freeTexts[9].slot = 40;
    setField(st.freeTexts[9].teacherAbbrev, "GAR");
    setField(st.freeTexts[9].lines[0], "Guardia");
    setField(st.solutionComment.data(), st.solutionComment.size(), w("Versión revisada por jefatura"));
    st.params.solutionLoaded = 1;
    st.params.solutionDirty = 1;
}

struct School : Fixture {
    School() { makeSmallSchool(st()); }
};

}  // namespace

TEST(SolutionFile, RoundTripRestoresSessionsGridsFreeTextsAndCounters) {
    TempDir dir;
    School a;
    addSessions(a.st());
    ASSERT_TRUE(writeSolution(a.ws, dir / "escuela.R01"));
    EXPECT_EQ(a.st().params.solutionDirty, 0);
    EXPECT_EQ(a.st().sessions[2].flags, kSessionFixed);  // transient bits cleared in memory
    ASSERT_TRUE(std::filesystem::exists(dir / "escuela.T01"));

    School b;
    WorkingTables tables(dir / "trabajo");
    std::filesystem::create_directory(dir / "trabajo");
    ASSERT_TRUE(tables.createWorkingTables()) << tables.lastError();
    attachWorkingTables(b.ws, tables);
    addCellText(b.ws, "Guardia");  // already offered: not added twice
    ASSERT_TRUE(readSolution(b.ws, dir / "escuela.R01"));
    const TimetableStore& st = b.st();
    EXPECT_EQ(st.params.solutionLoaded, 1);
    EXPECT_EQ(st.params.solutionDirty, 0);
    EXPECT_FALSE(b.ws.solutionInStep);
    EXPECT_EQ(b.ws.solutionVersion, 'F');
    ASSERT_EQ(st.lastSessionIndex, 6);
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const Session &x = a.st().sessions[i], &y = st.sessions[i];
        if (i != 5) {
            EXPECT_EQ(y.line, x.line);
            EXPECT_EQ(y.subjectName, x.subjectName);
            EXPECT_EQ(y.group, x.group);
            EXPECT_EQ(y.teacher, x.teacher);
            EXPECT_EQ(y.room, x.room);
        }
        EXPECT_EQ(y.next, x.next);
        EXPECT_EQ(y.flags, x.flags);
        EXPECT_EQ(y.slot, x.slot);
        EXPECT_EQ(y.length, x.length);
        EXPECT_EQ(y.pupils, x.pupils);
        EXPECT_EQ(y.hourType, x.hourType);
        EXPECT_EQ(y.connection, x.connection);
        EXPECT_EQ(y.flexConnection, x.flexConnection);
        EXPECT_EQ(y.flexLevel, x.flexLevel);
        EXPECT_EQ(y.unitIndex, x.unitIndex);
        EXPECT_EQ(y.hours, x.hours);
        EXPECT_EQ(y.blockId, x.blockId);
        EXPECT_EQ(y.splitOff, x.splitOff);
        EXPECT_EQ(y.connRow, x.connRow);
        EXPECT_EQ(y.connCol, x.connCol);
    }
    // The filler unit names nothing; the wildcard teacher keeps its choice.
    EXPECT_EQ(st.sessions[5].line, -1);
    EXPECT_EQ(st.sessions[5].group, NO_ENTITY);
    EXPECT_EQ(st.sessions[3].teacher2, 2);
    EXPECT_EQ(st.sessions[3].teacher2Copy, 2);
    EXPECT_EQ(st.sessions[3].room2, NO_ENTITY);
    EXPECT_EQ(st.sessions[6].teacherR, 1);
    EXPECT_EQ(st.sessions[6].roomR, 1);
    EXPECT_EQ(st.sessions[6].groupR, NO_ENTITY);
    // Grids: each placed unit in its group, teacher (reassigned or chosen) and room.
    EXPECT_EQ(st.groups[0].occupancy[0], 1);  // the ring's second unit was written last at slot 0..1
    EXPECT_EQ(st.teachers[1].occupancy[10], 2);
    EXPECT_EQ(st.teachers[1].occupancy[11], 2);
    EXPECT_EQ(st.teachers[2].occupancy[20], 3);  // chosen teacher of the wildcard
    EXPECT_EQ(st.rooms[1].occupancy[30], 6);     // reassigned room
    EXPECT_EQ(st.teachers[1].occupancy[30], 6);  // reassigned teacher
    EXPECT_EQ(st.teachers[0].occupancy[30], -1);
    EXPECT_EQ(st.rooms[0].occupancy[30], -1);
    // The wildcard session takes the assignment row of ING for ESO 1 and counts its chosen teacher.
    EXPECT_EQ(st.sessions[3].assignment, 0);
    EXPECT_EQ(st.assignments[0].placedCounts[0], 1);
    EXPECT_EQ(st.assignments[0].placedCounts[1], 0);
    // Free texts come back compactly, in store order.
    EXPECT_EQ(st.freeTextCount, 2);
    EXPECT_EQ(st.freeTexts[0].slot, 12);
    EXPECT_EQ(fieldText(st.freeTexts[0].groupAbbrev), "1A");
    EXPECT_EQ(fieldText(st.freeTexts[0].lines[2]), "Salida");
    EXPECT_EQ(st.freeTexts[1].slot, 40);
    EXPECT_EQ(st.freeTexts[2].slot, -1);
    const DbfTable& cells = tables.table(TableId::Textocel);
    std::vector<std::string> cellTexts;
    for (int r = 0; r < cells.recordSlots(); ++r)
        if (!cells.isDeleted(r)) cellTexts.push_back(cells.value(r, cells.fieldIndex("TEXTO")));
    EXPECT_EQ(cellTexts, (std::vector<std::string>{"Guardia", w("Tutoría"), "Salida"}));
    EXPECT_EQ(st.solutionComment, a.st().solutionComment);
}

TEST(SolutionFile, HeaderAndRecordLayout) {
    School f;
    addSessions(f.st());
    const std::string bytes = encodeSolution(f.st());
    EXPECT_EQ(bytes.rfind("ZEMTRA-VF.00E 6 ", 0), 0u);
    EXPECT_EQ(bytes.size(), 16 + 7 * 78 + kDataCommentSize);
    const char* r3 = bytes.data() + 16 + 3 * 78;
    EXPECT_STREQ(r3 + 0, "ING");
    EXPECT_STREQ(r3 + 5, "1B");
    EXPECT_STREQ(r3 + 10, "*");
    EXPECT_STREQ(r3 + 15, "SMI");
    EXPECT_STREQ(r3 + 20, "LAB");
    EXPECT_EQ(r3[25], 0);
    EXPECT_EQ(r3[48], kSessionMarked);
    EXPECT_EQ(r3[50], 20);
    const char* r5 = bytes.data() + 16 + 5 * 78;
    EXPECT_EQ(std::string(r5, 45), std::string(45, '\0'));
    // No used free text: a header with the count 0 and nothing else.
    School g;
    EXPECT_EQ(encodeFreeTexts(g.st()), "ZEMTRA-VF.00E 0 ");
    // A header with N = 0 is followed by exactly one record.
    g.st().sessions[0] = unit(2, 0, 1, 0, 4);
    g.st().sessions[0].next = 0;
    g.st().lastSessionIndex = 0;
    EXPECT_EQ(encodeSolution(g.st()).size(), 16 + 78 + kDataCommentSize);
}

TEST(SolutionFile, VersionsSlotsAndLengthsAsRead) {
    School f;
    addSessions(f.st());
    std::string bytes = encodeSolution(f.st());
    auto put16 = [&](int record, int at, int v) {
        bytes[16 + record * 78 + at] = static_cast<char>(v & 0xFF);
        bytes[16 + record * 78 + at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put16(2, 50, 60);  // a slot just past the week
    bytes[16 + 4 * 78 + 52] = 1;  // a half-hour unit
    std::string z = bytes;
    z[8] = 'Z';
    School g;
    ASSERT_TRUE(decodeSolution(g.ws, z));
    EXPECT_EQ(g.ws.solutionVersion, 'Z');
    EXPECT_EQ(g.st().sessions[2].slot, -1);
    EXPECT_EQ(g.st().teachers[1].occupancy[10], -1);
    EXPECT_EQ(g.st().params.halfHours, 1);

    std::string three = bytes;
    three[8] = '3';
    School h;
    EXPECT_FALSE(decodeSolution(h.ws, three));
    EXPECT_EQ(h.host.lastMessage(), "FICHERO DE RESULTADOS INCOMPATIBLE");
    EXPECT_EQ(h.host.messages.back().title, kTitleAttention);
}

TEST(SolutionFile, CodesAreMatchedAgainstTheDataAsTheyAreNow) {
    School f;
    TimetableStore& st = f.st();
    ByteWriter w;
    w.str("ZEMTRA-VF.00E 2 ");
    auto record = [&](const char* subject, const char* group, const char* teacher, const char* teacher2,
                      const char* room, int16_t connection) {
        w.textOf(subject, 5);
        w.textOf(group, 5);
        w.textOf(teacher, 5);
        w.textOf(teacher2, 5);
        w.textOf(room, 5);
        w.zeros(5 * 4 + 1);
        w.i16(0);  // next, repaired below
        w.zeros(2);
        w.i16(-1);
        w.u8(2);
        w.zeros(5);
        w.i16(connection);
        w.zeros(18);
    };
    record("ING ", "1B", "*", "SMI", "LAB", 7);  // trailing blanks are trimmed
    record("ING", "9Z", "S*", "XX", "L*", 29999);
    record("MAT", "1A", "GAR", "", "ZZZ", 29999);
    w.zeros(kDataCommentSize);
    ASSERT_TRUE(decodeSolution(f.ws, w.buffer()));
    const Session* s = st.sessions.data();
    EXPECT_EQ(s[0].subjectName, 2);
    EXPECT_EQ(s[0].line, 4);
    EXPECT_EQ(s[0].teacher, WILDCARD_ENTITY);
    EXPECT_EQ(s[0].teacher2, 2);
    EXPECT_EQ(s[1].line, -1);
    EXPECT_EQ(s[1].group, NO_ENTITY);
    EXPECT_EQ(s[1].teacher, WILDCARD_ENTITY);  // matches SMI as a pattern
    EXPECT_EQ(s[1].teacher2, NO_ENTITY);
    EXPECT_EQ(s[1].room, WILDCARD_ENTITY);
    EXPECT_EQ(s[2].line, 0);
    EXPECT_EQ(s[2].room, NO_ENTITY);
    EXPECT_EQ(s[2].teacher2, NO_ENTITY);
    // Every ring leads back to its session.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i].next, i == 0 ? 0 : i);
}

// The writer stores filler units as all-zero records: they name no line, even when the data hold a line
// not in use (no subject). A session whose line is gone still holds its hours in the grids.
TEST(SolutionFile, RecordsThatNameNoLineGetNoneAndStillHoldTheirHours) {
    School f;
    TimetableStore& st = f.st();
    st.lines[st.lineCount++] = SubjectLine{};  // a line not in use
    ByteWriter w;
    w.str("ZEMTRA-VF.00E 1 ");
    auto record = [&](const char* subject, const char* group, const char* teacher, const char* room, int16_t slot) {
        w.textOf(subject, 5);
        w.textOf(group, 5);
        w.textOf(teacher, 5);
        w.zeros(5);
        w.textOf(room, 5);
        w.zeros(5 * 4 + 1);
        w.i16(0);
        w.zeros(2);
        w.i16(slot);
        w.u8(slot == 0 ? 0 : 2);
        w.zeros(5);
        w.i16(slot == 0 ? 0 : 29999);
        w.zeros(18);
    };
    record("", "", "", "", 0);           // a filler unit, as written
    record("FIS", "1B", "PER", "LAB", 14);  // its line was deleted from the data
    w.zeros(kDataCommentSize);
    ASSERT_TRUE(decodeSolution(f.ws, w.buffer()));
    EXPECT_EQ(st.sessions[0].line, -1);
    EXPECT_EQ(st.sessions[1].line, -1);
    for (int k : {14, 15}) {
        EXPECT_EQ(st.groups[1].occupancy[k], 1) << k;
        EXPECT_EQ(st.teachers[1].occupancy[k], 1) << k;
        EXPECT_EQ(st.rooms[1].occupancy[k], 1) << k;
    }
    EXPECT_EQ(st.groups[0].occupancy[0], -1);  // the filler names no group
}

TEST(SolutionFile, HostileFilesAreRefusedOrMadeSafe) {
    School f;
    addSessions(f.st());
    const std::string bytes = encodeSolution(f.st());
    for (size_t cut : {size_t(0), size_t(10), size_t(16), size_t(16 + 3 * 78 + 7), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        School g;
        EXPECT_FALSE(decodeSolution(g.ws, bytes.substr(0, cut)));
        EXPECT_EQ(g.host.lastMessage(), "FICHERO DE RESULTADOS INCOMPATIBLE");
        EXPECT_EQ(g.st().params.solutionLoaded, 0);
        EXPECT_EQ(g.st().groups[0].occupancy[0], -1);
    }
    School big;
    EXPECT_FALSE(decodeSolution(big.ws, "ZEMTRA-VF.00E 12000 "));
    EXPECT_EQ(big.host.lastMessage(), w("Este resultado no caben en la memoria de ZEMTRA en su actual configuración. Consulte el manual."));
    School negative;
    EXPECT_FALSE(decodeSolution(negative.ws, "ZEMTRA-VF.00E -5 "));

    // Rings: a next outside the table, and a tail that runs into another ring.
    std::string rings = bytes;
    auto putNext = [&](int record, int v) {
        rings[16 + record * 78 + 46] = static_cast<char>(v & 0xFF);
        rings[16 + record * 78 + 47] = static_cast<char>((v >> 8) & 0xFF);
    };
    putNext(2, 9000);
    putNext(6, 0);  // 6 -> 0 -> 1 -> 0: 6 hangs off the ring of 0 and 1
    School g;
    ASSERT_TRUE(decodeSolution(g.ws, rings));
    EXPECT_EQ(g.st().sessions[2].next, 2);
    EXPECT_EQ(g.st().sessions[6].next, 6);
    EXPECT_EQ(g.st().sessions[0].next, 1);
    EXPECT_EQ(g.st().sessions[1].next, 0);
}

TEST(SolutionFile, OlderVersions) {
    School f;
    // Version 8: 33-byte records, slot and length in hours, 255 for unplaced, DOS code page codes.
    setField(f.st().subjectNames[1].abbrev, w("LEÑ"));
    setField(f.st().lines[2].subject, w("LEÑ"));
    f.st().lines[2].connection = 44;
    ByteWriter w8;
    w8.str("ZEMTRA-V8.00E 1 ");
    auto old = [&](const char* subject, int slot, int length) {
        w8.textOf(subject, 5);
        w8.textOf("1A", 5);
        w8.textOf("PER", 5);
        w8.textOf("A01", 5);
        w8.zeros(5);
        w8.i16(0);
        w8.u8(kSessionFixed);
        w8.u8(static_cast<uint8_t>(slot));
        w8.u8(static_cast<uint8_t>(length));
        w8.i16(12);
        w8.u8(' ');
    };
    old("LE\xA5", 3, 1);
    old("LE\xA5", 255, 1);
    std::string comment(kDataCommentSize, '\0');
    comment.replace(0, 4, "A\xA4o ");
    w8.str(comment);
    ASSERT_TRUE(decodeSolution(f.ws, w8.buffer()));
    const Session* s = f.st().sessions.data();
    EXPECT_EQ(s[0].subjectName, 1);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[0].connection, 44);  // taken from the line
    EXPECT_EQ(s[0].slot, 6);
    EXPECT_EQ(s[0].length, 2);
    EXPECT_EQ(s[0].flags, kSessionFixed);
    EXPECT_EQ(s[1].slot, -1);
    EXPECT_EQ(f.st().teachers[1].occupancy[6], 0);
    EXPECT_EQ(f.st().teachers[1].occupancy[7], 0);
    EXPECT_EQ(fieldText(f.st().solutionComment.data(), 1200), w("Año "));

    // Version D: 69-byte records with the flexible marker; B to D drop connection numbers out of range.
    School d;
    ByteWriter wd;
    wd.str("ZEMTRA-VD.00E 1 ");
    auto recD = [&](int16_t connection, char marker, int16_t next) {
        wd.textOf("ING", 5);
        wd.textOf("1B", 5);
        wd.textOf("*", 5);
        wd.textOf("SMI", 5);
        wd.textOf("LAB", 5);
        wd.zeros(5);
        wd.zeros(5);
        wd.textOf("PER", 5);
        wd.zeros(5);
        wd.zeros(1);
        wd.i16(next);
        wd.zeros(1);
        wd.u8(kSessionMarked);
        wd.i16(20);
        wd.u8(2);
        wd.zeros(1);
        wd.i16(30);
        wd.zeros(1);
        wd.u8('B');
        wd.zeros(1);
        wd.i16(connection);
        wd.i16(1);
        wd.i16(5);
        wd.zeros(1);
        wd.u8(static_cast<uint8_t>(marker));
        wd.i16(3);
    };
    recD(12, 'F', 1);
    recD(0, ' ', 0);
    wd.zeros(kDataCommentSize);
    ASSERT_TRUE(decodeSolution(d.ws, wd.buffer()));
    const Session* t = d.st().sessions.data();
    EXPECT_EQ(t[0].connection, NO_ENTITY);
    EXPECT_EQ(t[0].flexConnection, 12);
    EXPECT_EQ(t[0].flexLevel, 3);
    EXPECT_EQ(t[0].teacherR, 1);
    EXPECT_EQ(t[0].unitIndex, 1);
    EXPECT_EQ(t[0].blockId, 5);
    EXPECT_EQ(t[0].pupils, 30);
    EXPECT_EQ(t[0].hourType, 'B');
    EXPECT_EQ(t[0].next, 1);
    EXPECT_EQ(t[1].connection, NO_ENTITY);
    EXPECT_EQ(t[1].flexConnection, NO_ENTITY);

    // Free texts of version 8: one byte of slot (255 unused), codes and texts in the DOS code page.
    ByteWriter ft;
    ft.str("ZEMTRA-V8.00E 2 ");
    ft.u8(7);
    ft.textOf("GAR", 5);
    ft.zeros(10);
    ft.textOf("Reuni\xA2n", 26);
    ft.zeros(4 * 26);
    ft.u8(255);
    ft.zeros(145);
    ASSERT_TRUE(decodeFreeTexts(f.ws, ft.buffer()));
    EXPECT_EQ(f.st().freeTexts[0].slot, 14);  // hour 7 of the week: slots were counted in hours
    EXPECT_EQ(fieldText(f.st().freeTexts[0].lines[0]), w("Reunión"));
    EXPECT_EQ(f.st().freeTexts[1].slot, -1);
    EXPECT_EQ(f.ws.solutionVersion, '8');
}

TEST(SolutionFile, FreeTextFileNames) {
    TempDir dir;
    EXPECT_EQ(freeTextPathFor(dir / "escuela.R01"), dir / "escuela.T01");
    EXPECT_EQ(freeTextPathFor(dir / "escuela.S03"), dir / "escuela.L03");
    EXPECT_EQ(freeTextPathFor(dir / "escuela.r07"), dir / "escuela.T07");
    EXPECT_EQ(freeTextPathFor(dir / "Mi Escuela.R00"), dir / "Mi Escuela.T00");
    // An existing free-text file in another case is found.
    writeAll(dir / "escuela.t05", "x");
    EXPECT_EQ(freeTextPathFor(dir / "escuela.r05"), dir / "escuela.t05");
}

TEST(SolutionFile, AMissingFreeTextFileMeansNoFreeTexts) {
    TempDir dir;
    School a;
    addSessions(a.st());
    ASSERT_TRUE(writeSolution(a.ws, dir / "escuela.R02"));
    std::filesystem::remove(dir / "escuela.T02");
    School b;
    b.st().freeTexts[0].slot = 5;
    ASSERT_TRUE(readSolution(b.ws, dir / "escuela.R02"));
    EXPECT_EQ(b.st().freeTexts[0].slot, -1);
    EXPECT_EQ(b.st().freeTextCount, 0);
    School c;
    EXPECT_FALSE(readSolution(c.ws, dir / "escuela.R09"));
    EXPECT_EQ(c.host.lastMessage(), "Imposible abrir archivo");
}

// ---------------------------------------------------------------------------------------------------

namespace {

struct Commands : School {
    TempDir dir;
    SolutionCommandHooks hooks;
    int closed = 0, opened = 0, captions = 0, dataWindows = 0;
    bool lineOrder = true;
    Commands() {
        ws.dataPath = dir / "Escuela.DAT";
        ws.lastDirectory = dir.path();
        hooks.closeSolutionWindows = [this] {
            EXPECT_FALSE(ws.validationEnabled);
            ++closed;
        };
        hooks.openSolutionWindow = [this] { ++opened; };
        hooks.updateCaption = [this] { ++captions; };
        hooks.showDataWindow = [this] { ++dataWindows; };
        hooks.buildLineOrder = [this](Workspace&) { return lineOrder; };
        hooks.buildSessions = [](Workspace& w) {
            addSessions(w.store);
            w.store.params.solutionDirty = 0;
            return true;
        };
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

}  // namespace

TEST(SolutionCommands, NewSolutionIsProvisionalUntilSaved) {
    Commands c;
    ASSERT_TRUE(newSolution(c.ws, c.hooks));
    EXPECT_EQ(c.closed, 1);
    EXPECT_EQ(c.opened, 1);
    EXPECT_TRUE(c.ws.validationEnabled);
    EXPECT_EQ(c.ws.solutionPath, c.dir / "Escuela.R##");
    EXPECT_EQ(c.st().params.solutionLoaded, 1);
    EXPECT_EQ(c.host.lastMessage(), w("Se ha habilitado espacio para una nueva solución. Su nombre es .R##"));

    // Save goes through save as; answering no to the provisional name writes nothing.
    c.host.saveFiles.push_back(c.path("Escuela.R##"));
    c.host.answers.push_back(answer::No);
    EXPECT_FALSE(saveSolution(c.ws, c.hooks));
    EXPECT_EQ(c.host.lastMessage(), w("¿Seguro que quiere llamar a esta solución 'R##'.?"));
    EXPECT_FALSE(std::filesystem::exists(c.dir / "Escuela.R##"));

    // A name of the data file in another case is accepted and keeps its case.
    c.host.saveFiles.push_back(c.path("escuela.r01"));
    ASSERT_TRUE(saveSolution(c.ws, c.hooks));
    EXPECT_EQ(c.ws.solutionPath, c.dir / "escuela.r01");
    EXPECT_TRUE(std::filesystem::exists(c.dir / "escuela.r01"));
    EXPECT_TRUE(std::filesystem::exists(c.dir / "escuela.T01"));
    EXPECT_EQ(c.st().params.solutionDirty, 0);

    // From now on save writes to that name without asking.
    c.st().params.solutionDirty = 1;
    const size_t asked = c.host.messages.size();
    ASSERT_TRUE(saveSolution(c.ws, c.hooks));
    EXPECT_EQ(c.host.messages.size(), asked);
}

TEST(SolutionCommands, NamesAreChecked) {
    Commands c;
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Otra.R01", "El nombre del fichero 'solución', debe ser el mismo que el del fichero 'datos'."},
        {"Escuela.X01", "La primera letra de la extensión debe ser 'R'"},
        {"Escuela", "La primera letra de la extensión debe ser 'R'"},
    };
    addSessions(c.st());
    c.ws.solutionPath = c.dir / "Escuela.R03";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.host.saveFiles.push_back(c.path(k.name));
        EXPECT_FALSE(saveSolutionAs(c.ws, c.hooks));
        EXPECT_EQ(c.host.lastMessage(), w(k.message));
        EXPECT_EQ(c.host.messages.back().icon, MessageIcon::Error);
        EXPECT_EQ(c.ws.solutionPath, c.dir / "Escuela.R03");
        c.host.openFiles.push_back(c.path(k.name));
        EXPECT_FALSE(openSolution(c.ws, c.hooks));
        EXPECT_EQ(c.host.lastMessage(), w(k.message));
        // Its windows closed and no other solution read: none is loaded any more.
        EXPECT_EQ(c.st().params.solutionLoaded, 0);
        c.st().params.solutionLoaded = 1;
    }
    EXPECT_EQ(solutionFileFilter(c.ws), "Archivos de soluciones (Escuela.R?" "?)|Escuela.R?" "?");
}

TEST(SolutionCommands, OpenAsksToSaveAModifiedSolutionFirst) {
    Commands c;
    addSessions(c.st());
    c.ws.solutionPath = c.dir / "Escuela.R04";
    ASSERT_TRUE(writeSolution(c.ws, c.ws.solutionPath));
    c.st().params.solutionDirty = 1;
    c.st().sessions[2].slot = 12;
    c.host.answers.push_back(answer::Yes);
    c.host.openFiles.push_back(c.path("Escuela.R04"));
    ASSERT_TRUE(openSolution(c.ws, c.hooks));
    EXPECT_EQ(c.host.messages.front().text, w("Solución Escuela.R04 ha sido modificada. ¿Salvar?"));
    EXPECT_EQ(c.host.messages.front().buttons, buttons::YesNo);
    EXPECT_EQ(c.st().sessions[2].slot, 12);  // saved before it was read back
    EXPECT_EQ(c.opened, 1);
    EXPECT_EQ(c.ws.solutionPath, c.dir / "Escuela.R04");
}

TEST(SolutionCommands, NewSolutionStopsOnCancelOrARefusedLineOrder) {
    Commands c;
    addSessions(c.st());
    c.ws.solutionPath = c.dir / "Escuela.R05";
    c.host.answers.push_back(answer::Cancel);
    EXPECT_FALSE(newSolution(c.ws, c.hooks));
    EXPECT_EQ(c.host.messages.back().buttons, buttons::YesNoCancel);
    EXPECT_EQ(c.closed, 0);
    EXPECT_EQ(c.st().sessions[2].slot, 10);

    c.lineOrder = false;
    c.host.answers.push_back(answer::No);
    EXPECT_FALSE(newSolution(c.ws, c.hooks));
    EXPECT_EQ(c.dataWindows, 1);
    EXPECT_EQ(c.st().params.solutionLoaded, 0);
}
