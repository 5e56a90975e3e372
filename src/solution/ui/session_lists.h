// The session lists of the solution window ("Sin colocar", "Colocadas" and the lists under "Otros
// informes"): which sessions each lists, their rows as the list tables lay them out, and a table model
// that sorts on the column whose title was clicked and shows that title in red.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

#include "store/day_hour_names.h"
#include "store/workspace.h"

namespace sestavan::ui {

// The list names as the window keeps them.
inline constexpr const char* kListNames[] = {"sincolocar", "colocadas", "fijas",   "marcadas",
                                            "libres",     "noprohib",  "nopref",  "noalter"};
// The dBASE table each list stands for (its sort column is kept as table + field).
const char* listTableName(const std::string& list);

// One row: the columns NUM, POSICION, ASIG, PROF, PROFR, GRUP, GRUPR, AULA, AULAR, SESION, TIPO, CON,
// CONFLEX, NIVELCON, DIAHORA, as texts (Windows-1252).
struct SessionListRow {
    int session = -1;
    std::vector<std::string> cells;
};
inline constexpr int kListColumns = 15;
extern const char* const kListFieldNames[kListColumns];

// Whether a session belongs to a list ("libres" stands for the reassigned sessions).
bool listShows(Workspace& ws, const std::string& list, int session);
std::vector<SessionListRow> buildSessionList(Workspace& ws, const DayHourNames& names, const std::string& list);

class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SessionListModel(Workspace& ws, const DayHourNames& names, std::string list, QObject* parent);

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
    const DayHourNames& names_;
    std::string list_;
    std::vector<SessionListRow> rows_;
    int sortColumn_ = 0;
};

}  // namespace sestavan::ui
