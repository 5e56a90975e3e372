// What a window of a subsystem needs of the main window around it. The windows sit below the shell and
// never include it: the shell implements this interface, and the windows it creates are given it.
#pragma once

#include <QString>
#include <array>

#include "store/cell_layout.h"
#include "store/ui/commands.h"

class QAction;
class QMainWindow;
class QMdiArea;

namespace sestavan {
struct Configuration;
struct DayHourNames;
struct Workspace;
class WorkingTables;
}  // namespace sestavan

namespace sestavan::ui {

class Document;

class Shell {
public:
    virtual ~Shell() = default;

    // The open school, and the workspace it owns.
    virtual Document& document() = 0;
    virtual Workspace& workspace() = 0;
    // The data window's working tables; none before data are opened.
    virtual WorkingTables* workingTables() const = 0;

    // A command of the menus and tool bars by its name, or none.
    virtual QAction* action(const QString& name) const = 0;
    virtual QAction* action(CommandId id) const = 0;
    // Writes the solution to its file, asking for a name while it has none; false when it was not written.
    virtual bool saveSolutionNow() = 0;
    // Rebuilds the loaded solution on the data as they are now, as "Reorganizar sistema" does, but leaves
    // every window at its size: what a solution window runs when it is activated after the data changed.
    virtual void reorganiseInPlace() = 0;

    // The configuration shown: the names of days and hours, the cell layouts of the timetables.
    virtual Configuration& configuration() = 0;
    virtual DayHourNames& names() = 0;
    virtual std::array<CellLayout, kCellLayoutCount>& cellLayouts() = 0;

    // The frame the child windows live in, and the main window itself (its caption, size and menus).
    virtual QMdiArea* mdiArea() const = 0;
    virtual QMainWindow& mainWindow() = 0;
};

}  // namespace sestavan::ui
