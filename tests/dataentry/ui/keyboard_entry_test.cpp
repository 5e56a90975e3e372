// The data window typed through from the keyboard, as a timetabler types a school: the cursor stays in
// the grid after every cell, new rows start from an empty grid or past the last row, lookup cells
// replace and complete, what a field cannot hold is refused where it is typed with the reason, the
// error pane keeps its rows, and its jump lands on the field at fault. Events go to the focused
// widget, as keys do.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <set>

#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "dataentry/ui/data_grid.h"
#include "dataentry/ui/data_window.h"
#include "dataentry/ui/entity_form.h"
#include "engine/ui/generation_window.h"
#include "engine/generation_run.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// Keys played on whatever has the focus, counted as the timetabler's steps: a field's text is one
// step, any other key one step.
struct Keyboard {
    int steps = 0;
    static QWidget* focus() {
        // An open menu takes the keys before anything else.
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        QWidget* f = QApplication::focusWidget();
        // A dialog takes the keys from the window below it.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !(f && modal->isAncestorOf(f)))
            f = modal->focusWidget() ? modal->focusWidget() : modal;
        EXPECT_NE(f, nullptr) << "nothing has the keyboard";
        return f;
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* f = focus();
            if (!f) return;
            QTest::keyClick(f, c.toLatin1());
            QCoreApplication::processEvents();
        }
        ++steps;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget* f = focus()) QTest::keyClick(f, k, m);
        // Return posts a cell a moment after the key, as the editor asks.
        QCoreApplication::processEvents();
        ++steps;
    }
};

struct KeyboardEntryTest : test::ProgramFixture {
    TMarcoDatos* win = nullptr;
    Keyboard kb;

    void SetUp() override {
        startProgram("sestavan-keyboard", test::TempFolder::Enter::Yes);
        composeProgram();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void openExample() {
        ASSERT_TRUE(form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT"));
        if (!form->dataWindow()) form->openDataWindow(false);
        win = qobject_cast<TMarcoDatos*>(form->dataWindow());
        ASSERT_NE(win, nullptr);
        quietPreferences();
    }
    // The headless platform activates every window it shows, whatever the window asks: the preference
    // window, which a desktop shows without taking the keyboard, stays closed here.
    void quietPreferences() { win->setPreferencesOn(false); }
    void newData() {
        form->NuevosDatosClick();
        win = qobject_cast<TMarcoDatos*>(form->dataWindow());
        ASSERT_NE(win, nullptr);
        quietPreferences();
        QCoreApplication::processEvents();
    }
    TimetableStore& st() { return ws().store; }
    QString cell(TMarcoDatos::Tab tab, int row, const char* field) {
        DbfTableModel* m = win->model(tab);
        return m->data(m->index(row, m->columnOf(field)), Qt::DisplayRole).toString();
    }
    // Puts the cursor on a cell of a tab's grid, with the keyboard in the grid.
    QTableView* at(TMarcoDatos::Tab tab, int row, const char* field) {
        win->tabs()->setCurrentIndex(tab);
        QTableView* g = win->grid(tab);
        DbfTableModel* m = win->model(tab);
        g->setCurrentIndex(m->index(row, m->columnOf(field)));
        g->setFocus();
        return g;
    }
    int columnNow(TMarcoDatos::Tab tab) { return win->grid(tab)->currentIndex().column(); }
    bool keyboardIn(QTableView* g) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == g || g->isAncestorOf(f));
    }
    QStringList errorTexts() {
        QAbstractItemModel* e = win->errorGrid()->model();
        QStringList l;
        for (int r = 0; r < e->rowCount(); ++r) l << e->data(e->index(r, 0)).toString();
        return l;
    }
};

