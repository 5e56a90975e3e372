#include "app/ui/composition.h"

#include <QPointer>

#include "app/ui/generation_entry.h"
#include "app/ui/help_window.h"
#include "app/ui/main_form.h"
#include "app/ui/start_page.h"
#include "dataentry/ui/data_window.h"
#include "solution/solution_editor.h"
#include "solution/ui/dialog_report.h"
#include "solution/ui/session_editor_dialog.h"
#include "solution/ui/solution_window.h"
#include "store/ui/document.h"

namespace sestavan::ui {

StartPage* composeMainWindow(TMainForm& form, const ProgramWindows& windows) {
    if (windows.dataWindow)
        form.setDataWindowFactory([](TMainForm& f, bool fromTables) { return new TMarcoDatos(f, fromTables); });
    // The solution windows, the generation menu and every other way into a run.
    if (windows.generationWindow) connectGenerationEntryPoints(form);
    else form.setSolutionWindowFactory([](TMainForm& f) { return new TMarcoSoluc(f); });
    // A busy wildcard room is chosen again in "Seleccionar aula", over the main window while there is one.
    form.document().editor().chooseRoom = [window = QPointer<TMainForm>(&form)](const RoomQuestion& q, std::string& code) {
        return chooseRoom(q, code, window.data());
    };
    // The answers above hold the main window: they go with it, so nothing calls into a window that is gone.
    QObject::connect(&form, &QObject::destroyed, [] { setReportChangeView({}); });
    // The manual: "Ayuda / Contenidos", "Como usar la ayuda" and F1 in every window.
    connectHelpCommands(form);
    // With no data open, the start page.
    return windows.startPage ? new StartPage(form) : nullptr;
}

}  // namespace sestavan::ui
