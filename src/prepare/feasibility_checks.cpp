/*
 * Checks, before generation starts, whether the subject lines, assignments and entities can be
 * placed, and writes errors and then warnings into the error table. preGenerationChecks runs the
 * validations, rebuilds the connection keys and sizes the working arrays in PreparationState. It
 * then works out each group's, teacher's and room's class hours with classHoursOf and each line's
 * allowed slots. If the user agrees, it compares those hours with the free slots of entities,
 * lines and days, using LineSummaries to add up availability per hour. It returns 1 when
 * generation may go on and 0 when it must stop.
 */
#include "prepare/feasibility_checks.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "store/day_hour_names.h"
#include "tables/error_table.h"
#include "prepare/connection_keys.h"
#include "prepare/validation.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// Small tests on resolved keys: an entity index that is present, a connection number that can
// index the connection table, and the marker values that stand among connected lengths in place of
// a session length.
bool given(int v) { return v != NO_ENTITY; }
bool numbered(int v) { return v >= 0 && v < kConnectionCount; }
bool isMarker(int v) { return v == kTokenOpen || v == kTokenClose || v == kTokenEmpty; }

// Hours are held as half-hour slots, so "2" hours gives 4; an unreadable or negative count gives 0
// rather than a negative load.
int lineHoursSlots(const SubjectLine& l) { return std::max(0, halfHourCount(fieldText(l.hours))); }

// Whether teacher t's own maximum hours per day leaves too little of the week for the class hours
// (slots): day by day the teacher gives at most that maximum, and never more than the day's usable
// slots. Lessons of type 'G' do not count against the maximum. A maximum of 0 leaves no lesson a day.
bool teacherWeekBeyondDayMaximum(const TimetableStore& st, int t, int classHours) {
    const Parameters& p = st.params;
    const EntityRecord& teacher = st.teachers[static_cast<size_t>(t)];
    const int perDay = p.slotsPerDay();
    // The per-day maximum is in hours, so it is doubled to compare with slots; for example, a
    // maximum of 3 with 12 slots a day gives 6.
    const int dayMaximum = 2 * teacher.maxHoursPerDay();
    // When the maximum is at least a whole day, each day's cap is just its usable slots, which the
    // other checks already cover.
    if (dayMaximum >= perDay) return false;  // the maximum never holds a day back
    int load = classHours;
    // Only 'G' lines whose resolved teacher is t are taken off, and only for lines that have
    // LineKeys; lineKeys may be shorter than lineCount.
    for (int i = 0; i < st.lineCount; ++i)
        if (st.lines[static_cast<size_t>(i)].hourType == 'G' && i < static_cast<int>(st.lineKeys.size()) &&
            st.lineKeys[static_cast<size_t>(i)].teacherIndex == t)
            load -= lineHoursSlots(st.lines[static_cast<size_t>(i)]);
    if (load <= 0) return false;
    int week = 0;
    for (int d = 0; d < p.days; ++d) {
        int usable = 0;
        // A slot beyond the stored availability counts as usable, as does any code below 'x'.
        for (int s = d * perDay; s < (d + 1) * perDay; ++s)
            usable += s >= static_cast<int>(teacher.availability.size()) || teacher.availability[static_cast<size_t>(s)] < 'x';
        // Worked case: 5 fully usable days of 12 slots with dayMaximum 6 give week 30, so a load
        // of 32 slots reports a problem and 30 does not.
        week += std::min(dayMaximum, usable);
    }
    return week < load;
}

// Any kind other than Group or Teacher reads the room index.
int resolvedIndex(const LineKeys& k, EntityKind kind) {
    return kind == EntityKind::Group ? k.groupIndex : kind == EntityKind::Teacher ? k.teacherIndex : k.roomIndex;
}

// Replaces v with n default values. On a failed allocation it reports the label to the user and
// answers false, leaving v as it was.
template <typename T>
bool allocate(Workspace& ws, std::vector<T>& v, size_t n, const char* label) {
    try {
        v.assign(n, T{});
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), label);
        return false;
    }
    return true;
}

// The combined grid of a line in pass 0, starting from all '.'.
void lineGrid(const TimetableStore& st, int line, char* grid) {
    std::memset(grid, '.', kMaxWeekSlots);
    lineAvailability(st, line, grid, 0);
}

}  // namespace

