// The dialog "Parámetros generales": days, hours per day, the six cuts, the teachers' daily limits and
// the half-hour mode. It closes with 1 (OK), 2 (Cancel) or 3 (shown again: the cuts were refused).
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "store/workspace.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace sestavan::ui {

class TFormParametros : public QDialog {
    Q_OBJECT
public:
    TFormParametros(Workspace& ws, std::function<void()> closeChildWindows, QWidget* parent = nullptr);

    QSpinBox* EdDias = nullptr;
    QSpinBox* EdHoras = nullptr;
    std::array<QSpinBox*, 6> EdCorte{};
    QSpinBox* EdMaxHoras = nullptr;
    QSpinBox* EdMinHoras = nullptr;
    QCheckBox* CBMediasHoras = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancelar = nullptr;

    void BOKClick();
    // The week size was changed by the last OK.
    bool weekChanged() const { return weekChanged_; }

    void reject() override { done(answer::Cancel); }

private:
    Workspace& ws_;
    std::function<void()> closeChildWindows_;
    bool weekChanged_ = false;
};

}  // namespace sestavan::ui
