// With SESTAVAN_SHOTS set to a folder, pictures of the editing dialogs on the example school: the report
// of a drag onto another lesson, the graphical view of its changes, the table of alternatives, the saved
// states and the weight sets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/ui/qt_host.h"
#include "engine/generation_run.h"
#include "engine/ui/weight_sets_dialog.h"
#include "files/data_file.h"
#include "solution/placement_check.h"
#include "solution/solution_editor.h"
#include "engine/ui/changes_dialogs.h"
#include "solution/ui/dialog_report.h"
#include "solution/ui/states_dialog.h"
#include "store/scripted_host.h"
#include "support/temp_folder.h"
#include "tables/working_tables.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// Pictures are taken only on request: without SESTAVAN_SHOTS the test is skipped, and the variable
// names the folder that every picture below is saved into.
TEST(DialogPictures, OnTheExampleSchool) {
    const QByteArray shots = qgetenv("SESTAVAN_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "SESTAVAN_SHOTS not set";
    const QString dir = QString::fromLocal8Bit(shots) + "/";
    test::TempFolder folder("pictures");
    const auto data = folder.path() / "instituto.DAT";
    // The run works on a copy in a temporary folder, and dataPath points at that copy, so the
    // example in the source tree is left as it is.
    std::filesystem::copy_file(std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT", data);
    QtHost host;
    Workspace ws{host};
    test::readAndSolve(ws, data, 2);
    ws.dataPath = data;
    // Both states are saved while the scripted host stands in, so any messages they raise are not
    // shown; the real host comes back for the dialogs.
    ScriptedHost quiet;
    ws.host = &quiet;
    saveState(ws);
    saveState(ws);
    ws.host = &host;

    // A lesson dragged onto another of its teacher's.
    const TimetableStore& st = ws.store;
    const int perDay = st.params.slotsPerDay();
    CursorCell from, to;
    bool found = false;
    // The search looks for a placed first unit with a real teacher and another placed session of
    // that teacher on a different line that a drop would displace. Slots become day and half hour
    // by division: with perDay 12, slot 27 is day 2, half hour 3.
    for (int h = 0; h <= st.lastSessionIndex && !found; ++h) {
        const Session& s = st.sessions[static_cast<size_t>(h)];
        if (s.line < 0 || s.slot < 0 || s.unitIndex != 0 || !isReal(s.teacher)) continue;
        for (int o = 0; o <= st.lastSessionIndex && !found; ++o) {
            const Session& other = st.sessions[static_cast<size_t>(o)];
            if (other.line < 0 || other.slot < 0 || other.teacher != s.teacher || other.line == s.line) continue;
            if (dropVerdict(st, h, other.slot) != DropVerdict::Displaces) continue;
            from = {EntityKind::Teacher, s.teacher, s.slot / perDay, s.slot % perDay};
            to = {EntityKind::Teacher, s.teacher, other.slot / perDay, other.slot % perDay};
            found = true;
        }
    }
    ASSERT_TRUE(found);
    // The report's change view is replaced by one that saves a picture and answers 2, the "No
    // poner" answer, so the drag places nothing.
    setReportChangeView([&ws, dir](QWidget* parent, bool canPlace, bool canPlaceDisplaced) {
        TFormVerCambios view(ws, ws.changeLog.current(), canPlace, canPlaceDisplaced, parent);
        view.resize(1280, 760);
        view.show();
        QApplication::processEvents();
        view.grab().save(dir + "cambios.png");
        return 2;
    });
    SolutionEditor editor(ws);
    // The zero-delay timer runs only when an event loop turns. It saves the visible report and
    // clicks BVerCambios, which opens the replaced view.
    QTimer::singleShot(0, [dir] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TFormInforme*>(top); d && d->isVisible()) {
                d->grab().save(dir + "informe.png");
                d->BVerCambios->click();
            }
    });
    editor.drag(from, to);
    // The replaced view is cleared so that later reports do not use it.
    setReportChangeView({});

    // The alternatives: three arrangements of the dragged lesson.
    const int s = editor.sessionAt(from) >= 0 ? editor.sessionAt(from) : 0;
    ChangeLog& log = ws.changeLog;
    log.clearChangeLog();
    for (int a = 0; a < 3; ++a) {
        ChangeRecord& r = log.record(a);
        r.entries[0] = {s, to.day * perDay + to.halfHour, from.day * perDay + from.halfHour};
        r.entries[1] = {s, (to.day * perDay + a * 2) % (perDay * st.params.days), -1};
        // Only alternatives 1 and 2 count their second entry. That entry wraps over the week: for
        // a = 2 it is to.day*perDay+4, modulo perDay*days.
        r.count = 1 + (a > 0);
        r.figures = {12.0f + a, 3, 1, 2, 0, 215.0f + 10 * a};
    }
    log.alternativeCount = 3;
    {
        TFormCambios table(ws);
        table.show();
        QApplication::processEvents();
        table.grab().save(dir + "cambios-tabla.png");
    }
    {
        TFormEstados states(ws, {});
        states.show();
        QApplication::processEvents();
        states.grab().save(dir + "estados.png");
    }
    WorkingTables tables(folder.path());
    ASSERT_TRUE(tables.openWeightSets());
    TFormConfGenAv2 weights(tables.weightSetView());
    weights.show();
    QApplication::processEvents();
    weights.grab().save(dir + "confgen.png");
}

}  // namespace
