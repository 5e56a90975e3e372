// Program entry of the desktop program.
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/ui/application.h"
#include "app/ui/composition.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "app/ui/shell_icons.h"
#include "store/ui/document.h"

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
        sestavan::ui::composeMainWindow(form);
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
