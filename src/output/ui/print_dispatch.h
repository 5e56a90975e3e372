// "Imprimir" of the main window: what the active child window shows decides what is printed. The data
// window prints its lists (the error list when its pane has the focus, the table of a tab, the structure
// report of teachers, groups or rooms, the connection report, the cross table); the solution window its
// timetables, overviews, session lists and teacher summaries. The incidents dialog of a generation
// prints its list through printIncidents.
#pragma once

class QWidget;

namespace sestavan {
struct Configuration;
struct Workspace;
}  // namespace sestavan

namespace sestavan::ui {

// Prints what the child window shows (the widget inside the active sub-window). Nothing happens on a
// page that has nothing to print (the comments).
void printActiveWindow(QWidget* parent, Workspace& ws, Configuration& config, QWidget* child);
// Whether printing is offered for the child as it stands.
bool canPrint(QWidget* child);

// The incidents of the last generation ("Incidencias"), from the incidents table: the paper dialog,
// then the preview.
void printIncidents(QWidget* parent, Workspace& ws);

}  // namespace sestavan::ui
