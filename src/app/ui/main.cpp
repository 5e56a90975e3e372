// Program entry of the desktop program.
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/ui/application.h"
#include "app/ui/document.h"
#include "app/ui/help_window.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "app/ui/start_page.h"
#include "app/ui/shell_icons.h"
#include "dataentry/ui/data_window.h"
#include "engine/ui/generation_entry.h"
#include "solution/ui/session_editor_dialog.h"

int main(int argc, char** argv) {
    sestavan::ui::SestavanApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(sestavan::ui::kApplicationTitle));
    QApplication::setWindowIcon(sestavan::ui::programIcon());
    sestavan::ui::installSpanishTranslations();
    try {
        sestavan::ui::QtHost host;
        // The working tables, the start-up configuration and the backups live in the folder the
        // program was started from.
        std::error_code ec;
        std::filesystem::path workDir = std::filesystem::current_path(ec);
        if (ec) workDir = ".";
        sestavan::ui::Document document(host, workDir);
        sestavan::ui::TMainForm form(document);
        host.setMainWindow(&form);
        // A busy wildcard room is chosen again in "Seleccionar aula".
        document.editor().chooseRoom = [&form](const sestavan::RoomQuestion& q, std::string& code) {
            return sestavan::ui::chooseRoom(q, code, &form);
        };
        form.setDataWindowFactory(
            [](sestavan::ui::TMainForm& f, bool fromTables) { return new sestavan::ui::TMarcoDatos(f, fromTables); });
        // The solution windows, the generation menu and every other way into a run.
        sestavan::ui::connectGenerationEntryPoints(form);
        // The manual: "Ayuda / Contenidos", "Como usar la ayuda" and F1 in every window.
        sestavan::ui::connectHelpCommands(form);
        // With no data open, the start page.
        new sestavan::ui::StartPage(form);
        form.show();
        // A data file named on the command line is opened as the menu would open it.
        const QStringList args = QApplication::arguments();
        if (args.size() > 1 && form.openDataFileAtStart(args.at(1)) && args.size() > 2)
            form.openSolutionFileAtStart(args.at(2));
        return QApplication::exec();
    } catch (const std::exception& e) {
        sestavan::ui::showException(e.what());
        return 1;
    }
}
