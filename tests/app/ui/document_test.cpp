// The data window and a solution window on one school, as the program wires them: an exchange of teachers
// made in the solution window reaches the data window's tables and the saved file, and its undo from the
// data window reaches both; a value still being typed is saved with the data or stops the save with its
// refusal; and the caption's mark follows what differs from the saved files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "dataentry/ui/data_window.h"
#include "dataentry/ui/entity_form.h"
#include "dataentry/ui/find_window.h"
#include "dataentry/ui/table_model.h"
#include "engine/generation_run.h"
#include "files/data_file.h"
#include "solution/saved_states.h"
#include "solution/solution_editor.h"
#include "solution/ui/states_dialog.h"
#include "solution/ui/solution_window.h"
#include "solution/ui/timetable_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/example_program.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct OneDocument : test::ExampleProgram {
    TMarcoDatos* data = nullptr;

    void SetUp() override {
        startShown("sestavan-document");
        data = openExample();
        ASSERT_NE(data, nullptr);
    }
    TimetableStore& st() { return ws().store; }

    QString cell(TMarcoDatos::Tab tab, int row, const char* field) {
        DbfTableModel* m = data->model(tab);
        return m->data(m->index(row, m->columnOf(field)), Qt::DisplayRole).toString().trimmed();
    }
    // The grid row of a subject line (the grid numbers the lines in store order).
    int lineRow(int line) {
        DbfTableModel* m = data->model(TMarcoDatos::SubjectLines);
        for (int r = 0; r < m->rowCount(); ++r)
            if (cell(TMarcoDatos::SubjectLines, r, "N").toInt() == line + 1) return r;
        return -1;
    }
    std::string lineTeacher(int line) { return std::string(fieldText(st().lines[static_cast<size_t>(line)].teacher)); }
    // The teachers the saved data file gives a line.
    std::string savedTeacher(int line) {
        ScriptedHost quiet;
        Workspace saved(quiet);
        EXPECT_TRUE(saved.store.allocateStore());
        EXPECT_TRUE(readDataFile(saved, dataFile));
        return std::string(fieldText(saved.store.lines[static_cast<size_t>(line)].teacher));
    }
    // Every placed session of a line is taught by the teacher its subject line names.
    bool sessionsAgree(int line) {
        const std::string teacher = lineTeacher(line);
        for (int i = 0; i <= st().lastSessionIndex; ++i) {
            const Session& s = st().sessions[static_cast<size_t>(i)];
            if (s.line != line) continue;
            if (s.teacher < 0 || fieldText(st().teachers[static_cast<size_t>(s.teacher)].abbrev) != teacher) return false;
        }
        return true;
    }
    bool captionMarked() const { return form->windowTitle().contains(" *"); }
};