TEST_F(KeyboardEntryTest, AfterACellTheKeyboardStaysInTheGridAndMovesOn) {
    openExample();
    QTableView* g = at(TMarcoDatos::SubjectLines, 2, "NALUM");
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    const int rec = m->view().recordAt(2);
    auto rowOf = [&] { return m->view().rowOf(rec); };

    struct Step {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool returnDown;
        const char* posted;  // the field the typed text went into
        const char* next;    // where the cursor is afterwards
        int rowsOn;          // rows below the edited one
    };
    const Step steps[] = {
        {"25", Qt::Key_Tab, Qt::NoModifier, false, "NALUM", "NHORAS", 0},
        {"3", Qt::Key_Backtab, Qt::ShiftModifier, false, "NHORAS", "NALUM", 0},
        {"26", Qt::Key_Return, Qt::NoModifier, false, "NALUM", "NHORAS", 0},
        {"27", Qt::Key_Return, Qt::NoModifier, true, "NALUM", "NALUM", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.typed) + " then key " + std::to_string(s.key));
        win->grid(TMarcoDatos::SubjectLines)->setCurrentIndex(m->index(rowOf(), m->columnOf(s.posted)));
        g->setFocus();
        if (auto* d = qobject_cast<DataGrid*>(g))
            d->setReturnMoves(s.returnDown ? DataGrid::ReturnMoves::Down : DataGrid::ReturnMoves::NextField);
        kb.type(s.typed);
        kb.key(s.key, s.mods);
        EXPECT_EQ(cell(TMarcoDatos::SubjectLines, rowOf(), s.posted), s.typed);
        EXPECT_TRUE(keyboardIn(g)) << "the keyboard left the grid for "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_EQ(g->currentIndex().row(), rowOf() + s.rowsOn);
        EXPECT_EQ(g->currentIndex().column(), m->columnOf(s.next));
    }
    // A key typed now goes into the cell under the cursor, replacing it.
    kb.type("31");
    kb.key(Qt::Key_Tab);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, rowOf() + 1, "NALUM"), "31");
}

TEST_F(KeyboardEntryTest, ARowThatMovesWithItsKeyKeepsTheCursor) {
    openExample();
    // The subject names are ordered by number: a new number moves the row, the cursor goes with it.
    QTableView* g = at(TMarcoDatos::SubjectNames, 0, "N");
    DbfTableModel* m = win->model(TMarcoDatos::SubjectNames);
    const int rec = m->view().recordAt(0);
    const QString abbrev = cell(TMarcoDatos::SubjectNames, 0, "ABREV");
    kb.type("999");
    kb.key(Qt::Key_Tab);
    const int row = m->view().rowOf(rec);
    EXPECT_EQ(row, m->rowCount() - 1);
    EXPECT_EQ(g->currentIndex().row(), row);
    EXPECT_EQ(g->currentIndex().column(), m->columnOf("ABREV"));
    EXPECT_EQ(cell(TMarcoDatos::SubjectNames, row, "ABREV"), abbrev);
    EXPECT_TRUE(keyboardIn(g));
}

TEST_F(KeyboardEntryTest, NewRowsStartFromAnEmptyGridInsertDownOrTabPastTheEnd) {
    newData();
    QTableView* g = win->grid(TMarcoDatos::SubjectNames);
    DbfTableModel* m = win->model(TMarcoDatos::SubjectNames);
    ASSERT_EQ(m->rowCount(), 0);
    ASSERT_TRUE(keyboardIn(g)) << "the data window does not open with the keyboard in its grid but in "
                               << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    // Typing into the empty grid: a row whose first field takes the text.
    kb.type("MAT");
    kb.key(Qt::Key_Down);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(cell(TMarcoDatos::SubjectNames, 0, "ABREV"), "MAT");
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), m->columnOf("ABREV"));
    kb.type("LEN");
    kb.key(Qt::Key_Return);
    kb.key(Qt::Key_Insert);
    EXPECT_EQ(m->rowCount(), 3);
    kb.type("ING");
    // Tab through to the last field, then past it: a new row.
    for (int c = m->columnOf("ABREV"); c < m->columnCount(); ++c) kb.key(Qt::Key_Tab);
    QTest::qWait(0);
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(g->currentIndex().row(), 3);
    EXPECT_EQ(g->currentIndex().column(), m->columnOf("ABREV"));
    EXPECT_TRUE(keyboardIn(g));
    QStringList abbrevs;
    for (int r = 0; r < 3; ++r) abbrevs << cell(TMarcoDatos::SubjectNames, r, "ABREV");
    EXPECT_EQ(abbrevs, (QStringList{"MAT", "LEN", "ING"}));
    // New subjects are told apart by their colours.
    std::set<QString> colours;
    const DbfTable& t = m->view().table();
    for (int r = 0; r < 4; ++r) colours.insert(qs(t.value(m->view().recordAt(r), t.fieldIndex("COLORFONDO"))));
    EXPECT_EQ(colours.size(), 4u);
}

