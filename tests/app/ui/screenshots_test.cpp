// Pictures of the shell's windows for looking at them (under Xvfb or offscreen): runs only when
// SESTAVAN_SCREENSHOTS names a folder. With SESTAVAN_EXAMPLE naming a data file, that file is opened
// first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>

#include "app/ui/about_dialog.h"
#include "app/ui/backup_dialog.h"
#include "app/ui/day_hour_names_dialog.h"
#include "store/ui/document.h"
#include "app/ui/general_parameters_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// Pumps the event queue five times so pending show, resize, layout and paint events are handled
// before a picture is taken.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Grabs the widget into a pixmap and writes it as dir/name.png. A failed ASSERT here returns only
// from this helper, so the test goes on with the next picture.
void save(QWidget* w, const QString& dir, const QString& name) {
    settle();
    ASSERT_TRUE(w->grab().save(dir + "/" + name + ".png")) << name.toStdString();
}

TEST(Screenshots, ShellWindows) {
    const QString dir = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
    // Without the folder variable the whole test is skipped, so ordinary test runs write nothing.
    if (dir.isEmpty()) GTEST_SKIP() << "SESTAVAN_SCREENSHOTS not set";
    // Creates any missing parent folders and is harmless when the folder already exists.
    QDir().mkpath(dir);
    QtHost host;
    Document document(host, std::filesystem::current_path());
    TMainForm form(document);
    host.setMainWindow(&form);
    form.resize(1200, 800);
    form.show();
    save(&form, dir, "start");
    const QString example = qEnvironmentVariable("SESTAVAN_EXAMPLE");
    if (!example.isEmpty()) {
        form.openDataFileAtStart(example);
    } else {
        // If the new-data call opens a modal dialog, its nested event loop still runs this timer,
        // which closes that dialog so the call can return.
        QTimer::singleShot(200, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        form.NuevosDatosClick();
    }
    save(&form, dir, "main-window");

    // The menus of the data window, opened one by one.
    for (QAction* a : form.menuBar()->actions()) {
        if (!a->menu() || !a->isVisible()) continue;
        QMenu* m = a->menu();
        // Every menu pops up at the form's top-left corner, in global coordinates.
        m->popup(form.mapToGlobal(QPoint(0, 0)));
        settle();
        // Removing '&' drops the mnemonic marker from the file name, e.g. "&Archivo" becomes
        // "menu-Archivo".
        save(m, dir, "menu-" + m->title().remove('&'));
        // Only one level of submenus is visited, and each one is hidden again before the next
        // opens.
        for (QAction* sub : m->actions())
            if (sub->menu()) {
                sub->menu()->popup(form.mapToGlobal(QPoint(0, 0)));
                save(sub->menu(), dir, "menu-" + m->title().remove('&') + "-" + sub->menu()->title().remove('&'));
                sub->menu()->hide();
            }
        m->hide();
    }

    TFormParametros params(form.workspace(), [] {}, &form);
    params.show();
    save(&params, dir, "parametros-generales");
    // This dialog follows the workspace's current half-hour setting, and the next one forces true
    // so both layouts are captured.
    TFormIdioma names(form.names(), form.workspace().params().halfHours != 0, &form);
    names.show();
    save(&names, dir, "cambio-de-idioma");
    TFormIdioma names40(form.names(), true, &form);
    names40.show();
    save(&names40, dir, "cambio-de-idioma-medias-horas");
    TFormCopia copia(form.configuration(), &form);
    copia.show();
    save(&copia, dir, "copia-de-seguridad");
    TFormAcerca about(&form);
    about.show();
    save(&about, dir, "acerca-de");
    // A message box of the Host with its Spanish buttons.
    QTimer::singleShot(300, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            save(m, dir, "mensaje");
            m->close();
        }
    });
    host.message("Archivo actual (INSTITUTO) han sido modificado. \xBFSalvar?", kTitleAttention, MessageIcon::Question,
                 buttons::YesNo);
    form.workspace().dataModified = false;
    form.close();
}

}  // namespace
