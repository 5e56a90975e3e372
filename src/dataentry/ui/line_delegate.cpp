#include "dataentry/ui/line_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "store/ui/qt_text.h"
#include "dataentry/field_input.h"
#include "dataentry/ui/input_guard.h"
#include "dataentry/ui/table_model.h"

namespace sestavan::ui {

namespace {

struct Lookup {
    const char* field;
    TableId table;
    std::vector<const char*> columns;  // the first is the value chosen
};
const Lookup kLookups[] = {{"ASIG", TableId::NomAsg, {"ABREV", "NOMBRE"}},
                           {"GRUP", TableId::Grup, {"ABREV", "TURNO", "NIVEL", "CURSO", "GRUPO"}},
                           {"PROF", TableId::Prof, {"ABREV", "NOMBRE"}},
                           {"AULA", TableId::Aula, {"ABREV", "NOMBRE"}}};

QString fieldOf(const QModelIndex& index) {
    const auto* m = qobject_cast<const DbfTableModel*>(index.model());
    if (!m || index.column() < 0 || index.column() >= static_cast<int>(m->columns().size())) return {};
    return QString::fromLatin1(m->columns()[static_cast<size_t>(index.column())].field);
}

// The lookup of a column: the four of the lines, and the teachers of an assignment's columns.
const Lookup* lookupOf(const QString& field) {
    for (const Lookup& l : kLookups)
        if (field == QLatin1String(l.field)) return &l;
    if (field.size() > 2 && field.startsWith("PR") && field.mid(2).toInt() > 0) return &kLookups[2];
    return nullptr;
}

QLineEdit* lineEditOf(QObject* editor) {
    if (auto* le = qobject_cast<QLineEdit*>(editor)) return le;
    if (auto* c = qobject_cast<QComboBox*>(editor)) return c->lineEdit();
    return nullptr;
}

}  // namespace

LineCellDelegate::LineCellDelegate(WorkingTables& tables, InputGuard& guard, QObject* parent)
    : QStyledItemDelegate(parent), tables_(tables), guard_(guard) {}

QWidget* LineCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString field = fieldOf(index);
    QWidget* editor = nullptr;
    if (field == "TIPO" || field == "NIVELCON") {
        auto* c = new QComboBox(parent);
        if (field == "TIPO") c->addItems({" ", "G", "B"});
        else c->addItems({"", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
        editor = c;
    } else if (const Lookup* l = lookupOf(field)) {
        // A list of the records with their distinguishing columns; the abbreviation is what is chosen.
        const DbfTable& t = tables_.table(l->table);
        auto* items = new QStandardItemModel(0, static_cast<int>(l->columns.size()));
        std::vector<int> fields;
        for (const char* f : l->columns) fields.push_back(t.fieldIndex(f));
        for (int rec : t.tagIndex("ABREV") >= 0 ? t.tagOrder(t.tagIndex("ABREV")) : t.naturalOrder()) {
            if (t.isDeleted(rec)) continue;
            QList<QStandardItem*> row;
            for (int f : fields) row << new QStandardItem(f >= 0 ? qs(t.value(rec, f)).trimmed() : QString());
            items->appendRow(row);
        }
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        auto* popup = new QTableView;
        popup->horizontalHeader()->hide();
        popup->verticalHeader()->hide();
        popup->setSelectionBehavior(QAbstractItemView::SelectRows);
        popup->setShowGrid(false);
        c->setView(popup);
        c->setModel(items);
        items->setParent(c);
        c->setModelColumn(0);
        // What is typed completes from the school's codes, in place, as a spreadsheet completes.
        auto* completer = new QCompleter(items, c);
        completer->setCompletionColumn(0);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        c->setCompleter(completer);
        popup->resizeColumnsToContents();
        int width = 20;
        for (int i = 0; i < items->columnCount(); ++i) width += popup->columnWidth(i);
        popup->setMinimumWidth(width);
        editor = c;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (QLineEdit* le = lineEditOf(editor)) {
        const auto* m = qobject_cast<const DbfTableModel*>(index.model());
        const int column = index.column();
        const FieldInput kind = fieldInputOf(field.toStdString(), false);
        if (m)
            guard_.watch(le, [m, column](const QString& text) { return m->refusal(column, text); },
                         kind == FieldInput::Hours || kind == FieldInput::Sessions,
                         le == editor ? nullptr : editor);
        const QString hint = QString::fromStdString(notationHint(field.toStdString()));
        if (!hint.isEmpty()) editor->setToolTip(hint);
    }
    return editor;
}

void LineCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const QString v = index.data(Qt::EditRole).toString();
        const int i = c->findText(v.isEmpty() && !c->isEditable() ? c->itemText(0) : v);
        if (c->isEditable()) {
            c->setEditText(v);
            // The first key typed replaces the old value instead of adding to it.
            c->lineEdit()->selectAll();
        } else {
            c->setCurrentIndex(std::max(i, 0));
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LineCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, c->currentText().trimmed(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool LineCellDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A value its field cannot hold is not posted: the editor stays open with it and says why.
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (QLineEdit* le = lineEditOf(editor); le && !guard_.accepts(le)) return true;
                break;
            case Qt::Key_Up:
            case Qt::Key_Down: {
                // In a text cell the arrows post what was typed and go up or down a row, as in a
                // spreadsheet; a list cell keeps them for choosing.
                auto* le = qobject_cast<QLineEdit*>(editor);
                auto* view = le ? qobject_cast<QAbstractItemView*>(le->parentWidget() ? le->parentWidget()->parentWidget() : nullptr) : nullptr;
                if (!view || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier) break;
                if (!guard_.accepts(le)) return true;
                const int key = static_cast<QKeyEvent*>(event)->key();
                emit commitData(le);
                emit closeEditor(le, QAbstractItemDelegate::NoHint);
                QKeyEvent move(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &move);
                return true;
            }
            default: break;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

}  // namespace sestavan::ui
