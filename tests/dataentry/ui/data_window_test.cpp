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

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "dataentry/ui/cross_page.h"
#include "dataentry/ui/colour_panel.h"
#include "dataentry/ui/connection_page.h"
#include "dataentry/ui/data_grid.h"
#include "dataentry/ui/data_window.h"
#include "dataentry/ui/entity_form.h"
#include "dataentry/ui/find_window.h"
#include "dataentry/ui/preference_window.h"
#include "dataentry/ui/summary_page.h"
#include <QBrush>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QSplitter>
#include <set>
#include "files/config_file.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// Fixture for every test below: each test starts the program on its own, opens the example school
// and keeps the data window in win. The helpers type rows into a tab's grid and look up
// abbreviations and lines directly in the store, so a test can check what reached the store apart
// from what the grid shows.
struct DataWindowTest : test::ProgramFixture {
    // Set in SetUp. A test that closes or restarts the window must fetch it again, as the import
    // test and the restart lambda further down do.
    TMarcoDatos* win = nullptr;

    // The order matters: the program is started and composed before the form is sized and shown,
    // and the example file is opened only once the form is on screen. An ASSERT failing here stops
    // the test before its body runs.
    void SetUp() override {
        startProgram("sestavan-datawin", test::TempFolder::Enter::Yes);
        composeProgram();
        // The fixed 1280 by 800 size that follows is what the splitter tests measure their pane
        // widths against.
        form->setWindowState(Qt::WindowNoState);  // a first start fills the screen; these tests want this size
        form->resize(1280, 800);
        form->show();
        // SESTAVAN_SOURCE_DIR is the source folder known at build time, so the example file is
        // read from the source tree.
        ASSERT_TRUE(form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT"));
        // Opening the file may already have opened the data window; it is opened here only when it
        // is absent. The import test passes true instead, and then finds the tables' new row in
        // the store.
        if (!form->dataWindow()) form->openDataWindow(false);
        // qobject_cast gives null if the window is not a TMarcoDatos; the ASSERT below catches
        // that.
        win = qobject_cast<TMarcoDatos*>(form->dataWindow());
        ASSERT_NE(win, nullptr);
    }
    // A reference, so every check reads the store as it is at that moment and not as a copy taken
    // earlier.
    TimetableStore& st() { return form->workspace().store; }

    // A new row on a tab's grid with the given fields typed in; the row it ends on.
    int typeRow(TMarcoDatos::Tab tab, std::vector<std::pair<const char*, const char*>> fields) {
        // The tab is made current first. Leaving it again later is what the tests use to send the
        // typed row to the store.
        win->tabs()->setCurrentIndex(tab);
        DbfTableModel* m = win->model(tab);
        // appendRow gives -1 when a new row is refused, as it is while a solution is open.
        // EXPECT_GE marks that case as a failure but the typing goes on.
        int row = m->appendRow();
        EXPECT_GE(row, 0);
        for (auto& [field, value] : fields) {
            // columnOf gives a negative value for a field name the table does not have; the field
            // name is added to the failure message.
            const int c = m->columnOf(field);
            EXPECT_GE(c, 0) << field;
            // setData returns false when the grid refuses the value, for example text in a number
            // column.
            EXPECT_TRUE(m->setData(m->index(row, c), QString::fromUtf8(value), Qt::EditRole)) << field;
            // The row follows its key when the grid is ordered by the field just typed.
            row = m->view().position();
        }
        // The returned row is the one the record has moved to after the last field, which can
        // differ from the row appendRow gave.
        return row;
    }
    // Scans only the first count records, so callers pass the store's own count for that kind of
    // entity.
    bool hasEntity(const std::vector<EntityRecord>& t, int count, const char* abbrev) {
        for (int i = 0; i < count; ++i)
            if (fieldText(t[static_cast<size_t>(i)].abbrev) == abbrev) return true;
        return false;
    }
    // Returns the first line whose subject, group and teacher all match, or -1 if none does. The
    // scan is linear over the store's lineCount.
    int findLine(const char* subject, const char* group, const char* teacher) {
        for (int i = 0; i < st().lineCount; ++i) {
            const SubjectLine& l = st().lines[static_cast<size_t>(i)];
            if (fieldText(l.subject) == subject && fieldText(l.group) == group && fieldText(l.teacher) == teacher)
                return i;
        }
        return -1;
    }
};

// Ten tabs are expected. The line and teacher grids must hold exactly as many rows as the store
// has lines and teachers.
TEST_F(DataWindowTest, OpensOnTheTablesFilledFromTheStore) {
    EXPECT_EQ(win->tabs()->count(), 10);
    EXPECT_EQ(win->tabs()->tabText(0), "Nombres de asig");
    EXPECT_EQ(win->tabs()->tabText(5), "Asignaturas");
    EXPECT_EQ(win->model(TMarcoDatos::SubjectLines)->rowCount(), st().lineCount);
    EXPECT_EQ(win->model(TMarcoDatos::Teachers)->rowCount(), st().teacherCount);
    // The example school has no faults, so the pane stays closed.
    EXPECT_FALSE(win->errorPaneOpen());
}

// An import is imitated: the child windows are closed first, and then a teacher is added straight
// to the working tables, so the store is behind the tables.
TEST_F(DataWindowTest, OpensFromTheTablesAfterAnImport) {
    const int teachers = st().teacherCount;
    form->closeChildWindows();
    // What an import leaves: the tables hold data the store does not have yet.
    DbfView& v = form->workingTables()->view(TableId::Prof);
    // The record exists only after append, and it is kept only after post.
    ASSERT_TRUE(v.append());
    v.setText("ABREV", "IMP");
    ASSERT_TRUE(v.post());
    // With true, the window reads the tables into the store before it shows them; the count
    // checked next is one higher and includes IMP.
    form->openDataWindow(true);
    EXPECT_EQ(st().teacherCount, teachers + 1);
    EXPECT_TRUE(hasEntity(st().teachers, st().teacherCount, "IMP"));
    // The window closed above is gone, so the pointer is fetched again before the grid is checked.
    win = qobject_cast<TMarcoDatos*>(form->dataWindow());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->model(TMarcoDatos::Teachers)->rowCount(), teachers + 1);
}