// Builds one unit of per-hour counts for each in-use line outside a connection and one for each
// connection as a whole, then records under every group, teacher and room abbreviation the units
// of the lines that name it. This lets summary answer per entity without going over the lines
// again.
LineSummaries::LineSummaries(const TimetableStore& st) : params_(st.params) {
    const Parameters& p = st.params;
    const int n = p.weekSlots();
    const int lines = std::min<int>(st.lineCount, static_cast<int>(st.lines.size()));
    // Merges into g, which the caller has filled with '.', the grids of the entities whose
    // abbreviations the line names. An entity that is not found, or whose grid is shorter than the
    // week, adds nothing.
    auto grid = [&](const SubjectLine& l, char* g) {
        // The line's teacher, group and room grids without their codes, then the line's own codes.
        auto merge = [&](const std::vector<EntityRecord>& table, int count, std::string_view abbrev) {
            const int e = findEntityByAbbrev(table, count, abbrev);
            if (e >= 0 && static_cast<int>(table[e].availability.size()) >= n)
                mergeGrids(g, table[e].availability.data(), 0, p);
        };
        merge(st.teachers, st.teacherCount, fieldText(l.teacher));
        merge(st.groups, st.groupCount, fieldText(l.group));
        merge(st.rooms, st.roomCount, fieldText(l.room));
        applyCodesMerged(g, l.preferences, 0, p);
    };
    // Two slots make one hour. Index 0 counts free codes in the hour's first slot and index 2 in
    // its second; indices 1 and 3 count 'x' or 'z' in those slots. Any other code is not counted.
    auto addUnit = [&](const char* g) {
        std::vector<HourCounts> c(static_cast<size_t>(p.days * p.hoursPerDay), HourCounts{0, 0, 0, 0});
        for (int s = 0; s < n; ++s) {
            const char ch = g[s];
            HourCounts& h = c[static_cast<size_t>(s / 2)];
            const int half = s % 2;
            if (ch == '.' || ch == 'a' || ch == 'd' || ch == 'o' || ch == 'p') ++h[half * 2];
            else if (ch == 'x' || ch == 'z') ++h[half * 2 + 1];
        }
        units_.push_back(std::move(c));
        return static_cast<int>(units_.size()) - 1;
    };
    // The lines of each connection, in line order.
    std::unordered_map<int, std::vector<int>> byConnection;
    for (int i = 0; i < lines; ++i)
        if (st.lines[i].inUse() && isReal(st.lines[i].connection)) byConnection[st.lines[i].connection].push_back(i);
    std::unordered_map<int, int> connectionUnit;
    char g[kMaxWeekSlots];
    for (int i = 0; i < lines; ++i) {
        const SubjectLine& l = st.lines[i];
        if (!l.inUse()) continue;
        int unit;
        // A plain line is its own unit. A connected line shares its connection's unit, which is
        // built when its first member is reached.
        if (!isReal(l.connection)) {
            std::memset(g, '.', sizeof g);
            grid(l, g);
            unit = addUnit(g);
        } else {
            auto it = connectionUnit.find(l.connection);
            if (it == connectionUnit.end()) {
                std::memset(g, '.', sizeof g);
                for (int m : byConnection[l.connection]) grid(st.lines[m], g);
                it = connectionUnit.emplace(l.connection, addUnit(g)).first;
            }
            unit = it->second;
        }
        // Each line files its unit under all three of its abbreviations, even when a field is
        // empty or a pattern.
        members_[kindIndex(EntityKind::Group)][std::string(fieldText(l.group))].push_back(unit);
        members_[kindIndex(EntityKind::Teacher)][std::string(fieldText(l.teacher))].push_back(unit);
        members_[kindIndex(EntityKind::Room)][std::string(fieldText(l.room))].push_back(unit);
    }
    // A connection counts once for an entity however many of its lines name it.
    for (auto& kind : members_)
        for (auto& [abbrev, list] : kind) {
            // Sorted and made unique here; for example, two lines of one connection with the same
            // teacher leave that connection's unit listed once.
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
}

// Answers false for an abbreviation holding '*', which the caller then resolves another way.
// Otherwise it fills counts with the sum of the entity's units per hour and answers true. An
// unknown abbreviation leaves every count at zero.
bool LineSummaries::summary(EntityKind kind, std::string_view abbrev, std::vector<HourCounts>& counts) const {
    if (abbrev.find('*') != std::string_view::npos) return false;
    counts.assign(static_cast<size_t>(params_.days * params_.hoursPerDay), HourCounts{0, 0, 0, 0});
    const auto& map = members_[kindIndex(kind)];
    const auto it = map.find(std::string(abbrev));
    if (it == map.end()) return true;
    for (int unit : it->second) {
        const auto& c = units_[static_cast<size_t>(unit)];
        for (size_t h = 0; h < counts.size() && h < c.size(); ++h)
            for (int q = 0; q < 4; ++q) counts[h][q] += c[h][q];
    }
    return true;
}

// Sizes every per-entity working array for the current counts; the load-ratio arrays and roomTally
// get kSpareRecords more entries. Allocation stops at the first failure, which has already been
// reported, and arrays sized before it keep their new size.
bool allocateWorkingArrays(Workspace& ws) {
    const TimetableStore& st = ws.store;
    PreparationState& p = ws.prep;
    const auto g = static_cast<size_t>(std::max(0, st.groupCount)), t = static_cast<size_t>(std::max(0, st.teacherCount)),
               r = static_cast<size_t>(std::max(0, st.roomCount));
    return allocate(ws, p.classHoursGroups, g, "EN NUMERAR 6") && allocate(ws, p.classHoursTeachers, t, "EN NUMERAR 7") &&
           allocate(ws, p.classHoursRooms, r, "EN NUMERAR 8") &&
           allocate(ws, p.loadRatioGroups, g + kSpareRecords, "EN NUMERAR 9") &&
           allocate(ws, p.loadRatioTeachers, t + kSpareRecords, "EN NUMERAR 10") &&
           allocate(ws, p.loadRatioRooms, r + kSpareRecords, "EN NUMERAR 11") &&
           allocate(ws, p.connectionSize, static_cast<size_t>(kConnectionCount), "EN NUMERAR 1") &&
           allocate(ws, p.groupWeightFactor, g, "EN NUMERAR 2") && allocate(ws, p.teacherTally, t, "EN NUMERAR 3") &&
           allocate(ws, p.roomTally, r + kSpareRecords, "EN NUMERAR 4");
}

// Finds the first group, in table order, whose level matches on its first 5 characters and whose
// course matches on its first 3. It then returns the hours, in slots, of that group's in-use line
// for the subject with teacher "*". The answer is 0 when no group has such a line.
int assignmentHours(Workspace& ws, std::string_view subject, std::string_view level, std::string_view course) {
    const TimetableStore& st = ws.store;
    for (int g = 0; g < st.groupCount; ++g) {
        const Group& grp = st.groups[g];
        if (fieldText(grp.level(), 5) != level.substr(0, 5) || fieldText(grp.course(), 3) != course.substr(0, 3)) continue;
        for (int i = 0; i < st.lineCount; ++i) {
            const SubjectLine& l = st.lines[i];
            if (l.inUse() && fieldText(l.teacher) == "*" && fieldText(l.subject) == subject &&
                fieldText(l.group) == fieldText(grp.abbrev))
                return lineHoursSlots(l);
        }
    }
    return 0;
}

// Adds up, in slots, the class time of entity index of the given kind. Each unconnected line
// counts in full. A connected line counts its sessions outside the connection, and each connection
// adds its time once. Teachers also get hours from the assignments that list them.
int classHoursOf(Workspace& ws, EntityKind kind, int index) {
    TimetableStore& st = ws.store;
    if (st.lineKeys.empty()) return 0;
    std::vector<char> contributed(kConnectionCount, 0);
    int total = 0;
    for (int i = 0; i < st.lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        const LineKeys& k = st.lineKeys[i];
        if (!l.inUse() || resolvedIndex(k, kind) != index) continue;
        // The flexible connection takes precedence over the plain one.
        const int n = given(k.flexConnection) ? k.flexConnection : given(k.connection) ? k.connection : NO_ENTITY;
        if (!given(n)) {
            total += lineHoursSlots(l);
            continue;
        }
        // The part of the line's sessions outside the connection.
        int own = 0;
        // Session lengths minus connected lengths leave the time the line spends outside its
        // connection; for example, sessions 2,2,2 with connected 2 leave 4.
        for (int j = 0; j < 14 && k.sessionLengths[j] != 0; ++j) own += k.sessionLengths[j];
        for (int j = 0; j < 14 && k.connectedLengths[j] != 0; ++j)
            if (!isMarker(k.connectedLengths[j])) own -= k.connectedLengths[j];
        if (own > 0) total += own;
        // A connection number outside the table, or one already counted for this entity, adds
        // nothing more.
        if (!numbered(n) || contributed[n]) continue;
        Connection& c = st.connections[n];
        if (c.cells.empty()) continue;
        int sum = 0;
        // Lines in one column run at the same time, so only the longest cell of this entity counts
        // there. Two cells of 2 in a column add 2, not 4. Length 255 is skipped.
        for (int col = 0; col < c.cols; ++col) {
            int longest = 0;
            for (int r = 0; r < c.rows; ++r) {
                const ConnectionCell& cell = c.cells[static_cast<size_t>(r) * c.cols + col];
                if (cell.line >= 0 && resolvedIndex(st.lineKeys[cell.line], kind) == index && cell.length != 255)
                    longest = std::max<int>(longest, cell.length);
            }
            sum += longest;
        }
        // A connection that gave nothing is asked again by the next of its lines.
        if (sum > 0) contributed[n] = 1;
        total += sum;
    }
    // Each of an assignment's ten teacher slots that names this teacher adds the template hours
    // times that slot's group count.
    if (kind == EntityKind::Teacher && index >= 0 && index < st.teacherCount && st.teachers[index].abbrev[0] != 0) {
        const std::string_view abbrev = fieldText(st.teachers[index].abbrev);
        for (int a = 0; a < st.assignmentCount; ++a) {
            const Assignment& as = st.assignments[a];
            for (int c = 0; c < 10; ++c)
                if (fieldText(as.teachers[c]) == abbrev)
                    total += assignmentHours(ws, fieldText(as.subject), fieldText(as.level), fieldText(as.course)) *
                             as.groupCounts[c];
        }
    }
    return total;
}

// Returns 0 when generation must not start and 1 when it may. With no names given, default day
// names are used for the messages.
int preGenerationChecks(Workspace& ws, const DayHourNames* names) {
    TimetableStore& st = ws.store;
    PreparationState& prep = ws.prep;
    Host& host = ws.ui();
    const Parameters& p = st.params;
    const DayHourNames defaultNames;
    if (!names) names = &defaultNames;
    // Nothing is written to the error table when the store has no arrays.
    if (!st.allocated()) return 0;

    // Clearing first means the table shows only this run's findings, starting with the errors
    // heading.
    clearErrorTable(ws);
    addErrorRow(ws, "ERRORES:", "", -1, -1);
    bool errors = false;

    bool anyLine = false;
    // Scans the whole line capacity, not just lineCount, for any line in use.
    for (int i = 0; i < kSubjectLineCapacity && !anyLine; ++i) anyLine = st.lines[i].inUse();
    bool counting = false;
    if (!anyLine) {
        addErrorRow(ws, "No hay asignaturas para colocar.", "", -1, -1);
        errors = true;
    } else {
        // Each validation is judged by whether it wrote a row, so the flag is reset before each
        // one.
        auto run = [&](auto&& validation) {
            ws.errorRowsWritten = false;
            validation();
            if (ws.errorRowsWritten) errors = true;
        };
        run([&] { checkSubjectNames(ws); });
        run([&] { checkSubjectLines(ws); });
        run([&] { checkAssignments(ws); });
        run([&] { checkEntities(ws, "Grup", -1); });
        run([&] { checkEntities(ws, "Prof", -1); });
        run([&] { checkEntities(ws, "Aula", -1); });

        // buildConnectionKeys answers at once while keysEnabled is off, so it is switched on for
        // the rebuild. Every exit from this point on leaves it on again.
        ws.keysEnabled = true;
        if (!buildConnectionKeys(ws)) return 0;
        ws.keysEnabled = false;

        // The arrays the checks fill, when no numbering run has sized them for the current data.
        if (prep.classHoursGroups.size() != static_cast<size_t>(st.groupCount) ||
            prep.classHoursTeachers.size() != static_cast<size_t>(st.teacherCount) ||
            prep.classHoursRooms.size() != static_cast<size_t>(st.roomCount) ||
            prep.connectionSize.size() != static_cast<size_t>(kConnectionCount) ||
            prep.loadRatioGroups.size() < static_cast<size_t>(st.groupCount) ||
            prep.loadRatioTeachers.size() < static_cast<size_t>(st.teacherCount) ||
            prep.loadRatioRooms.size() < static_cast<size_t>(st.roomCount)) {
            // Arrays left over from other data could be indexed out of range below, so any size
            // mismatch reallocates all of them.
            if (!allocateWorkingArrays(ws)) {
                ws.keysEnabled = true;
                return 0;
            }
        }
        if (prep.lineOrder.size() != static_cast<size_t>(st.lineCount)) {
            try {
                prep.lineOrder.assign(static_cast<size_t>(st.lineCount), LineOrder{});
            } catch (const std::bad_alloc&) {
                reportOutOfMemory(host, "EN NUMERAR 5");
                ws.keysEnabled = true;
                return 0;
            }
        }
        for (int g = 0; g < st.groupCount; ++g) prep.classHoursGroups[g] = classHoursOf(ws, EntityKind::Group, g);
        for (int t = 0; t < st.teacherCount; ++t) prep.classHoursTeachers[t] = classHoursOf(ws, EntityKind::Teacher, t);
        for (int r = 0; r < st.roomCount; ++r) prep.classHoursRooms[r] = classHoursOf(ws, EntityKind::Room, r);
        ws.keysEnabled = true;

        char grid[kMaxWeekSlots];
        // Every line up to lineCount gets an entry, in use or not, with its order entry pointing
        // back at itself.
        for (int i = 0; i < st.lineCount; ++i) {
            lineGrid(st, i, grid);
            prep.lineOrder[i].line = i;
            prep.lineOrder[i].allowedSlots = availableSlots(grid, nullptr, p);
        }
        // Connection 0 is left unset.
        for (int n = 1; n < kConnectionCount; ++n) prep.connectionSize[n] = static_cast<float>(connectionSize(ws, n));

        // The counting warnings run only when checks are enabled and the user answers Yes.
        // Otherwise only the errors above decide the result.
        if (p.askChecks &&
            host.message(MessageId::CountingChecksQuestion, w(" ¿ HACER COMPROBACIONES ? "), kTitleAttention,
                         MessageIcon::Question, buttons::YesNo) == answer::Yes)
            counting = true;
    }

    if (counting) {
        BusyScope busy(host, "-Un momento... comprobando.");
        addErrorRow(ws, "ADVERTENCIAS:", "", -1, -1);
        // From here on errorRowsWritten reflects warnings only; errors were already captured in
        // errors.
        ws.errorRowsWritten = false;
        const int weekSlots = p.weekSlots();
        std::vector<char> plain(static_cast<size_t>(kMaxWeekSlots), '.');

        struct Kind {
            std::vector<EntityRecord>* table;
            int count;
            std::vector<int32_t>* hours;
            std::vector<float>* ratio;
            const char* text;
            const char* tabla;
        };
        const Kind kinds[3] = {
            {&st.groups, st.groupCount, &prep.classHoursGroups, &prep.loadRatioGroups,
             "Nº de huecos menor que nº de horas de clase en grupo: ", "GRUPOS"},
            {&st.teachers, st.teacherCount, &prep.classHoursTeachers, &prep.loadRatioTeachers,
             "Nº de huecos menor que nº de horas de clase en prof: ", "PROFES"},
            {&st.rooms, st.roomCount, &prep.classHoursRooms, &prep.loadRatioRooms,
             "Nº de huecos menor que nº de horas de clase en aula: ", "AULAS"}};
        for (const Kind& kd : kinds)
            for (int e = 0; e < kd.count; ++e) {
                const EntityRecord& rec = (*kd.table)[e];
                // An entity without a full week grid is judged against an all-'.' grid.
                const char* avail = static_cast<int>(rec.availability.size()) >= weekSlots ? rec.availability.data() : plain.data();
                const int holes = availableSlots(avail, rec.preferences, p);
                const int hours = (*kd.hours)[e];
                // The load ratio is left unchanged for an entity with no free slots, which would
                // divide by zero.
                if (holes > 0) (*kd.ratio)[e] = static_cast<float>(hours) / static_cast<float>(holes);
                if (holes <= 0 || holes < hours) addErrorRow(ws, w(kd.text) + std::string(fieldText(rec.abbrev)), kd.tabla, e, -1);
            }

        char grid[kMaxWeekSlots];
        const int perDay = p.slotsPerDay();
        for (int i = 0; i < st.lineCount; ++i) {
            const SubjectLine& l = st.lines[i];
            if (!l.inUse()) continue;
            const LineKeys& k = st.lineKeys[i];
            const std::string N = std::to_string(i + 1);
            lineGrid(st, i, grid);
            const int allowed = prep.lineOrder[i].allowedSlots;
            // Compared in slots: a line of 3 hours needs at least 6 allowed slots.
            if (allowed < 1 || allowed < lineHoursSlots(l))
                addErrorRow(ws, w("Nº de huecos insuficiente en asig. nº ") + N, "ASIG", i, -1);
            // Except for types 'B' and 'G', each session needs its own day. A day counts as free
            // when any of its slots is below 'x'.
            if (l.hourType != 'B' && l.hourType != 'G') {
                int freeDays = 0;
                for (int d = 0; d < p.days; ++d)
                    for (int s = 0; s < perDay; ++s)
                        if (grid[d * perDay + s] < 'x') {
                            ++freeDays;
                            break;
                        }
                int sessions = 0;
                while (sessions < 14 && k.sessionLengths[sessions] != 0) ++sessions;
                if (freeDays < sessions)
                    addErrorRow(ws, w("Nº de dias libres insuf. para las sesiones de asig nº ") + N, "ASIG", i, -1);
            }
            // Starts at 1, so a line with no sessions, or only single-slot sessions, skips the run
            // check.
            int longest = 1;
            for (int j = 0; j < p.days && j < 14; ++j) longest = std::max<int>(longest, k.sessionLengths[j]);
            // Looks for a day with at least longest consecutive slots below 'x'; blocked slots at
            // both ends of a day don't break a run in its middle.
            if (longest >= 2) {
                bool fits = false;
                for (int d = 0; d < p.days && !fits; ++d) {
                    int run = 0;
                    for (int s = 0; s < perDay && !fits; ++s) {
                        run = grid[d * perDay + s] < 'x' ? run + 1 : 0;
                        if (run >= longest) fits = true;
                    }
                }
                if (!fits) {
                    char hoursText[32];
                    // The session is shown in hours, so 3 slots prints "1.5".
                    std::snprintf(hoursText, sizeof hoursText, "%1.1f", longest * 0.5);
                    addErrorRow(ws, w("No cabe la sesión de ") + hoursText + w(" horas de la asig. nº ") + N, "ASIG", i, -1);
                }
            }
        }

        std::vector<HourCounts> counts;
        std::unique_ptr<LineSummaries> summaries;
        // Both working stores are needed before any per-entity sum; failing either stops the
        // checks with 0.
        try {
            counts.reserve(static_cast<size_t>(p.days * p.hoursPerDay));
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(host, "EN PRUEBAS 1");
            return 0;
        }
        try {
            summaries = std::make_unique<LineSummaries>(st);
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(host, "EN PRUEBAS 2");
            return 0;
        }
        // The lines of one entity, summed as availabilitySummary sums them; an abbreviation with '*' is a
        // pattern and goes the long way.
        auto summarise = [&](EntityKind kind, const std::string& abbrev) {
            // The quick summary handles exact abbreviations; a pattern falls back to
            // availabilitySummary, with "*" in every other position.
            if (summaries->summary(kind, abbrev, counts)) return;
            availabilitySummary(st, host, "*", kind == EntityKind::Group ? abbrev : "*",
                                kind == EntityKind::Teacher ? abbrev : "*", kind == EntityKind::Room ? abbrev : "*",
                                std::nullopt, counts);
        };
        for (int g = 0; g < st.groupCount; ++g) {
            const Group& grp = st.groups[g];
            const std::string abbrev(fieldText(grp.abbrev));
            summarise(EntityKind::Group, abbrev);
            int permitted = 0;
            for (int d = 0; d < p.days; ++d)
                for (int h = 0; h < p.hoursPerDay; ++h) {
                    const HourCounts& c = counts[static_cast<size_t>(d * p.hoursPerDay + h)];
                    // Only each hour's first slot is examined. u counts the units free there and f
                    // the units blocked there.
                    const int u = c[0], f = c[1];
                    // Any unit free in the hour's first slot counts the whole hour, two slots, as
                    // permitted for the group.
                    if (u >= 1) permitted += 2;
                    const int slot = d * perDay + 2 * h;
                    const char own = slot < static_cast<int>(grp.availability.size()) ? grp.availability[slot] : '.';
                    // Warns about an hour the group itself leaves open where fewer than three
                    // units are free and at least one is blocked.
                    if (own < 'x' && u < 3 && f >= 1) {
                        char text[200];
                        std::snprintf(text, sizeof text, w("Nº de asig. permitidas ['.' o 'p'] en grupo %s, %s a hora: %2.1f es %d").c_str(),
                                      abbrev.c_str(), std::string(names->dayName(d)).c_str(), 2 * h * 0.5 + 1, u);
                        addErrorRow(ws, text, "GRUPOS", g, -1);
                    }
                }
            // Class hours and permitted time are both in slots.
            if (permitted < prep.classHoursGroups[g])
                addErrorRow(ws, w("Nº de h. de clase mayor que nº de h. permit. en grupo ") + abbrev, "GRUPOS", g, -1);
        }
        // none stays true only when no unit recorded anything in any hour, meaning no line names
        // the entity.
        auto permittedHours = [&](bool& none) {
            int permitted = 0;
            none = true;
            for (const HourCounts& c : counts) {
                if (c[0] || c[1] || c[2] || c[3]) none = false;
                if (c[0] + c[1] >= 1) permitted += 2;
            }
            return permitted;
        };
        for (int t = 0; t < st.teacherCount; ++t) {
            const std::string abbrev(fieldText(st.teachers[t].abbrev));
            summarise(EntityKind::Teacher, abbrev);
            bool none;
            const int permitted = permittedHours(none);
            // A teacher with no lines at all is not compared; rooms below are compared even then.
            if (!none && permitted < prep.classHoursTeachers[t])
                addErrorRow(ws, w("Nº de h. de clase mayor que nº de h. permit. en prof. ") + abbrev, "PROFES", t, -1);
            // Checked for every teacher, whatever the summary showed.
            if (teacherWeekBeyondDayMaximum(st, t, prep.classHoursTeachers[t]))
                addErrorRow(ws, w("El máximo de h. por día no permite las h. de clase en prof. ") + abbrev, "PROFES",
                            t, -1);
        }
        for (int r = 0; r < st.roomCount; ++r) {
            const std::string abbrev(fieldText(st.rooms[r].abbrev));
            summarise(EntityKind::Room, abbrev);
            bool none;
            const int permitted = permittedHours(none);
            if (permitted < prep.classHoursRooms[r])
                addErrorRow(ws, w("Nº de h. de clase mayor que nº de h. permit. en aula ") + abbrev, "AULAS", r, -1);
        }
    }

    // Any error blocks generation; the flag is set so that the error table counts as written.
    if (errors) {
        ws.errorRowsWritten = true;
        host.message("Los errores impiden generar solucion.", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return 0;
    }
    // Warnings alone leave the choice to the user. Yes stops here with 0 and the flag set, and any
    // other answer lets generation start with 1.
    if (ws.errorRowsWritten) {
        const int a = host.message(
            MessageId::InspectWarningsQuestion, "Hay errores y/o advertencias que NO IMPIDEN poner en marcha el generador.\xBFInspeccionarlos?",
            kTitleAttention, MessageIcon::Question, buttons::YesNo);
        if (a != answer::Yes) return 1;
        ws.errorRowsWritten = true;
        return 0;
    }
    return 1;
}

}  // namespace sestavan
