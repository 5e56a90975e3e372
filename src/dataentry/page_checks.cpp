#include "dataentry/page_checks.h"

#include "prepare/connection_keys.h"
#include "prepare/validation.h"

namespace sestavan {

void connectPageChecks(Workspace& ws, WorkingTables& tables) {
    Workspace* pws = &ws;
    tables.rebuildConnectionKeys = [pws] { buildConnectionKeys(*pws); };
    tables.validatePage = [pws](Page page) {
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
