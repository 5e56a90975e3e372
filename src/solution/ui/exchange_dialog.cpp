/*
 * Builds the exchange dialog with two tabs and reads it back as an ExchangeRequest. One tab swaps
 * two bands of days and hours under teacher, group and room filters; the other swaps the teachers
 * of two subject lines. Both constructors go through build(), and only the one given the store
 * fills the combo boxes with codes. The dialog's result code says which tab was showing when OK
 * was pressed, so the caller knows which half of request() applies.
 */
#include "solution/ui/exchange_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
// Passes the text through toUtf8 before Qt takes it; ctext below goes the other way.
QString qtext(const std::string& cp1252) { return QString::fromStdString(toUtf8(cp1252)); }
// Returns the typed or picked text, trimmed and passed back through fromUtf8.
std::string ctext(const QComboBox* e) { return fromUtf8(e->currentText().trimmed().toStdString()); }

// An editable lookup: the codes of a table to pick from, or any code or pattern typed.
QComboBox* lookup(QWidget* parent, const char* name, const std::string& text, bool pattern, int maxLength) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // NoInsert keeps typed codes out of the list, so the list holds only the "*" and the table's
    // codes.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(6);
    c->lineEdit()->setMaxLength(maxLength);
    // The "*" item comes first, so picking it sets a filter pattern on its own.
    if (pattern) c->addItem("*");
    // This is set after the "*" item so that the given start text is what shows.
    c->setCurrentText(qtext(text));
    return c;
}

std::string_view nameOf(const SubjectName& s) { return fieldText(s.name); }
std::string_view nameOf(const EntityRecord& e) { return fieldText(e.text); }

template <typename Record>
void addCodes(QComboBox* c, const std::vector<Record>& table, int count) {
    // Adding the first item to an editable combo replaces its text, so the typed value is saved
    // here and put back at the end.
    const QString typed = c->currentText();
    // Only the first count records are read, and never past the table's end.
    for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) {
        const QString code = qtext(std::string(fieldText(table[static_cast<size_t>(i)].abbrev)));
        // Records with an empty abbreviation offer nothing and are skipped.
        if (code.isEmpty()) continue;
        c->addItem(code);
        // The record's name becomes the tooltip of its code.
        c->setItemData(c->count() - 1, qtext(std::string(nameOf(table[static_cast<size_t>(i)]))), Qt::ToolTipRole);
    }
    c->setCurrentText(typed);
}
}  // namespace

TFormIntercambiar::TFormIntercambiar(const ExchangeRequest& start, int days, QWidget* parent) : QDialog(parent) {
    // Without a store the fields are plain edit boxes with no codes to pick from.
    build(start, days, nullptr);
}

TFormIntercambiar::TFormIntercambiar(const ExchangeRequest& start, const TimetableStore& store, QWidget* parent)
    : QDialog(parent) {
    build(start, store.params.days, &store);
}

