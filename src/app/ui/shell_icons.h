// The pictures of the main window's tool buttons, drawn by the program itself.
#pragma once

#include <QIcon>
#include <QString>

namespace sestavan::ui {

// The icon of a command by its name ("NuevosDatos", "Cortar", ...), or a null icon.
QIcon shellIcon(const QString& name);

}  // namespace sestavan::ui
