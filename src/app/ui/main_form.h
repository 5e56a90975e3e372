// The main window of the desktop program: a multi-document frame that owns the timetable store.
#pragma once

#include <QMainWindow>
#include <memory>

#include "store/workspace.h"

class QMdiArea;

namespace sestavan::ui {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(Host& host, QWidget* parent = nullptr);
    ~TMainForm() override;

    Workspace& workspace() { return *workspace_; }
    QMdiArea* mdiArea() const { return mdi_; }

private:
    std::unique_ptr<Workspace> workspace_;
    QMdiArea* mdi_ = nullptr;
};

}  // namespace sestavan::ui
