// The three kinds of entity a session is taught by, to and in: a teacher, a group, a room. Every table,
// view, filter and file that tells them apart uses this one type; the files keep their own spellings
// ('P'/'G'/'A', "profesor"/"grupo"/"aula", the views' numbers), converted where they are read and written.
#pragma once

#include <optional>
#include <string_view>

namespace sestavan {

enum class EntityKind { Teacher = 0, Group = 1, Room = 2 };

// The three kinds in their order, and a kind's place in it, for tables kept per kind.
inline constexpr EntityKind kEntityKinds[] = {EntityKind::Teacher, EntityKind::Group, EntityKind::Room};
inline constexpr int kindIndex(EntityKind kind) { return static_cast<int>(kind); }

// The word a kind goes by in the batch front end's commands: "profesor", "grupo", "aula".
inline constexpr const char* entityKindWord(EntityKind kind) {
    return kind == EntityKind::Teacher ? "profesor" : kind == EntityKind::Group ? "grupo" : "aula";
}
inline std::optional<EntityKind> entityKindNamed(std::string_view word) {
    for (EntityKind kind : kEntityKinds)
        if (word == entityKindWord(kind)) return kind;
    return std::nullopt;
}

}  // namespace sestavan