TEST_F(OneDocument, ExchangedTeachersReachTheDataWindowTheFileAndTheUndoFromTheDataWindow) {
    TMarcoSoluc* sol = solve();
    ASSERT_NE(sol, nullptr);
    // Two lines of different teachers whose exchange the placement rules accept.
    ExchangeRequest request;
    int first = -1, second = -1;
    SolutionEditor& ed = document->editor();
    for (int a = 0; a < st().lineCount && first < 0; ++a)
        for (int b = a + 1; b < st().lineCount && first < 0; ++b) {
            const SubjectLine& la = st().lines[static_cast<size_t>(a)];
            const SubjectLine& lb = st().lines[static_cast<size_t>(b)];
            ExchangeRequest r;
            r.subject1 = fieldText(la.subject), r.group1 = fieldText(la.group), r.teacher1 = fieldText(la.teacher);
            r.subject2 = fieldText(lb.subject), r.group2 = fieldText(lb.group), r.teacher2 = fieldText(lb.teacher);
            if (r.teacher1 == r.teacher2 || r.teacher1.find('*') != std::string::npos ||
                r.teacher2.find('*') != std::string::npos)
                continue;
            host.answers = {answer::Cancel};  // a report that would displace lessons is refused
            if (ed.exchangeTeachers(r).answer != EditAnswer::Done) continue;
            ASSERT_TRUE(ed.undo());
            first = a, second = b, request = r;
        }
    ASSERT_GE(first, 0);
    document->forgetHistory();
    host.answers.clear();
    const std::string teacher1 = request.teacher1, teacher2 = request.teacher2;

    // The data window shows the subject lines; the exchange is made in the solution window.
    activate(form->dataSubWindow());
    data->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    activate(sol->parentWidget() ? qobject_cast<QMdiSubWindow*>(sol->parentWidget()) : nullptr);
    sol->exchangeDialog = [&](ExchangeRequest& r) {
        r = request;
        return ExchangeChoice::Teachers;
    };
    form->action("Intercambiar")->trigger();
    EXPECT_EQ(lineTeacher(first), teacher2);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, lineRow(first), "PROF"), QString::fromStdString(teacher2));
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, lineRow(second), "PROF"), QString::fromStdString(teacher1));
    EXPECT_TRUE(form->action("Deshacer")->text().contains("Intercambiar"));

    // Saving writes the data window's tab back first: the new teachers stay, in the file too.
    activate(form->dataSubWindow());
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_TRUE(form->saveSolutionNow());
    EXPECT_EQ(lineTeacher(first), teacher2);
    EXPECT_EQ(lineTeacher(second), teacher1);
    EXPECT_EQ(savedTeacher(first), teacher2);
    EXPECT_EQ(savedTeacher(second), teacher1);
    EXPECT_TRUE(sessionsAgree(first));
    EXPECT_TRUE(sessionsAgree(second));
    EXPECT_FALSE(captionMarked());

    // Ctrl+Z in the data window takes the exchange back in both windows.
    QTest::keySequence(form.get(), QKeySequence::Undo);
    EXPECT_EQ(lineTeacher(first), teacher1);
    EXPECT_EQ(lineTeacher(second), teacher2);
    EXPECT_EQ(cell(TMarcoDatos::SubjectLines, lineRow(first), "PROF"), QString::fromStdString(teacher1));
    EXPECT_TRUE(sessionsAgree(first));
    EXPECT_TRUE(sessionsAgree(second));
    // The files still hold the exchange: the caption says so.
    EXPECT_TRUE(captionMarked());
    data->tabs()->setCurrentIndex(TMarcoDatos::Teachers);  // a write-back keeps the undone teachers
    EXPECT_EQ(lineTeacher(first), teacher1);
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(savedTeacher(first), teacher1);
}

// A value typed in a cell or a form field and not yet entered, then Ctrl+S.
struct TypedCase {
    const char* what;
    TMarcoDatos::Tab tab;
    bool inForm;
    const char* field;
    const char* typed;
    bool refused;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

struct StillTyped : OneDocument, ::testing::WithParamInterface<TypedCase> {};

TEST_P(StillTyped, IsSavedWithTheDataOrStopsTheSaveWithItsRefusal) {
    const TypedCase& c = GetParam();
    activate(form->dataSubWindow());
    data->tabs()->setCurrentIndex(c.tab);
    QLineEdit* editor = nullptr;
    if (c.inForm) {
        editor = data->entityForm(c.tab)->edit(c.field);
    } else {
        QTableView* g = data->grid(c.tab);
        const QModelIndex index = data->model(c.tab)->index(0, data->model(c.tab)->columnOf(c.field));
        g->setCurrentIndex(index);
        g->edit(index);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && g->viewport()->isAncestorOf(editor));
    }
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    // The column's own guard stops most wrong keys; a value that reaches the editor otherwise (pasted,
    // or from an input method) is what the table refuses here.
    if (c.refused) editor->setText(c.typed);
    else QTest::keyClicks(editor, c.typed);
    const size_t shown = host.messages.size();
    const auto before = std::filesystem::last_write_time(dataFile);
    QTest::keySequence(form.get(), QKeySequence::Save);
    if (c.refused) {
        ASSERT_GT(host.messages.size(), shown);
        EXPECT_NE(host.lastMessage().find(c.typed), std::string::npos);
        EXPECT_EQ(std::filesystem::last_write_time(dataFile), before);  // nothing written
        EXPECT_TRUE(editor->isVisible());                             // the editor stays for a correction
        // Quitting stops at the refusal as well.
        QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_TRUE(form->isVisible());
    } else {
        EXPECT_EQ(host.messages.size(), shown);
        EXPECT_EQ(fieldText(st().teachers[0].text), c.typed);
        ScriptedHost quiet;
        Workspace saved(quiet);
        ASSERT_TRUE(saved.store.allocateStore());
        ASSERT_TRUE(readDataFile(saved, dataFile));
        EXPECT_EQ(fieldText(saved.store.teachers[0].text), c.typed);
        EXPECT_FALSE(captionMarked());
    }
}