TEST_F(KeyboardEntryTest, LookupCellsReplaceCompleteAndEscRestores) {
    openExample();
    const std::string group(fieldText(st().groups[1].abbrev));
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    QTableView* g = at(TMarcoDatos::SubjectLines, 0, "GRUP");
    const int rec = m->view().recordAt(0);
    const QString before = cell(TMarcoDatos::SubjectLines, 0, "GRUP");
    // Esc gives the old value back.
    kb.type("ZZ");
    kb.key(Qt::Key_Escape);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, m->view().rowOf(rec), "GRUP"), before);
    EXPECT_TRUE(keyboardIn(g));
    // Typing replaces the old value instead of adding to it.
    kb.type(QString::fromStdString(group));
    kb.key(Qt::Key_Tab);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, m->view().rowOf(rec), "GRUP"), QString::fromStdString(group));
    // The beginning of a teacher's code completes to the code.
    const std::string teacher(fieldText(st().teachers[0].abbrev));
    std::string prefix = teacher.substr(0, 1);
    int starting = 0;
    for (int i = 0; i < st().teacherCount; ++i)
        if (std::string(fieldText(st().teachers[static_cast<size_t>(i)].abbrev)) < teacher &&
            std::string(fieldText(st().teachers[static_cast<size_t>(i)].abbrev)).rfind(prefix, 0) == 0)
            ++starting;
    g->setCurrentIndex(m->index(m->view().rowOf(rec), m->columnOf("PROF")));
    kb.type(QString::fromStdString(starting == 0 ? prefix : teacher));
    kb.key(Qt::Key_Tab);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, m->view().rowOf(rec), "PROF"), QString::fromStdString(teacher));
}

TEST_F(KeyboardEntryTest, WhatAFieldCannotHoldIsRefusedWhereItIsTypedWithTheReason) {
    openExample();
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    struct Case {
        TMarcoDatos::Tab tab;
        const char* field;
        const char* typed;
        const char* kept;    // what the cell holds once posted
        const char* reason;  // a part of what the status line says
    };
    const Case cases[] = {
        {TMarcoDatos::SubjectLines, "NALUM", "2x5", "25", "cifras"},
        {TMarcoDatos::SubjectLines, "NHORAS", "3h", "3", "horas"},
        {TMarcoDatos::SubjectLines, "SESI", "1a11", "111", "1111"},
        {TMarcoDatos::SubjectLines, "NCON", "x7", "7", "cifras"},
        {TMarcoDatos::SubjectNames, "ABREV", "HISTO", "HIST", "4 caracteres"},
        {TMarcoDatos::SubjectNames, "POND", "k2", "2", "n\xC3\xBAmero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        QTableView* g = at(c.tab, 1, c.field);
        DbfTableModel* tm = win->model(c.tab);
        const int rec = tm->view().recordAt(1);
        host.statusLog.clear();
        kb.type(c.typed);
        kb.key(Qt::Key_Return);
        EXPECT_EQ(cell(c.tab, tm->view().rowOf(rec), c.field), c.kept);
        ASSERT_FALSE(host.statusLog.empty()) << "refused without a word";
        EXPECT_NE(host.statusLog.back().find(w(c.reason)), std::string::npos) << host.statusLog.back();
        EXPECT_TRUE(keyboardIn(g));
    }
    // A value pasted whole that its field cannot hold is refused, and said so, not cut.
    QTableView* g = at(TMarcoDatos::SubjectLines, 0, "SESI");
    const QString sessions = cell(TMarcoDatos::SubjectLines, 0, "SESI");
    host.statusLog.clear();
    win->paste(g, "2 y 2");
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, 0, "SESI"), sessions);
    ASSERT_FALSE(host.statusLog.empty());
    EXPECT_NE(host.statusLog.back().find(w("Sesiones no v\xC3\xA1lidas")), std::string::npos);
    (void)m;
}

