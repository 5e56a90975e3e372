// What the fuzz targets share: one workspace with an allocated store, kept for the whole run so each
// input costs only its decoding, and a small school to read solutions and comments against.
#pragma once

#include "files/fixtures.h"

namespace sestavan::fuzzing {

inline testing::Fixture& fixture() {
    static testing::Fixture* f = [] {
        auto* x = new testing::Fixture;
        x->host.answers.clear();
        return x;
    }();
    f->host.messages.clear();
    f->host.statusLog.clear();
    return *f;
}

// The small school of the tests, loaded fresh (a solution read changes the grids).
inline Workspace& schoolWorkspace() {
    testing::Fixture& f = fixture();
    f.st().releaseGrids();
    f.st().clearData();
    f.st().clearSessions(true);
    testing::makeSmallSchool(f.st());
    return f.ws;
}

}  // namespace sestavan::fuzzing
