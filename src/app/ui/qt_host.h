// The Host of the desktop program: Qt message boxes, status line, busy cursor and file dialogs.
#pragma once

#include <QString>

#include "store/host.h"
#include "store/ui/qt_text.h"

class QMainWindow;

namespace sestavan::ui {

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
