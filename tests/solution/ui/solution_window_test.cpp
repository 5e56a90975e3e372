// The solution window driven headless with a scripted Host: cursor cells from mouse points (halves and
// overview columns), drags that move a session or are refused and put back, the tints of a drag, the
// lists after an operation, undo and redo, the closing question, and the cell configuration dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QClipboard>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <algorithm>

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "files/comments_file.h"
#include "prepare/connection_keys.h"
#include "prepare/session_table.h"
#include "solution/ui/cell_config_dialog.h"
#include "dataentry/ui/colour_dialog.h"
#include "solution/ui/clipboard_dialog.h"
#include "solution/ui/session_editor_dialog.h"
#include "solution/ui/solution_window.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "tables/table_pages.h"
#include "support/program_fixture.h"
#include "store/ui/qt_text.h"
#include "files/solution_file.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct SolutionWindowTest : test::ProgramFixture {
    void SetUp() override {
        startProgram("sestavan-solwin", test::TempFolder::Enter::Yes);
        // The solution window alone: no data window fills the tables, a run goes without "Generar".
        composeProgram({.dataWindow = false, .generationWindow = false, .startPage = false});
        form->resize(1280, 800);
    }
    TimetableStore& st() { return ws().store; }

    int entity(std::vector<EntityRecord>& table, int& count, const std::string& abbrev, const std::string& name) {
        EntityRecord& e = table[static_cast<size_t>(count)];
        e = EntityRecord{};
        e.number = static_cast<int16_t>(count + 1);
        setField(e.abbrev, abbrev);
        setField(e.text, name);
        st().allocateGrids(e);
        e.loaded = 1;
        e.setDayLimits(10, 0);
        return count++;
    }
    void line(const char* subject, const char* group, const char* teacher, const char* room, const char* hours,
              const char* sessions) {
        SubjectLine& l = st().lines[static_cast<size_t>(st().lineCount++)];
        l = SubjectLine{};
        setField(l.subject, subject);
        setField(l.group, group);
        setField(l.teacher, teacher);
        setField(l.room, room);
        setField(l.hours, w(hours));
        setField(l.sessions, w(sessions));
        l.hourType = ' ';
    }
    // Two teachers, two groups, two rooms and four subject lines of one session each (the first a block
    // of two hours with blockOfTwo).
    void buildSchool(int halfHours = 0, bool blockOfTwo = false) {
        TimetableStore& s = st();
        s.params.days = 5;
        s.params.hoursPerDay = 6;
        s.params.halfHours = halfHours;
        s.params.askChecks = 0;
        for (const char* a : {"MAT", "LEN", "ING"}) {
            SubjectName& n = s.subjectNames[static_cast<size_t>(s.subjectNameCount++)];
            setField(n.abbrev, a);
            setField(n.name, std::string("Asignatura ") + a);
            n.backColour = 0xFFFFFF;
            n.weight = 1;
        }
        entity(s.teachers, s.teacherCount, "T1", "Ana");
        entity(s.teachers, s.teacherCount, "T2", "Luis");
        for (const char* g : {"1A", "1B"}) {
            EntityRecord& e = s.groups[static_cast<size_t>(entity(s.groups, s.groupCount, g, ""))];
            setField(e.shift(), 2, "M");
            setField(e.level(), 6, "ESO");
            setField(e.course(), 4, "1");
            setField(e.groupLetter(), 2, g + 1);
        }
        entity(s.rooms, s.roomCount, "A1", "Aula 1");
        entity(s.rooms, s.roomCount, "A2", "Aula 2");
        if (blockOfTwo) line("MAT", "1A", "T1", "A1", "2", "2");
        else line("MAT", "1A", "T1", "A1", "1", "1");
        line("LEN", "1B", "T1", "A2", "1", "1");
        line("ING", "1A", "T2", "A2", "1", "1");
        line("MAT", "1B", "T2", "A1", "1", "1");
        s.params.dataPresent = 1;
        buildConnectionKeys(ws());
        const int ordered = buildLineOrder(ws());
        if (ordered != 1)
            for (const ErrorRow& r : ws().errorRows) ADD_FAILURE() << toUtf8(r.texto);
        ASSERT_EQ(ordered, 1);
        ASSERT_EQ(buildSessions(ws()), 1);
        s.params.solutionLoaded = 1;
        s.params.solutionDirty = 0;
        ws().solutionInStep = true;
    }
    int sessionOfLine(int l) const {
        const TimetableStore& s = form->workspace().store;
        for (int i = 0; i <= s.lastSessionIndex; ++i)
            if (s.sessions[static_cast<size_t>(i)].line == l) return i;
        return -1;
    }
    int slot(int day, int halfHour) const { return day * form->workspace().store.params.slotsPerDay() + halfHour; }
    void place(int line, int day, int hour) { placeRing(st(), sessionOfLine(line), slot(day, hour * 2)); }

    TMarcoSoluc* openWindow() {
        form->openSolutionWindow();
        auto* w = static_cast<TMarcoSoluc*>(form->activeSolutionWindow());
        w->resize(1100, 650);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The centre of a grid cell (model row and column) in viewport coordinates; lower picks its lower quarter.
    static QPoint cellPoint(TimetableGrid* g, int row, int col, bool lower = false) {
        const QRect r = g->visualRect(g->model()->index(row, col));
        return lower ? QPoint(r.center().x(), r.top() + r.height() * 3 / 4) : QPoint(r.center().x(), r.top() + r.height() / 4);
    }
    static void mouse(QWidget* w, QEvent::Type t, const QPoint& p) {
        QMouseEvent e(t, p, w->mapToGlobal(p), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void drag(TimetableGrid* g, const QPoint& from, const QPoint& to) {
        mouse(g->viewport(), QEvent::MouseButtonPress, from);
        mouse(g->viewport(), QEvent::MouseMove, from + QPoint(20, 0));
        mouse(g->viewport(), QEvent::MouseMove, to);
        mouse(g->viewport(), QEvent::MouseButtonRelease, to);
    }
};

TEST_F(SolutionWindowTest, CursorCellsFromMousePointsIncludingHalvesAndOverviewColumns) {
    buildSchool(/*halfHours=*/1);
    place(0, 0, 0);
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    ASSERT_EQ(w->activeTabCaption(), QString("Prof."));
    // Single view: columns are the days, rows the hours; the lower half of a row is the second half hour.
    auto upper = g->cellFromMouse(cellPoint(g, 2, 1));
    auto lower = g->cellFromMouse(cellPoint(g, 2, 1, true));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->day, 1);
    EXPECT_EQ(upper->halfHour, 4);
    EXPECT_EQ(lower->halfHour, 5);
    EXPECT_EQ(lower->row, 0);
    // Pressing there moves the cursor onto that half; Up from a lower half goes to the upper half.
    mouse(g->viewport(), QEvent::MouseButtonPress, cellPoint(g, 2, 1, true));
    mouse(g->viewport(), QEvent::MouseButtonRelease, cellPoint(g, 2, 1, true));
    ASSERT_TRUE(w->cursorCell());
    EXPECT_EQ(w->cursorCell()->halfHour, 5);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(g, &up);
    EXPECT_EQ(w->cursorCell()->halfHour, 4);
    QApplication::sendEvent(g, &up);
    EXPECT_EQ(w->cursorCell()->halfHour, 3);  // the lower half of the row above
    EXPECT_FALSE(g->cellFromMouse(QPoint(-5, -5)));

    // Overview with hours 2..4: 3 x days + 1 columns; grid column 4 is the second day's second hour.
    CellLayout& l = form->cellLayouts()[kViewTeachers];
    l.firstHour = 2;
    l.lastHour = 4;
    EXPECT_EQ(gridColumnCount(st(), kKindTeachers, l), 3 * 5 + 1);
    auto c = gridCell(st(), kKindTeachers, l, 0, 4, 1, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->day, 1);
    EXPECT_EQ(c->halfHour / 2, 1);
    EXPECT_EQ(c->row, 0);
    // Rows past the teachers and days past the week are refused.
    EXPECT_FALSE(gridCell(st(), kKindTeachers, l, 0, 4, 3, false));
    EXPECT_FALSE(gridCell(st(), kKindTeachers, l, 0, 3 * 5 + 1, 1, false).has_value() &&
                 gridCell(st(), kKindTeachers, l, 0, 3 * 5 + 1, 1, false)->day >= 5);
    w->showTab("Profes.");
    TimetableGrid* o = w->grid(kKindTeachers);
    EXPECT_EQ(o->model()->columnCount(), 15);
    auto m = o->cellFromMouse(cellPoint(o, 1, 3));  // model column 3 = grid column 4
    ASSERT_TRUE(m);
    EXPECT_EQ(m->row, 1);
    EXPECT_EQ(m->day, 1);
    EXPECT_EQ(m->halfHour, 2);
}

TEST_F(SolutionWindowTest, DragMovesASessionAndARefusedDragPutsItBack) {
    buildSchool();
    place(0, 0, 0);  // T1: MAT 1A on Monday, first hour
    place(1, 0, 1);  // T1: LEN 1B on Monday, second hour
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int mat = sessionOfLine(0), len = sessionOfLine(1);

    // Onto a free cell: moved without a question.
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 3, 2));
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(2, 6))], mat);
    EXPECT_LT(st().teachers[0].occupancy[static_cast<size_t>(slot(0, 0))], 0);
    EXPECT_FALSE(g->dragging());
    EXPECT_EQ(st().params.solutionDirty, 1);

    // Onto the other lesson: the report asks, "&No poner" refuses, and everything stays where it was.
    host.answers = {answer::Cancel};
    const size_t asked = host.messages.size();
    drag(g, cellPoint(g, 3, 2), cellPoint(g, 1, 0));
    EXPECT_GT(host.messages.size(), asked);
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));
    EXPECT_EQ(st().sessions[static_cast<size_t>(len)].slot, slot(0, 2));
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(2, 6))], mat);
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(0, 2))], len);

    // The move can be undone and redone from the main window, named after the operation.
    QAction* undo = form->action("Deshacer");
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().contains("Arrastrar"));
    undo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(0, 0))], mat);
    QAction* redo = form->action("Rehacer");
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));
}

