/*
 * Shows one teacher, group or room at a time as a form beside the grid, both working on the same
 * DbfTableModel. A QDataWidgetMapper binds each line edit to its model column, and the grid's
 * current row decides which record the mapper shows. The navigator and ordering buttons only move
 * the grid's current index, and the form follows through the grid's currentRowChanged signal and
 * the model's reset. Return in an edit posts the value and steps to the next field, checking the
 * InputGuard first once guardInput has been called.
 */
#include "dataentry/ui/entity_form.h"

#include <QCompleter>
#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "dataentry/entity_forms.h"
#include "dataentry/ui/input_guard.h"
#include "dataentry/ui/table_model.h"
#include "store/workspace.h"
#include "tables/table_pages.h"

namespace sestavan::ui {

namespace {

// The table's field name and the caption shown beside its edit.
struct FormField {
    const char* field;
    const char* caption;
};
// The caption of an ordering button and the tag handed to reorderEntities.
struct OrderKey {
    const char* caption;
    const char* tag;
};
// The singular and plural nouns are built into the object name, the navigator's tooltips and the
// find dialog's title.
struct FormDef {
    const char* one;     // "profesor"
    const char* many;    // "profesores"
    std::vector<FormField> fields;
    std::vector<OrderKey> order;
};

// Any page other than Teachers or Groups gets the rooms definition; the three definitions are
// built once, on first call.
const FormDef& formDef(Page page) {
    static const FormDef teachers{"profesor", "profesores",
                                  {{"ABREV", "Abreviatura:"}, {"N", "Número:"}, {"NOMBRE", "Nombre:"},
                                   {"MAXHDIA", "Max. horas día:"}, {"MINHDIA", "Min. horas día:"}, {"DEPART", "Departamento:"}},
                                  {{"Número", "N"}, {"Abrev.", "ABREV"}, {"Nombre", "NOMBRE"}, {"Depart.", "DEPART"}}};
    static const FormDef groups{"grupo", "grupos",
                                {{"ABREV", "Abreviatura:"}, {"N", "Número:"}, {"TURNO", "Turno:"},
                                 {"MAXALUM", "Nº de alumnos:"}, {"NIVEL", "Nivel:"}, {"CURSO", "Curso:"}, {"GRUPO", "Grupo:"}},
                                {{"Número", "N"}, {"Abrev.", "ABREV"}, {"Grupo", "TNCG"}}};
    static const FormDef rooms{"aula", "aulas",
                               {{"ABREV", "Abreviatura:"}, {"N", "Número:"}, {"NOMBRE", "Nombre:"},
                                {"MAXALUM", "Max. alumnos"}, {"EDIFICIO", "Edificio:"}},
                               {{"Número", "N"}, {"Nombre", "NOMBRE"}, {"Abrev.", "ABREV"}, {"Edificio", "EDIFICIO"}}};
    return page == Page::Teachers ? teachers : page == Page::Groups ? groups : rooms;
}

// Only the first character changes, so "profesor" gives "Profesor"; an empty string comes back
// unchanged.
QString capitalised(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

}  // namespace

EntityForm::EntityForm(Workspace& ws, Page page, DbfTableModel* model, QTableView* grid, QWidget* parent)
    : QWidget(parent), ws_(ws), page_(page), model_(model), grid_(grid) {
    const FormDef& def = formDef(page);
    const QString one = QString::fromUtf8(def.one), many = QString::fromUtf8(def.many);
    setObjectName("Ficha" + capitalised(one));
    mapper_ = new QDataWidgetMapper(this);
    mapper_->setModel(model);
    // With AutoSubmit the mapper writes an edit's text to the model when the edit loses focus;
    // Return and commitTyping post it sooner.
    mapper_->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);

