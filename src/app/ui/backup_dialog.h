// The dialog "Copia de seguridad": the name of the backup files and the interval between backups.
#pragma once

#include <QDialog>

#include "files/config_file.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sestavan::ui {

class TFormCopia : public QDialog {
    Q_OBJECT
public:
    TFormCopia(Configuration& settings, QWidget* parent = nullptr);

    QLineEdit* EdNombre = nullptr;
    QSpinBox* EdIntervalo = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancelar = nullptr;

    void BOKClick();

private:
    Configuration& settings_;
};

}  // namespace sestavan::ui
