// The Host of the desktop program: Qt message boxes, status line, busy cursor and file dialogs.
#pragma once

#include <QString>

#include "store/host.h"

class QMainWindow;

namespace sestavan::ui {

// Windows-1252 text of the core to a QString, and back.
QString qs(const std::string& cp1252);
std::string cp(const QString& text);
// A file filter "description|*.ext" (Windows-1252) as a Qt name filter, matching either case.
QString qtFilter(const std::string& filter);

class QtHost : public Host {
public:
    void setMainWindow(QMainWindow* w) { main_ = w; }

    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons buttons) override;
    void setStatus(int panel, const std::string& text) override;
    void setBusy(bool busy) override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter, const std::string& dir) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& dir,
                               const std::string& suggested) override;
    bool askText(const std::string& title, const std::string& prompt, std::string& value) override;
    void processPendingInput() override;

private:
    QMainWindow* main_ = nullptr;
};

}  // namespace sestavan::ui