    auto* fields = new QFormLayout;
    for (const FormField& f : def.fields) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(f.field));
        // NOMBRE and DEPART get room for 28 zeros, every other field 6, plus 12 pixels for the
        // frame.
        const int width = std::string(f.field) == "NOMBRE" || std::string(f.field) == "DEPART" ? 28 : 6;
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(width, '0')) + 12);
        fields->addRow(QString::fromUtf8(f.caption), e);
        // A field missing from the model still gets an edit and a place in edits_, but no mapping,
        // so it never shows a value.
        if (model->columnOf(f.field) >= 0) mapper_->addMapping(e, model->columnOf(f.field));
        edits_.emplace_back(f.field, e);
        // A repeated abbreviation or number is pointed out by the table's model when the value is
        // posted, once, whether typed here or in the grid.
        e->installEventFilter(this);
    }
    // The departments already named are offered as the department is typed.
    if (page == Page::Teachers && ws.tables) {
        QStringList deps;
        // Deleted record slots are skipped, and names are trimmed before they are offered.
        const DbfTable& t = ws.tables->table(TableId::Depart);
        for (int r = 0; r < t.recordSlots(); ++r)
            if (!t.isDeleted(r)) deps << qs(t.value(r, t.fieldIndex("DEP"))).trimmed();
        edit("DEPART")->setCompleter(new QCompleter(deps, this));
    }

    // The navigator.
    const std::pair<const char*, QString> buttons[] = {
        {"Primero", QStringLiteral("Primer ") + one},           {"Atras10", QStringLiteral("Retroceder 10 ") + many},
        {"Anterior", capitalised(one) + QStringLiteral(" anterior")}, {"Siguiente", capitalised(one) + QStringLiteral(" siguiente")},
        {"Adelante10", QStringLiteral("Avanzar 10 ") + many},   {"Ultimo", QString::fromUtf8("Último ") + one},
        {"Insertar", QStringLiteral("Insertar nuevo ") + one},  {"Borrar", QStringLiteral("Borrar ") + one},
        {"Marcar", QStringLiteral("Marcar ") + one + QStringLiteral(" actual")},
        {"IrMarca", QStringLiteral("Ir al ") + one + QStringLiteral(" marcado")}, {"Buscar", QStringLiteral("Buscar ") + one}};
    // Paired by index with buttons: both hold eleven entries in the same order, and a change to
    // one must be made to the other.
    const char* symbols[] = {"|◀", "◀◀", "◀", "▶", "▶▶", "▶|", "+", "−", "✓", "↪", "?"};
    auto* nav = new QHBoxLayout;
    nav->setSpacing(1);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(buttons[i].first));
        b->setText(QString::fromUtf8(symbols[i]));
        b->setToolTip(buttons[i].second);
        const char* name = buttons[i].first;
        // The name is a pointer to a string literal, so it stays valid after the buttons array
        // goes out of scope.
        connect(b, &QToolButton::clicked, this, [this, name] { navigate(name); });
        nav->addWidget(b);
        nav_.push_back(b);
    }
    nav->addStretch();

    auto* order = new QHBoxLayout;
    order->addWidget(new QLabel(QStringLiteral("Ordenar por:")));
    for (const OrderKey& k : def.order) {
        auto* b = new QPushButton(QString::fromUtf8(k.caption));
        const std::string tag = k.tag;
        // The current record's abbreviation is read before reordering, because the same row number
        // will hold another record afterwards.
        connect(b, &QPushButton::clicked, this, [this, tag] {
            const int rec = model_->view().recordAt(currentRow());
            const std::string abbrev = rec >= 0 ? model_->view().table().value(rec, model_->view().table().fieldIndex("ABREV")) : "";
            // When reorderEntities reports failure, nothing is reloaded and the cursor stays.
            if (!reorderEntities(ws_, page_, tag)) return;
            model_->reload();
            if (onReordered) onReordered();
            // The same entity stays under the cursor.
            DbfView& v = model_->view();
            // If no row carries the remembered abbreviation, the cursor stays where the reload
            // left it.
            for (int r = 0; r < v.rowCount(); ++r)
                if (v.table().value(v.recordAt(r), v.table().fieldIndex("ABREV")) == abbrev) {
                    goToRow(r);
                    break;
                }
        });
        order->addWidget(b);
        orderButtons_.push_back(b);
    }
    order->addStretch();

    auto* box = new QVBoxLayout;
    box->addLayout(fields);
    box->addLayout(nav);
    box->addLayout(order);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(box);
    if (page == Page::Teachers) {
        list_ = new QListWidget;
        list_->setObjectName("ListaAsigProf");
        list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance(QString(40, '0')));
        layout->addWidget(list_, 1);
    } else {
        layout->addStretch(1);
    }
    // This and the reset below are the only triggers of showCurrent from outside the form.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { showCurrent(); });
}

