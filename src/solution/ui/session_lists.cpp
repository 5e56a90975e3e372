#include "solution/ui/session_lists.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <cstdio>

#include "engine/conditions.h"
#include "engine/session_rings.h"
#include "solution/placement_check.h"
#include "store/text_encoding.h"

namespace sestavan::ui {

const char* const kListFieldNames[kListColumns] = {"NUM",  "POSICION", "ASIG",   "PROF", "PROFR",
                                                   "GRUP", "GRUPR",    "AULA",   "AULAR", "SESION",
                                                   "TIPO", "CON",      "CONFLEX", "NIVELCON", "DIAHORA"};

const char* listTableName(const std::string& list) {
    if (list == "sincolocar") return "SinColoc";
    if (list == "colocadas") return "Coloc";
    if (list == "fijas") return "Fijas";
    if (list == "marcadas") return "Marcadas";
    if (list == "libres") return "Reasig";
    if (list == "noprohib") return "noprohib";
    if (list == "nopref") return "noprefer";
    if (list == "noalter") return "noalter";
    return "";
}

namespace {

// The cell check of a placed session where it stands.
int cellCheck(const TimetableStore& store, int i) {
    const int start = ringStart(store, i);
    return start < 0 ? cell::Acceptable : checkCells(store, i, start);
}

std::string code(const std::vector<EntityRecord>& table, int count, int i) {
    if (!isReal(i) || i < 0 || i >= count) return {};
    return std::string(fieldText(table[static_cast<size_t>(i)].abbrev));
}

std::string number(int v) { return isReal(v) ? std::to_string(v) : std::string(); }

}  // namespace

bool listShows(Workspace& ws, const std::string& list, int i) {
    const TimetableStore& store = ws.store;
    const Session& s = store.sessions[static_cast<size_t>(i)];
    if (s.line < 0 || s.unitIndex >= 1 || s.line >= static_cast<int>(store.lines.size())) return false;
    const bool placed = s.slot >= 0;
    if (list == "sincolocar") return !placed;
    if (list == "colocadas") return placed;
    if (list == "fijas") return placed && s.fixed();
    if (list == "marcadas") return placed && s.marked();
    if (list == "libres") return isReal(s.teacherR) || isReal(s.groupR) || isReal(s.roomR);
    if (!placed) return false;
    if (list == "noprohib") {
        const int c = cellCheck(store, i);
        return c == cell::GroupProhibited || c == cell::TeacherProhibited || c == cell::RoomProhibited || c == cell::LineProhibited;
    }
    if (list == "nopref") {
        const int c = cellCheck(store, i);
        return c == cell::GroupUndesired || c == cell::TeacherUndesired || c == cell::RoomUndesired || c == cell::LineUndesired;
    }
    if (list == "noalter") return !alternationTest(store, s, s.slot, 1);
    return false;
}

std::vector<SessionListRow> buildSessionList(Workspace& ws, const DayHourNames& names, const std::string& list) {
    std::vector<SessionListRow> rows;
    const TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    for (int i = 0; i < limit; ++i) {
        if (!listShows(ws, list, i)) continue;
        const Session& s = store.sessions[static_cast<size_t>(i)];
        const SubjectLine& l = store.lines[static_cast<size_t>(s.line)];
        SessionListRow row;
        row.session = i;
        auto& c = row.cells;
        c.push_back(std::to_string(rows.size() + 1));
        c.push_back(std::to_string(i));
        c.push_back(isReal(s.subjectName) && s.subjectName < store.subjectNameCount
                        ? std::string(fieldText(store.subjectNames[static_cast<size_t>(s.subjectName)].abbrev))
                        : std::string(fieldText(l.subject)));
        c.push_back(code(store.teachers, store.teacherCount, isReal(s.teacher) ? s.teacher : s.teacher2));
        c.push_back(code(store.teachers, store.teacherCount, s.teacherR));
        c.push_back(code(store.groups, store.groupCount, s.group));
        c.push_back(code(store.groups, store.groupCount, s.groupR));
        c.push_back(code(store.rooms, store.roomCount, isReal(s.room) ? s.room : s.room2));
        c.push_back(code(store.rooms, store.roomCount, s.roomR));
        const int unit = p.unitSlots();
        const int lengthSlots = s.length > unit ? s.length : (s.hours - s.unitIndex) * unit;
        char buf[64];
        if (lengthSlots) {
            std::snprintf(buf, sizeof buf, "%1.1f", lengthSlots * 0.5);
            c.push_back(buf);
        } else {
            c.push_back({});
        }
        c.push_back(s.hourType ? std::string(1, s.hourType) : std::string());
        c.push_back(number(l.connection));
        c.push_back(number(l.flexConnection));
        c.push_back(number(l.flexLevel));
        if (s.slot < 0) {
            c.push_back(".......");
        } else {
            const int day = s.slot / p.slotsPerDay(), pos = s.slot % p.slotsPerDay();
            std::snprintf(buf, sizeof buf, "%s (%1.1f)", std::string(names.dayName(day)).c_str(), (pos + 2) * 0.5);
            c.push_back(buf);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

SessionListModel::SessionListModel(Workspace& ws, const DayHourNames& names, std::string list, QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), names_(names), list_(std::move(list)) {}

int SessionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int SessionListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListColumns; }

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(toUtf8(rows_[static_cast<size_t>(index.row())].cells[static_cast<size_t>(index.column())]));
    return {};
}

QVariant SessionListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= kListColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(kListFieldNames[section]);
    // The sorted column's title in red, the others in black.
    if (role == Qt::ForegroundRole) return QBrush(section == sortColumn_ ? QColor(Qt::red) : QColor(Qt::black));
    return {};
}

void SessionListModel::sort(int column, Qt::SortOrder) {
    if (column < 0 || column >= kListColumns) return;
    beginResetModel();
    sortColumn_ = column;
    applySort();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, kListColumns - 1);
}

void SessionListModel::applySort() {
    const int c = sortColumn_;
    // Numbers sort as numbers, texts as texts; equal keys keep the session order.
    const bool numeric = c == 0 || c == 1 || c == 9 || (c >= 11 && c <= 13);
    std::stable_sort(rows_.begin(), rows_.end(), [c, numeric](const SessionListRow& a, const SessionListRow& b) {
        const std::string& x = a.cells[static_cast<size_t>(c)];
        const std::string& y = b.cells[static_cast<size_t>(c)];
        if (numeric) {
            const double dx = x.empty() ? -1 : std::atof(x.c_str()), dy = y.empty() ? -1 : std::atof(y.c_str());
            return dx < dy;
        }
        return x < y;
    });
}

void SessionListModel::rebuild() {
    beginResetModel();
    rows_ = buildSessionList(ws_, names_, list_);
    applySort();
    endResetModel();
}

int SessionListModel::sessionAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].session : -1;
}

std::string SessionListModel::sortKey() const { return std::string(listTableName(list_)) + kListFieldNames[sortColumn_]; }

}  // namespace sestavan::ui
