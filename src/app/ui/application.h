// The application object of the desktop program. A fault that escapes a command (a table file that
// cannot be written, for instance) is shown in a message box and the program goes on, instead of
// tearing down the event loop.
#pragma once

#include <QApplication>

namespace sestavan::ui {

class SestavanApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (file dialogs, the overwrite question, the font dialog, the menus of text fields) in
// Spanish, from the translations installed with Qt. False when they are not installed.
bool installSpanishTranslations();

// Shows an escaped fault the way the program shows every unexpected error.
void showException(const char* what);

}  // namespace sestavan::ui