QToolButton* EntityForm::navigator(const char* name) const {
    for (QToolButton* b : nav_)
        if (b->objectName() == QLatin1String(name)) return b;
    return nullptr;
}

QLineEdit* EntityForm::edit(const char* field) const {
    for (const auto& [f, e] : edits_)
        if (f == field) return e;
    return nullptr;
}

// Falls back to the view's own position when the grid has no valid current index, as before the
// grid has been clicked.
int EntityForm::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : model_->view().position();
}

// Clamps into range, so with 5 rows a request for -3 goes to row 0 and one for 14 to row 4; an
// empty model leaves the cursor alone. The column is kept, or 0 when the grid has no current cell.
void EntityForm::goToRow(int row) {
    const int n = model_->rowCount();
    if (n == 0) return;
    row = std::clamp(row, 0, n - 1);
    const int column = std::max(grid_->currentIndex().column(), 0);
    grid_->setCurrentIndex(model_->index(row, column));
    grid_->scrollTo(model_->index(row, column));
}

// Outside the model's rows the edits are cleared instead of mapped, and for teachers the list is
// refilled with that teacher's assignments, looked up by abbreviation.
void EntityForm::showCurrent() {
    const int row = currentRow();
    // Moving to another record ends the inserting.
    if (inserting_ && model_->view().recordAt(row) != insertedRecord_) inserting_ = false;
    if (row >= 0 && row < model_->rowCount()) mapper_->setCurrentIndex(row);
    else
        for (const auto& [f, e] : edits_) e->clear();
    if (!list_) return;
    list_->clear();
    const int rec = model_->view().recordAt(row);
    if (rec < 0) return;
    const DbfTable& t = model_->view().table();
    for (const std::string& line : teacherAssignments(ws_, t.value(rec, t.fieldIndex("ABREV")))) list_->addItem(qs(line));
}

// Relative moves rely on goToRow's clamping: from row 3, Atras10 asks for row -7 and lands on row
// 0.
void EntityForm::navigate(const char* name) {
    const std::string n = name;
    const int row = currentRow();
    if (n == "Primero") goToRow(0);
    else if (n == "Atras10") goToRow(row - 10);
    else if (n == "Anterior") goToRow(row - 1);
    else if (n == "Siguiente") goToRow(row + 1);
    else if (n == "Adelante10") goToRow(row + 10);
    else if (n == "Ultimo") goToRow(model_->rowCount() - 1);
    else if (n == "Insertar") {
        // A negative result means no row was added, and the form stays as it was.
        const int r = model_->appendRow();
        if (r >= 0) {
            goToRow(r);
            inserting_ = true;
            // The record number is kept, not the row, for showCurrent's check above.
            insertedRecord_ = model_->view().recordAt(r);
            edit("ABREV")->setFocus();
            edit("ABREV")->selectAll();
        }
    } else if (n == "Borrar") {
        if (row >= 0) model_->removeRows(row, 1);
        // Stays on the same row number, or the last row when the removed one was last: deleting
        // row 4 of 5 lands on row 3.
        goToRow(std::min(row, model_->rowCount() - 1));
    } else if (n == "Marcar") {
        // Kept as a record number so the mark survives reordering; IrMarca does nothing once the
        // record is no longer in the view.
        markedRecord_ = model_->view().recordAt(row);
    } else if (n == "IrMarca") {
        if (markedRecord_ >= 0 && model_->view().rowOf(markedRecord_) >= 0) goToRow(model_->view().rowOf(markedRecord_));
    } else if (n == "Buscar") {
        QInputDialog ask(this);
        ask.setWindowTitle(navigator("Buscar")->toolTip());
        ask.setLabelText(QStringLiteral("Abreviatura o nombre:"));
        // Wide enough for its caption ("Buscar profesor") to be read whole.
        ask.setMinimumWidth(ask.fontMetrics().horizontalAdvance(ask.windowTitle()) + 160);
        if (ask.exec() != QDialog::Accepted) return;
        const QString what = ask.textValue().trimmed();
        if (what.isEmpty()) return;
        const DbfView& v = model_->view();
        const DbfTable& t = v.table();
        const int fa = t.fieldIndex("ABREV"), fn = t.fieldIndex("NOMBRE");
        // The abbreviation must match whole, ignoring case and surrounding spaces, while the name
        // only needs to contain the text; the first match in view order wins, and tables without
        // NOMBRE match by abbreviation only.
        for (int r = 0; r < v.rowCount(); ++r) {
            const int rec = v.recordAt(r);
            if (qs(t.value(rec, fa)).trimmed().compare(what, Qt::CaseInsensitive) == 0 ||
                (fn >= 0 && qs(t.value(rec, fn)).contains(what, Qt::CaseInsensitive))) {
                goToRow(r);
                return;
            }
        }
        ws_.ui().message(cp(QStringLiteral("No se encuentra \"%1\".").arg(what)), kTitleAttention, MessageIcon::Information,
                         buttons::Ok);
    }
}