TEST_F(SolutionWindowTest, DraggedSessionTintsEveryCellByWhatADropWouldMean) {
    buildSchool();
    place(0, 0, 0);  // T1 MAT 1A, Monday 1
    place(1, 0, 1);  // T1 LEN 1B, Monday 2
    place(2, 1, 0);  // T2 ING 1A, Tuesday 1: 1A is busy there
    // T1 forbidden on Wednesday's first hour.
    st().teachers[0].availability[static_cast<size_t>(slot(2, 0))] = 'x';
    st().teachers[0].availability[static_cast<size_t>(slot(2, 1))] = 'x';
    // Fixed lesson in the way on Thursday: T2's MAT 1B moved to where T1 cannot displace it.
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int len = sessionOfLine(1);
    st().sessions[static_cast<size_t>(len)].flags = kSessionFixed;

    CursorCell source{EntityKind::Teacher, 0, 0, 0};
    g->beginDrag(source);
    EXPECT_GE(g->computeAllTints(), 5 * 6 - 1);
    auto at = [&](int day, int hour) { return g->tintAt(CursorCell{EntityKind::Teacher, 0, day, hour * 2}); };
    EXPECT_FALSE(at(0, 0).has_value());                           // the source itself
    EXPECT_EQ(at(3, 3), DropVerdict::Clean);                      // free for teacher, group and room
    EXPECT_EQ(at(2, 0), DropVerdict::Breaks);                     // the teacher's forbidden hour
    EXPECT_EQ(at(1, 0), DropVerdict::Displaces);                  // group 1A has English then
    EXPECT_EQ(at(0, 1), DropVerdict::Impossible);                 // the fixed lesson
    // The tints are painted over the cells and go with the drag.
    QImage image(g->viewport()->size(), QImage::Format_RGB32);
    g->viewport()->render(&image);
    const QRect clean = g->visualRect(g->model()->index(3, 3));
    const QColor painted = image.pixelColor(clean.center());
    EXPECT_GT(painted.green(), painted.red());
    g->endDrag();
    EXPECT_FALSE(g->tintAt(CursorCell{EntityKind::Teacher, 0, 3, 6}).has_value());
}

