#include "store/ui/selection_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "output/timetable_selection.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(u(caption), parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

SelectionFields::SelectionFields(QWidget* parent, const char* currentCaption, const QStringList& departments,
                                 bool forTeachers)
    : teachers(forTeachers) {
    current = checkBox(parent, "CBHorActual", currentCaption, false);
    from = new QSpinBox(parent);
    from->setObjectName("EdDesde");
    to = new QSpinBox(parent);
    to->setObjectName("EdHasta");
    for (QSpinBox* s : {from, to}) {
        s->setRange(0, 9999);
        s->setSpecialValueText(" ");  // 0: not given
    }
    abbrevs = new QLineEdit(parent);
    abbrevs->setObjectName("EdAbrevHorarios");
    department = new QComboBox(parent);
    department->setObjectName("EdDepart");
    department->addItem(QString());
    department->addItems(departments);
    department->setCurrentIndex(0);
    departmentLabel = new QLabel(u("Departamento:"), parent);
    department->setVisible(teachers);
    departmentLabel->setVisible(teachers);
}

void SelectionFields::addTo(QBoxLayout* layout, QWidget* parent) const {
    layout->addWidget(current);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(u("Desde horario nº"), parent));
    range->addWidget(from);
    range->addWidget(new QLabel(u("hasta horario nº"), parent));
    range->addWidget(to);
    range->addStretch();
    layout->addLayout(range);
    layout->addWidget(new QLabel(u("Solo los siguientes horarios (abreviaturas separadas por comas)"), parent));
    layout->addWidget(abbrevs);
    auto* depart = new QHBoxLayout;
    depart->addWidget(departmentLabel);
    depart->addWidget(department, 1);
    layout->addLayout(depart);
}

void SelectionFields::read(TimetableSelection& s, const QSpinBox* from, const QSpinBox* to, const QComboBox* department) {
    s.from = from->value();
    s.to = to->value();
    s.department = department->isHidden() ? std::string() : fromUtf8(department->currentText().trimmed().toStdString());
}

QBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(u("&OK"), dialog);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    cancel = new QPushButton(u("&Cancelar"), dialog);
    cancel->setObjectName("BCancelar");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace sestavan::ui
