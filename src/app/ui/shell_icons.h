// The pictures of the main window's tool buttons, drawn by the program itself.
#pragma once

#include <QIcon>
#include <QString>

namespace sestavan::ui {

// The icon of a command by its name ("NuevosDatos", "Cortar", ...), or a null icon.
QIcon shellIcon(const QString& name);
// The program's own icon, for its windows and its entry in the desktop's task bar.
QIcon programIcon();

}  // namespace sestavan::ui
