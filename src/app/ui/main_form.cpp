#include "app/ui/main_form.h"

#include <QApplication>
#include <QMdiArea>

namespace sestavan::ui {

TMainForm::TMainForm(Host& host, QWidget* parent) : QMainWindow(parent), workspace_(std::make_unique<Workspace>(host)) {
    setObjectName("MainForm");
    // A failed allocation is silent: the program goes on with an empty store.
    workspace_->store.allocateStore();
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    setWindowTitle(QApplication::applicationName());
    resize(1000, 700);
}

TMainForm::~TMainForm() { workspace_->store.releaseStore(); }

}  // namespace sestavan::ui