TEST_F(KeyboardEntryTest, AnAbbreviationChangedUnderItsLinesIsPointedOutAtOnce) {
    openExample();
    const std::string subject(fieldText(st().subjectNames[0].abbrev));
    DbfTableModel* m = win->model(TMarcoDatos::SubjectNames);
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (cell(TMarcoDatos::SubjectNames, r, "ABREV") == QString::fromStdString(subject)) row = r;
    ASSERT_GE(row, 0);
    at(TMarcoDatos::SubjectNames, row, "ABREV");
    host.messages.clear();
    kb.type("QQQ");
    kb.key(Qt::Key_Return);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(subject), std::string::npos) << host.messages[0].text;
}

TEST_F(KeyboardEntryTest, ARepeatedAbbreviationWarnsOnceAndTheFormTypesTheNextRecord) {
    openExample();
    win->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    EntityForm* f = win->entityForm(TMarcoDatos::Teachers);
    const int teachers = win->model(TMarcoDatos::Teachers)->rowCount();
    const std::string taken(fieldText(st().teachers[0].abbrev));
    f->navigate("Insertar");
    ASSERT_EQ(QApplication::focusWidget(), f->edit("ABREV"));
    host.messages.clear();
    kb.type(QString::fromStdString(taken));
    kb.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edit("N"));
    // Through to the last field: Return there posts the record and starts the next one.
    while (QApplication::focusWidget() != f->edit("DEPART")) kb.key(Qt::Key_Return);
    kb.type("Ciencias");
    kb.key(Qt::Key_Return);
    int warnings = 0;
    for (const auto& msg : host.messages) warnings += msg.text == w("Este profesor ya existe.");
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(win->model(TMarcoDatos::Teachers)->rowCount(), teachers + 2);
    EXPECT_EQ(QApplication::focusWidget(), f->edit("ABREV"));
}

TEST_F(KeyboardEntryTest, TheErrorPaneKeepsItsRowsAndItsJumpLandsOnTheFieldAtFault) {
    openExample();
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    // Two faults in two lines: an unknown group and hours beyond the week.
    at(TMarcoDatos::SubjectLines, 0, "GRUP");
    kb.type("QQQ");
    kb.key(Qt::Key_Return);
    at(TMarcoDatos::SubjectLines, 1, "NHORAS");
    kb.type("999");
    kb.key(Qt::Key_Return);
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    ASSERT_TRUE(win->errorPaneOpen());
    const QStringList before = errorTexts();
    auto rowOf = [&](const char* text) {
        const QStringList now = errorTexts();
        for (int r = 0; r < now.size(); ++r)
            if (now[r].contains(QString::fromUtf8(text))) return r;
        return -1;
    };
    ASSERT_GE(rowOf("Grupo desconocido"), 0) << before.join('\n').toStdString();
    ASSERT_GE(rowOf("Nº de horas incorrecto"), 0) << before.join('\n').toStdString();

    // Each jump lands on the field the error names; the pane keeps every row meanwhile.
    const std::pair<const char*, const char*> jumps[] = {{"Nº de horas incorrecto", "NHORAS"}, {"Grupo desconocido", "GRUP"}};
    for (const auto& [text, field] : jumps) {
        SCOPED_TRACE(text);
        win->goToError(rowOf(text));
        EXPECT_EQ(win->tabs()->currentIndex(), TMarcoDatos::SubjectLines);
        EXPECT_EQ(win->grid(TMarcoDatos::SubjectLines)->currentIndex().column(), m->columnOf(field));
        EXPECT_EQ(errorTexts(), before);
        EXPECT_TRUE(win->errorPaneOpen());
    }
    // Leaving another tab leaves the lines' rows alone; checking the lines again replaces them.
    win->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    win->tabs()->setCurrentIndex(TMarcoDatos::Assignments);
    EXPECT_GE(rowOf("Grupo desconocido"), 0);
    at(TMarcoDatos::SubjectLines, 0, "GRUP");
    kb.type(QString::fromStdString(std::string(fieldText(st().groups[0].abbrev))));
    kb.key(Qt::Key_Return);
    win->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    EXPECT_LT(rowOf("Grupo desconocido"), 0);
    EXPECT_GE(rowOf("Nº de horas incorrecto"), 0);
}

