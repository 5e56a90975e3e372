// The dialog "Cambio de idioma": the four print titles, the seven day names and the names, start times
// and durations of the hours (20 rows, or 40 with half hours). Edited cells go into the names at once;
// the titles only on OK.
#pragma once

#include <QDialog>

#include "store/day_hour_names.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace sestavan::ui {

class TFormIdioma : public QDialog {
    Q_OBJECT
public:
    TFormIdioma(DayHourNames& names, bool halfHours, QWidget* parent = nullptr);

    QLineEdit* EdHorario = nullptr;
    QLineEdit* EdProf = nullptr;
    QLineEdit* EdGrup = nullptr;
    QLineEdit* EdAula = nullptr;
    QTableWidget* TablaDias = nullptr;
    QTableWidget* TablaHoras = nullptr;
    QPushButton* BOK = nullptr;

    void BOKClick();
    // A start time is a time of day written hh:mm (or h:mm), or nothing.
    static bool validStartTime(const QString& text);

private:
    void fillTables();
    void dayEdited(int row, int column);
    void hourEdited(int row, int column);

    DayHourNames& names_;
    bool filling_ = false;
};

}  // namespace sestavan::ui
