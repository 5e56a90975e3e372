#include "solution/entity_navigator.h"

#include <algorithm>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "tables/working_tables.h"

namespace sestavan {

namespace {

TableId tableOf(EntityKind kind) {
    return kind == EntityKind::Group ? TableId::Grup : kind == EntityKind::Room ? TableId::Aula : TableId::Prof;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperCp1252(c);
    return out;
}

std::string trimmed(std::string s) {
    trimLeft(s);
    trimRight(s);
    return s;
}

}  // namespace

EntityNavigator::EntityNavigator(Workspace& ws, EntityKind kind) : ws_(ws), kind_(kind) {
    if (ws.tables) view_ = std::make_unique<DbfView>(ws.tables->table(tableOf(kind)));
}

EntityNavigator::~EntityNavigator() = default;

bool EntityNavigator::usesTable() {
    if (!view_ || !view_->table().isOpen() || view_->rowCount() == 0) return false;
    // The order the data window shows the table in.
    const std::string& tag = ws_.tables->view(tableOf(kind_)).tag();
    if (view_->tag() != tag) view_->setTag(tag);
    return true;
}

void EntityNavigator::standOn(int entity) {
    // Still on the record of the entity shown (or on one that names nobody while the first is shown).
    if (view_->position() >= 0 && entityOfRecord() == entity) return;
    const int n = entityCount(ws_.store, kind_);
    if (entity >= 0 && entity < n) {
        const std::string abbrev(fieldText(entityTable(ws_.store, kind_)[static_cast<size_t>(entity)].abbrev));
        const int field = view_->table().fieldIndex("ABREV");
        for (int r = 0, rows = view_->rowCount(); r < rows && field >= 0; ++r)
            if (trimmed(view_->table().value(view_->recordAt(r), field)) == abbrev) {
                view_->moveTo(r);
                return;
            }
    }
    // The entity shown has no record (yet): stay where the navigator stood.
    if (view_->position() < 0) view_->first();
}

int EntityNavigator::entityOfRecord() const {
    const int found = findEntityByAbbrev(entityTable(ws_.store, kind_), entityCount(ws_.store, kind_), trimmed(view_->text("ABREV")));
    return found >= 0 ? found : 0;
}

std::string EntityNavigator::recordName(int rec) const {
    const DbfTable& t = view_->table();
    const int name = t.fieldIndex("NOMBRE");
    if (name >= 0) return t.value(rec, name);
    // A group is named by its shift, level, course and letter.
    std::string out;
    for (const char* f : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
        if (const int i = t.fieldIndex(f); i >= 0) out += trimmed(t.value(rec, i)) + " ";
    return out;
}

int EntityNavigator::currentRecord() const { return view_ && view_->position() >= 0 ? view_->currentRecord() : -1; }

int EntityNavigator::move(Button button, int current) {
    const int n = entityCount(ws_.store, kind_);
    if (n == 0) return 0;
    if (!usesTable()) {
        // No table to walk: the entities in their own order.
        switch (button) {
            case First: return 0;
            case Back10: return std::max(0, current - 10);
            case Prior: return std::max(0, current - 1);
            case Next: return std::min(n - 1, current + 1);
            case Forward10: return std::min(n - 1, current + 10);
            case Last: return n - 1;
            case Mark: markedEntity_ = current; return current;
            case GoToMark: return markedEntity_ >= 0 && markedEntity_ < n ? markedEntity_ : current;
            case Search: return current;
        }
        return current;
    }
    standOn(current);
    const int rows = view_->rowCount();
    const int pos = std::max(0, view_->position());
    switch (button) {
        case First: view_->first(); break;
        case Back10: view_->moveTo(std::max(0, pos - 10)); break;
        case Prior: view_->moveTo(std::max(0, pos - 1)); break;
        case Next: view_->moveTo(std::min(rows - 1, pos + 1)); break;
        case Forward10: view_->moveTo(std::min(rows - 1, pos + 10)); break;
        case Last: view_->last(); break;
        case Mark: marked_ = trimmed(view_->text("ABREV")); return current;
        case GoToMark: {
            if (marked_.empty()) return current;
            const int field = view_->table().fieldIndex("ABREV");
            int row = -1;
            for (int r = 0; r < rows && row < 0; ++r)
                if (trimmed(view_->table().value(view_->recordAt(r), field)) == marked_) row = r;
            if (row < 0) return current;
            view_->moveTo(row);
            break;
        }
        case Search: return current;
    }
    return entityOfRecord();
}

int EntityNavigator::search(std::string_view text) {
    const std::string key = upper(trimmed(std::string(text)));
    if (key.empty()) return -1;
    if (!usesTable()) {
        const auto& records = entityTable(ws_.store, kind_);
        const int n = entityCount(ws_.store, kind_);
        for (int i = 0; i < n; ++i)
            if (upper(fieldText(records[static_cast<size_t>(i)].abbrev)) == key) return i;
        for (int i = 0; i < n; ++i)
            if (upper(fieldText(records[static_cast<size_t>(i)].text)).find(key) != std::string::npos) return i;
        return -1;
    }
    const DbfTable& t = view_->table();
    const int abbrev = t.fieldIndex("ABREV");
    const int rows = view_->rowCount();
    int row = -1;
    for (int r = 0; r < rows && row < 0; ++r)
        if (upper(trimmed(t.value(view_->recordAt(r), abbrev))) == key) row = r;
    for (int r = 0; r < rows && row < 0; ++r)
        if (upper(recordName(view_->recordAt(r))).find(key) != std::string::npos) row = r;
    if (row < 0) return -1;
    view_->moveTo(row);
    return entityOfRecord();
}

}  // namespace sestavan
