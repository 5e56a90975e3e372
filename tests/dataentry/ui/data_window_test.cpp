// The data window driven headless on the example school: rows typed into the grids reach the store
// when their tab is left, a line naming an unknown group shows its error in the pane, and a
// double-click on the error reaches the faulty cell.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "app/ui/document.h"
#include "app/ui/main_form.h"
#include "dataentry/ui/data_window.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct DataWindowTest : test::ProgramFixture {
    TMarcoDatos* win = nullptr;

    void SetUp() override {
        startProgram("sestavan-datawin", test::TempFolder::Enter::Yes);
        form->setDataWindowFactory([](TMainForm& f, bool fromTables) { return new TMarcoDatos(f, fromTables); });
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT"));
        if (!form->dataWindow()) form->openDataWindow(false);
        win = qobject_cast<TMarcoDatos*>(form->dataWindow());
        ASSERT_NE(win, nullptr);
    }
    TimetableStore& st() { return form->workspace().store; }

    // A new row on a tab's grid with the given fields typed in; the row it ends on.
    int typeRow(TMarcoDatos::Tab tab, std::vector<std::pair<const char*, const char*>> fields) {
        win->tabs()->setCurrentIndex(tab);
        DbfTableModel* m = win->model(tab);
        int row = m->appendRow();
        EXPECT_GE(row, 0);
        for (auto& [field, value] : fields) {
            const int c = m->columnOf(field);
            EXPECT_GE(c, 0) << field;
            EXPECT_TRUE(m->setData(m->index(row, c), QString::fromUtf8(value), Qt::EditRole)) << field;
            // The row follows its key when the grid is ordered by the field just typed.
            row = m->view().position();
        }
        return row;
    }
    bool hasEntity(const std::vector<EntityRecord>& t, int count, const char* abbrev) {
        for (int i = 0; i < count; ++i)
            if (fieldText(t[static_cast<size_t>(i)].abbrev) == abbrev) return true;
        return false;
    }
    int findLine(const char* subject, const char* group, const char* teacher) {
        for (int i = 0; i < st().lineCount; ++i) {
            const SubjectLine& l = st().lines[static_cast<size_t>(i)];
            if (fieldText(l.subject) == subject && fieldText(l.group) == group && fieldText(l.teacher) == teacher)
                return i;
        }
        return -1;
    }
};

TEST_F(DataWindowTest, OpensOnTheTablesFilledFromTheStore) {
    EXPECT_EQ(win->tabs()->count(), 10);
    EXPECT_EQ(win->tabs()->tabText(0), "Nombres de asig");
    EXPECT_EQ(win->tabs()->tabText(5), "Asignaturas");
    EXPECT_EQ(win->model(TMarcoDatos::SubjectLines)->rowCount(), st().lineCount);
    EXPECT_EQ(win->model(TMarcoDatos::Teachers)->rowCount(), st().teacherCount);
    // The example school has no faults, so the pane stays closed.
    EXPECT_FALSE(win->errorPaneOpen());
}

TEST_F(DataWindowTest, OpensFromTheTablesAfterAnImport) {
    const int teachers = st().teacherCount;
    form->closeChildWindows();
    // What an import leaves: the tables hold data the store does not have yet.
    DbfView& v = form->workingTables()->view(TableId::Prof);
    ASSERT_TRUE(v.append());
    v.setText("ABREV", "IMP");
    ASSERT_TRUE(v.post());
    form->openDataWindow(true);
    EXPECT_EQ(st().teacherCount, teachers + 1);
    EXPECT_TRUE(hasEntity(st().teachers, st().teacherCount, "IMP"));
    win = qobject_cast<TMarcoDatos*>(form->dataWindow());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->model(TMarcoDatos::Teachers)->rowCount(), teachers + 1);
}