// The order is needed: the teacher and the group are written to the store, each by leaving its tab
// for SubjectNames, before the line at the end names them. Otherwise the line would meet an
// unknown group or teacher.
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

    // The subject is the store's first subject name, so the new line names a subject that exists.
    // It is held in a std::string so that c_str stays valid through typeRow.
    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "9Z"}, {"PROF", "ZQP"}, {"NHORAS", "2"}, {"SESI", "2"}});
    // commit writes the lines to the store without leaving the tab.
    win->commit();
    EXPECT_EQ(st().lineCount, lines + 1);
    EXPECT_GE(findLine(subject.c_str(), "9Z", "ZQP"), 0);
    // The error texts are gathered only to explain a failure: if the pane opened, the message
    // lists what it shows.
    QAbstractItemModel* errors = win->errorGrid()->model();
    QStringList texts;
    for (int r = 0; r < errors->rowCount(); ++r) texts << errors->data(errors->index(r, 0)).toString();
    EXPECT_FALSE(win->errorPaneOpen()) << texts.join('\n').toStdString();
}

// QQQ is not a group of the example school. Leaving the tab writes the line, which then has to
// produce error rows and open the pane.
TEST_F(DataWindowTest, UnknownGroupShowsItsErrorAndDoubleClickReachesTheCell) {
    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    const std::string teacher(fieldText(st().teachers[0].abbrev));
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "QQQ"}, {"PROF", teacher.c_str()}, {"NHORAS", "1"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    ASSERT_TRUE(form->workspace().errorRowsWritten);
    EXPECT_TRUE(win->errorPaneOpen());

    QAbstractItemModel* errors = win->errorGrid()->model();
    int errorRow = -1;
    // The loop stops at the first row that mentions the unknown group, because the condition also
    // checks errorRow.
    for (int r = 0; r < errors->rowCount() && errorRow < 0; ++r)
        if (errors->data(errors->index(r, 0)).toString().contains(QString::fromUtf8("Grupo desconocido"))) errorRow = r;
    ASSERT_GE(errorRow, 0) << "no error about the unknown group";

    // The cell is checked by its content and its column and not by a fixed row, because the row of
    // the typed line depends on how the grid is ordered.
    win->goToError(errorRow);
    EXPECT_EQ(win->tabs()->currentIndex(), TMarcoDatos::SubjectLines);
    const QModelIndex cur = win->grid(TMarcoDatos::SubjectLines)->currentIndex();
    ASSERT_TRUE(cur.isValid());
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    EXPECT_EQ(m->data(m->index(cur.row(), m->columnOf("GRUP")), Qt::DisplayRole).toString(), "QQQ");
    EXPECT_EQ(cur.column(), m->columnOf("GRUP"));
}

// The current cell is in ABREV on row 0, so each pasted row fills ABREV, NOMBRE and MAXHDIA in
// that order. Of the five rows, PA4 must be refused while the other four still arrive. There must
// be exactly one message, and it must name PA4.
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

    // Leaving the tab writes the pasted teachers; only the four accepted ones may reach the store.
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    EXPECT_EQ(st().teacherCount, teachers + 4);
    for (const char* a : {"PA1", "PA2", "PA3", "PA5"}) EXPECT_TRUE(hasEntity(st().teachers, st().teacherCount, a)) << a;
    EXPECT_FALSE(hasEntity(st().teachers, st().teacherCount, "PA4"));

    // One undo takes the whole paste back.
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    // A single undo must remove all four rows, so the paste counts as one step on the undo stack.
    EXPECT_TRUE(m->undo());
    EXPECT_EQ(m->rowCount(), teachers);
}

// The undo stack runs from the last step backwards: first the delete of two rows, then the hours
// typed before it. A third undo finds nothing and returns false.
TEST_F(DataWindowTest, UndoBringsBackDeletedLinesAndTypedValues) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int rows = m->rowCount();
    // Joins every column of a row, the number included, so the check passes only if each field
    // comes back as it was.
    auto rowText = [&](int r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c) l << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return l.join('|');
    };
    const QString first = rowText(0), second = rowText(1);
    const int hours = m->columnOf("NHORAS");
    // The value is changed on row 1 before the delete, so the second undo must change a field of a
    // record that the first undo has only just restored.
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

// Setting solutionLoaded needs refreshActivePage before the grid obeys it. After that,
// abbreviations are refused, names can still be edited and appendRow gives -1 with the row count
// unchanged. The flag is cleared at the end.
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

TEST_F(DataWindowTest, AFilledCrossTableCellBecomesALineWhenTheTabIsLeft) {
    win->tabs()->setCurrentIndex(TMarcoDatos::Cross);
    CrossPage* page = win->crossPage();
    CrossTable& ct = page->table();
    // An empty cell of teachers against groups.
    int r = 0, c = 0;
    // Rows and columns of the cross table are counted from 1. The cell sought has no line of its
    // own and no joining lines.
    for (int i = 1; i <= ct.rows() && !r; ++i)
        for (int j = 1; j <= ct.columns() && !r; ++j)
            if (ct.lineAt(i, j) < 0 && ct.joiningLines(i, j) == 0) r = i, c = j;
    ASSERT_GT(r, 0);
    // Rows head the teachers and columns head the groups, so the cell already fixes these two. The
    // checks that follow expect the teacher lookup to be off and the subject lookup to be on.
    const std::string teacher = ct.rowHeading(r), group = ct.columnHeading(c);
    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    page->setActiveCell(r, c);
    EXPECT_FALSE(page->lookup(CrossAxis::Teachers)->isEnabled());
    EXPECT_TRUE(page->lookup(CrossAxis::Subjects)->isEnabled());
    page->field("NHoras")->setText("2");
    page->field("Sesiones")->setText("11");
    // With the hours, the sessions and the subject chosen, applyPanel fills the cell and marks the
    // data as modified.
    page->chooseThird(qs(subject));
    page->applyPanel();
    EXPECT_EQ(ct.cellText(r, c), subject);
    EXPECT_TRUE(form->workspace().dataModified);
    // Taken after applyPanel. Leaving the tab must not change this count, and findLine then has to
    // find the line with its sessions of 11.
    const int lines = st().lineCount;

    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    EXPECT_EQ(st().lineCount, lines);
    const int line = findLine(subject.c_str(), group.c_str(), teacher.c_str());
    ASSERT_GE(line, 0);
    EXPECT_EQ(fieldText(st().lines[static_cast<size_t>(line)].sessions), "11");
    // The line grid, refilled after the write-back, must match the store row for row.
    EXPECT_EQ(win->model(TMarcoDatos::SubjectLines)->rowCount(), st().lineCount);

    // Cut and paste on cells move the line; the write-back follows.
    win->tabs()->setCurrentIndex(TMarcoDatos::Cross);
    page->setActiveCell(r, c);
    win->editCommand(CommandId::Cortar);
    // After the cut the cell holds no line: lineAt gives -1.
    EXPECT_EQ(ct.lineAt(r, c), -1);
    // Column 2 when the cut cell is in column 1, and column 1 otherwise. The paste is tried only
    // if that cell is empty; if it is not, the rest is skipped.
    const int other = c == 1 ? 2 : 1;
    page->setActiveCell(r, other);
    if (ct.lineAt(r, other) < 0) {
        win->editCommand(CommandId::Pegar);
        win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
        EXPECT_LT(findLine(subject.c_str(), group.c_str(), teacher.c_str()), 0);
        // After the paste and the write-back, the line is no longer under the old group and is
        // found under the group of the other column.
        EXPECT_GE(findLine(subject.c_str(), ct.columnHeading(other).c_str(), teacher.c_str()), 0);
    }
}