TEST_F(SolutionWindowTest, ListsShowTheStateAfterAnOperationInAnotherWindow) {
    buildSchool();
    place(0, 0, 0);
    place(1, 0, 1);
    place(2, 1, 0);
    TMarcoSoluc* first = openWindow();
    first->showTab("Sin colocar");
    SessionListModel* unplaced = first->activeList();
    ASSERT_TRUE(unplaced);
    EXPECT_EQ(unplaced->rowCount(), 1);  // MAT 1B
    EXPECT_EQ(unplaced->listName(), "sincolocar");

    // The second window removes Monday's first lesson.
    TMarcoSoluc* second = openWindow();
    ASSERT_NE(first, second);
    second->grid(kKindTeacher)->setCursorCell(CursorCell{EntityKind::Teacher, 0, 0, 0});
    second->command(CommandId::QuitarSesion);
    EXPECT_LT(st().sessions[static_cast<size_t>(sessionOfLine(0))].slot, 0);
    EXPECT_EQ(unplaced->rowCount(), 2);
    EXPECT_EQ(ws().tables->table(TableId::SinColoc).liveCount(), 2);  // the list's working table follows
    EXPECT_TRUE(form->action("Deshacer")->text().contains("Quitar"));

    // Sorting on a column title shows that title in red.
    first->listView("sincolocar")->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(unplaced->headerData(5, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(unplaced->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(unplaced->sortKey(), "SinColocGRUP");
    EXPECT_EQ(unplaced->data(unplaced->index(0, 5), Qt::DisplayRole).toString(), QString("1A"));
    EXPECT_EQ(unplaced->data(unplaced->index(1, 5), Qt::DisplayRole).toString(), QString("1B"));
    EXPECT_EQ(unplaced->data(unplaced->index(0, 14), Qt::DisplayRole).toString(), QString("......."));

    // Fixing on the grid shows in the list of fixed sessions.
    second->grid(kKindTeacher)->setCursorCell(CursorCell{EntityKind::Teacher, 0, 0, 2});
    second->command(CommandId::FijarSesion);
    first->showReportTab("Fijas");
    ASSERT_TRUE(first->activeList());
    EXPECT_EQ(first->activeList()->rowCount(), 1);
    EXPECT_EQ(first->activeList()->sessionAt(0), sessionOfLine(1));
}

TEST_F(SolutionWindowTest, PermuteAndExchangeFromTheGridCommands) {
    buildSchool();
    place(0, 0, 0);  // T1 MAT 1A, Monday 1
    place(1, 2, 3);  // T1 LEN 1B, Wednesday 4
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int mat = sessionOfLine(0), len = sessionOfLine(1);
    std::vector<int> answers{6, 6, 1};
    w->permuteDialog = [&] {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    g->setCursorCell(CursorCell{EntityKind::Teacher, 0, 0, 0});
    w->command(CommandId::Permutar);
    g->setCursorCell(CursorCell{EntityKind::Teacher, 0, 2, 6});
    w->command(CommandId::Permutar);
    EXPECT_EQ(w->permutationList(), (std::vector<int>{mat, len}));
    w->command(CommandId::Permutar);
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));
    EXPECT_EQ(st().sessions[static_cast<size_t>(len)].slot, slot(0, 0));
    EXPECT_TRUE(w->permutationList().empty());

    // Exchange Monday and Wednesday for teacher T1: the filter starts on the teacher shown.
    std::string teacherFilter;
    w->exchangeDialog = [&](ExchangeRequest& r) {
        teacherFilter = r.teacherFilter;
        r.day1 = 0;
        r.day2 = 2;
        return 1;
    };
    w->command(CommandId::Intercambiar);
    EXPECT_EQ(teacherFilter, "T1");
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 6));
    EXPECT_EQ(st().sessions[static_cast<size_t>(len)].slot, slot(2, 0));
    EXPECT_TRUE(form->action("Deshacer")->text().contains("Intercambiar"));
}

TEST_F(SolutionWindowTest, SummaryLabelAndTeacherReports) {
    buildSchool();
    place(0, 0, 0);
    place(1, 0, 2);  // a gap of one hour between them
    TMarcoSoluc* w = openWindow();
    EXPECT_EQ(w->summaryLabel(kKindTeacher)->text(),
              QString("Puestas:2.0 Sin_poner:0.0 Huecos:1.0 Permanencia:3.0 Reasignadas:0"));
    w->navigatorButton(kKindTeacher, 3)->click();  // "Profesor siguiente"
    EXPECT_EQ(w->currentEntity(kKindTeacher), 1);
    EXPECT_EQ(w->summaryLabel(kKindTeacher)->text(),
              QString("Puestas:0.0 Sin_poner:2.0 Huecos:0.0 Permanencia:0.0 Reasignadas:0"));
    EXPECT_EQ(w->navigatorButton(kKindTeacher, 8)->toolTip(), QString("Buscar profesor"));
    host.texts = {"ana"};
    w->navigatorButton(kKindTeacher, 8)->click();
    EXPECT_EQ(w->currentEntity(kKindTeacher), 0);

    w->showReportTab("Info. prof");
    ASSERT_EQ(w->infoProf()->rowCount(), 2);
    EXPECT_EQ(w->infoProf()->item(0, 5)->text(), QString("1.0 "));
    EXPECT_EQ(w->infoProf()->item(0, 7)->text(), QString("27.0 "));
    w->showReportTab("Prof. disp");
    EXPECT_EQ(w->profDisp()->columnCount(), 2 + 30);
    EXPECT_EQ(w->profDisp()->horizontalHeaderItem(2)->text(), QString("L1"));
    EXPECT_EQ(w->profDisp()->item(0, 2), nullptr);            // Monday first hour taken
    EXPECT_EQ(w->profDisp()->item(0, 3)->text(), QString("D"));  // Monday second hour free
}

