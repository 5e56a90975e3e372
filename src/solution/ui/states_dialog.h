// The dialog "Estados anteriores": the saved states beside the data file with the date of each, to recover
// one (data, and the solution when it was kept), delete one, or delete them all.
#pragma once

#include <QDialog>

#include "solution/saved_states.h"

class QPushButton;
class QTreeWidget;

namespace sestavan::ui {

class TFormEstados : public QDialog {
public:
    TFormEstados(Workspace& ws, RecoverHooks hooks, QWidget* parent = nullptr);

    // Lists the states found now.
    void refresh();
    // The state recovered (0 while none).
    int recovered() const { return recovered_; }

    QTreeWidget* list = nullptr;
    QPushButton *BRecuperar = nullptr, *BCancelar = nullptr, *BBorrar = nullptr, *BBorrarTodos = nullptr;

private:
    int selectedNumber() const;
    void recover();
    void deleteSelected();
    void deleteAll();

    Workspace& ws_;
    RecoverHooks hooks_;
    int recovered_ = 0;
};

}  // namespace sestavan::ui