TEST_F(DataWindowTest, AnXTypedIntoThePreferenceGridReachesTheTeacherAndTheTextDecidesItsSlots) {
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    // Making the first teacher current is what points the preference window at that teacher; its
    // title names the teacher's abbreviation.
    win->grid(TMarcoDatos::Teachers)->setCurrentIndex(win->model(TMarcoDatos::Teachers)->index(0, 0));
    TFormPref* pref = win->preferenceWindow();
    ASSERT_EQ(pref->editor().mode(), PreferenceMode::Teacher);
    const std::string abbrev(fieldText(st().teachers[0].abbrev));
    EXPECT_EQ(pref->windowTitle(), QString::fromStdString("Preferencias: " + abbrev));
    const Parameters& p = st().params;
    // Tuesday's third hour.
    const int slot = PreferenceEditor::slotOf(p, 1, 2, 0);
    ASSERT_NE(pref->editor().shown(slot), 'x');
    pref->grid()->setCurrentCell(2, 2);
    // A key press marks the current cell with that letter. The mark has to appear in the grid, in
    // the store's availability and in the CUAD1 field of the record.
    QTest::keyClick(pref->grid(), Qt::Key_X);
    EXPECT_EQ(pref->grid()->item(2, 2)->text(), "x");
    EXPECT_EQ(st().teachers[0].availability[static_cast<size_t>(slot)], 'x');
    // Without half hours one key press marks slot and slot + 1, and the cursor moves from column 2
    // to column 4. Days are therefore two columns apart: Monday 0, Tuesday 2, Wednesday 4,
    // Thursday 6, Friday 8.
    if (!p.halfHours) {
        EXPECT_EQ(st().teachers[0].availability[static_cast<size_t>(slot + 1)], 'x');
        EXPECT_EQ(pref->grid()->currentColumn(), 4);  // on to Wednesday
    }
    DbfView& v = win->model(TMarcoDatos::Teachers)->view();
    // recordAt turns grid row 0 into its record number in the table under the view.
    EXPECT_EQ(v.table().value(v.recordAt(0), v.table().fieldIndex("CUAD1"))[static_cast<size_t>(slot)], 'x');

    // The text forbids Monday: the grid shows it and cannot change it.
    pref->textField()->setText("Lx(0,3)");
    // An accepted text is written to PREF; trimmed drops the padding of the field. Cell (0, 0)
    // then shows x, and the P key pressed on it changes nothing.
    ASSERT_TRUE(pref->commitText());
    EXPECT_EQ(pref->grid()->item(0, 0)->text(), "x");
    EXPECT_EQ(qs(v.table().value(v.recordAt(0), v.table().fieldIndex("PREF"))).trimmed(), "Lx(0,3)");
    pref->grid()->setCurrentCell(0, 0);
    QTest::keyClick(pref->grid(), Qt::Key_P);
    EXPECT_EQ(pref->grid()->item(0, 0)->text(), "x");
    // A text with a part the notation does not know is refused.
    pref->textField()->setText("Lx(0,3)??");
    // A refused text returns false and the field goes back to the last text that was accepted.
    EXPECT_FALSE(pref->commitText());
    EXPECT_EQ(pref->textField()->text(), "Lx(0,3)");

    // A painted drag with the mark 'p' over the first hour of Thursday and Friday.
    pref->setBrush('p');
    // The grid is scrolled to the top so that row 0 is in view and visualRect gives usable
    // rectangles.
    pref->grid()->scrollToTop();
    const QRect a = pref->grid()->visualRect(pref->grid()->model()->index(0, 6));
    const QRect b = pref->grid()->visualRect(pref->grid()->model()->index(0, 8));
    QTest::mousePress(pref->grid()->viewport(), Qt::LeftButton, {}, a.center());
    // The move event is built by hand so that it carries the left button as held between the press
    // and the release.
    QMouseEvent move(QEvent::MouseMove, b.center(), pref->grid()->viewport()->mapToGlobal(b.center()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pref->grid()->viewport(), &move);
    QTest::mouseRelease(pref->grid()->viewport(), Qt::LeftButton, {}, b.center());
    // Only the cells where the drag starts and ends are checked, columns 6 and 8.
    EXPECT_EQ(pref->grid()->item(0, 6)->text(), "p");
    EXPECT_EQ(pref->grid()->item(0, 8)->text(), "p");

    // Off on the tabs without records.
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    // The Comment tab has no records, so the preference window hides.
    EXPECT_FALSE(pref->isVisible());
}

TEST_F(DataWindowTest, ThePreferenceSummaryCountsTheGroupsThatForbidAnHour) {
    // Two groups forbid the first hour of Monday.
    for (int g = 0; g < 2; ++g) {
        // The two slots of the first hour of Monday are set straight in the store for groups 0 and
        // 1; the summary reads them when it counts.
        st().groups[static_cast<size_t>(g)].availability[0] = 'x';
        st().groups[static_cast<size_t>(g)].availability[1] = 'x';
    }
    win->tabs()->setCurrentIndex(TMarcoDatos::Summary);
    SummaryPage* s = win->summaryPage();
    s->count(EntityKind::Group);
    QTableWidget* t = s->result();
    ASSERT_GE(t->rowCount(), 4);
    // Row 3, column 1 reads as two counts split by '/'. They must add up to the number of groups,
    // and the second must be at least 2 because other groups may forbid that hour too.
    const QStringList cell = t->item(3, 1)->text().split('/');
    ASSERT_EQ(cell.size(), 2);
    EXPECT_EQ(cell[0].toInt() + cell[1].toInt(), st().groupCount);
    EXPECT_GE(cell[1].toInt(), 2);
    // Row 2 must read exactly ".p/xz".
    EXPECT_EQ(t->item(2, 1)->text(), ".p/xz");
}

TEST_F(DataWindowTest, SuppressedLineComesBackAndCopiedRowsPasteAtTheCurrentNumber) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* g = win->grid(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int rows = m->rowCount();
    // Column 0 is left out, because the number a line shows there can change when lines are
    // removed and put back.
    auto rowText = [&](int r) {
        QStringList l;
        for (int c = 1; c < m->columnCount(); ++c) l << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return l.join('|');
    };
    g->setFocus();
    g->setCurrentIndex(m->index(2, 1));
    const QString third = rowText(2);
    // The line on row 2 is suppressed and then recovered. It may come back at another row, so
    // every row is searched for its text.
    win->editCommand(CommandId::SuprimirLinea);
    EXPECT_EQ(m->rowCount(), rows - 1);
    win->editCommand(CommandId::RecuperarLinea);
    ASSERT_EQ(m->rowCount(), rows);
    bool back = false;
    for (int r = 0; r < m->rowCount(); ++r) back |= rowText(r) == third;
    EXPECT_TRUE(back);

    // Two rows chosen with Ctrl-click, copied, pasted: two more rows at the current number.
    g->clearSelection();
    // Rows 0 and 4 are added to the selection as Ctrl-click does. The copy puts tab-separated text
    // on the clipboard.
    g->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g->selectionModel()->select(m->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    win->editCommand(CommandId::Copiar);
    EXPECT_TRUE(QApplication::clipboard()->text().contains('\t'));
    g->clearSelection();
    // With no selection and the current row at 6, the paste inserts its rows at that row's number.
    g->setCurrentIndex(m->index(6, 1));
    const QString number = m->data(m->index(6, 0), Qt::DisplayRole).toString();
    win->editCommand(CommandId::Pegar);
    EXPECT_EQ(m->rowCount(), rows + 2);
    int atNumber = 0;
    for (int r = 0; r < m->rowCount(); ++r) atNumber += m->data(m->index(r, 0), Qt::DisplayRole).toString() == number;
    // Three rows show the number: the line that had it and the two pasted ones.
    EXPECT_EQ(atNumber, 3);
    win->commit();
    // The store takes the two extra lines when the grid is committed.
    EXPECT_EQ(st().lineCount, rows + 2);
}

TEST_F(DataWindowTest, EditingCommandsAreGreyedWhereTheyDoNotApply) {
    auto on = [&](const char* name) { return form->action(name)->isEnabled(); };
    // Clearing the clipboard keeps Pegar off until something is copied.
    QApplication::clipboard()->clear();
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* g = win->grid(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    g->setFocus();
    // A current cell without a chosen row: cut, copy and delete are off, paste has nothing to
    // take, and nothing can be recovered yet.
    g->setCurrentIndex(m->index(2, 1));
    g->clearSelection();
    EXPECT_FALSE(on("Cortar"));
    EXPECT_FALSE(on("Copiar"));
    EXPECT_FALSE(on("Borrar"));
    EXPECT_FALSE(on("Pegar"));
    EXPECT_FALSE(on("RecuperarLinea"));
    EXPECT_TRUE(on("InsertaLinea"));
    EXPECT_TRUE(on("SuprimirLinea"));
    EXPECT_TRUE(on("Filtro"));
    EXPECT_TRUE(on("Buscar"));
    g->selectionModel()->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(on("Cortar"));
    EXPECT_TRUE(on("Copiar"));
    EXPECT_TRUE(on("Borrar"));
    // Once a line has been suppressed, RecuperarLinea turns on, but only on the lines tab.
    form->action("SuprimirLinea")->trigger();
    EXPECT_TRUE(on("RecuperarLinea"));

    // The row kept from the lines does not go back into the teachers, which have no filter either.
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    EXPECT_FALSE(on("RecuperarLinea"));
    EXPECT_FALSE(on("Filtro"));
    EXPECT_TRUE(on("InsertaLinea"));

    // Pages without a grid take none of them; the preference switch stays.
    for (TMarcoDatos::Tab t : {TMarcoDatos::Summary, TMarcoDatos::Comment}) {
        win->tabs()->setCurrentIndex(t);
        for (const char* name : {"Cortar", "Copiar", "Pegar", "Borrar", "InsertaLinea", "SuprimirLinea",
                                 "RecuperarLinea", "Filtro", "Buscar"})
            EXPECT_FALSE(on(name)) << name << " on tab " << t;
        EXPECT_TRUE(on("Preferencias"));
    }

    // On the cross table, copy and delete follow the active cell's line.
    win->tabs()->setCurrentIndex(TMarcoDatos::Cross);
    CrossPage* cross = win->crossPage();
    int fullR = 0, fullC = 0, emptyR = 0, emptyC = 0;
    // The scan keeps the first cell that has a line and the first cell that has none. The example
    // school must have both kinds.
    for (int r = 1; r <= cross->table().rows(); ++r)
        for (int c = 1; c <= cross->table().columns(); ++c) {
            if (cross->table().lineAt(r, c) >= 0 && !fullR) fullR = r, fullC = c;
            if (cross->table().lineAt(r, c) < 0 && !emptyR) emptyR = r, emptyC = c;
        }
    ASSERT_GT(fullR, 0);
    ASSERT_GT(emptyR, 0);
    cross->setActiveCell(emptyR, emptyC);
    EXPECT_FALSE(on("Copiar"));
    EXPECT_FALSE(on("Borrar"));
    EXPECT_FALSE(on("Pegar"));
    cross->setActiveCell(fullR, fullC);
    EXPECT_TRUE(on("Copiar"));
    EXPECT_TRUE(on("Borrar"));
    // Once a cell's line has been copied, Pegar turns on at an empty cell.
    form->action("Copiar")->trigger();
    cross->setActiveCell(emptyR, emptyC);
    EXPECT_TRUE(on("Pegar"));

    // An open solution holds the teachers: no new ones, and none suppressed or cut, even when asked.
    form->workspace().params().solutionLoaded = 1;
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    win->refreshActivePage();
    QTableView* tg = win->grid(TMarcoDatos::Teachers);
    DbfTableModel* tm = win->model(TMarcoDatos::Teachers);
    tg->setFocus();
    tg->setCurrentIndex(tm->index(0, 1));
    tg->selectionModel()->select(tm->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(on("InsertaLinea"));
    EXPECT_FALSE(on("SuprimirLinea"));
    EXPECT_FALSE(on("Cortar"));
    EXPECT_TRUE(on("Copiar"));
    const int teachers = tm->rowCount();
    win->editCommand(CommandId::SuprimirLinea);
    EXPECT_EQ(tm->rowCount(), teachers);
    form->workspace().params().solutionLoaded = 0;
    // Clearing the flag and refreshing turns InsertaLinea on again.
    win->refreshActivePage();
    EXPECT_TRUE(on("InsertaLinea"));
}

TEST_F(DataWindowTest, ShiftClickRunsFromTheFirstChosenRow) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    QTableView* g = win->grid(TMarcoDatos::SubjectNames);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectNames);
    ASSERT_GE(m->rowCount(), 6);
    // The events are run so the grid is laid out before visualRect is read. The clicks land on
    // column 2.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    auto at = [&](int row) { return g->visualRect(m->index(row, 2)).center(); };
    auto chosenRows = [&] {
        std::set<int> rows;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) rows.insert(i.row());
        return rows;
    };
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, at(5));
    // A plain click on row 1, then Ctrl on row 5, leaves rows 1 and 5 chosen.
    EXPECT_EQ(chosenRows(), (std::set<int>{1, 5}));
    // From the first chosen (row 1) down to the click; row 5 stays chosen.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(3));
    // Shift-click on row 3 adds rows 1 to 3 and keeps row 5.
    EXPECT_EQ(chosenRows(), (std::set<int>{1, 2, 3, 5}));

    // First chosen below the click: from the click down to the last chosen.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(4));
    // A plain click leaves only row 4 chosen. Shift-click on row 0, above it, chooses rows 0 to 4.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(0));
    EXPECT_EQ(chosenRows(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(DataWindowTest, SplitterPositionsAreRememberedAcrossOpenings) {
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    settle();
    Configuration& config = *form->workspace().configuration;
    QSplitter* s = win->pageSplitter(TMarcoDatos::Teachers);
    ASSERT_NE(s, nullptr);
    // The two panes of the teachers' page together; the ASSERT asks for more than 300 so that 240
    // leaves room for the second pane.
    const int total = s->sizes()[0] + s->sizes()[1];
    ASSERT_GT(total, 300);
    s->setSizes({240, total - 240});
    form->dataSubWindow()->close();
    // Deferred deletes are run so the closed window is really gone before dataWindow is checked
    // for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    ASSERT_EQ(form->dataWindow(), nullptr);
    // Closing the window writes the teachers' position to splitters[1]. In this test the teachers
    // use index 1, the groups index 2 and the subject names index 0.
    EXPECT_EQ(config.splitters[1], 240);
    // Nothing takes the editing commands while the window is closed.
    EXPECT_FALSE(form->action("InsertaLinea")->isEnabled());
    EXPECT_FALSE(form->action("Buscar")->isEnabled());

    config.splitters[2] = 210;
    // Too small to be a real position: the page's usual one.
    config.splitters[0] = 50;
    form->openDataWindow(false);
    win = qobject_cast<TMarcoDatos*>(form->dataWindow());
    ASSERT_NE(win, nullptr);
    settle();
    // The subject names' own position, widened to show every column of the grid.
    QTableView* names = win->grid(TMarcoDatos::SubjectNames);
    int columns = 0;
    for (int c = 0; c < names->model()->columnCount(); ++c) columns += names->columnWidth(c);
    // The colour panel keeps a third of the page when the columns want more.
    const QList<int> names2 = win->pageSplitter(TMarcoDatos::SubjectNames)->sizes();
    const int page = names2[0] + names2[1];
    // The first pane gets at least 450 pixels or the columns' full width, whichever is larger, but
    // never more than two thirds of the page. For example, a page of 900 with 700 pixels of
    // columns gives min(700, 600) = 600.
    EXPECT_GE(names2[0], std::min(std::max(450, columns), page - page / 3));
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    settle();
    // The teachers' page is reopened at the 240 saved on closing, and the groups' page at the 210
    // written into the configuration.
    EXPECT_EQ(win->pageSplitter(TMarcoDatos::Teachers)->sizes()[0], 240);
    EXPECT_TRUE(form->action("InsertaLinea")->isEnabled());
    win->tabs()->setCurrentIndex(TMarcoDatos::Groups);
    settle();
    EXPECT_EQ(win->pageSplitter(TMarcoDatos::Groups)->sizes()[0], 210);
}

TEST_F(DataWindowTest, PagesKeepTheirSplitterPositionWhenTheWindowChangesSize) {
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    auto namesSizes = [&] { return win->pageSplitter(TMarcoDatos::SubjectNames)->sizes(); };
    settle();
    // The window first laid out over the whole frame, then made smaller (as "Ver / Datos" shows it again
    // beside a maximised solution window): the grid keeps room for its columns, not what is left of it
    // after the colour panel.
    form->resize(820, 700);
    settle();
    QTableView* names = win->grid(TMarcoDatos::SubjectNames);
    int columns = 0;
    for (int c = 0; c < names->model()->columnCount(); ++c) columns += names->columnWidth(c);
    const int page = namesSizes()[0] + namesSizes()[1];
    ASSERT_GT(page, 600);
    EXPECT_GE(namesSizes()[0], std::min(std::max(450, columns), page - page / 3));

    // Once the person has moved the splitter, a new size leaves it where they put it: the colour panel
    // keeps its width and the grid takes the change.
    const int automatic = namesSizes()[0];
    QSplitter* s = win->pageSplitter(TMarcoDatos::SubjectNames);
    QWidget* handle = s->handle(1);
    const QPoint middle = handle->rect().center();
    // The handle is dragged 60 pixels to the right; from then on the position counts as chosen by
    // hand.
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QTest::mouseMove(handle, middle + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(60, 0));
    settle();
    const int panel = namesSizes()[1];
    ASSERT_NE(namesSizes()[0], automatic);
    form->resize(1200, 780);
    settle();
    // After the resize the colour panel keeps its width, so the whole change in size goes to the
    // grid.
    EXPECT_EQ(namesSizes()[1], panel);
}

TEST_F(DataWindowTest, FindAndReplaceWorkOnTheCurrentColumn) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* g = win->grid(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int col = m->columnOf("GRUP");
    const QString group = m->data(m->index(0, col), Qt::DisplayRole).toString();
    g->setFocus();
    g->setCurrentIndex(m->index(0, col));
    TFormBuscar* f = win->findWindow();
    // The group text is searched in lower case as the whole cell with case sensitive, so no match
    // is found and the message for the end of the list is shown.
    f->findField()->setText(group.toLower());
    f->wholeCell()->setChecked(true);
    f->ignoreCase()->setChecked(false);
    host.messages.clear();
    EXPECT_FALSE(f->findNext());  // case matters
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Se ha llegado al final de la lista");
    f->ignoreCase()->setChecked(true);
    int matching = 0;
    // The matches are counted from row 1, since the search starts below the current row 0.
    for (int r = 1; r < m->rowCount(); ++r) matching += m->data(m->index(r, col), Qt::DisplayRole).toString() == group;
    ASSERT_GT(matching, 0);
    ASSERT_TRUE(f->findNext());
    EXPECT_EQ(m->data(g->currentIndex(), Qt::DisplayRole).toString(), group);

    // Replace all from the first row down: the first row itself stays.
    g->setCurrentIndex(m->index(0, col));
    f->replaceField()->setText("QQ9");
    // Replace all, started from row 0, changes every match below it and returns how many it
    // changed. The first row keeps its group, so exactly one is left.
    EXPECT_EQ(f->replaceAll(), matching);
    int left = 0, replaced = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        left += m->data(m->index(r, col), Qt::DisplayRole).toString() == group;
        replaced += m->data(m->index(r, col), Qt::DisplayRole).toString() == "QQ9";
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(replaced, matching);
}

TEST_F(DataWindowTest, AFilteredLineGridStillWritesEveryLine) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int rows = m->rowCount();
    const QString group = m->data(m->index(0, m->columnOf("GRUP")), Qt::DisplayRole).toString();
    host.messages.clear();
    // The filter keeps only the lines of row 0's group. The filter button turns on with its
    // tooltip, and one message is shown.
    win->setLineFilter({{"GRUP", FieldCondition::Op::Equal, cp(group), false}});
    EXPECT_LT(m->rowCount(), rows);
    EXPECT_TRUE(win->filterButton()->isEnabled());
    EXPECT_EQ(win->filterButton()->toolTip(), "Filtro activado");
    ASSERT_EQ(host.messages.size(), 1u);
    // The commit must write every line, not just the shown ones, and the filter must be back in
    // place afterwards.
    win->commit();
    EXPECT_EQ(st().lineCount, rows);
    EXPECT_LT(m->rowCount(), rows);  // the filter is back after the write-back
    win->setLineFilter({});
    EXPECT_EQ(m->rowCount(), rows);
    EXPECT_FALSE(win->filterButton()->isEnabled());
    // With no filter, the last row shows the number equal to the row count: the lines are numbered
    // from 1 in a row without gaps.
    EXPECT_EQ(m->data(m->index(rows - 1, 0), Qt::DisplayRole).toString(), QString::number(rows));
}

TEST_F(DataWindowTest, TheTeacherFormNavigatesWarnsOfRepeatsAndReorders) {
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    EntityForm* f = win->entityForm(TMarcoDatos::Teachers);
    QTableView* g = win->grid(TMarcoDatos::Teachers);
    DbfTableModel* m = win->model(TMarcoDatos::Teachers);
    // More than 12 rows are needed for the moves below.
    ASSERT_GT(m->rowCount(), 12);
    f->navigate("Ultimo");
    EXPECT_EQ(g->currentIndex().row(), m->rowCount() - 1);
    f->navigate("Primero");
    f->navigate("Adelante10");
    f->navigate("Siguiente");
    // First goes to row 0, Adelante10 goes to row 10 and Siguiente to row 11.
    EXPECT_EQ(g->currentIndex().row(), 11);
    EXPECT_EQ(f->edit("ABREV")->text(), m->data(m->index(11, m->columnOf("ABREV")), Qt::DisplayRole).toString());
    EXPECT_EQ(f->navigator("Anterior")->toolTip(), "Profesor anterior");
    f->navigate("Marcar");
    f->navigate("Primero");
    // Marcar stores row 11, and IrMarca returns to it from row 0.
    f->navigate("IrMarca");
    EXPECT_EQ(g->currentIndex().row(), 11);

    // A new teacher, then the abbreviation of the first one typed again: a warning, kept as typed.
    const QString first = m->data(m->index(0, m->columnOf("ABREV")), Qt::DisplayRole).toString();
    f->navigate("Insertar");
    const int row = g->currentIndex().row();
    // The inserted teacher is still only in the grid: the grid has one row more than the store.
    EXPECT_EQ(m->rowCount(), st().teacherCount + 1);
    host.messages.clear();
    // A repeated abbreviation is accepted as typed, and it shows a single warning.
    ASSERT_TRUE(m->setData(m->index(row, m->columnOf("ABREV")), first, Qt::EditRole));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Este profesor ya existe.");
    // Two undos: one for the typed abbreviation and one for the inserted row.
    m->undo();
    m->undo();

    // "Ordenar por:" "Abrev.": the store takes the teachers in that order.
    QPushButton* byAbbrev = nullptr;
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->text() == "Abrev.") byAbbrev = b;
    ASSERT_NE(byAbbrev, nullptr);
    // The click reorders the store itself, with no tab change, into non-decreasing order of
    // abbreviations.
    byAbbrev->click();
    for (int i = 1; i < st().teacherCount; ++i)
        EXPECT_LE(std::string(fieldText(st().teachers[static_cast<size_t>(i - 1)].abbrev)),
                  std::string(fieldText(st().teachers[static_cast<size_t>(i)].abbrev)));
    form->workspace().params().solutionLoaded = 1;
    win->refreshActivePage();
    // With a solution open, the sort button is off and the abbreviation is read-only.
    EXPECT_FALSE(byAbbrev->isEnabled());
    EXPECT_TRUE(f->edit("ABREV")->isReadOnly());
    form->workspace().params().solutionLoaded = 0;
}

TEST_F(DataWindowTest, TheColourDialogsChoiceReachesTheSubjectName) {
    ColourPanel* p = win->subjectColours();
    win->grid(TMarcoDatos::SubjectNames)->setCurrentIndex(win->model(TMarcoDatos::SubjectNames)->index(1, 1));
    int32_t offered = -1;
    // The chooser is replaced, so no dialog opens. It records the background it was offered, sets
    // new values and returns true to accept them.
    p->chooser = [&offered](int32_t& background, int& style, int32_t& letter) {
        offered = background;
        background = 0x0000FF;
        style = 2;
        letter = 0xFFFFFF;
        return true;
    };
    p->button()->click();
    // The colour offered is the stored background of subject name 1, the row made current above.
    EXPECT_EQ(offered, st().subjectNames[1].backColour);
    // The new colours reach the store when the tab is left.
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    EXPECT_EQ(st().subjectNames[1].backColour, 0x0000FF);
    EXPECT_EQ(st().subjectNames[1].backStyle, 2);
    EXPECT_EQ(st().subjectNames[1].fontColour, 0xFFFFFF);
}

TEST_F(DataWindowTest, TheConnectionTabShowsTheConnectionsLinesAndArrangement) {
    win->tabs()->setCurrentIndex(TMarcoDatos::Connections);
    ConnectionPage* page = win->connectionPage();
    DbfTableModel* cm = win->model(TMarcoDatos::Connections);
    // The test is skipped when the example school has no connections.
    if (cm->rowCount() == 0) GTEST_SKIP() << "the example school has no connections";
    const int c = page->currentConnection();
    ASSERT_GE(c, 1);
    const bool flexible = st().connections[static_cast<size_t>(c)].flexible;
    int members = 0;
    for (int i = 0; i < st().lineCount; ++i)
        members += (flexible ? st().lines[static_cast<size_t>(i)].flexConnection : st().lines[static_cast<size_t>(i)].connection) == c;
    EXPECT_EQ(win->lineGrid(TMarcoDatos::Connections)->model()->rowCount(), members);
    EXPECT_EQ(page->flexLabel()->text(), flexible ? "Flexible" : "");
    EXPECT_GT(page->distributionView()->distribution().rows, 0);
    // The arrangement still has rows after restart.
    page->restart();
    EXPECT_GT(page->distributionView()->distribution().rows, 0);
}

TEST_F(DataWindowTest, LineCellsChooseFromListsAndTheQuoteKeyWritesHalf) {
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* g = win->grid(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    QStyleOptionViewItem opt;
    // The editor for GRUP must be a combo box with one entry for each group in the store.
    QWidget* editor = g->itemDelegate()->createEditor(g->viewport(), opt, m->index(0, m->columnOf("GRUP")));
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), st().groupCount);
    // It is deleted at once, so it leaves no child in the viewport for the findChild below.
    delete editor;

    const QModelIndex hours = m->index(0, m->columnOf("NHORAS"));
    // The record number is kept because committing the cell may move the row; rowOf finds it
    // again.
    const int edited = m->view().recordAt(0);
    g->setCurrentIndex(hours);
    g->edit(hours);
    auto* line = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->clear();
    // The digit and then the quote key give "1½" in the editor.
    QTest::keyClicks(line, "1\"");
    EXPECT_EQ(line->text(), QString::fromUtf8("1½"));
    // What leaving the cell does.
    emit g->itemDelegate()->commitData(line);
    EXPECT_EQ(m->data(m->index(m->view().rowOf(edited), m->columnOf("NHORAS")), Qt::DisplayRole).toString(),
              QString::fromUtf8("1½"));
    EXPECT_EQ(g->currentIndex().row(), m->view().rowOf(edited));

    // A connection typed as 5 reads 005 once the lines are in the store.
    const int row = g->currentIndex().row();
    const QModelIndex con = m->index(row, m->columnOf("NCON"));
    const int rec = m->view().recordAt(row);
    // The connection number is typed without leading zeros and is checked again after the store
    // has taken it.
    ASSERT_TRUE(m->setData(con, "5", Qt::EditRole));
    win->commit();
    EXPECT_EQ(m->data(m->index(m->view().rowOf(rec), m->columnOf("NCON")), Qt::DisplayRole).toString(), "005");
}

