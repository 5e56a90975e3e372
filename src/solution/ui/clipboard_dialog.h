// "Selección" before the timetables of a view are copied to the clipboard: which timetables (the current
// one, a range, a list of abbreviations) and what goes around them (start and end marks, an identifier,
// the day and hour headings).
#pragma once

#include <QDialog>

#include "output/clipboard_text.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;

namespace sestavan::ui {

class TFormSelecClip : public QDialog {
    Q_OBJECT
public:
    // view: one of the six CellLayoutView values; departments: offered for the teacher views.
    TFormSelecClip(int view, const QStringList& departments, QWidget* parent = nullptr);
    // The choices, with the abbreviation of the timetable the view shows.
    ClipboardOptions options(const std::string& currentAbbrev) const;

    QCheckBox* CBHorActual;
    QSpinBox* EdDesde;
    QSpinBox* EdHasta;
    QLineEdit* EdAbrevHorarios;
    QComboBox* EdDepart;
    QCheckBox* CBMarcas;
    QCheckBox* CBIdent;
    QCheckBox* CBDias;
    QCheckBox* CBHoras;
    QPushButton* BOK;
    QPushButton* BCancelar;

private:
    bool single_;
};

}  // namespace sestavan::ui