// Each mapped edit is checked against the model's refusal for its column; the guard is also kept
// so Return can test it before posting.
void EntityForm::guardInput(InputGuard& guard) {
    for (const auto& [f, e] : edits_) {
        const int column = model_->columnOf(f.c_str());
        if (column >= 0) guard.watch(e, [this, column](const QString& text) { return model_->refusal(column, text); }, false);
    }
    guard_ = &guard;
}

// Only Return and Enter pressed in one of the form's line edits are handled; every other event
// goes on to the base class.
bool EntityForm::eventFilter(QObject* o, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (!edit || e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(o, e);
    // Return posts the field and goes to the next one; in the last field of a record being inserted it
    // starts the next record, so a list of teachers is typed without the mouse.
    if (guard_ && !guard_->accepts(edit)) return true;
    mapper_->submit();
    // The last field is DEPART for teachers, GRUPO for groups and EDIFICIO for rooms.
    const bool last = !edits_.empty() && edits_.back().second == edit;
    if (!last) {
        for (size_t i = 0; i + 1 < edits_.size(); ++i)
            if (edits_[i].second == edit) {
                edits_[i + 1].second->setFocus();
                edits_[i + 1].second->selectAll();
            }
        return true;
    }
    // Outside an insertion, Return in the last field only posts, and the focus stays where it is.
    if (inserting_) navigate("Insertar");
    return true;
}

// Only the abbreviation becomes read-only; the other fields stay editable, while inserting,
// deleting and reordering are withdrawn.
void EntityForm::setLocked(bool locked) {
    edit("ABREV")->setReadOnly(locked);
    navigator("Insertar")->setVisible(!locked);
    navigator("Borrar")->setVisible(!locked);
    for (QPushButton* b : orderButtons_) b->setEnabled(!locked);
}

// Posts only the edit that has the focus, because AutoSubmit has not yet written it; returns true
// when nothing needs writing and otherwise the model's acceptance of the text.
bool EntityForm::commitTyping() {
    for (auto& [field, e] : edits_) {
        if (!e->hasFocus()) continue;
        const int section = mapper_->mappedSection(e);
        if (section < 0 || mapper_->currentIndex() < 0) return true;
        const QModelIndex index = model_->index(mapper_->currentIndex(), section);
        if (model_->data(index, Qt::EditRole).toString() == e->text()) return true;
        return model_->setData(index, e->text(), Qt::EditRole);
    }
    return true;
}

}  // namespace sestavan::ui