TEST_F(SolutionWindowTest, NavigatorWalksTheTeachersTableInTheDataWindowsOrder) {
    buildSchool();
    entity(st().teachers, st().teacherCount, "T3", "Berta");
    ASSERT_TRUE(fillTable(ws(), Page::Teachers));
    // The data window shows the teachers by name: Ana (T1), Berta (T3), Luis (T2), then a record whose
    // abbreviation names no teacher.
    DbfTable& prof = ws().tables->table(TableId::Prof);
    std::vector<std::string> orphan(prof.fields().size());
    orphan[static_cast<size_t>(prof.fieldIndex("ABREV"))] = "ZZ";
    orphan[static_cast<size_t>(prof.fieldIndex("NOMBRE"))] = "Zoe";
    prof.appendRecord(orphan);
    ASSERT_TRUE(ws().tables->view(TableId::Prof).setTag("NOMBRE"));
    TMarcoSoluc* win = openWindow();
    auto press = [&](int b) {
        win->navigatorButton(kKindTeacher, b)->click();
        return win->currentEntity(kKindTeacher);
    };
    EXPECT_EQ(win->currentEntity(kKindTeacher), 0);
    EXPECT_EQ(press(3), 2);  // "Profesor siguiente": Berta
    EXPECT_EQ(press(3), 1);  // Luis
    EXPECT_EQ(press(6), 1);  // "Marcar profesor"
    EXPECT_EQ(press(0), 0);  // "Primer profesor"
    EXPECT_EQ(press(7), 1);  // "Ir a profesor marcado"
    EXPECT_EQ(press(2), 2);  // "Profesor anterior": Berta
    EXPECT_EQ(press(4), 0);  // "Avanzar 10 profesores" stops on the last record, which names nobody: the first
    EXPECT_EQ(press(1), 0);  // "Retroceder 10 profesores"
    EXPECT_EQ(press(5), 0);  // "Último profesor"
    const char* const hints[] = {"Primer profesor", "Retroceder 10 profesores", "Profesor anterior",
                                 "Profesor siguiente", "Avanzar 10 profesores", "Último profesor",
                                 "Marcar profesor", "Ir a profesor marcado", "Buscar profesor"};
    for (int b = 0; b < 9; ++b) EXPECT_EQ(win->navigatorButton(kKindTeacher, b)->toolTip(), QString::fromUtf8(hints[b]));
    EXPECT_EQ(win->navigatorButton(kKindRoom, 5)->toolTip(), QString::fromUtf8("Última aula"));

    // "Buscar ..." by abbreviation, then by a part of the name; an unknown key leaves the teacher shown.
    for (const auto& [key, row] : std::vector<std::pair<std::string, int>>{{"t3", 2}, {"uis", 1}, {"nadie", 1}}) {
        host.texts = {key};
        EXPECT_EQ(press(8), row) << key;
    }
    EXPECT_EQ(win->headingLabel(kKindTeacher, 0)->text(), QString("T2"));
}

TEST_F(SolutionWindowTest, SessionEditorFromTheListReassignsTheTeacherOfAnUnplacedSession) {
    buildSchool();
    place(1, 0, 0);  // LEN 1B placed; MAT 1A unplaced
    TMarcoSoluc* win = openWindow();
    win->showTab("Sin colocar");
    QTableView* list = win->listView("sincolocar");
    SessionListModel* model = win->activeList();
    const int mat = sessionOfLine(0);
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->sessionAt(r) == mat) row = r;
    ASSERT_GE(row, 0);
    list->setCurrentIndex(model->index(row, 0));
    // The double-click opens the editor on the row's session; it is driven once it shows.
    QString shownSubject, shownPlace;
    bool reassignable = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormEditar*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        shownSubject = d->LAsig->text();
        shownPlace = d->LLugar->text();
        reassignable = d->RProf->isEnabled();
        d->RProf->setCurrentText("T2");
        d->BCerrar->click();
    });
    emit list->doubleClicked(model->index(row, 0));
    EXPECT_EQ(shownSubject, QString("MAT"));
    EXPECT_EQ(shownPlace, QString("Sin colocar"));
    EXPECT_TRUE(reassignable);
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].teacherR, 1);
    EXPECT_EQ(ws().editedSession, mat);
    EXPECT_TRUE(form->action("Deshacer")->text().contains("Editar"));
    // The reassigned session now shows in "Reasignadas"; undo takes the reassignment back.
    win->showReportTab("Reasignadas");
    EXPECT_EQ(win->activeList()->rowCount(), 1);
    form->action("Deshacer")->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].teacherR, NO_ENTITY);

    // A placed session is shown with its place and cannot be reassigned; "Buscar" moves to another.
    const int len = sessionOfLine(1);
    TFormEditar editor(win->editor(), len, -1, EntityKind::Teacher, 0, 0, 0, win);
    EXPECT_EQ(editor.LLugar->text(), QString("Dia: 1, Hora: 1.0"));
    EXPECT_FALSE(editor.RProf->isEnabled());
    EXPECT_FALSE(editor.BDisgregar->isEnabled());
    EXPECT_EQ(editor.GridAsig->rowCount(), 1);
    editor.searchDialog = [](SessionEditFields& f) {
        f.subject = "ING";
        f.group = "1A";
        return true;
    };
    editor.BBuscar->click();
    EXPECT_EQ(editor.currentSession(), sessionOfLine(2));
    EXPECT_EQ(editor.LProf->text(), QString("T2"));
    EXPECT_TRUE(editor.RProf->isEnabled());
}

