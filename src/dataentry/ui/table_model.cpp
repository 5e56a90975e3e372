#include "dataentry/ui/table_model.h"

#include <algorithm>

#include <QBrush>

#include "store/ui/qt_text.h"
#include "dataentry/field_input.h"
#include "dataentry/ui/data_colours.h"

namespace sestavan::ui {

DbfTableModel::DbfTableModel(DbfView& view, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), view_(&view), columns_(std::move(columns)) {
    for (const GridColumn& c : columns_) fieldIndex_.push_back(view.table().fieldIndex(c.field));
}

int DbfTableModel::columnOf(const char* field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QString::fromLatin1(columns_[i].field).compare(QString::fromLatin1(field), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int DbfTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !view_->table().isOpen()) return 0;
    return view_->rowCount();
}

int DbfTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DbfTableModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && !swatchFields_.empty() &&
        std::find(swatchFields_.begin(), swatchFields_.end(), columns_[static_cast<size_t>(index.column())].field) != swatchFields_.end()) {
        const int f = fieldIndex_[static_cast<size_t>(index.column())];
        const int rec = view_->recordAt(index.row());
        if (f < 0 || rec < 0) return {};
        const auto colour = static_cast<int32_t>(DbfTable::parseInteger(view_->table().value(rec, f)));
        if (role == Qt::BackgroundRole) return QBrush(colourOf(colour));
        if (role == Qt::DisplayRole) return QString();
        if (role == Qt::ToolTipRole) return colourOf(colour).name();
    }
    if (index.isValid() && cellLook && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        const int rec = view_->recordAt(index.row());
        return rec >= 0 ? cellLook(rec, columns_[static_cast<size_t>(index.column())].field, role) : QVariant();
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const int f = fieldIndex_[static_cast<size_t>(index.column())];
    const int rec = view_->recordAt(index.row());
    if (f < 0 || rec < 0) return {};
    return qs(view_->table().value(rec, f)).trimmed();
}

QVariant DbfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ForegroundRole && orientation == Qt::Horizontal && section >= 0 &&
        section < static_cast<int>(columns_.size()) && !sortedField_.empty() && columns_[static_cast<size_t>(section)].field == sortedField_)
        return QBrush(Qt::red);
    // The notations are explained on their column titles, with examples.
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns_.size())) {
        const std::string hint = notationHint(columns_[static_cast<size_t>(section)].field);
        return hint.empty() ? QVariant() : QVariant(QString::fromStdString(hint));
    }
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    return QString::fromUtf8(columns_[static_cast<size_t>(section)].title).replace('~', '\n');
}

Qt::ItemFlags DbfTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (readOnly_ || !index.isValid() || fieldIndex_[static_cast<size_t>(index.column())] < 0) return f;
    const std::string field = columns_[static_cast<size_t>(index.column())].field;
    if (std::find(locked_.begin(), locked_.end(), field) == locked_.end()) f |= Qt::ItemIsEditable;
    return f;
}

int DbfTableModel::fieldWidth(int column) const {
    const int f = column >= 0 && column < static_cast<int>(fieldIndex_.size()) ? fieldIndex_[static_cast<size_t>(column)] : -1;
    return f < 0 ? 0 : view_->table().fields()[static_cast<size_t>(f)].width;
}

QString DbfTableModel::refusal(int column, const QString& value) const {
    const int f = column >= 0 && column < static_cast<int>(fieldIndex_.size()) ? fieldIndex_[static_cast<size_t>(column)] : -1;
    if (f < 0) return QStringLiteral("Esta columna no se puede escribir.");
    const FieldDef& def = view_->table().fields()[static_cast<size_t>(f)];
    const FieldInput kind = fieldInputOf(columns_[static_cast<size_t>(column)].field, def.isNumeric());
    // A number's width is its table's business: 5 and 005 are the same number.
    const int width = def.isNumeric() ? 0 : def.width;
    return QString::fromStdString(inputRefusal(kind, cp(value), width));
}