void TFormIntercambiar::build(const ExchangeRequest& start, int days, const TimetableStore* store) {
    setObjectName("FormIntercambiar");
    setWindowTitle(u("Intercambiar"));
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    top->addWidget(tabs_);

    auto* bands = new QWidget;
    auto* g = new QGridLayout(bands);
    auto spin = [&](int max) {
        auto* s = new QSpinBox(bands);
        s->setRange(0, max);
        return s;
    };
    // The range is 0 to days; 0 means the whole band, because request() turns it into -1.
    day1_ = spin(days);
    hour1_ = spin(20);
    day2_ = spin(days);
    hour2_ = spin(20);
    g->addWidget(new QLabel(u("Día:"), bands), 0, 0);
    g->addWidget(day1_, 0, 1);
    g->addWidget(new QLabel(u("Hora:"), bands), 0, 2);
    g->addWidget(hour1_, 0, 3);
    g->addWidget(new QLabel(u("Día:"), bands), 1, 0);
    g->addWidget(day2_, 1, 1);
    g->addWidget(new QLabel(u("Hora:"), bands), 1, 2);
    g->addWidget(hour2_, 1, 3);
    auto* hint = new QLabel(u("Poner 0 en días o en horas para que el cambio afecte a toda la banda"), bands);
    hint->setWordWrap(true);
    g->addWidget(hint, 2, 0, 1, 4);
    // A filter is a code or a pattern with '*'.
    teacherFilter_ = lookup(bands, "FiltroProf", start.teacherFilter, true, 8);
    groupFilter_ = lookup(bands, "FiltroGrupo", start.groupFilter, true, 8);
    roomFilter_ = lookup(bands, "FiltroAula", start.roomFilter, true, 8);
    // Codes are added after the start text has been set, and addCodes keeps that text in place.
    if (store) {
        addCodes(teacherFilter_, store->teachers, store->teacherCount);
        addCodes(groupFilter_, store->groups, store->groupCount);
        addCodes(roomFilter_, store->rooms, store->roomCount);
    }
    g->addWidget(new QLabel(u("Prof:"), bands), 3, 0);
    g->addWidget(teacherFilter_, 3, 1, 1, 3);
    g->addWidget(new QLabel(u("Grupo:"), bands), 4, 0);
    g->addWidget(groupFilter_, 4, 1, 1, 3);
    g->addWidget(new QLabel(u("Aula:"), bands), 5, 0);
    g->addWidget(roomFilter_, 5, 1, 1, 3);
    tabs_->addTab(bands, u("Días y horas"));

    auto* teachers = new QWidget;
    auto* t = new QGridLayout(teachers);
    const char* captions[3] = {"Asignatura:", "Grupo:", "de profesor:"};
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r < 3; ++r) {
            t->addWidget(new QLabel(u(captions[r]), teachers), r, side * 2);
            const char* names[3][2] = {{"Asignatura1", "Asignatura2"}, {"Grupo1", "Grupo2"}, {"Profesor1", "Profesor2"}};
            // These fields start empty and have no pattern item.
            QComboBox* c = lookup(teachers, names[r][side], std::string(), false, 4);
            if (store) {
                if (r == 0) addCodes(c, store->subjectNames, store->subjectNameCount);
                else if (r == 1) addCodes(c, store->groups, store->groupCount);
                else addCodes(c, store->teachers, store->teacherCount);
            }
            // Index side*3+r: indices 0 to 2 hold the subject, group and teacher of the first
            // line, and 3 to 5 those of the second; side 1, row 2 gives 5.
            fields_[side * 3 + r] = c;
            t->addWidget(fields_[side * 3 + r], r, side * 2 + 1);
        }
    tabs_->addTab(teachers, u("Profesores"));

    auto* box = new QDialogButtonBox(this);
    box->addButton(u("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(u("&Cancelar"), QDialogButtonBox::RejectRole);
    // OK answers for the tab shown, the bands or the teachers.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // The ExchangeChoice value passed to done() is what exec() returns to the caller.
        done(static_cast<int>(tabs_->currentIndex() == 0 ? ExchangeChoice::DaysAndHours : ExchangeChoice::Teachers));
    });
    // Cancel gives the ExchangeChoice::Cancel code rather than the plain rejected code.
    connect(box, &QDialogButtonBox::rejected, this, [this] { done(static_cast<int>(ExchangeChoice::Cancel)); });
    top->addWidget(box);
}

ExchangeRequest TFormIntercambiar::request() const {
    ExchangeRequest r;
    // Example: a day spin of 3 gives day1 = 2, and a spin of 0 gives -1.
    r.day1 = day1_->value() - 1;
    r.hour1 = hour1_->value() - 1;
    r.day2 = day2_->value() - 1;
    r.hour2 = hour2_->value() - 1;
    // Both tabs are read every time; the caller uses the half that matches the dialog's result.
    r.teacherFilter = ctext(teacherFilter_);
    r.groupFilter = ctext(groupFilter_);
    r.roomFilter = ctext(roomFilter_);
    r.subject1 = ctext(fields_[0]);
    r.group1 = ctext(fields_[1]);
    r.teacher1 = ctext(fields_[2]);
    r.subject2 = ctext(fields_[3]);
    r.group2 = ctext(fields_[4]);
    r.teacher2 = ctext(fields_[5]);
    return r;
}

}  // namespace sestavan::ui