TEST_F(SolutionWindowTest, SessionEditorWritesAFreeTextIntoAFreeCell) {
    buildSchool();
    place(0, 0, 0);
    TMarcoSoluc* win = openWindow();
    // A free text for the teacher shown, on Tuesday's first hour.
    TFormEditar editor(win->editor(), -1, -1, EntityKind::Teacher, 0, 1, 0, win);
    editor.PageControl->setCurrentIndex(1);
    editor.Textos[0]->setCurrentText("Guardia");
    editor.TProf->setCurrentText("T1");
    editor.BOk->click();
    const FreeText& t = st().freeTexts[0];
    EXPECT_EQ(t.slot, slot(1, 0));
    EXPECT_EQ(std::string(fieldText(t.lines[0])), "Guardia");
    EXPECT_EQ(std::string(fieldText(t.teacherAbbrev)), "T1");
    // On Monday's first hour the teacher has a lesson: refused, nothing written.
    TFormEditar busy(win->editor(), -1, -1, EntityKind::Teacher, 0, 0, 0, win);
    busy.PageControl->setCurrentIndex(1);
    busy.TProf->setCurrentText("T1");
    busy.BOk->click();
    EXPECT_EQ(host.lastMessage(), w("El profesor tiene la celda ocupada por una sesión normal"));
    EXPECT_EQ(st().freeTexts[1].slot, -1);
}

TEST_F(SolutionWindowTest, PlacingAndMovingByGenerationGoThroughTheProgramsGenerationRun) {
    buildSchool();
    place(0, 0, 0);
    std::vector<QString> modes;
    form->setGenerationRunner([&](const QString& mode) { modes.push_back(mode); });
    TMarcoSoluc* win = openWindow();
    // Whoever opens the window routes the editor's runs (the program: into the generation window).
    win->editor().runGenerationMode = [&](RunMode mode) { modes.push_back(QString::fromLatin1(runModeName(mode))); };
    // The window enables what acts on the solution on screen.
    for (const char* n : {"MoverEditada", "MoverMarcadas", "PonerEditada", "MoverActual", "PonerActual"})
        EXPECT_TRUE(form->action(n)->isEnabled()) << n;

    // "&Poner (Generar)" on the unplaced list places the row's session by generation.
    win->showTab("Sin colocar");
    SessionListModel* list = win->activeList();
    ASSERT_GE(list->rowCount(), 1);
    win->listView("sincolocar")->setCurrentIndex(list->index(0, 0));
    const int unplaced = list->sessionAt(0);
    win->popup("sincolocar")->actions().at(1)->trigger();
    EXPECT_EQ(modes, (std::vector<QString>{"PonerEditada"}));
    EXPECT_EQ(ws().editedSession, unplaced);

    // "Mover (&Generar)" on a grid moves the session under the cursor.
    win->showTab("Prof.");
    win->grid(kKindTeacher)->setCursorCell(CursorCell{EntityKind::Teacher, 0, 0, 0});
    for (QAction* a : win->popup("grid")->actions())
        if (a->objectName() == "MoverActual") a->trigger();
    EXPECT_EQ(modes.back(), QString("MoverEditada"));
    EXPECT_EQ(ws().editedSession, sessionOfLine(0));

    // Closing the last window takes them away again.
    for (QMdiSubWindow* f : form->mdiArea()->subWindowList()) f->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->action("MoverEditada")->isEnabled());
    EXPECT_FALSE(form->action("PonerActual")->isEnabled());
}

TEST_F(SolutionWindowTest, ClipboardCopyAsksWhichTimetablesAndCancelLeavesTheClipboard) {
    buildSchool();
    place(0, 0, 0);
    TMarcoSoluc* win = openWindow();
    // The selection dialog: the marks exclude the other additions, which can be checked again.
    TFormSelecClip dialog(kViewTeacher, {}, win);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Selección de horarios de profesores"));
    EXPECT_TRUE(dialog.CBMarcas->isChecked());
    dialog.CBMarcas->setChecked(false);
    dialog.CBDias->setChecked(true);
    dialog.CBIdent->setChecked(true);
    dialog.CBMarcas->setChecked(true);
    EXPECT_FALSE(dialog.CBDias->isChecked());
    EXPECT_FALSE(dialog.CBIdent->isChecked());
    dialog.CBHoras->setChecked(true);
    EXPECT_TRUE(dialog.CBHoras->isChecked());
    dialog.EdAbrevHorarios->setText("T1, T2");
    EXPECT_EQ(dialog.options("T1").selection.abbrevList, "T1,T2");

    QApplication::clipboard()->setText("antes");
    win->clipboardDialog = [](int, ClipboardOptions&) { return false; };
    win->command(CommandId::CopiarHorarios);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("antes"));
    // Both teachers with the marks: each block between "QINICIO" and "QFIN" with four tabs.
    win->clipboardDialog = [](int view, ClipboardOptions& o) {
        EXPECT_EQ(view, kViewTeacher);
        o.marks = true;
        return true;
    };
    win->command(CommandId::CopiarHorarios);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("QINICIO\t\t\t\t\n")) << text.toStdString();
    EXPECT_EQ(text.count("QINICIO\t\t\t\t\n"), 2);
    EXPECT_EQ(text.count("QFIN\t\t\t\t\n"), 2);
}

