#include "dataentry/table_rules.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tables/table_pages.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

const std::string kAllFree(kCuad1Slots, '.');

// A teacher, group or room: number and abbreviation 10 x count + 10, every slot free, posted at once
// unless a loader is filling the table.
bool newEntity(WorkingTables& wt, const Parameters& p, DbfView& v, int capacity, bool teacher,
               const std::function<void()>& refresh) {
    const int count = v.table().liveCount();
    if (count >= capacity) return false;
    const int n = 10 * count + 10;
    v.setInt("N", n);
    v.setText("ABREV", std::to_string(n));
    if (teacher) {
        v.setInt("MAXHDIA", p.maxHoursPerTeacherDay);
        v.setInt("MINHDIA", p.minHoursPerTeacherDay);
    } else {
        v.setInt("MAXALUM", 0);
    }
    v.setText("CUAD1", kAllFree);
    v.setText("CUAD2", kAllFree);
    if (refresh) refresh();
    if (!wt.bulkLoading) v.post();
    return true;
}

// A teacher, group or room may go only while no solution is open and no subject line names it.
bool mayDeleteEntity(Workspace& ws, WorkingTables& wt, DbfView& v, const char* lineField, const char* message) {
    if (ws.params().solutionLoaded) {
        ws.ui().message(w("No se puede borrar mientras haya una solución abierta"), kTitleAttention,
                        MessageIcon::Warning, buttons::Ok);
        return false;
    }
    const std::string abbrev = v.text("ABREV");
    if (abbrev.empty()) return true;
    const DbfTable& lines = wt.table(TableId::Asig);
    const int f = lines.fieldIndex(lineField);
    for (int rec = 0; f >= 0 && rec < lines.recordSlots(); ++rec) {
        if (lines.isDeleted(rec) || lines.value(rec, f) != abbrev) continue;
        ws.ui().message(w(message), kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return false;
    }
    return true;
}

// A new subject's colours: the palette's colour for the current number, or the next one that no
// subject has yet, so that subjects typed one after another can be told apart in the timetables; the
// text black on a light colour and white on a dark one.
std::pair<int32_t, int32_t> newSubjectColours(const DbfTable& names, int number) {
    std::vector<int32_t> used;
    const int f = names.fieldIndex("COLORFONDO");
    for (int rec = 0; f >= 0 && rec < names.recordSlots(); ++rec)
        if (!names.isDeleted(rec)) used.push_back(static_cast<int32_t>(DbfTable::parseInteger(names.value(rec, f))));
    int32_t back = defaultColour(number);
    for (int i = 0; i < 23; ++i) {
        const int32_t c = defaultColour(number + i);
        if (std::find(used.begin(), used.end(), c) == used.end()) {
            back = c;
            break;
        }
    }
    const int r = back & 0xFF, g = (back >> 8) & 0xFF, b = (back >> 16) & 0xFF;
    const int32_t text = 299 * r + 587 * g + 114 * b < 128000 ? 0xFFFFFF : 0;
    return {back, text};
}

}  // namespace

void installTableRules(Workspace& ws, WorkingTables& wt, std::function<void()> refreshPreferences) {
    Workspace* pws = &ws;
    WorkingTables* pwt = &wt;

    wt.view(TableId::NomAsg).onNewRecord = [pwt](DbfView& v) {
        if (v.table().liveCount() >= kSubjectNameCapacity) return false;
        const int n = pwt->currentNumber;
        const auto [back, text] = newSubjectColours(v.table(), n);
        v.setInt("POND", 1);
        v.setInt("N", n);
        v.setInt("COLORFONDO", back);
        v.setInt("ESTILOFOND", 4);
        v.setInt("COLORFUENT", text);
        return true;
    };
    wt.view(TableId::Prof).onNewRecord = [pws, pwt, refreshPreferences](DbfView& v) {
        return newEntity(*pwt, pws->params(), v, kTeacherCapacity, true, refreshPreferences);
    };
    wt.view(TableId::Grup).onNewRecord = [pws, pwt, refreshPreferences](DbfView& v) {
        return newEntity(*pwt, pws->params(), v, kGroupCapacity, false, refreshPreferences);
    };
    wt.view(TableId::Aula).onNewRecord = [pws, pwt, refreshPreferences](DbfView& v) {
        return newEntity(*pwt, pws->params(), v, kRoomCapacity, false, refreshPreferences);
    };
    wt.view(TableId::Asig).onNewRecord = [pwt](DbfView& v) {
        v.setInt("N", pwt->currentNumber);
        return true;
    };
    // The lines of the current teacher, group, room or connection: a new line belongs to it.
    wt.lineView().onNewRecord = [pws, pwt](DbfView& v) {
        DbfView* m = v.master();
        if (!m || m->currentRecord() < 0) return true;
        const std::string key = m->text("ABREV");
        if (m == &pwt->view(TableId::Prof)) {
            v.setText("PROF", key);
        } else if (m == &pwt->view(TableId::Grup)) {
            v.setText("GRUP", key);
        } else if (m == &pwt->view(TableId::Aula)) {
            v.setText("AULA", key);
        } else if (m == &pwt->view(TableId::Conex)) {
            const long n = DbfTable::parseInteger(key);
            const auto& cons = pws->store.connections;
            const bool flexible = n >= 0 && n < static_cast<long>(cons.size()) && cons[static_cast<size_t>(n)].flexible;
            v.setText(flexible ? "NCONFLEX" : "NCON", key);
        }
        return true;
    };

    // A department typed for a teacher joins the list the department field offers.
    wt.view(TableId::Prof).afterPost = [pws](DbfView& v) {
        std::string dep = v.text("DEPART");
        while (!dep.empty() && dep.back() == ' ') dep.pop_back();
        if (!dep.empty()) addDepartment(*pws, dep);
    };
    wt.view(TableId::Prof).beforeDelete = [pws, pwt](DbfView& v) {
        return mayDeleteEntity(*pws, *pwt, v, "PROF",
                               "Este profesor tiene asignaturas.\nDeben ser borradas antes de efectuar esta operación.");
    };
    wt.view(TableId::Grup).beforeDelete = [pws, pwt](DbfView& v) {
        return mayDeleteEntity(*pws, *pwt, v, "GRUP",
                               "Este grupo tiene asignaturas.\nDeben ser borradas antes de efectuar esta operación.");
    };
    wt.view(TableId::Aula).beforeDelete = [pws, pwt](DbfView& v) {
        return mayDeleteEntity(*pws, *pwt, v, "AULA",
                               "Este aula tiene asignaturas.\nDeben ser borradas antes de efectuar esta operación.");
    };
}

}  // namespace sestavan
