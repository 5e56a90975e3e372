// The session lists of the solution window ("Sin colocar", "Colocadas" and the lists under "Otros
// informes") as a table model over the core's lists (solution/session_lists.h): it refills the list's
// working table and its rows, sorts on the column whose title was clicked and shows that title in red.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "solution/session_lists.h"
#include "store/workspace.h"

namespace sestavan::ui {

// The list names as the window keeps them.
inline constexpr const char* kListNames[] = {"sincolocar", "colocadas", "fijas",   "marcadas",
                                            "libres",     "noprohib",  "nopref",  "noalter"};
// The list a name stands for ("libres" stands for the reassigned sessions).
SessionList sessionListOf(const std::string& list);
// The working table each list is filled into (its sort column is kept as table + field).
const char* listTableName(const std::string& list);

class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SessionListModel(Workspace& ws, std::string list, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const std::string& listName() const { return list_; }
    // Empties and fills the list from the solution in memory, keeping the sort column.
    void rebuild();
    int sessionAt(int row) const;
    int sortColumn() const { return sortColumn_; }
    // The sort column as the list tables name it: table name joined with the field name.
    std::string sortKey() const;

private:
    void applySort();

    Workspace& ws_;
    std::string list_;
    SessionList kind_;
    std::vector<SessionListRow> rows_;
    int sortColumn_ = 0;
};

}  // namespace sestavan::ui
