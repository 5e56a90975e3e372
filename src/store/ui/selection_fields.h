// What choosing timetables asks the same way whether they are printed or copied: "Solo horario actual",
// a range of numbers, a list of abbreviations, a department (teachers only), and the OK / Cancel row.
#pragma once

#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace sestavan {
struct TimetableSelection;
}

namespace sestavan::ui {

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, bool on);

struct SelectionFields {
    SelectionFields(QWidget* parent, const char* currentCaption, const QStringList& departments, bool teachers);
    // The current-timetable box, the range, the abbreviations and the department, one under the other.
    void addTo(QBoxLayout* layout, QWidget* parent) const;
    // The range, and the department when it is offered (views of teachers); the abbreviation list is
    // each dialog's own.
    static void read(TimetableSelection& s, const QSpinBox* from, const QSpinBox* to, const QComboBox* department);

    QCheckBox* current;
    QSpinBox* from;
    QSpinBox* to;
    QLineEdit* abbrevs;
    QComboBox* department;
    QLabel* departmentLabel;
    bool teachers;
};

// "&OK" (the default) and "&Cancelar" at the right, accepting and rejecting the dialog.
QBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

}  // namespace sestavan::ui
