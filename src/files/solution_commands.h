// The four solution commands of the main window: "Solución nueva", "Abrir solución", "Salvar solución"
// and "Salva&r solución como". They ask through the Host; the window work they need (closing and
// opening solution windows, the caption, the data window) and the building of a new session table
// come in through SolutionCommandHooks, so the commands run without windows.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "store/workspace.h"

namespace sestavan {

struct SolutionCommandHooks {
    // Closes every solution window (validations are switched off meanwhile by the command).
    std::function<void()> closeSolutionWindows;
    std::function<void()> openSolutionWindow;
    // Shows the data window after the line order refused to build.
    std::function<void()> showDataWindow;
    std::function<void()> updateCaption;
    // The line order (with its pre-generation checks) and the session table of the current data.
    // A command that needs them fails while they are not set.
    std::function<bool(Workspace&)> buildLineOrder;
    std::function<bool(Workspace&)> buildSessions;
};

// The extension of a solution not yet named.
inline constexpr char kProvisionalExtension[] = ".R##";

// "Archivos de soluciones (NAME.R??)|NAME.R??" for the data in memory.
std::string solutionFileFilter(const Workspace& ws);
// The solution's name must be the data file's name (without regard to case) and its extension must
// begin with R. False after showing the message that says which rule failed.
bool checkSolutionName(Workspace& ws, const std::filesystem::path& chosen);

bool newSolution(Workspace& ws, const SolutionCommandHooks& hooks);
bool openSolution(Workspace& ws, const SolutionCommandHooks& hooks);
// Writes to the solution's name, or goes through saveSolutionAs while the name is provisional.
bool saveSolution(Workspace& ws, const SolutionCommandHooks& hooks);
bool saveSolutionAs(Workspace& ws, const SolutionCommandHooks& hooks);

}  // namespace sestavan
