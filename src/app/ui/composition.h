// The desktop program put together in one place: the one function that gives the main window every window
// it can open and wires them to each other. The program's entry and the widget tests use it alike, so a test
// runs the windows as the program runs them.
#pragma once

namespace sestavan::ui {

class StartPage;
class TMainForm;

// The windows a main window is given. The program is given them all; a widget test of one window may leave
// out what that window is tested without: the data window (a summary of the data stands in), the window
// "Generar" (a run from a solution window then runs without a window), the start page.
struct ProgramWindows {
    bool dataWindow = true;
    bool generationWindow = true;
    bool startPage = true;
};

// Gives the main window the data window and the solution windows, routes every way into a generation run
// to the window "Generar", opens the manual from the help commands, asks the room of a busy wildcard room
// in "Seleccionar aula", and shows the start page while no data are open. What it sets for the whole
// program is taken back when the main window goes. Returns the start page (the main window owns it), or
// none when it is left out.
StartPage* composeMainWindow(TMainForm& form, const ProgramWindows& windows = {});

}  // namespace sestavan::ui