INSTANTIATE_TEST_SUITE_P(OneDocument, StillTyped,
                         ::testing::Values(TypedCase{"a teacher's name in the grid", TMarcoDatos::Teachers, false, "NOMBRE",
                                                     "Ana Typed", false},
                                           TypedCase{"a teacher's name in the form", TMarcoDatos::Teachers, true, "NOMBRE",
                                                     "Form Typed", false},
                                           TypedCase{"letters in a number column", TMarcoDatos::Teachers, false, "MAXHDIA",
                                                     "qq", true}));

TEST_F(OneDocument, ModifiedMeansDifferentFromTheSavedFiles) {
    activate(form->dataSubWindow());
    // Looking around changes nothing.
    data->tabs()->setCurrentIndex(TMarcoDatos::Summary);
    data->tabs()->setCurrentIndex(TMarcoDatos::Groups);
    // The page's form hands the keyboard to its grid: the form posts its unchanged fields.
    EXPECT_FALSE(captionMarked());
    data->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    EXPECT_FALSE(captionMarked());
    data->editCommand(CommandId::Buscar);
    data->findWindow()->findField()->setText("zzz-nada");
    data->findWindow()->findNext(true);
    data->tabs()->setCurrentIndex(TMarcoDatos::Summary);
    data->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    EXPECT_FALSE(ws().dataModified);
    EXPECT_FALSE(captionMarked());

    // A value typed and typed back is no change either, once written back.
    DbfTableModel* m = data->model(TMarcoDatos::Teachers);
    data->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    const QModelIndex name = m->index(0, m->columnOf("NOMBRE"));
    const QString old = m->data(name, Qt::EditRole).toString();
    ASSERT_TRUE(m->setData(name, "Otro nombre", Qt::EditRole));
    data->tabs()->setCurrentIndex(TMarcoDatos::Groups);
    EXPECT_TRUE(captionMarked());
    data->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    ASSERT_TRUE(m->setData(m->index(0, m->columnOf("NOMBRE")), old, Qt::EditRole));
    data->tabs()->setCurrentIndex(TMarcoDatos::Groups);
    EXPECT_FALSE(captionMarked());
}

