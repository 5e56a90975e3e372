// A small school in a store of its own with the working tables in a fresh folder: the tests of the
// data tabs add their records, then open the tables filled from the store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "dataentry/page_checks.h"
#include "store/scripted_host.h"
#include "support/school_builder.h"
#include "support/temp_folder.h"
#include "tables/table_pages.h"

namespace sestavan::test {

struct WorkingSchool : ::testing::Test {
    TempFolder folder{"sestavan-dataentry"};
    ScriptedHost host;
    Workspace ws{host};
    TimetableStore& st = ws.store;
    WorkingTables wt{folder.path()};

    // Every slot of every teacher and group free, then the tables filled from the store, with the checks
    // that follow a page's reading.
    void openTables() {
        for (auto* table : {&st.teachers, &st.groups, &st.rooms})
            for (EntityRecord& e : *table) std::fill(e.availability.begin(), e.availability.end(), '.');
        ASSERT_TRUE(wt.createWorkingTables());
        attachWorkingTables(ws, wt);
        connectPageChecks(ws, wt);
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments})
            ASSERT_TRUE(fillTable(ws, p));
    }
};

}  // namespace sestavan::test
