// The comments file beside the data file.
#include <gtest/gtest.h>

#include "files/comments_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {
struct Comments : Fixture {
    TempDir dir;
    Comments() {
        makeSmallSchool(st());
        // The comments file is found beside this data path, with the extension swapped for KOM, so
        // each test's comments go to its own temporary folder.
        ws.dataPath = dir / "Escuela.DAT";
        // A group with the abbreviation of a teacher.
        EntityRecord& g = st().groups[st().groupCount++];
        // The small school already has two groups, so this one is group 2. Sharing an abbreviation
        // with a teacher shows that records are told apart by entity kind as well as by
        // abbreviation.
        setField(g.abbrev, "GAR");
    }
    // There is one comment buffer in the store: write takes its text from it, and read fills it.
    // The helpers set and view that buffer.
    void comment(std::string_view text) { setField(st().entityComment.data(), kEntityCommentSize, text); }
    std::string current() const { return std::string(fieldText(ws.store.entityComment.data(), kEntityCommentSize)); }
};
}  // namespace

TEST(CommentsFile, CreatedOnFirstCommentAppendedForTheNextRewrittenInPlace) {
    Comments c;
    // Before anything is written there is no comments file, so reading reports kCommentNoFile
    // rather than a missing record.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Teacher, 0), kCommentNoFile);
    c.comment(w("Jefa de estudios: sin guardias."));
    ASSERT_TRUE(writeEntityComment(c.ws, EntityKind::Teacher, 0));
    const auto path = c.dir / "Escuela.KOM";
    // The file is a 14-byte header carrying the data file's magic, then one 316-byte record for
    // each commented entity.
    ASSERT_EQ(std::filesystem::file_size(path), 14u + 316u);
    EXPECT_EQ(readAll(path).substr(0, 14), "ZEMTRA-VF.00E ");

    c.comment("Grupo bilingue");
    ASSERT_TRUE(writeEntityComment(c.ws, EntityKind::Group, 2));  // the group "GAR"
    // A second entity adds a second record after the first.
    EXPECT_EQ(std::filesystem::file_size(path), 14u + 2 * 316u);

    c.comment("Reducida");
    ASSERT_TRUE(writeEntityComment(c.ws, EntityKind::Teacher, 0));
    // Writing the same entity again rewrites its record in place, so the size stays at two
    // records.
    EXPECT_EQ(std::filesystem::file_size(path), 14u + 2 * 316u);

    // The read returns the index of the record it found: 0 for the teacher, 1 for the group.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Teacher, 0), 0);
    EXPECT_EQ(c.current(), "Reducida");
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Group, 2), 1);
    EXPECT_EQ(c.current(), "Grupo bilingue");
    // An entity with no record gives kCommentNoRecord and also clears the buffer, so no earlier
    // text is left behind.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Room, 0), kCommentNoRecord);
    EXPECT_EQ(c.current(), "");
}

TEST(CommentsFile, APatternWritesTheCommentForEveryMatchingRow) {
    Comments c;
    c.comment("Claustro el lunes");
    // A pattern returns how many entities of that kind it matched. "*" writes one record for each
    // teacher, in row order, so teacher t ends up in record t.
    EXPECT_EQ(writeEntityCommentForPattern(c.ws, EntityKind::Teacher, "*"), 3);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(readEntityComment(c.ws, EntityKind::Teacher, t), t);
        EXPECT_EQ(c.current(), "Claustro el lunes");
    }
    // The pattern only looks at rows of the kind it was given, so group 2 gets no record.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Group, 2), kCommentNoRecord);
    c.comment("Otro");
    // "P*" matches a single teacher, number 1. Only that record is rewritten; teacher 0 keeps the
    // first text.
    EXPECT_EQ(writeEntityCommentForPattern(c.ws, EntityKind::Teacher, "P*"), 1);
    readEntityComment(c.ws, EntityKind::Teacher, 1);
    EXPECT_EQ(c.current(), "Otro");
    readEntityComment(c.ws, EntityKind::Teacher, 0);
    EXPECT_EQ(c.current(), "Claustro el lunes");
}

TEST(CommentsFile, LongTextsDamagedRecordsAndTheFirstMatch) {
    Comments c;
    c.comment(std::string(309, 'x'));
    ASSERT_TRUE(writeEntityComment(c.ws, EntityKind::Room, 1));
    readEntityComment(c.ws, EntityKind::Room, 1);
    // A 309-character comment comes back as 300 characters, so both the stored and the read text
    // are capped at 300.
    EXPECT_EQ(c.current(), std::string(300, 'x'));

    // Two records for one room: the first counts. A record cut short at the end is not read, and a
    // text without a terminator ends at its field.
    std::string bytes = readAll(c.dir / "Escuela.KOM");
    // The record is laid out as the kind letter at byte 0, the abbreviation from byte 1 and the
    // text from byte 6 to the end. Here the text has 310 bytes and no terminator.
    std::string second(316, '\0');
    second[0] = 'A';
    second.replace(1, 3, "LAB");
    second.replace(6, 310, std::string(310, 'y'));
    bytes += second;
    std::string first = second;
    first.replace(1, 3, "A01");
    bytes += first;
    // Only 100 bytes of a further record are added, so the file ends with a partial record.
    bytes += first.substr(0, 100);
    writeAll(c.dir / "Escuela.KOM", bytes);
    // Room 1, "LAB", is found at record 0 with its "x" text. The later "LAB" record is ignored.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Room, 1), 0);
    EXPECT_EQ(c.current(), std::string(300, 'x'));
    // Room 0, "A01", is found at record 2. Its unterminated 310-byte text reads back cut to 300
    // characters.
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Room, 0), 2);
    EXPECT_EQ(c.current(), std::string(300, 'y'));
    c.comment("Nuevo");
    ASSERT_TRUE(writeEntityComment(c.ws, EntityKind::Teacher, 2));
    // The new record lands on the partial tail, so the file holds exactly four whole records.
    EXPECT_EQ(std::filesystem::file_size(c.dir / "Escuela.KOM"), 14u + 4 * 316u);
    EXPECT_EQ(readEntityComment(c.ws, EntityKind::Teacher, 2), 3);
}

// This fixture has no data path, so there is nowhere to put a comments file.
TEST(CommentsFile, WithoutADataFileNothingIsWritten) {
    Fixture f;
    makeSmallSchool(f.st());
    setField(f.st().entityComment.data(), kEntityCommentSize, "x");
    EXPECT_FALSE(writeEntityComment(f.ws, EntityKind::Teacher, 0));
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo de comentarios.");
    EXPECT_EQ(readEntityComment(f.ws, EntityKind::Teacher, 0), kCommentNoFile);
}
