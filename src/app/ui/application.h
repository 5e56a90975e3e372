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

// Shows an escaped fault the way the program shows every unexpected error.
void showException(const char* what);

}  // namespace sestavan::ui
