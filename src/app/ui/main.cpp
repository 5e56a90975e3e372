// Program entry of the desktop program.
#include <QApplication>

#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sestavan. Generador de horarios "));
    sestavan::ui::QtHost host;
    sestavan::ui::TMainForm form(host);
    host.setMainWindow(&form);
    form.show();
    return QApplication::exec();
}
