/*
 * Presents the core's session lists as a Qt table model. Every list uses the field definitions of
 * the SinColoc working table as its columns. rebuild refills the list's working table with
 * fillSessionList, takes its rows with sessionListRows and re-sorts them on the kept column, all
 * inside one model reset. sort changes that column and then announces a header change, so the red
 * title moves to the new column. sessionAt maps a view row back to its session number.
 */
#include "solution/ui/session_lists.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <cstdlib>

#include "store/text_encoding.h"
#include "tables/working_tables.h"

namespace sestavan::ui {

namespace {
// All eight lists take their columns from this one table definition, whatever working table a list
// is filled into.
const std::vector<FieldDef>& listFields() { return workingTableDef(TableId::SinColoc).fields; }
int fieldCount() { return static_cast<int>(listFields().size()); }
}  // namespace

SessionList sessionListOf(const std::string& list) {
    // This array is in the same order as kListNames, so the index where a name is found picks its
    // list. A name that is not in kListNames falls back to Unplaced.
    static const SessionList kinds[] = {SessionList::Unplaced,   SessionList::Placed,         SessionList::Fixed,
                                        SessionList::Marked,     SessionList::Reassigned,     SessionList::NotProhibitions,
                                        SessionList::NotPreferences, SessionList::NotAlternation};
    for (size_t i = 0; i < std::size(kListNames); ++i)
        if (list == kListNames[i]) return kinds[i];
    return SessionList::Unplaced;
}

const char* listTableName(const std::string& list) { return workingTableDef(sessionListTable(sessionListOf(list))).name; }

SessionListModel::SessionListModel(Workspace& ws, std::string list, QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), list_(std::move(list)), kind_(sessionListOf(list_)) {}

int SessionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int SessionListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fieldCount(); }

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    // Only display text is given. A column past the end of a row's values shows nothing.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) || role != Qt::DisplayRole) return {};
    const auto& values = rows_[static_cast<size_t>(index.row())].values;
    const size_t c = static_cast<size_t>(index.column());
    return c < values.size() ? QString::fromStdString(toUtf8(values[c])) : QVariant();
}

QVariant SessionListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= fieldCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(listFields()[static_cast<size_t>(section)].name);
    // The sorted column's title in red, the others in black.
    if (role == Qt::ForegroundRole) return QBrush(section == sortColumn_ ? QColor(Qt::red) : QColor(Qt::black));
    return {};
}

// The order argument is ignored, so sorting is always ascending.
void SessionListModel::sort(int column, Qt::SortOrder) {
    if (column < 0 || column >= fieldCount()) return;
    beginResetModel();
    sortColumn_ = column;
    applySort();
    endResetModel();
    // Re-reading the header's ForegroundRole is what turns the previous sorted title black and the
    // new one red.
    emit headerDataChanged(Qt::Horizontal, 0, fieldCount() - 1);
}

void SessionListModel::applySort() {
    const size_t c = static_cast<size_t>(sortColumn_);
    // Numbers sort as numbers, texts as texts; equal keys keep the session order. "SESION" is a
    // character field holding a number.
    const std::string& field = listFields()[c].name;
    const bool numeric = listFields()[c].isNumeric() || field == "SESION" || field == "CON" || field == "CONFLEX" ||
                         field == "NIVELCON";
    std::stable_sort(rows_.begin(), rows_.end(), [c, numeric](const SessionListRow& a, const SessionListRow& b) {
        const std::string& x = a.values[c];
        const std::string& y = b.values[c];
        if (numeric) {
            // An empty value counts as -1, so it sorts before "0". A non-numeric text counts as 0
            // through atof. For example "", "9", "12" sort as -1, 9, 12, whereas as text "12"
            // would come before "9".
            const double dx = x.empty() ? -1 : std::atof(x.c_str()), dy = y.empty() ? -1 : std::atof(y.c_str());
            return dx < dy;
        }
        return x < y;
    });
}

void SessionListModel::rebuild() {
    beginResetModel();
    // The list's working table is emptied and filled each time the list is shown.
    fillSessionList(ws_, kind_);
    // The rows are sorted again after each refill, so the chosen column survives a rebuild.
    rows_ = sessionListRows(ws_, kind_);
    applySort();
    endResetModel();
}

int SessionListModel::sessionAt(int row) const {
    // A row of -1, such as a view with no current index, or any row past the end gives -1.
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].session : -1;
}

std::string SessionListModel::sortKey() const {
    // No separator is added: the table name is followed directly by the field name.
    return std::string(listTableName(list_)) + listFields()[static_cast<size_t>(sortColumn_)].name;
}

}  // namespace sestavan::ui