TEST_F(DataWindowTest, TypedTeacherGroupAndLineReachTheStoreWhenTheirTabIsLeft) {
    const int teachers = st().teacherCount, groups = st().groupCount, lines = st().lineCount;
    typeRow(TMarcoDatos::Teachers, {{"ABREV", "ZQP"}, {"NOMBRE", "Zoe Quintana"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    EXPECT_EQ(st().teacherCount, teachers + 1);
    EXPECT_TRUE(hasEntity(st().teachers, st().teacherCount, "ZQP"));

    typeRow(TMarcoDatos::Groups, {{"ABREV", "9Z"}, {"NIVEL", "ESO"}, {"CURSO", "4"}, {"GRUPO", "Z"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    EXPECT_EQ(st().groupCount, groups + 1);
    EXPECT_TRUE(hasEntity(st().groups, st().groupCount, "9Z"));

    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "9Z"}, {"PROF", "ZQP"}, {"NHORAS", "2"}, {"SESI", "2"}});
    win->commit();
    EXPECT_EQ(st().lineCount, lines + 1);
    EXPECT_GE(findLine(subject.c_str(), "9Z", "ZQP"), 0);
    QAbstractItemModel* errors = win->errorGrid()->model();
    QStringList texts;
    for (int r = 0; r < errors->rowCount(); ++r) texts << errors->data(errors->index(r, 0)).toString();
    EXPECT_FALSE(win->errorPaneOpen()) << texts.join('\n').toStdString();
}

TEST_F(DataWindowTest, UnknownGroupShowsItsErrorAndDoubleClickReachesTheCell) {
    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    const std::string teacher(fieldText(st().teachers[0].abbrev));
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "QQQ"}, {"PROF", teacher.c_str()}, {"NHORAS", "1"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    ASSERT_TRUE(form->workspace().errorRowsWritten);
    EXPECT_TRUE(win->errorPaneOpen());

    QAbstractItemModel* errors = win->errorGrid()->model();
    int errorRow = -1;
    for (int r = 0; r < errors->rowCount() && errorRow < 0; ++r)
        if (errors->data(errors->index(r, 0)).toString().contains(QString::fromUtf8("Grupo desconocido"))) errorRow = r;
    ASSERT_GE(errorRow, 0) << "no error about the unknown group";

    win->goToError(errorRow);
    EXPECT_EQ(win->tabs()->currentIndex(), TMarcoDatos::SubjectLines);
    const QModelIndex cur = win->grid(TMarcoDatos::SubjectLines)->currentIndex();
    ASSERT_TRUE(cur.isValid());
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    EXPECT_EQ(m->data(m->index(cur.row(), m->columnOf("GRUP")), Qt::DisplayRole).toString(), "QQQ");
    EXPECT_EQ(cur.column(), m->columnOf("GRUP"));
}

TEST_F(DataWindowTest, SpreadsheetRowsPasteThroughTheRulesAndRefusedOnesAreListed) {
    const int teachers = st().teacherCount;
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    QTableView* g = win->grid(TMarcoDatos::Teachers);
    DbfTableModel* m = win->model(TMarcoDatos::Teachers);
    g->setCurrentIndex(m->index(0, m->columnOf("ABREV")));
    // ABREV, NOMBRE, MAXHDIA as a spreadsheet copies them; the fourth row's hours are not a number.
    const QString rows = "PA1\tAna\t5\r\nPA2\tBeto\t4\r\nPA3\tCarla\t6\r\nPA4\tDani\tmucho\r\nPA5\tEva\t3\r\n";
    host.messages.clear();
    win->paste(g, rows);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("PA4"), std::string::npos) << host.messages[0].text;
    EXPECT_EQ(m->rowCount(), teachers + 4);

    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    EXPECT_EQ(st().teacherCount, teachers + 4);
    for (const char* a : {"PA1", "PA2", "PA3", "PA5"}) EXPECT_TRUE(hasEntity(st().teachers, st().teacherCount, a)) << a;
    EXPECT_FALSE(hasEntity(st().teachers, st().teacherCount, "PA4"));

    // One undo takes the whole paste back.
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    EXPECT_TRUE(m->undo());
    EXPECT_EQ(m->rowCount(), teachers);
}

TEST_F(DataWindowTest, UndoBringsBackDeletedLinesAndTypedValues) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int rows = m->rowCount();
    auto rowText = [&](int r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c) l << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return l.join('|');
    };
    const QString first = rowText(0), second = rowText(1);
    const int hours = m->columnOf("NHORAS");
    ASSERT_TRUE(m->setData(m->index(1, hours), "9", Qt::EditRole));
    ASSERT_TRUE(m->removeRows(0, 2));
    EXPECT_EQ(m->rowCount(), rows - 2);

    EXPECT_TRUE(m->undo());  // the delete of both rows
    EXPECT_EQ(m->rowCount(), rows);
    EXPECT_TRUE(m->undo());  // the typed hours, on the record that came back
    EXPECT_EQ(rowText(0), first);
    EXPECT_EQ(rowText(1), second);
    EXPECT_FALSE(m->undo());

    // A number column takes no text.
    EXPECT_FALSE(m->setData(m->index(0, m->columnOf("N")), "abc", Qt::EditRole));
}

TEST_F(DataWindowTest, OpenSolutionLocksAbbreviationsAndNewEntities) {
    form->workspace().params().solutionLoaded = 1;
    win->refreshActivePage();
    DbfTableModel* m = win->model(TMarcoDatos::Teachers);
    const int rows = m->rowCount();
    EXPECT_FALSE(m->setData(m->index(0, m->columnOf("ABREV")), "NEW", Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(0, m->columnOf("NOMBRE")), "Otro nombre", Qt::EditRole));
    EXPECT_EQ(m->appendRow(), -1);
    EXPECT_EQ(m->rowCount(), rows);
    form->workspace().params().solutionLoaded = 0;
}

// Pictures for looking at the window (under Xvfb): only when SESTAVAN_SCREENSHOTS names a folder.
TEST_F(DataWindowTest, Screenshots) {
    const QString out = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
    if (out.isEmpty()) GTEST_SKIP() << "SESTAVAN_SCREENSHOTS not set";
    QDir().mkpath(out);
    form->dataSubWindow()->showMaximized();
    const std::string teacher(fieldText(st().teachers[0].abbrev)), subject(fieldText(st().subjectNames[0].abbrev));
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "QQQ"},
                                        {"PROF", teacher.c_str()}, {"NHORAS", "1"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(out + "/data-subject-lines.png"));
}

}  // namespace