TEST_F(DataWindowTest, AColumnTitleNumbersTheSubjectNamesInItsOrderAndTurnsRed) {
    DbfTableModel* m = win->model(TMarcoDatos::SubjectNames);
    const int name = m->columnOf("NOMBRE");
    // The signal is emitted directly, as a click on the NOMBRE title would do.
    win->grid(TMarcoDatos::SubjectNames)->horizontalHeader()->sectionClicked(name);
    EXPECT_EQ(m->headerData(name, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    for (int r = 1; r < m->rowCount(); ++r) {
        // Column 0 numbers the rows from 1 in the new order, and the names do not decrease from
        // row to row.
        EXPECT_EQ(m->data(m->index(r, 0), Qt::DisplayRole).toInt(), r + 1);
        EXPECT_LE(m->data(m->index(r - 1, name), Qt::DisplayRole).toString().toStdString(),
                  m->data(m->index(r, name), Qt::DisplayRole).toString().toStdString());
    }
    // The store takes that order when the tab is left.
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    // Once the tab is left, the store's first subject name is the grid's first row.
    EXPECT_EQ(qs(std::string(fieldText(st().subjectNames[0].abbrev))), m->data(m->index(0, m->columnOf("ABREV")), Qt::DisplayRole).toString());

    // A line's subject cell wears the subject's colours.
    DbfTableModel* lines = win->model(TMarcoDatos::SubjectLines);
    const QString subject = lines->data(lines->index(0, lines->columnOf("ASIG")), Qt::DisplayRole).toString();
    const int s = findSubjectName(st(), cp(subject));
    ASSERT_GE(s, 0);
    const QColor back = lines->data(lines->index(0, lines->columnOf("ASIG")), Qt::BackgroundRole).value<QBrush>().color();
    // The red channel of the line's subject cell must equal the low byte of the subject's stored
    // background colour.
    EXPECT_EQ(back.red(), st().subjectNames[static_cast<size_t>(s)].backColour & 0xFF);
}

// Pictures for looking at the window (under Xvfb): only when SESTAVAN_SCREENSHOTS names a folder.
// "Intro baja a la fila siguiente" is the timetabler's habit: the next start of the program keeps it, on
// every grid, until it is changed again.
TEST_F(DataWindowTest, TheReturnKeysChoiceOutlivesTheProgram) {
    // The action is found by its text among the window's children and is looked up again after
    // each restart, because each restart makes a new window.
    auto returnDown = [this]() -> QAction* {
        for (QAction* a : win->findChildren<QAction*>())
            if (a->text() == QString::fromUtf8("Intro baja a la fila siguiente")) return a;
        return nullptr;
    };
    // Closes the program, opens it again and reopens the example file. The ASSERTs inside it end
    // only the lambda, not the test.
    auto restart = [this] {
        closeProgram();
        openProgram();
        composeProgram();
        ASSERT_TRUE(form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT"));
        if (!form->dataWindow()) form->openDataWindow(false);
        win = qobject_cast<TMarcoDatos*>(form->dataWindow());
        ASSERT_NE(win, nullptr);
    };
    auto moves = [this](QTableView* g) { return qobject_cast<DataGrid*>(g)->returnMoves(); };
    ASSERT_NE(returnDown(), nullptr);
    EXPECT_FALSE(returnDown()->isChecked());
    returnDown()->trigger();
    restart();
    ASSERT_NE(returnDown(), nullptr);
    EXPECT_TRUE(returnDown()->isChecked());
    // After the restart, all four grids must move down on Return, the teachers' line grid among
    // them.
    for (QTableView* g : {win->grid(TMarcoDatos::SubjectNames), win->grid(TMarcoDatos::Teachers),
                          win->lineGrid(TMarcoDatos::Teachers), win->grid(TMarcoDatos::SubjectLines)})
        EXPECT_EQ(moves(g), DataGrid::ReturnMoves::Down);
    returnDown()->trigger();
    restart();
    EXPECT_FALSE(returnDown()->isChecked());
    // Turned off and restarted again, Return goes back to moving to the next field.
    EXPECT_EQ(moves(win->grid(TMarcoDatos::SubjectLines)), DataGrid::ReturnMoves::NextField);
}

TEST_F(DataWindowTest, Screenshots) {
    const QString out = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
    if (out.isEmpty()) GTEST_SKIP() << "SESTAVAN_SCREENSHOTS not set";
    // The folder named by the variable is created if it does not exist yet.
    QDir().mkpath(out);
    form->dataSubWindow()->showMaximized();
    const std::string teacher(fieldText(st().teachers[0].abbrev)), subject(fieldText(st().subjectNames[0].abbrev));
    // The unknown group QQQ gives the picture an error. Leaving the tab and coming back writes the
    // line, and the events are run so the pane is drawn.
    typeRow(TMarcoDatos::SubjectLines, {{"ASIG", subject.c_str()}, {"GRUP", "QQQ"},
                                        {"PROF", teacher.c_str()}, {"NHORAS", "1"}});
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(out + "/data-subject-lines.png"));

    // The cross table with a line of several in its active cell.
    win->tabs()->setCurrentIndex(TMarcoDatos::Cross);
    CrossPage* cross = win->crossPage();
    cross->setActiveCell(3, 3);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(out + "/data-cross-table.png"));

    // The preference window of a teacher whose text forbids Monday's first hours.
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    win->grid(TMarcoDatos::Teachers)->setCurrentIndex(win->model(TMarcoDatos::Teachers)->index(2, 1));
    TFormPref* pref = win->preferenceWindow();
    pref->textField()->setText("Lx(0,2)Vp(4,6)");
    pref->commitText();
    pref->setBrush('z');
    pref->grid()->setCurrentCell(3, 4);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // The grab of the form does not hold the floating preference window. The next lines paint it
    // onto the picture at its offset from the form.
    QPixmap shot = form->grab();
    {
        // The tool window floats above the main window: it is drawn in where it stands.
        QPainter p(&shot);
        p.drawPixmap(pref->geometry().topLeft() - form->geometry().topLeft(), pref->grab());
    }
    ASSERT_TRUE(shot.save(out + "/data-preferences.png"));
    pref->hide();
    // The preference window is hidden and preferences are turned off so they do not show on the
    // later pages.
    win->setPreferencesOn(false);

    // The teachers' places of the assignments under their numbers.
    win->tabs()->setCurrentIndex(TMarcoDatos::Assignments);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(out + "/data-assignments.png"));

    // A line being typed: the subject and group posted, the teacher completing from its first letter.
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* lines = win->grid(TMarcoDatos::SubjectLines);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    // The form is made active and the test waits for it, because the key clicks go to whichever
    // widget has focus.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    lines->setFocus();
    lines->setCurrentIndex(m->index(m->rowCount() - 1, m->columnOf("ASIG")));
    auto typeKeys = [lines](const QString& text) {
        for (const QChar c : text) {
            // Each character goes to the focused widget, the cell editor once one is open, or to
            // the grid when nothing has focus. toLatin1 gives 0 for characters outside Latin-1.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : lines, c.toLatin1());
            QApplication::processEvents();
        }
    };
    // Insert starts a new line, and Tab moves to the next field after the subject and after the
    // group. Only the teacher's first letter is typed, so the picture shows the completion.
    QTest::keyClick(lines, Qt::Key_Insert);
    typeKeys(QString::fromStdString(subject));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : lines, Qt::Key_Tab);
    typeKeys(QString::fromStdString(std::string(fieldText(st().groups[0].abbrev))));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : lines, Qt::Key_Tab);
    typeKeys(QString::fromStdString(teacher.substr(0, 1)));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(out + "/data-typing.png"));
}

}  // namespace