bool DbfTableModel::setCell(int row, int column, const QString& value) {
    if (!(flags(index(row, column)) & Qt::ItemIsEditable)) {
        lastRefusal_ = QStringLiteral("Esta columna no se puede cambiar aquí.");
        return false;
    }
    lastRefusal_ = refusal(column, value);
    if (!lastRefusal_.isEmpty()) return false;
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (!view_->moveTo(row)) return false;
    const int rec = view_->currentRecord();
    std::vector<std::string> before = rec >= 0 ? view_->table().values(rec) : std::vector<std::string>{};
    if (!view_->setText(c.field, cp(value))) {
        view_->cancel();
        return false;
    }
    if (!view_->post()) {
        view_->cancel();
        lastRefusal_ = QStringLiteral("La tabla no ha admitido el valor.");
        return false;
    }
    if (rec >= 0 && before != view_->table().values(rec)) remember(UndoStep::Kind::Edit, rec, std::move(before));
    return true;
}

void DbfTableModel::showPosted(const std::vector<int>& recordsBefore) {
    const int n = view_->rowCount();
    if (n != static_cast<int>(recordsBefore.size())) {
        reload();
        return;
    }
    std::vector<int> moved;
    for (int r = 0; r < n; ++r)
        if (view_->recordAt(r) != recordsBefore[static_cast<size_t>(r)]) moved.push_back(r);
    if (moved.empty()) return;
    // The key the rows are ordered by changed: each row follows its record, so the cursor and the
    // editor stay with what was typed.
    emit layoutAboutToBeChanged();
    const QModelIndexList old = persistentIndexList();
    QModelIndexList now;
    for (const QModelIndex& i : old) {
        const int rec = i.row() < n ? recordsBefore[static_cast<size_t>(i.row())] : -1;
        const int row = rec >= 0 ? view_->rowOf(rec) : -1;
        now << (row >= 0 ? index(row, i.column()) : QModelIndex());
    }
    changePersistentIndexList(old, now);
    emit layoutChanged();
}

bool DbfTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (readOnly_ || role != Qt::EditRole || !index.isValid()) return false;
    const QString text = value.toString();
    const QString before = data(index, Qt::EditRole).toString();
    std::vector<int> records(static_cast<size_t>(view_->rowCount()));
    for (size_t r = 0; r < records.size(); ++r) records[r] = view_->recordAt(static_cast<int>(r));
    const int rec = view_->recordAt(index.row());
    const std::vector<std::string> valuesBefore = rec >= 0 ? view_->table().values(rec) : std::vector<std::string>{};
    const bool ok = setCell(index.row(), index.column(), text);
    if (!ok) {
        ++refusals_;
        if (!lastRefusal_.isEmpty()) emit refused(lastRefusal_);
        return false;
    }
    // Only the posted row is shown again; the rest of the grid, its cursor and its editors stay.
    const int row = view_->rowOf(rec);
    if (row >= 0 && row < static_cast<int>(records.size())) emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    showPosted(records);
    // A form or an editor left without a change posts the value it was given: that changes nothing, and
    // the data stay unmodified.
    if (onChanged && (rec < 0 || view_->table().values(rec) != valuesBefore)) onChanged();
    const QString after = rec >= 0 && view_->rowOf(rec) >= 0 ? data(this->index(view_->rowOf(rec), index.column()), Qt::EditRole).toString() : text;
    if (onPosted && after != before) onPosted(columns_[static_cast<size_t>(index.column())].field, before, after);
    return true;
}

void DbfTableModel::remember(UndoStep::Kind kind, int rec, std::vector<std::string> values) {
    const int group = openGroup_ >= 0 ? openGroup_ : group_++;
    const bool newStep = undo_.empty() || undo_.back().group != group;
    undo_.push_back({kind, rec, std::move(values), group});
    if (newStep && onUndoStep) onUndoStep();
    // The last hundred commands are kept.
    constexpr int kUndoCommands = 100;
    while (!undo_.empty() && undo_.front().group <= group - kUndoCommands) undo_.erase(undo_.begin());
}

bool DbfTableModel::undo() {
    if (undo_.empty()) return false;
    DbfTable& t = view_->table();
    view_->cancel();
    beginResetModel();
    const int group = undo_.back().group;
    while (!undo_.empty() && undo_.back().group == group) {
        UndoStep s = std::move(undo_.back());
        undo_.pop_back();
        switch (s.kind) {
            case UndoStep::Kind::Edit: t.updateRecord(s.rec, s.values); break;
            case UndoStep::Kind::Insert: t.deleteRecord(s.rec); break;
            case UndoStep::Kind::Delete: {
                // The record comes back in a new place: older steps about it follow it there.
                const int rec = t.appendRecord(s.values);
                for (UndoStep& o : undo_)
                    if (o.rec == s.rec) o.rec = rec;
                break;
            }
        }
    }
    endResetModel();
    if (onChanged) onChanged();
    return true;
}

