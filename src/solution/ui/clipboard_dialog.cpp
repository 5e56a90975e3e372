/*
 * Builds the selection dialog shown before a view's timetables are copied to the clipboard, and
 * turns its state into ClipboardOptions. The constructor takes the range, abbreviation and
 * department fields from SelectionFields. It adds four check boxes whose starting state depends on
 * whether the view shows one timetable or many. options() reads everything back once the dialog
 * has been accepted, and forces the marks and the identifier off for views of many timetables.
 */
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
#include "store/ui/selection_fields.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {

// The singular and plural view of each kind share one title; any other value gets the bare title.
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

}  // namespace

TFormSelecClip::TFormSelecClip(int view, const QStringList& departments, QWidget* parent) : QDialog(parent) {
    setObjectName("FormSelecClip");
    setWindowTitle(caption(view));
    // options() uses single_ to ignore the marks and identifier boxes, which are hidden for views
    // of many timetables.
    single_ = view == kViewTeacher || view == kViewGroup || view == kViewRoom;
    const bool teachers = view == kViewTeacher || view == kViewTeachers;

    const SelectionFields fields(this, "Solo horario actual", departments, teachers);
    CBHorActual = fields.current;
    EdDesde = fields.from;
    EdHasta = fields.to;
    EdAbrevHorarios = fields.abbrevs;
    EdDepart = fields.department;

    // One timetable starts with marks and no headings, and many timetables start with headings and
    // no marks.
    CBMarcas = checkBox(this, "CBMarcas", "Añadir marcas de principio y fin de horario (para macro Plantex)", single_);
    CBIdent = checkBox(this, "CBIdent", "Incluir identificador de cada horario", false);
    CBDias = checkBox(this, "CBDias", "Poner encabezamiento de días", !single_);
    CBHoras = checkBox(this, "CBHoras", "Poner encabezamiento de horas", !single_);
    CBMarcas->setVisible(single_);
    CBIdent->setVisible(single_);
    // The marks are what the word-processor macro reads: the other additions would get in its way.
    connect(CBMarcas, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the marks does nothing: the other boxes stay as they are, and they may be
        // checked again afterwards.
        if (!on) return;
        for (QCheckBox* c : {CBIdent, CBDias, CBHoras}) c->setChecked(false);
    });

    auto* v = new QVBoxLayout(this);
    fields.addTo(v, this);
    for (QCheckBox* c : {CBMarcas, CBIdent, CBDias, CBHoras}) v->addWidget(c);
    auto* note = new QLabel(u("Se copiarán los horarios en el portapapeles de Windows. Para convertir en tabla, pegar en un "
                              "documento.        Las celdas se separan mediante tabuladores."),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    v->addLayout(okCancelRow(this, BOK, BCancelar));
    setMinimumWidth(520);
}

ClipboardOptions TFormSelecClip::options(const std::string& currentAbbrev) const {
    ClipboardOptions o;
    SelectionFields::read(o.selection, EdDesde, EdHasta, EdDepart);
    o.selection.onlyCurrent = CBHorActual->isChecked();
    o.selection.currentAbbrev = currentAbbrev;
    std::string list = fromUtf8(EdAbrevHorarios->text().toStdString());
    // Abbreviations are listed without spaces.
    std::erase(list, ' ');
    // For example, "AB, CD" is stored as "AB,CD".
    o.selection.abbrevList = list;
    // For a view of many timetables both flags stay false even if the hidden boxes were checked.
    o.marks = single_ && CBMarcas->isChecked();
    o.ident = single_ && CBIdent->isChecked();
    o.days = CBDias->isChecked();
    o.hours = CBHoras->isChecked();
    return o;
}

}  // namespace sestavan::ui
