// "Imprimir" of the main window: what the active child window shows decides what is printed. The data
// window prints its lists (the error list when its pane has the focus, the table of a tab, the structure
// report of teachers, groups or rooms, the connection report, the cross table); the solution window its
// timetables, overviews, session lists and teacher summaries. Only the shell knows every window, so the
// dispatch is the shell's.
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

}  // namespace sestavan::ui