DbfTableModel::PasteResult DbfTableModel::pasteRows(const QString& text, int firstColumn) {
    PasteResult result;
    if (readOnly_) return result;
    if (noInsert_) {
        for (const QString& l : text.split('\n', Qt::SkipEmptyParts))
            if (!l.trimmed().isEmpty()) result.refused << l.simplified();
        return result;
    }
    QStringList lines = text.split('\n');
    // A spreadsheet ends its copy with a line break.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
    openGroup_ = group_++;
    beginResetModel();
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList cells = line.split('\t');
        bool ok = view_->append();
        if (ok && view_->state() != DbfView::State::Browse) ok = view_->post();
        if (!ok) {
            view_->cancel();
            result.refused << QString("fila %1: %2").arg(i + 1).arg(line.simplified());
            continue;
        }
        const int rec = view_->currentRecord();
        remember(UndoStep::Kind::Insert, rec, {});
        for (int c = 0; ok && c < cells.size() && firstColumn + c < columnCount(); ++c)
            ok = setCell(view_->rowOf(rec), firstColumn + c, cells[c].trimmed());
        if (!ok) {
            // Half a row is no row: what the rules refused leaves nothing behind.
            undo_.erase(std::remove_if(undo_.begin(), undo_.end(), [&](const UndoStep& s) {
                            return s.group == openGroup_ && s.rec == rec;
                        }),
                        undo_.end());
            view_->table().deleteRecord(rec);
            result.refused << QString("fila %1: %2").arg(i + 1).arg(line.simplified());
            continue;
        }
        ++result.posted;
    }
    endResetModel();
    openGroup_ = -1;
    if (result.posted > 0 && onChanged) onChanged();
    return result;
}

void DbfTableModel::sort(int column, Qt::SortOrder) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return;
    const char* field = columns_[static_cast<size_t>(column)].field;
    if (view_->table().tagIndex(field) < 0) return;
    beginResetModel();
    view_->setTag(field);
    endResetModel();
}

int DbfTableModel::appendRow() {
    if (readOnly_ || noInsert_) return -1;
    beginResetModel();
    bool ok = view_->append();
    if (ok && view_->state() != DbfView::State::Browse) ok = view_->post();
    if (!ok) view_->cancel();
    endResetModel();
    if (!ok) return -1;
    remember(UndoStep::Kind::Insert, view_->currentRecord(), {});
    if (onChanged) onChanged();
    return view_->position();
}

int DbfTableModel::insertValues(const std::vector<std::string>& values, long number) {
    if (readOnly_ || noInsert_) return -1;
    const auto& fields = view_->table().fields();
    beginResetModel();
    bool ok = view_->append();
    for (size_t f = 0; ok && f < fields.size() && f < values.size(); ++f)
        ok = fields[f].name == "N" ? view_->setInt("N", number) : view_->setText(fields[f].name, values[f]);
    if (ok) ok = view_->post();
    if (!ok) view_->cancel();
    endResetModel();
    if (!ok) return -1;
    remember(UndoStep::Kind::Insert, view_->currentRecord(), {});
    if (onChanged) onChanged();
    return view_->position();
}

bool DbfTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    // Rows that take no new ones lose none either: an open solution refers to them.
    if (readOnly_ || noInsert_ || parent.isValid() || count <= 0) return false;
    bool any = false;
    openGroup_ = group_++;
    beginResetModel();
    // From the last row up, so the rows still to go keep their places.
    for (int r = row + count - 1; r >= row; --r) {
        const int rec = view_->recordAt(r);
        if (rec < 0 || !view_->moveTo(r)) continue;
        std::vector<std::string> before = view_->table().values(rec);
        if (!view_->remove()) continue;
        remember(UndoStep::Kind::Delete, rec, std::move(before));
        any = true;
    }
    endResetModel();
    openGroup_ = -1;
    if (any && onChanged) onChanged();
    return any;
}

void DbfTableModel::reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace sestavan::ui
