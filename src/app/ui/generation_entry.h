// Every way into a generation run leads to the window "Generar": the modes of the main menu "Generar",
// the solution window's placing and moving by generation (the edited session), the report's placing of
// the displaced sessions, and the completion search; the placement report's "Ver cambios" shows the
// operation's moves. The program connects them once at start.
#pragma once

namespace sestavan::ui {

class TMainForm;

// Sets the main window's generation and completion runners and the report's change view, and makes the
// solution windows it creates run their generations in the window "Generar".
void connectGenerationEntryPoints(TMainForm& form);

}  // namespace sestavan::ui