TEST_F(OneDocument, FixingAndMarkingMakeTheSolutionModifiedAndClosingAsks) {
    TMarcoSoluc* sol = solve();
    ASSERT_NE(sol, nullptr);
    ASSERT_FALSE(captionMarked());
    // A placed lesson of the first teacher.
    int session = -1;
    for (int i = 0; i <= st().lastSessionIndex && session < 0; ++i) {
        const Session& s = st().sessions[static_cast<size_t>(i)];
        if (s.line >= 0 && s.slot >= 0 && s.teacher >= 0 && s.unitIndex == 0 && s.connOffset == 0) session = i;
    }
    ASSERT_GE(session, 0);
    const Session& s = st().sessions[static_cast<size_t>(session)];
    const int perDay = st().params.slotsPerDay();
    sol->showTab("Prof.");
    sol->setCurrentEntity(kKindTeacher, s.teacher);
    sol->grid(kKindTeacher)->setCursorCell(CursorCell{EntityKind::Teacher, s.teacher, s.slot / perDay, s.slot % perDay});
    // The whole-timetable commands give every lesson the state of the one under the cursor: a fixed one.
    for (const char* command : {"FijarSesion", "MarcarSesion", "FijarTodo", "MarcarTodo", "FijarHorario"}) {
        SCOPED_TRACE(command);
        const bool whole = std::string(command).find("Todo") != std::string::npos || std::string(command) == "FijarHorario";
        if (whole) {
            form->action(command[0] == 'F' ? "FijarSesion" : "MarcarSesion")->trigger();
            ASSERT_TRUE(form->saveSolutionNow());
            ASSERT_FALSE(captionMarked());
        }
        form->action(command)->trigger();
        EXPECT_EQ(st().params.solutionDirty, 1);
        EXPECT_TRUE(captionMarked());
        // Its undo brings back what the file holds.
        form->action("Deshacer")->trigger();
        EXPECT_EQ(st().params.solutionDirty, 0);
        EXPECT_FALSE(captionMarked());
        if (whole) {
            form->action("Deshacer")->trigger();
            ASSERT_TRUE(form->saveSolutionNow());
        }
    }
    form->action("FijarSesion")->trigger();
    host.answers = {answer::Cancel};
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.lastMessage().find("ha sido modificada"), std::string::npos);

    // Closing the last solution window and answering Yes to its question writes the fix into the file.
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(dir / "instituto.R01");
    host.answers = {answer::Yes};
    qobject_cast<QMdiSubWindow*>(sol->parentWidget())->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->solutionWindowCount(), 0);
    EXPECT_NE(host.lastMessage().find("se va a cerrar y ha sido modificada"), std::string::npos);
    EXPECT_NE(bytes(dir / "instituto.R01"), before);
    EXPECT_FALSE(captionMarked());
}

}  // namespace

// The configuration the windows show and the saved states are the document's: a state saved and read back
// through the menu is announced by it, and the windows show what the state holds.
TEST_F(OneDocument, TheDocumentOwnsTheConfigurationAndAnnouncesTheSavedStates) {
    EXPECT_EQ(&form->configuration(), &document->configuration());
    EXPECT_EQ(ws().configuration, &document->configuration());
    QSignalSpy states(document.get(), &Document::statesChanged);
    QSignalSpy replaced(document.get(), &Document::solutionReplaced);
    form->salvarEstado();
    EXPECT_EQ(states.count(), 1);
    ASSERT_EQ(listStates(ws()).size(), 1u);
    // "Salvar estado actual" in the report of an operation on the timetable saves through the document too.
    ASSERT_TRUE(document->editor().saveState);
    document->editor().saveState();
    EXPECT_EQ(states.count(), 2);
    ASSERT_EQ(listStates(ws()).size(), 2u);

    // A step after the state, then the state read back from "Recuperar estados anteriores".
    document->recordTableEdit("Editar", [] { return true; });
    ASSERT_TRUE(document->undoStack().canUndo());
    host.answers = {answer::No, answer::No};
    QTimer::singleShot(0, [] {
        TFormEstados* d = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = dynamic_cast<TFormEstados*>(top); e && e->isVisible()) d = e;
        ASSERT_NE(d, nullptr);
        // Recovering closes the windows: the list of top-level windows is not walked after it.
        d->list->setCurrentItem(d->list->topLevelItem(0));
        d->BRecuperar->click();
    });
    form->recuperarEstados();
    EXPECT_EQ(states.count(), 3);
    EXPECT_GE(replaced.count(), 1);
    EXPECT_FALSE(document->undoStack().canUndo());
    ASSERT_NE(form->dataWindow(), nullptr);
}
