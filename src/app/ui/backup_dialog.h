// The dialog "Copia de seguridad": the name of the backup files and the interval between backups.
#pragma once

#include <QDialog>

#include "app/ui/main_form.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sestavan::ui {

class TFormCopia : public QDialog {
    Q_OBJECT
public:
    TFormCopia(BackupSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdNombre = nullptr;
    QSpinBox* EdIntervalo = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancelar = nullptr;

    void BOKClick();

private:
    BackupSettings& settings_;
};

}  // namespace sestavan::ui
