#include "dataentry/column_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/text_encoding.h"

namespace sestavan {

bool renumberByField(Workspace& ws, DbfView& v, std::string_view field) {
    if (ws.params().solutionLoaded) {
        ws.ui().message(w("No se puede reordenar mientras haya una solución abierta."), kTitleAttention,
                        MessageIcon::Warning, buttons::Ok);
        return false;
    }
    DbfTable& t = v.table();
    const int f = t.fieldIndex(field);
    const int nField = t.fieldIndex("N");
    if (f < 0 || nField < 0 || f == nField) return false;
    v.post();
    // Every record, filtered out or not, in its present order; equal values keep that order.
    const std::vector<FieldCondition> filter = v.filter();
    if (!filter.empty()) v.setFilter({});
    v.setTag("N");
    std::vector<int> recs;
    for (int r = 0; r < v.rowCount(); ++r) recs.push_back(v.recordAt(r));
    const bool numeric = t.fields()[static_cast<size_t>(f)].isNumeric();
    std::stable_sort(recs.begin(), recs.end(), [&](int a, int b) {
        const std::string& x = t.value(a, f);
        const std::string& y = t.value(b, f);
        if (numeric) {
            double dx = 0, dy = 0;
            DbfTable::parseNumber(x, dx);
            DbfTable::parseNumber(y, dy);
            return dx < dy;
        }
        return x < y;
    });
    t.beginBulk();
    for (size_t i = 0; i < recs.size(); ++i) t.setValue(recs[i], nField, std::to_string(i + 1));
    t.endBulk();
    if (!filter.empty()) v.setFilter(filter);
    v.first();
    ws.dataModified = true;
    return true;
}

}  // namespace sestavan
