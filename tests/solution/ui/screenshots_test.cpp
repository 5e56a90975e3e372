// Pictures of the solution window for looking at it (under Xvfb or offscreen): runs only when
// SESTAVAN_SCREENSHOTS names a folder, SESTAVAN_EXAMPLE a data file and SESTAVAN_SOLUTION one of its
// solutions. The main window is 1280 x 800.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <filesystem>

#include "store/ui/document.h"
#include "app/ui/composition.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "solution/ui/session_editor_dialog.h"
#include "solution/ui/solution_window.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void save(QWidget* w, const QString& dir, const QString& name) {
    settle();
    ASSERT_TRUE(w->grab().save(dir + "/" + name + ".png")) << name.toStdString();
}

TEST(Screenshots, SolutionWindow) {
    const QString dir = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
    const QString example = qEnvironmentVariable("SESTAVAN_EXAMPLE");
    const QString solution = qEnvironmentVariable("SESTAVAN_SOLUTION");
    if (dir.isEmpty() || example.isEmpty() || solution.isEmpty())
        GTEST_SKIP() << "SESTAVAN_SCREENSHOTS, SESTAVAN_EXAMPLE or SESTAVAN_SOLUTION not set";
    QDir().mkpath(dir);
    QtHost host;
    Document document(host, std::filesystem::current_path());
    TMainForm form(document);
    host.setMainWindow(&form);
    composeMainWindow(form, {.dataWindow = false, .generationWindow = false, .startPage = false});
    form.resize(1280, 800);
    form.show();
    ASSERT_TRUE(form.openDataFileAtStart(example));
    ASSERT_TRUE(form.openSolutionFileAtStart(solution));
    auto* w = static_cast<TMarcoSoluc*>(form.activeSolutionWindow());
    ASSERT_TRUE(w);
    for (QMdiSubWindow* f : form.mdiArea()->subWindowList())
        if (f->widget() == w) f->showMaximized();
    // A teacher with a full week, the cursor on a lesson so its subject line shows in black.
    TimetableGrid* g = w->grid(kKindTeacher);
    const int teacher = qEnvironmentVariableIntValue("SESTAVAN_TEACHER");
    w->setCurrentEntity(kKindTeacher, teacher);
    const TimetableStore& st = form.workspace().store;
    CursorCell lesson{EntityKind::Teacher, teacher, 0, 0};
    for (int s = 0; s < st.params.weekSlots(); ++s)
        if (st.teachers[static_cast<size_t>(teacher)].occupancy[static_cast<size_t>(s)] >= 0) {
            lesson.day = s / st.params.slotsPerDay();
            lesson.halfHour = s % st.params.slotsPerDay();
            break;
        }
    g->setCursorCell(lesson);
    save(&form, dir, "solution-teacher");
    w->showTab("Grupos");
    save(&form, dir, "solution-groups");
    w->showTab("Colocadas");
    save(&form, dir, "solution-list");
    w->showTab("Prof.");
    // A few lessons of the dragged lesson's group taken out first, at hours when its teacher is free, so
    // the drag has free cells to show.
    const int perDay = st.params.slotsPerDay();
    const int dragged = st.teachers[static_cast<size_t>(teacher)].occupancy[static_cast<size_t>(lesson.day * perDay + lesson.halfHour)];
    const int group = st.sessions[static_cast<size_t>(dragged)].group;
    int removed = 0;
    for (int d = 1; d < st.params.days && removed < 4; ++d)
        for (int h = 0; h < st.params.hoursPerDay; ++h) {
            CursorCell c{EntityKind::Group, group, d, 2 * h};
            const int s = w->editor().sessionAt(c);
            if (s < 0 || s == dragged || st.teachers[static_cast<size_t>(teacher)].occupancy[static_cast<size_t>(d * perDay + 2 * h)] >= 0)
                continue;
            w->editor().remove(c);
            ++removed;
            break;
        }
    TMarcoSoluc::refreshAll();
    g->beginDrag(lesson);
    g->computeAllTints();
    save(&form, dir, "solution-drag");
    g->endDrag();

    // The session editor over the window, on a block of several hours (of a connection when the school
    // has one) so that its distribution shows.
    int edited = dragged;
    for (bool connected : {true, false}) {
        for (int s = 0; s <= st.lastSessionIndex && edited == dragged; ++s) {
            const Session& x = st.sessions[static_cast<size_t>(s)];
            if (x.line >= 0 && x.slot >= 0 && x.hours > 1 && isReal(x.connection) == connected) edited = s;
        }
        if (edited != dragged) break;
    }
    TFormEditar editor(w->editor(), edited, -1, EntityKind::Teacher, teacher, lesson.day, lesson.halfHour, &form);
    editor.show();
    settle();
    QPixmap shot = form.grab();
    {
        QPainter p(&shot);
        const QPixmap dialog = editor.grab();
        p.drawPixmap((shot.width() - dialog.width()) / 2, (shot.height() - dialog.height()) / 2, dialog);
    }
    ASSERT_TRUE(shot.save(dir + "/session-editor.png"));
    editor.hide();
}

}  // namespace
