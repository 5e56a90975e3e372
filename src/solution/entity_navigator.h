// The navigator of a single view ("Prof.", "Grupo", "Aula"): it walks the teachers', groups' or rooms'
// working table in the order the data window shows it, and the record it stands on names the entity
// whose week is shown (by its abbreviation; the first entity when none matches). Without working tables,
// or while the table is empty, it walks the entities in their own order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "solution/solution_editor.h"
#include "tables/dbf_view.h"

namespace sestavan {

class EntityNavigator {
public:
    // The nine buttons, in the order the navigator shows them.
    enum Button { First, Back10, Prior, Next, Forward10, Last, Mark, GoToMark, Search };

    EntityNavigator(Workspace& ws, EntityKind kind);
    ~EntityNavigator();

    // Moves from the entity shown (its row in the store) and answers the entity to show; "Marcar"
    // remembers the record and answers the entity unchanged, "Ir a ..." without a mark too.
    int move(Button button, int current);
    // The first record, in the table's order, whose abbreviation is the key, else the first whose name
    // holds it (case ignored); -1 when none does.
    int search(std::string_view key);
    // The table's record the navigator stands on after the last move (-1 without a table).
    int currentRecord() const;

private:
    bool usesTable();
    void standOn(int entity);
    int entityOfRecord() const;
    std::string recordName(int rec) const;

    Workspace& ws_;
    EntityKind kind_;
    std::unique_ptr<DbfView> view_;
    std::string marked_;
    int markedEntity_ = -1;
};

}  // namespace sestavan
