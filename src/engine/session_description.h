// The one-line description of a session that the generation banner, the placement report and the
// incident list show: subject, group, teacher, room, remaining length, hour type and connection, each
// from its own column of a 31-character line.
#pragma once

#include <string>

#include "store/timetable_store.h"

namespace sestavan {

std::string sessionDescription(const TimetableStore& store, int session);

}  // namespace sestavan
