#include "solution/ui/clipboard_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "store/cell_layout.h"
#include "store/text_encoding.h"

namespace sestavan::ui {

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

QString caption(int view) {
    switch (view) {
        case kViewTeacher:
        case kViewTeachers: return u("Selección de horarios de profesores");
        case kViewGroup:
        case kViewGroups: return u("Selección de horarios de grupos");
        case kViewRoom:
        case kViewRooms: return u("Selección de horarios de aulas");
        default: return u("Selección");
    }
}

QCheckBox* check(QWidget* parent, const char* name, const char* text, bool on) {
    auto* c = new QCheckBox(u(text), parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}
}  // namespace

TFormSelecClip::TFormSelecClip(int view, const QStringList& departments, QWidget* parent) : QDialog(parent) {
    setObjectName("FormSelecClip");
    setWindowTitle(caption(view));
    single_ = view == kViewTeacher || view == kViewGroup || view == kViewRoom;
    const bool teachers = view == kViewTeacher || view == kViewTeachers;

    CBHorActual = check(this, "CBHorActual", "Solo horario actual", false);
    EdDesde = new QSpinBox(this);
    EdDesde->setObjectName("EdDesde");
    EdHasta = new QSpinBox(this);
    EdHasta->setObjectName("EdHasta");
    for (QSpinBox* s : {EdDesde, EdHasta}) {
        s->setRange(0, 9999);
        s->setSpecialValueText(" ");  // 0: not given
    }
    EdAbrevHorarios = new QLineEdit(this);
    EdAbrevHorarios->setObjectName("EdAbrevHorarios");
    EdDepart = new QComboBox(this);
    EdDepart->setObjectName("EdDepart");
    EdDepart->addItem(QString());
    EdDepart->addItems(departments);
    auto* departLabel = new QLabel(u("Departamento:"), this);
    EdDepart->setVisible(teachers);
    departLabel->setVisible(teachers);

    CBMarcas = check(this, "CBMarcas", "Añadir marcas de principio y fin de horario (para macro Plantex)", single_);
    CBIdent = check(this, "CBIdent", "Incluir identificador de cada horario", false);
    CBDias = check(this, "CBDias", "Poner encabezamiento de días", !single_);
    CBHoras = check(this, "CBHoras", "Poner encabezamiento de horas", !single_);
    CBMarcas->setVisible(single_);
    CBIdent->setVisible(single_);
    // The marks are what the word-processor macro reads: the other additions would get in its way.
    connect(CBMarcas, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        for (QCheckBox* c : {CBIdent, CBDias, CBHoras}) c->setChecked(false);
    });

    auto* v = new QVBoxLayout(this);
    v->addWidget(CBHorActual);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(u("Desde horario nº"), this));
    range->addWidget(EdDesde);
    range->addWidget(new QLabel(u("hasta horario nº"), this));
    range->addWidget(EdHasta);
    range->addStretch();
    v->addLayout(range);
    v->addWidget(new QLabel(u("Solo los siguientes horarios (abreviaturas separadas por comas)"), this));
    v->addWidget(EdAbrevHorarios);
    auto* depart = new QHBoxLayout;
    depart->addWidget(departLabel);
    depart->addWidget(EdDepart, 1);
    v->addLayout(depart);
    for (QCheckBox* c : {CBMarcas, CBIdent, CBDias, CBHoras}) v->addWidget(c);
    auto* note = new QLabel(u("Se copiarán los horarios en el portapapeles de Windows. Para convertir en tabla, pegar en un "
                              "documento.        Las celdas se separan mediante tabuladores."),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    BOK = new QPushButton(u("&OK"), this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancelar = new QPushButton(u("&Cancelar"), this);
    BCancelar->setObjectName("BCancelar");
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancelar);
    v->addLayout(buttons);
    setMinimumWidth(520);
}

ClipboardOptions TFormSelecClip::options(const std::string& currentAbbrev) const {
    ClipboardOptions o;
    o.selection.onlyCurrent = CBHorActual->isChecked();
    o.selection.currentAbbrev = currentAbbrev;
    o.selection.from = EdDesde->value();
    o.selection.to = EdHasta->value();
    std::string list = fromUtf8(EdAbrevHorarios->text().toStdString());
    // Abbreviations are listed without spaces.
    std::erase(list, ' ');
    o.selection.abbrevList = list;
    o.selection.department = fromUtf8(EdDepart->currentText().toStdString());
    o.marks = single_ && CBMarcas->isChecked();
    o.ident = single_ && CBIdent->isChecked();
    o.days = CBDias->isChecked();
    o.hours = CBHoras->isChecked();
    return o;
}

}  // namespace sestavan::ui
