// "Exportar horarios como páginas web": asks for a folder and writes the timetables there as web pages.
#pragma once

class QWidget;

namespace sestavan {
struct Configuration;
struct Workspace;
}  // namespace sestavan

namespace sestavan::ui {

// Answers true when the pages were written.
bool exportWebPages(QWidget* parent, const Workspace& ws, const Configuration& config);

}  // namespace sestavan::ui
