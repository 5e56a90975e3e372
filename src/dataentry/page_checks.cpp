#include "dataentry/page_checks.h"

#include "prepare/connection_keys.h"
#include "prepare/validation.h"
#include "tables/error_table.h"

namespace sestavan {

void connectPageChecks(Workspace& ws, WorkingTables& tables) {
    Workspace* pws = &ws;
    tables.rebuildConnectionKeys = [pws] { buildConnectionKeys(*pws); };
    tables.validatePage = [pws](Page page) {
        // The rows a check wrote last time give way to what it finds now; the other tables' rows stay,
        // so the pane keeps every fault not yet mended.
        static constexpr const char* kRowsOf[] = {"NOMASG", "PROFES", "GRUPOS", "AULAS", "ASIG", "ASIGPROF", ""};
        const auto which = static_cast<size_t>(page);
        if (pws->validationEnabled && which < std::size(kRowsOf) && *kRowsOf[which]) removeErrorRows(*pws, kRowsOf[which]);
        switch (page) {
            case Page::SubjectNames: checkSubjectNames(*pws); break;
            case Page::Teachers: checkEntities(*pws, "Prof", -1); break;
            case Page::Groups: checkEntities(*pws, "Grup", -1); break;
            case Page::Rooms: checkEntities(*pws, "Aula", -1); break;
            case Page::SubjectLines: checkSubjectLines(*pws); break;
            case Page::Assignments: checkAssignments(*pws); break;
            case Page::Connections: break;
        }
    };
}

}  // namespace sestavan
