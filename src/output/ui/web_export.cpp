#include "output/ui/web_export.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "files/config_file.h"
#include "files/solution_file.h"
#include "output/timetable_pages.h"
#include "output/web_pages.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

namespace sestavan::ui {

bool exportWebPages(QWidget* parent, const Workspace& ws, const Configuration& config) {
    const QString title = QString::fromUtf8("Exportar horarios como páginas web");
    if (!ws.store.params.solutionLoaded) {
        QMessageBox::information(parent, QString::fromUtf8("Información"), QString::fromUtf8("No hay ninguna solución cargada."));
        return false;
    }
    // Another school's solution would publish empty timetables.
    if (const std::string mismatch = solutionMismatch(ws.store); !mismatch.empty()) {
        QMessageBox::warning(parent, QString::fromUtf8("Atención"), QString::fromStdString(toUtf8(mismatch)));
        return false;
    }
    const QString dir = QFileDialog::getExistingDirectory(parent, title);
    if (dir.isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<WebPage> pages = buildWebPages(ws.store, config.names, config.layouts, schoolNameOf(ws.store));
    const std::string error = writeWebPages(pages, dir.toStdString());
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        QMessageBox::warning(parent, QString::fromUtf8("Atención"), QString::fromStdString(toUtf8(error)));
        return false;
    }
    QMessageBox::information(parent, QString::fromUtf8("Información"),
                             QString::fromUtf8("Se han escrito %1 páginas en %2 (abra index.html).")
                                 .arg(pages.size())
                                 .arg(dir));
    return true;
}

}  // namespace sestavan::ui