TEST_F(KeyboardEntryTest, EveryGridHasTheEditingCommandsInItsPopUpMenu) {
    openExample();
    QTableView* g = at(TMarcoDatos::SubjectLines, 0, "ASIG");
    QStringList texts;
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            for (QAction* a : menu->actions()) texts << a->text();
            menu->close();
        }
        if (shown || ++tries > 100) poll.stop();
    });
    poll.start();
    kb.key(Qt::Key_Menu);
    poll.stop();
    ASSERT_TRUE(shown) << "the menu key shows no menu";
    for (const char* name : {"Cortar", "Copiar", "Pegar", "InsertaLinea", "SuprimirLinea", "RecuperarLinea", "Filtro", "Buscar"})
        EXPECT_TRUE(texts.contains(form->action(name)->text())) << name;
    (void)g;
}

// The small school typed from "Nuevos datos" with the keyboard alone, then its timetable generated.
TEST_F(KeyboardEntryTest, ASmallSchoolIsTypedWithTheKeyboardAloneAndGenerated) {
    newData();
    kb.steps = 0;
    // A list typed down a grid: each row's fields with Tab between them, then Down for the next row;
    // the tab key (Ctrl+PageDown) posts the last one.
    auto typeList = [&](const std::vector<QStringList>& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            for (int f = 0; f < rows[i].size(); ++f) {
                if (f > 0) kb.key(Qt::Key_Tab);
                kb.type(rows[i][f]);
            }
            if (i + 1 < rows.size()) kb.key(Qt::Key_Down);
        }
    };
    auto nextTab = [&] { kb.key(Qt::Key_PageDown, Qt::ControlModifier); };
    typeList({{"MAT"}, {"LEN"}, {"ING"}});
    nextTab();
    typeList({{"ANA"}, {"BEA"}, {"CAR"}});
    nextTab();
    // A group: abbreviation, level, year and letter.
    typeList({{"1A", "ESO", "1", "A"}, {"1B", "ESO", "1", "B"}});
    nextTab();
    typeList({{"A1"}, {"A2"}});
    nextTab();
    nextTab();
    ASSERT_EQ(win->tabs()->currentIndex(), TMarcoDatos::SubjectLines);
    // A line: subject, group, teacher and room, over the building and pupils to the hours, then the
    // sessions; Down starts the next line.
    const QStringList lines[] = {{"MAT", "1A", "ANA", "A1", "4", "1111"},
                                 {"MAT", "1B", "ANA", "A2", "4", "22"},
                                 {"LEN", "1A", "BEA", "A1", "3", "111"},
                                 {"LEN", "1B", "BEA", "A2", "3", "21"},
                                 {"ING", "1A", "CAR", "A2", "2", "11"}};
    for (size_t i = 0; i < std::size(lines); ++i) {
        const QStringList& l = lines[i];
        for (int f = 0; f < 4; ++f) {
            kb.type(l[f]);
            kb.key(Qt::Key_Tab);
        }
        kb.key(Qt::Key_Tab);  // over the building
        kb.key(Qt::Key_Tab);  // over the pupils
        kb.type(l[4]);
        kb.key(Qt::Key_Tab);
        kb.type(l[5]);
        kb.key(i + 1 < std::size(lines) ? Qt::Key_Down : Qt::Key_Return);
    }
    DbfTableModel* m = win->model(TMarcoDatos::SubjectLines);
    EXPECT_EQ(m->rowCount(), 5);

    // Generar / Poner / Todas las sesiones from the menu bar's keys; the window "Generar" then starts
    // with its own key, and the question at the end is answered.
    bool generated = false, started = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* g = dynamic_cast<TFormGenerar*>(QApplication::activeModalWidget());
        if (!g || started) return;
        started = true;
        kb.key(Qt::Key_Return);  // "Generar" is the window's default button
        for (int i = 0; i < 400 && g->isVisible(); ++i) QTest::qWait(50);
        generated = !g->isVisible();
        if (g->isVisible()) g->BSalir->click();
    });
    poll.start();
    const size_t shown = host.messages.size();
    kb.key(Qt::Key_G, Qt::AltModifier);
    kb.key(Qt::Key_P);
    kb.key(Qt::Key_T);
    for (int i = 0; i < 100 && !started; ++i) QTest::qWait(20);
    poll.stop();
    ASSERT_TRUE(started) << "the menu keys did not open the window Generar";
    EXPECT_TRUE(generated);
    // Each question of the run ("¿ HACER COMPROBACIONES ?", "Salvar solución?") is one key.
    kb.steps += static_cast<int>(host.messages.size() - shown);

    // The store holds the school and its timetable.
    EXPECT_EQ(st().subjectNameCount, 3);
    EXPECT_EQ(st().teacherCount, 3);
    EXPECT_EQ(st().groupCount, 2);
    EXPECT_EQ(st().roomCount, 2);
    EXPECT_EQ(st().lineCount, 5);
    EXPECT_EQ(st().params.solutionLoaded, 1);
    EXPECT_EQ(unplacedSessions(st()), 0);
    EXPECT_LE(kb.steps, 110);
    std::printf("[ steps    ] the small school took %d steps\n", kb.steps);
}

}  // namespace
namespace {

// Tab stops on the fields a row is typed in, on every page alike: it passes over what a row gets by
// itself (the number of a row, the entity of a line typed on that entity's page) and what an open
// solution locks, going on in the next row.
TEST_F(KeyboardEntryTest, TabPassesOverTheFieldsARowGetsByItselfOnEveryPage) {
    openExample();
    using T = TMarcoDatos;
    struct Case {
        T::Tab tab;
        bool lines;    // the lines of the page's current entity
        bool locked;   // a solution is open
        const char* from;
        Qt::Key key;
        const char* to;
        int rowsOn;
    };
    const Case cases[] = {
        {T::SubjectLines, false, false, "SESICON", Qt::Key_Tab, "ASIG", 1},
        {T::Teachers, false, false, "DEPART", Qt::Key_Tab, "ABREV", 1},
        {T::Teachers, true, false, "GRUP", Qt::Key_Tab, "AULA", 0},
        {T::Teachers, true, false, "AULA", Qt::Key_Backtab, "GRUP", 0},
        {T::Groups, true, false, "ASIG", Qt::Key_Tab, "PROF", 0},
        {T::Rooms, true, false, "PROF", Qt::Key_Tab, "EDIFICIO", 0},
        {T::Teachers, true, false, "SESICON", Qt::Key_Tab, "ASIG", 1},
        {T::Teachers, false, true, "DEPART", Qt::Key_Tab, "NOMBRE", 1},
        {T::Teachers, false, true, "NOMBRE", Qt::Key_Backtab, "DEPART", -1},
        {T::SubjectNames, false, true, "POND", Qt::Key_Tab, "ABREV8", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines ? "lines of tab " : "tab ") + std::to_string(c.tab) + " from " + c.from +
                     (c.locked ? " (locked)" : ""));
        st().params.solutionLoaded = c.locked ? 1 : 0;
        win->tabs()->setCurrentIndex(c.tab);
        win->refreshActivePage();
        QCoreApplication::processEvents();
        if (c.lines) win->grid(c.tab)->setCurrentIndex(win->model(c.tab)->index(0, 1));
        QTableView* g = c.lines ? win->lineGrid(c.tab) : win->grid(c.tab);
        auto* m = static_cast<DbfTableModel*>(g->model());
        ASSERT_GE(m->rowCount(), 3);
        g->setCurrentIndex(m->index(1, m->columnOf(c.from)));
        g->setFocus();
        kb.key(c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(keyboardIn(g));
        EXPECT_EQ(g->currentIndex().row(), 1 + c.rowsOn);
        EXPECT_EQ(g->currentIndex().column(), m->columnOf(c.to));
    }
    st().params.solutionLoaded = 0;
    win->refreshActivePage();
}

}  // namespace
