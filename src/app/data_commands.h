// The data-file commands of the main window: new data, open, save and save as, the save prompts of
// closing, and the caption rule. Window work (closing the child windows, opening the data window, the
// caption itself) goes through ShellWindows, so these run and are tested without windows.
#pragma once

#include <filesystem>
#include <string>

#include "store/workspace.h"

namespace sestavan {

class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    // Closes and destroys the data window and every solution window.
    virtual void closeChildWindows() = 0;
    // Opens (or brings forward) the data window; fromTables after an import.
    virtual void openDataWindow(bool fromTables) = 0;
    // Writes the data window's active page back into the store, the value still being typed included;
    // false when that value is refused (the refusal has been shown) and the command must stop.
    virtual bool commitDataWindow() = 0;
    // Shows captionText() as the main window's caption.
    virtual void updateCaption() = 0;
    // Enables or disables "Nuevo marco de &Soluciones" and "&Exportar".
    virtual void enableSolutionCommands(bool on) = 0;
    // Data were read from a file: the shell re-checks what the data's configuration changed.
    virtual void dataFileRead() {}
    // "Salvar solución": writes the solution to its name, asking for one while it has none.
    virtual bool saveSolution() = 0;
};

// The data file's name without folder and extension ("ANONIMO" for new data). Native path text.
std::string dataName(const Workspace& ws);
// "Sestavan  " + the data path without extension in lower case + the solution's extension in lower case
// when a solution is loaded. Native path text (UTF-8).
std::string captionText(const Workspace& ws);

// "Archivo actual (...) han sido modificado. ¿Salvar?" when the data are modified; Yes writes them.
// False when the command that asked must stop: the write that was asked for failed (its message has
// been shown), or, where Cancel is offered, the person cancelled. The store is untouched then.
bool askSaveData(Workspace& ws, ShellWindows& windows, bool offerCancel = false);
// The two prompts of closing the main window: modified data, then a modified solution, each with Yes,
// No and Cancel. False when the program must stay open: Cancel, or a save that was asked for failed.
bool closePrompts(Workspace& ws, ShellWindows& windows);

// False when the data could not be saved first and nothing was changed.
bool newData(Workspace& ws, ShellWindows& windows);
// Asks for a file and opens it. True when data were read.
bool openData(Workspace& ws, ShellWindows& windows);
// Opens the given data file after the same steps as openData (save prompt, child windows closed, the
// extension checked); used for a data file named on the command line.
bool openDataFile(Workspace& ws, ShellWindows& windows, const std::filesystem::path& path);
// "&Salvar datos": writes to the data path, or asks for a name when the data are still "ANONIMO".
bool saveData(Workspace& ws, ShellWindows& windows);
bool saveDataAs(Workspace& ws, ShellWindows& windows);

}  // namespace sestavan