TEST_F(SolutionWindowTest, ClosingTheLastWindowAsksOnceAndTilingFollowsTheCount) {
    buildSchool();
    place(0, 0, 0);
    ws().dataPath = dir / "ESCUELA.DAT";
    ws().solutionPath = dir / "ESCUELA.R01";
    openWindow();
    openWindow();
    ASSERT_EQ(form->solutionWindowCount(), 2);
    st().params.solutionDirty = 1;
    host.answers = {answer::No};
    auto solutionFrames = [&] {
        QList<QMdiSubWindow*> out;
        for (QMdiSubWindow* f : form->mdiArea()->subWindowList())
            if (f->objectName().startsWith("MarcoSoluc")) out << f;
        return out;
    };
    QMdiSubWindow* active = solutionFrames().front();
    const size_t before = host.messages.size();
    active->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->solutionWindowCount(), 1);
    EXPECT_EQ(host.messages.size(), before);
    EXPECT_TRUE(form->action("MosaicoH")->isEnabled());
    EXPECT_TRUE(form->action("MosaicoV")->isEnabled());
    solutionFrames().back()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->solutionWindowCount(), 0);
    ASSERT_EQ(host.messages.size(), before + 1);
    EXPECT_EQ(toUtf8(host.messages.back().text), "La solución ESCUELA.R01 se va a cerrar y ha sido modificada. ¿Salvar?");
    EXPECT_EQ(st().params.solutionDirty, 0);
    EXPECT_EQ(st().params.solutionLoaded, 0);
    // Closing the program afterwards asks nothing more about the solution.
    form->close();
    EXPECT_EQ(host.messages.size(), before + 1);
}

TEST_F(SolutionWindowTest, CommentsTabWritesTheSolutionCommentAndAppliesTheEntityComment) {
    buildSchool();
    ws().dataPath = dir / "ESCUELA.DAT";
    setField(st().solutionComment.data(), kDataCommentSize, "Primera\r\n");
    TMarcoSoluc* w = openWindow();
    w->showTab("Comentarios");
    EXPECT_EQ(w->solutionCommentEdit()->toPlainText(), QString("Primera"));  // the trailing empty line dropped
    EXPECT_EQ(w->applyToEdit()->text(), QString("T1"));
    w->solutionCommentEdit()->setPlainText("Revisada");
    w->entityCommentEdit()->setPlainText("Reunión los lunes");
    w->applyToEdit()->setText("*");
    w->showTab("Prof.");
    EXPECT_EQ(std::string(fieldText(st().solutionComment.data(), kDataCommentSize)), "Revisada");
    EXPECT_EQ(st().params.solutionDirty, 0);
    // Every teacher took the comment, in the comments file beside the data.
    for (int t = 0; t < 2; ++t) {
        ASSERT_GE(readEntityComment(ws(), CommentTable::Teachers, t), 0) << t;
        EXPECT_EQ(toUtf8(fieldText(st().entityComment.data(), kEntityCommentSize)), "Reunión los lunes");
    }
    EXPECT_EQ(readEntityComment(ws(), CommentTable::Groups, 0), kCommentNoRecord);
}

TEST_F(SolutionWindowTest, CellConfigurationPlacesElementsInSlotOrder) {
    CellLayout l;
    setDefaultCellLayout(l, kViewTeacher, 6);
    setField(l.elementCodes[0], "As4");
    setField(l.elementCodes[1], ".");
    setField(l.elementCodes[2], "Pr4");
    l.elementRects[2] = CellRect{48, 4, 88, 20};
    {
        TFormConfCelda d(l, kViewTeacher, 6);
        EXPECT_EQ(d.windowTitle(), QString("Configuración de celda de profesor"));
        EXPECT_EQ(d.elements().size(), 2u);
        d.accept();
    }
    EXPECT_EQ(l.code(0), "As4");
    EXPECT_EQ(l.code(1), "Pr4");
    for (int k = 2; k < kCellElements; ++k) EXPECT_EQ(l.code(k), "") << k;

    // Deleting the first of three leaves the other two in slots 1 and 2.
    setField(l.elementCodes[2], "Gr");
    l.elementRects[2] = CellRect{92, 4, 132, 20};
    {
        TFormConfCelda d(l, kViewTeacher, 6);
        ASSERT_EQ(d.elements().size(), 3u);
        d.select(0);
        d.deleteSelected();
        d.accept();
    }
    EXPECT_EQ(l.code(0), "Pr4");
    EXPECT_EQ(l.code(1), "Gr");
    EXPECT_EQ(l.code(2), "");

    // An eleventh element cannot be placed; a band below 10 opens 150 wide.
    l.cellWidth = 5;
    TFormConfCelda d(l, kViewTeacher, 6);
    EXPECT_EQ(d.bandSize().width(), 150);
    for (int i = 0; i < 8; ++i) {
        d.pressElementButton(1);
        EXPECT_TRUE(d.placeAt(QPoint(2 * i, 2)));
    }
    EXPECT_EQ(d.elements().size(), 10u);
    d.pressElementButton(1);
    EXPECT_FALSE(d.placeAt(QPoint(4, 4)));
    // Elements snap to the grid of two pixels and keep at least 5 x 5.
    d.select(0);
    d.moveSelected(QRect(3, 5, 1, 1));
    EXPECT_EQ(d.elements()[0].rect.topLeft(), QPoint(2, 4));
    EXPECT_GE(d.elements()[0].rect.width(), 5);

    // The defaults of a room view: three elements on a band 136 wide.
    CellLayout room;
    TFormConfCelda r(room, kViewRoom, 6);
    r.resetDefaults();
    EXPECT_EQ(r.elements().size(), 3u);
    EXPECT_EQ(r.bandSize().width(), 136);
}

