#include "dataentry/entity_forms.h"

#include <cstdio>

#include "prepare/feasibility_checks.h"
#include "store/notations.h"
#include "store/text_encoding.h"
#include "tables/table_pages.h"

namespace sestavan {

namespace {
std::string trimmed(std::string_view v) {
    std::string s(v);
    trimLeft(s);
    trimRight(s);
    return s;
}
}  // namespace

int countValue(const DbfTable& t, std::string_view field, std::string_view value) {
    const int f = t.fieldIndex(field);
    if (f < 0) return 0;
    const std::string want = trimmed(value);
    int n = 0;
    for (int r = 0; r < t.recordSlots(); ++r)
        if (!t.isDeleted(r) && trimmed(t.value(r, f)) == want) ++n;
    return n;
}

bool warnDuplicate(Workspace& ws, TableId table, std::string_view field, std::string_view value) {
    if (!ws.tables || trimmed(value).empty()) return false;
    const char* text = table == TableId::Prof   ? "Este profesor ya existe."
                       : table == TableId::Grup ? "Este grupo ya existe."
                       : table == TableId::Aula ? "Este aula ya existe."
                                                : nullptr;
    if (!text || countValue(ws.tables->table(table), field, value) < 2) return false;
    ws.ui().message(w(text), kTitleAttention, MessageIcon::Warning, buttons::Ok);
    return true;
}

bool reorderEntities(Workspace& ws, Page page, std::string_view tag) {
    if (ws.params().solutionLoaded) {
        ws.ui().message(w("No se puede reordenar mientras haya una solución abierta"), kTitleAttention,
                        MessageIcon::Warning, buttons::Ok);
        return false;
    }
    if (!ws.tables) return false;
    DbfView& v = ws.tables->view(pageTable(page));
    const std::string before = v.tag();
    if (!v.setTag(tag)) return false;
    // Read in the chosen order, the store takes that order; the table is then refilled from it.
    const bool ok = readTable(ws, page);
    v.setTag(before);
    // The lines refer to the entities by their place in the store.
    if (ws.tables->rebuildConnectionKeys) ws.tables->rebuildConnectionKeys();
    {
        const ChecksPaused quiet(ws);
        fillTable(ws, page);
    }
    ws.dataModified = true;
    return ok;
}

std::vector<std::string> teacherAssignments(Workspace& ws, std::string_view teacher) {
    std::vector<std::string> out;
    const std::string who = trimmed(teacher);
    if (who.empty()) return out;
    const TimetableStore& st = ws.store;
    for (int a = 0; a < st.assignmentCount; ++a) {
        const Assignment& as = st.assignments[static_cast<size_t>(a)];
        for (int i = 0; i < 10; ++i) {
            if (fieldText(as.teachers[i]) != who) continue;
            const int groups = as.groupCounts[i];
            const double hours =
                assignmentHours(ws, fieldText(as.subject), fieldText(as.level), fieldText(as.course)) * 0.5 * groups;
            char buf[160];
            std::snprintf(buf, sizeof buf, "%d grupos de %s niv %s cur %s (%2.1f h)", groups,
                          std::string(fieldText(as.subject)).c_str(), std::string(fieldText(as.level)).c_str(),
                          std::string(fieldText(as.course)).c_str(), hours);
            out.emplace_back(buf);
        }
    }
    return out;
}

}  // namespace sestavan
