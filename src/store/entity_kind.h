// The three kinds of entity a session is taught by, to and in: a teacher, a group, a room. Every table,
// view, filter and file that tells them apart uses this one type; the files keep their own spellings
// ('P'/'G'/'A', "profesor"/"grupo"/"aula", the views' numbers), converted where they are read and written.
#pragma once

namespace sestavan {

enum class EntityKind { Teacher = 0, Group = 1, Room = 2 };

}  // namespace sestavan