TEST_F(SolutionWindowTest, ColourDialogOffersWhiteBlackAndThePalette) {
    TFormColor d(0xFFFFFF, 0x000000, 9);
    EXPECT_EQ(d.windowTitle(), QString("Color de la asignatura en el horario"));
    EXPECT_EQ(d.style(), 7);  // clamped to the eight styles
    const auto colours = TFormColor::offeredColours();
    ASSERT_EQ(colours.size(), 26u);
    EXPECT_EQ(colours[0], 0xFFFFFF);
    EXPECT_EQ(colours[1], 0x000000);
    EXPECT_EQ(colours[2], static_cast<int32_t>(kDefaultPalette[0]));
    d.chooseBackground(colours[5]);
    d.chooseLetter(0xFFFFFF);
    d.chooseStyle(2);
    EXPECT_EQ(d.background(), colours[5]);
    EXPECT_EQ(d.letter(), 0xFFFFFF);
    EXPECT_EQ(d.style(), 2);
}


// What the status line, the undo menu, the caption and the bars say is what is true at every moment.

TEST_F(SolutionWindowTest, StatusLineDescribesTheEditedSessionOnlyAsItStandsNow) {
    buildSchool();
    place(0, 0, 0);  // T1 MAT 1A, Monday 1
    place(1, 0, 1);  // T1 LEN 1B, Monday 2
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int mat = sessionOfLine(0);
    auto status = [&] { return toUtf8(host.status[1]); };

    // "No poner" on the report puts the lesson back: nothing is edited, nothing is described.
    host.answers = {answer::Cancel};
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 1, 0));
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));
    EXPECT_EQ(ws().editedSession, -1);
    EXPECT_EQ(status(), "");

    // A move describes the lesson where it went; undo and redo describe it where it is then.
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 3, 2));
    EXPECT_NE(status().find("Asig: MAT"), std::string::npos) << status();
    EXPECT_NE(status().find("Dia: 3, Hora: 4.0"), std::string::npos) << status();
    form->action("Deshacer")->trigger();
    EXPECT_NE(status().find("Dia: 1, Hora: 1.0"), std::string::npos) << status();
    form->action("Rehacer")->trigger();
    EXPECT_NE(status().find("Dia: 3, Hora: 4.0"), std::string::npos) << status();

    // Closing the last window leaves no edited session on the status line.
    for (QMdiSubWindow* f : form->mdiArea()->subWindowList()) f->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(ws().editedSession, -1);
}

TEST_F(SolutionWindowTest, AGenerationRunIsOneStepOfTheHistoryAfterTheManualOnes) {
    buildSchool();
    place(0, 0, 0);
    place(1, 0, 1);
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int mat = sessionOfLine(0);
    QAction* undo = form->action("Deshacer");
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 3, 2));  // MAT to Wednesday 4
    ASSERT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));

    // A run started from a menu moves the lesson and replaces the solution on screen, as a run does:
    // the history before it stays and the run is its newest step.
    TMarcoSoluc::runGenerationStep([&] {
        removeRing(st(), mat, slot(2, 6));
        placeRing(st(), mat, slot(4, 10));
        st().params.solutionDirty = 1;
        form->refreshAfterGeneration();
    });
    EXPECT_EQ(undo->text(), QString("&Deshacer Generar"));
    ws().editedSession = mat;
    undo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(2, 6));
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(2, 6))], mat);
    EXPECT_LT(st().teachers[0].occupancy[static_cast<size_t>(slot(4, 10))], 0);
    EXPECT_NE(toUtf8(host.status[1]).find("Dia: 3, Hora: 4.0"), std::string::npos) << toUtf8(host.status[1]);
    EXPECT_TRUE(undo->text().contains("Arrastrar")) << undo->text().toStdString();
    EXPECT_EQ(form->action("Rehacer")->text(), QString("&Rehacer Generar"));
    undo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));

    // "Mover (Generar)" on the grid runs the generation itself: a regretted move comes back with Ctrl+Z.
    g->setCursorCell(CursorCell{EntityKind::Teacher, 0, 0, 0});
    for (QAction* a : w->popup("grid")->actions())
        if (a->objectName() == "MoverActual") a->trigger();
    const int moved = st().sessions[static_cast<size_t>(mat)].slot;
    ASSERT_GE(moved, 0);
    ASSERT_NE(moved, slot(0, 0)) << "the run left the lesson where it was";
    EXPECT_EQ(undo->text(), QString("&Deshacer Generar"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    undo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));
    EXPECT_EQ(st().teachers[0].occupancy[static_cast<size_t>(slot(0, 0))], mat);
    EXPECT_LT(st().teachers[0].occupancy[static_cast<size_t>(moved)], 0);

    // A drag whose displaced lesson a generation places: the drag and the run are a step each.
    const int len = sessionOfLine(1);
    host.answers = {answer::Yes};
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 1, 0));
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 2));
    ASSERT_GE(st().sessions[static_cast<size_t>(len)].slot, 0) << "the run placed nothing";
    EXPECT_EQ(undo->text(), QString("&Deshacer Generar"));
    undo->trigger();
    EXPECT_LT(st().sessions[static_cast<size_t>(len)].slot, 0);
    EXPECT_TRUE(undo->text().contains("Arrastrar")) << undo->text().toStdString();
    undo->trigger();
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));
    EXPECT_EQ(st().sessions[static_cast<size_t>(len)].slot, slot(0, 2));
}

TEST_F(SolutionWindowTest, ACancelledOpenAfterTheWindowsClosedLeavesNoSolutionAndNoSolutionBar) {
    buildSchool();
    place(0, 0, 0);
    ws().dataPath = dir / "ESCUELA.DAT";
    ws().solutionPath = dir / "ESCUELA.R01";
    ASSERT_TRUE(form->saveSolutionNow());
    form->openDataWindow(false);
    ASSERT_TRUE(form->openSolutionFileAtStart(QString::fromStdString((dir / "ESCUELA.R01").string())));
    EXPECT_EQ(form->solutionWindowCount(), 1);
    EXPECT_EQ(form->currentToolBarName(), QString("SpeedBarSoluc"));
    EXPECT_TRUE(form->action("SalvarSolComo")->isEnabled());
    EXPECT_TRUE(form->windowTitle().contains(".r01")) << form->windowTitle().toStdString();

    host.openFiles.clear();  // the open dialog is cancelled
    form->action("AbrirSol")->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->solutionWindowCount(), 0);
    EXPECT_EQ(st().params.solutionLoaded, 0);
    EXPECT_FALSE(form->windowTitle().contains(".r01")) << form->windowTitle().toStdString();
    EXPECT_FALSE(form->action("SalvarSolComo")->isEnabled());
    EXPECT_FALSE(form->action("SalvarSol")->isEnabled());
    // Without a solution window the solution's bar gives way to the data's.
    EXPECT_EQ(form->currentToolBarName(), QString("SpeedBarDatos"));
    EXPECT_EQ(ws().editedSession, -1);
}

TEST_F(SolutionWindowTest, ReportSavesTheTimetableAsBeforeTheDragAndShowsWhereTheLessonCameFrom) {
    buildSchool();
    place(0, 0, 0);  // T1 MAT 1A, Monday 1
    place(1, 0, 1);  // T1 LEN 1B, Monday 2
    ws().dataPath = dir / "ESCUELA.DAT";
    ws().solutionPath = dir / "ESCUELA.R01";
    ws().dataModified = true;
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    const int mat = sessionOfLine(0), len = sessionOfLine(1);
    // What the report's "Ver cambios" would show while the report is up.
    std::vector<ChangeEntry> shown;
    host.onMessage = [&](const ScriptedHost::Message& m) {
        if (m.title != kReportTitle || !shown.empty()) return;
        const ChangeRecord& r = ws().changeLog.current();
        shown.assign(r.entries.begin(), r.entries.begin() + r.count);
    };
    // "Salvar estado actual", then "Poner": the lesson displaces the other.
    host.answers = {answer::Retry, answer::Ok};
    drag(g, cellPoint(g, 0, 0), cellPoint(g, 1, 0));
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 2));
    EXPECT_LT(st().sessions[static_cast<size_t>(len)].slot, 0);
    const bool origin = std::any_of(shown.begin(), shown.end(), [&](const ChangeEntry& e) { return e.from == slot(0, 0); });
    const bool destination = std::any_of(shown.begin(), shown.end(), [&](const ChangeEntry& e) { return e.to == slot(0, 2); });
    EXPECT_TRUE(origin) << "the lesson's origin is missing from the changes shown";
    EXPECT_TRUE(destination);
    // The state is a copy, not a save: the data and the solution are still to be saved.
    EXPECT_TRUE(ws().dataModified);
    EXPECT_EQ(st().params.solutionDirty, 1);

    // The saved state holds the timetable as it stood before the drag, the lifted lesson included.
    ASSERT_TRUE(std::filesystem::exists(dir / "ESCUELA.S01"));
    ASSERT_TRUE(readSolution(ws(), dir / "ESCUELA.S01"));
    EXPECT_EQ(st().sessions[static_cast<size_t>(mat)].slot, slot(0, 0));
    EXPECT_EQ(st().sessions[static_cast<size_t>(len)].slot, slot(0, 2));
}

TEST_F(SolutionWindowTest, ABlockReadsAsOneLessonAndOverviewColumnsNameTheirDay) {
    buildSchool(0, /*blockOfTwo=*/true);
    SubjectName& mat = st().subjectNames[0];
    mat.backColour = 0x00C0FF;  // a colour no cell has by chance
    mat.fontColour = 0x000000;
    place(0, 0, 0);  // MAT 1A of T1 on Monday, hours 1 and 2
    const int secondHour = st().teachers[0].occupancy[static_cast<size_t>(slot(0, 2))];
    ASSERT_GE(secondHour, 0);
    ASSERT_EQ(st().sessions[static_cast<size_t>(secondHour)].line, st().sessions[static_cast<size_t>(st().teachers[0].occupancy[0])].line);
    form->cellLayouts()[kViewTeacher].inColour = true;
    TMarcoSoluc* w = openWindow();
    TimetableGrid* g = w->grid(kKindTeacher);
    g->applyLayout();
    g->setCursorCell(CursorCell{EntityKind::Teacher, 0, 4, 10});  // off the lesson, which would show in black
    QImage image(g->viewport()->size(), QImage::Format_RGB32);
    g->viewport()->render(&image);
    const QRect second = g->visualRect(g->model()->index(1, 0));
    const QRect free = g->visualRect(g->model()->index(3, 0));
    // The second hour wears the lesson's colour, with a mark that it goes on; a free hour stays white.
    EXPECT_EQ(image.pixelColor(second.right() - 6, second.top() + 4), colourOf(mat.backColour));
    EXPECT_EQ(image.pixelColor(free.right() - 6, free.top() + 4), QColor(Qt::white));
    int ink = 0;
    for (int x = second.left() + 20; x < second.left() + 40; ++x)
        for (int y = second.top() + 1; y < second.top() + second.height() / 2; ++y)
            if (image.pixelColor(x, y).lightness() < 60) ++ink;
    EXPECT_GT(ink, 3) << "no continuation mark";

    // Overview columns say day and hour: Wednesday's third hour is X3, Tuesday's first M1.
    auto* overview = w->grid(kKindTeachers)->model();
    EXPECT_EQ(overview->headerData(2 * 6 + 2, Qt::Horizontal).toString(), QString("X3"));
    EXPECT_EQ(overview->headerData(1 * 6 + 0, Qt::Horizontal).toString(), QString("M1"));
    w->showReportTab("Prof. disp");
    EXPECT_EQ(w->profDisp()->horizontalHeaderItem(2 + 2 * 6 + 2)->text(), QString("X3"));
}

}  // namespace
