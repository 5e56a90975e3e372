#include "tables/table_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// Reads a decimal number the way a typed field is read: leading blanks, a sign, digits; whatever
// follows is ignored and an empty or non-numeric text is 0.
long decimalValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 1000000000L) break;
    }
    return neg ? -v : v;
}

template <typename T>
T clampTo(long v) {
    return static_cast<T>(std::clamp<long>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

std::string decimalOrEmpty(long v) { return v == 0 ? std::string() : std::to_string(v); }

std::string connectionText(int v) {
    if (v < 1 || v > 999) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

std::string oneChar(char c) { return c ? std::string(1, c) : std::string(); }

// A row of values for a table, set by field name.
class RowValues {
public:
    explicit RowValues(const DbfTable& t) : t_(t), v_(t.fields().size()) {}
    void set(std::string_view field, std::string_view value) {
        const int f = t_.fieldIndex(field);
        if (f >= 0) v_[static_cast<size_t>(f)] = std::string(value);
    }
    void set(std::string_view field, long value) { set(field, std::string_view(std::to_string(value))); }
    std::vector<std::string>& values() { return v_; }

private:
    const DbfTable& t_;
    std::vector<std::string> v_;
};

std::string availabilityPart(const EntityRecord& e, int from, int count) {
    std::string s;
    const int n = static_cast<int>(e.availability.size());
    for (int i = from; i < from + count && i < n; ++i) s.push_back(e.availability[static_cast<size_t>(i)]);
    return s;
}

void fillEntityCommon(RowValues& r, const EntityRecord& e) {
    r.set("N", static_cast<long>(e.number));
    r.set("ABREV", fieldText(e.abbrev));
    r.set("PREF", formatPreferences(e.preferences));
    r.set("CUAD1", availabilityPart(e, 0, kCuad1Slots));
    r.set("CUAD2", availabilityPart(e, kCuad1Slots, kMaxWeekSlots - kCuad1Slots));
}

void reportCut(Workspace& ws, const DbfTable& t, int rows, int capacity) {
    char buf[300];
    std::snprintf(buf, sizeof buf,
                  "La tabla %s tiene %d filas y solo caben %d. Las filas siguientes no se han pasado a los datos.",
                  t.name().c_str(), rows, capacity);
    ws.ui().message(w(buf), kTitleAttention, MessageIcon::Warning, buttons::Ok);
}

// Reports rows of a table that did not reach the store: those beyond the capacity among the rows read,
// and those the table left unread at its limit.
void reportCutIfAny(Workspace& ws, const DbfTable& t, int rowsRead, int taken, int capacity) {
    const int rows = rowsRead + t.rowsLeftUnread();
    if (rows > taken) reportCut(ws, t, rows, capacity);
}

bool tablesReady(Workspace& ws, TableId id) {
    if (!ws.tables) return false;
    DbfTable& t = ws.tables->table(id);
    if (t.isOpen()) return true;
    ws.ui().message(w("La tabla ") + t.name() + w(" no está abierta."), kTitleAttention, MessageIcon::Error, buttons::Ok);
    return false;
}

// Walks every row of a view in its order, with its filter set aside, and puts the filter and the
// current row back afterwards.
class RowWalk {
public:
    explicit RowWalk(DbfView& v) : v_(v) {
        v_.post();
        savedRecord_ = v_.currentRecord();
        savedFilter_ = v_.filter();
        if (!savedFilter_.empty()) v_.setFilter({});
        rows_.reserve(static_cast<size_t>(v_.rowCount()));
        for (int i = 0; i < v_.rowCount(); ++i) rows_.push_back(v_.recordAt(i));
    }
    ~RowWalk() {
        if (!savedFilter_.empty()) v_.setFilter(savedFilter_);
        if (savedRecord_ < 0 || !v_.gotoRecord(savedRecord_)) v_.first();
    }
    const std::vector<int>& records() const { return rows_; }

private:
    DbfView& v_;
    int savedRecord_ = -1;
    std::vector<FieldCondition> savedFilter_;
    std::vector<int> rows_;
};

// Reads one availability field into the grid from slot `from`, padding with zero bytes.
void copyGridPart(EntityRecord& e, std::string_view text, int from, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t slot = static_cast<size_t>(from + i);
        if (slot >= e.availability.size()) break;
        e.availability[slot] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '\0';
    }
}

}  // namespace

int tableCapacity(TableId id) {
    switch (id) {
        case TableId::NomAsg: return kSubjectNameCapacity;
        case TableId::Asig: return kSubjectLineCapacity;
        case TableId::Prof: return kTeacherCapacity;
        case TableId::Grup: return kGroupCapacity;
        case TableId::Aula: return kRoomCapacity;
        case TableId::Asigprof: return kAssignmentCapacity;
        case TableId::Conex: return kConnectionCount;
        default: return 0;
    }
}

TableId pageTable(Page page) {
    switch (page) {
        case Page::SubjectNames: return TableId::NomAsg;
        case Page::Teachers: return TableId::Prof;
        case Page::Groups: return TableId::Grup;
        case Page::Rooms: return TableId::Aula;
        case Page::SubjectLines: return TableId::Asig;
        case Page::Assignments: return TableId::Asigprof;
        case Page::Connections: return TableId::Conex;
    }
    return TableId::Asig;
}

namespace {

// --- Store to table: one filler per page, each appending its rows ---

// Appends rows to a table emptied for a page, remembering whether every row went in.
struct PageFill {
    DbfTable& t;
    bool ok = true;
    void append(RowValues& r) { ok = t.appendRecord(std::move(r.values())) >= 0 && ok; }
};

void fillSubjectNamesPage(const TimetableStore& s, PageFill& out) {
    const int n = std::min({s.subjectNameCount, kSubjectNameCapacity, static_cast<int>(s.subjectNames.size())});
    for (int i = 0; i < n; ++i) {
        const SubjectName& sn = s.subjectNames[static_cast<size_t>(i)];
        RowValues r(out.t);
        r.set("N", static_cast<long>(i + 1));
        r.set("ABREV", fieldText(sn.abbrev));
        r.set("ABREV8", fieldText(sn.longAbbrev));
        r.set("NOMBRE", fieldText(sn.name));
        r.set("POND", static_cast<long>(sn.weight));
        r.set("COLORFUENT", static_cast<long>(sn.fontColour));
        r.set("COLORFONDO", static_cast<long>(sn.backColour));
        r.set("ESTILOFOND", static_cast<long>(sn.backStyle));
        out.append(r);
    }
}

// The rows of a kind's entities: the fields all kinds have, then the kind's own.
template <typename OwnFields>
void fillEntityRows(const TimetableStore& s, EntityKind kind, int capacity, PageFill& out, OwnFields own) {
    const std::vector<EntityRecord>& table = entityTable(s, kind);
    const int n = std::min(entityCount(s, kind), capacity);
    for (int i = 0; i < n; ++i) {
        RowValues r(out.t);
        fillEntityCommon(r, table[static_cast<size_t>(i)]);
        own(r, table[static_cast<size_t>(i)]);
        out.append(r);
    }
}

void fillTeachersPage(const TimetableStore& s, PageFill& out) {
    fillEntityRows(s, EntityKind::Teacher, kTeacherCapacity, out, [](RowValues& r, const EntityRecord& e) {
        r.set("NOMBRE", fieldText(e.text));
        r.set("MAXHDIA", static_cast<long>(e.maxHoursPerDay()));
        r.set("MINHDIA", static_cast<long>(e.minHoursPerDay()));
        r.set("DEPART", fieldText(e.text2));
    });
}

void fillGroupsPage(const TimetableStore& s, PageFill& out) {
    fillEntityRows(s, EntityKind::Group, kGroupCapacity, out, [](RowValues& r, const EntityRecord& e) {
        r.set("TURNO", fieldText(e.shift(), 2));
        r.set("NIVEL", fieldText(e.level(), 6));
        r.set("CURSO", fieldText(e.course(), 4));
        r.set("GRUPO", fieldText(e.groupLetter(), 2));
        r.set("MAXALUM", static_cast<long>(e.limits));
    });
}

void fillRoomsPage(const TimetableStore& s, PageFill& out) {
    fillEntityRows(s, EntityKind::Room, kRoomCapacity, out, [](RowValues& r, const EntityRecord& e) {
        r.set("NOMBRE", fieldText(e.text));
        r.set("MAXALUM", static_cast<long>(e.limits));
        r.set("EDIFICIO", fieldText(e.text2));
    });
}

void fillSubjectLinesPage(const TimetableStore& s, PageFill& out) {
    const int n = std::min({s.lineCount, kSubjectLineCapacity, static_cast<int>(s.lines.size())});
    for (int i = 0; i < n; ++i) {
        const SubjectLine& l = s.lines[static_cast<size_t>(i)];
        if (!l.inUse()) continue;
        RowValues r(out.t);
        r.set("N", static_cast<long>(i + 1));
        r.set("ASIG", fieldText(l.subject));
        r.set("GRUP", fieldText(l.group));
        r.set("PROF", fieldText(l.teacher));
        r.set("AULA", fieldText(l.room));
        r.set("EDIFICIO", oneChar(l.building));
        r.set("TIPO", oneChar(l.hourType));
        r.set("NALUM", decimalOrEmpty(l.pupils));
        r.set("NHORAS", fieldText(l.hours));
        r.set("SESI", fieldText(l.sessions));
        r.set("SESICON", fieldText(l.connectedSessions));
        r.set("NCON", connectionText(l.connection));
        r.set("NCONFLEX", connectionText(l.flexConnection));
        r.set("NIVELCON", l.flexLevel >= 1 && l.flexLevel <= 9 ? std::to_string(l.flexLevel) : std::string());
        r.set("PREF", formatPreferences(l.preferences));
        out.append(r);
    }
}

void fillAssignmentsPage(const TimetableStore& s, PageFill& out) {
    const int n = std::min({s.assignmentCount, kAssignmentCapacity, static_cast<int>(s.assignments.size())});
    for (int i = 0; i < n; ++i) {
        const Assignment& a = s.assignments[static_cast<size_t>(i)];
        RowValues r(out.t);
        r.set("N", static_cast<long>(i + 1));
        r.set("ASIG", fieldText(a.subject));
        r.set("NIVEL", fieldText(a.level));
        r.set("CURSO", fieldText(a.course));
        for (int k = 0; k < 10; ++k) {
            r.set("PR" + std::to_string(k + 1), fieldText(a.teachers[k]));
            r.set("NGR" + std::to_string(k + 1), decimalOrEmpty(a.groupCounts[k]));
        }
        out.append(r);
    }
}

void fillConnectionsPage(const TimetableStore& s, PageFill& out) {
    std::set<int> written;
    const int n = std::min(kConnectionCount, static_cast<int>(s.connections.size()));
    for (int c = 0; c < n; ++c) {
        const Connection& con = s.connections[static_cast<size_t>(c)];
        if (con.members.empty() || !written.insert(c).second) continue;
        RowValues r(out.t);
        char abbrev[8];
        std::snprintf(abbrev, sizeof abbrev, "%03d", c);
        r.set("ABREV", abbrev);
        r.set("COLORFUENT", static_cast<long>(con.fontColour));
        r.set("COLORFONDO", static_cast<long>(con.backColour));
        r.set("ESTILOFOND", static_cast<long>(con.backStyle));
        out.append(r);
    }
}

using PageFiller = void (*)(const TimetableStore&, PageFill&);

PageFiller pageFiller(Page page) {
    switch (page) {
        case Page::SubjectNames: return fillSubjectNamesPage;
        case Page::Teachers: return fillTeachersPage;
        case Page::Groups: return fillGroupsPage;
        case Page::Rooms: return fillRoomsPage;
        case Page::SubjectLines: return fillSubjectLinesPage;
        case Page::Assignments: return fillAssignmentsPage;
        case Page::Connections: break;
    }
    return fillConnectionsPage;
}

// --- Table to store: one reader per page ---

// The rows of a page's table, read field by field.
struct PageRead {
    Workspace& ws;
    DbfTable& t;
    DbfView& view;
    std::string_view text(int rec, std::string_view field) const {
        const int f = t.fieldIndex(field);
        return f < 0 ? std::string_view() : std::string_view(t.value(rec, f));
    }
    long number(int rec, std::string_view field) const { return DbfTable::parseInteger(text(rec, field)); }
};

void readSubjectNamesPage(PageRead& in) {
    TimetableStore& s = in.ws.store;
    RowWalk walk(in.view);
    const auto& recs = walk.records();
    const int n = std::min<int>(static_cast<int>(recs.size()), kSubjectNameCapacity);
    for (int i = 0; i < n; ++i) {
        const int rec = recs[static_cast<size_t>(i)];
        SubjectName& sn = s.subjectNames[static_cast<size_t>(i)];
        sn = SubjectName{};
        setField(sn.abbrev, in.text(rec, "ABREV"));
        setField(sn.longAbbrev, in.text(rec, "ABREV8"));
        setField(sn.name, in.text(rec, "NOMBRE"));
        sn.weight = clampTo<int8_t>(in.number(rec, "POND"));
        sn.fontColour = clampTo<int32_t>(decimalValue(in.text(rec, "COLORFUENT")));
        sn.backColour = clampTo<int32_t>(decimalValue(in.text(rec, "COLORFONDO")));
        sn.backStyle = clampTo<int32_t>(in.number(rec, "ESTILOFOND"));
    }
    s.subjectNameCount = n;
    reportCutIfAny(in.ws, in.t, static_cast<int>(recs.size()), n, kSubjectNameCapacity);
}

// The rows of a kind's entities: the number, abbreviation, wishes and availability all kinds have, and
// the kind's own fields.
template <typename OwnFields>
void readEntityRows(PageRead& in, EntityKind kind, int capacity, OwnFields own) {
    TimetableStore& s = in.ws.store;
    const Parameters& p = s.params;
    std::vector<EntityRecord>& table = entityTable(s, kind);
    RowWalk walk(in.view);
    const auto& recs = walk.records();
    const int n = std::min({static_cast<int>(recs.size()), capacity, static_cast<int>(table.size())});
    const int week = p.weekSlots();
    for (int i = 0; i < n; ++i) {
        const int rec = recs[static_cast<size_t>(i)];
        EntityRecord& e = table[static_cast<size_t>(i)];
        e.number = clampTo<int16_t>(in.number(rec, "N"));
        setField(e.abbrev, in.text(rec, "ABREV"));
        std::memcpy(e.preferences, parsePreferences(in.text(rec, "PREF"), p).data(), sizeof e.preferences);
        own(e, rec);
        if (!e.hasGrids()) s.allocateGrids(e);
        if (static_cast<int>(e.availability.size()) < week) e.availability.resize(static_cast<size_t>(week), '.');
        copyGridPart(e, in.text(rec, "CUAD1"), 0, std::min(kCuad1Slots, week));
        if (week > kCuad1Slots) copyGridPart(e, in.text(rec, "CUAD2"), kCuad1Slots, week - kCuad1Slots);
    }
    (kind == EntityKind::Teacher ? s.teacherCount : kind == EntityKind::Group ? s.groupCount : s.roomCount) = n;
    reportCutIfAny(in.ws, in.t, static_cast<int>(recs.size()), n, capacity);
}

void readTeachersPage(PageRead& in) {
    readEntityRows(in, EntityKind::Teacher, kTeacherCapacity, [&](EntityRecord& e, int rec) {
        setField(e.text, in.text(rec, "NOMBRE"));
        setField(e.text2, in.text(rec, "DEPART"));
        e.setDayLimits(static_cast<int>(in.number(rec, "MAXHDIA")), static_cast<int>(in.number(rec, "MINHDIA")));
    });
}

void readGroupsPage(PageRead& in) {
    readEntityRows(in, EntityKind::Group, kGroupCapacity, [&](EntityRecord& e, int rec) {
        std::memset(e.text, 0, sizeof e.text);
        setField(e.shift(), 2, in.text(rec, "TURNO"));
        setField(e.level(), 6, in.text(rec, "NIVEL"));
        setField(e.course(), 4, in.text(rec, "CURSO"));
        setField(e.groupLetter(), 2, in.text(rec, "GRUPO"));
        e.limits = clampTo<int16_t>(in.number(rec, "MAXALUM"));
    });
}

void readRoomsPage(PageRead& in) {
    readEntityRows(in, EntityKind::Room, kRoomCapacity, [&](EntityRecord& e, int rec) {
        setField(e.text, in.text(rec, "NOMBRE"));
        setField(e.text2, in.text(rec, "EDIFICIO"));
        e.limits = clampTo<int16_t>(in.number(rec, "MAXALUM"));
    });
}

// A line taught by a teacher still to be chosen needs an assignment row for its subject and its group's
// level and course: the missing ones are added to the store and to the assignment table.
void addMissingAssignmentRows(WorkingTables& wt, TimetableStore& s) {
    for (int i = 0; i < s.lineCount; ++i) {
        const SubjectLine& l = s.lines[static_cast<size_t>(i)];
        if (l.teacher[0] != '*') continue;
        const int g = findEntityByAbbrev(s.groups, s.groupCount, fieldText(l.group));
        if (g < 0) continue;
        const EntityRecord& grp = s.groups[static_cast<size_t>(g)];
        bool exists = false;
        for (int a = 0; a < s.assignmentCount && !exists; ++a) {
            const Assignment& as = s.assignments[static_cast<size_t>(a)];
            exists = fieldText(as.subject) == fieldText(l.subject) && fieldText(as.level) == fieldText(grp.level(), 6) &&
                     fieldText(as.course) == fieldText(grp.course(), 4);
        }
        if (exists || s.assignmentCount >= kAssignmentCapacity) continue;
        Assignment& as = s.assignments[static_cast<size_t>(s.assignmentCount++)];
        as = Assignment{};
        setField(as.subject, fieldText(l.subject));
        setField(as.level, fieldText(grp.level(), 6));
        setField(as.course, fieldText(grp.course(), 4));
        // The assignment table gets the row too, unless it has it already: read afterwards (an
        // import reads every table in turn), it would otherwise take the new row away again.
        DbfTable& at = wt.table(TableId::Asigprof);
        const int fAsig = at.fieldIndex("ASIG"), fNivel = at.fieldIndex("NIVEL"), fCurso = at.fieldIndex("CURSO");
        bool inTable = fAsig < 0 || fNivel < 0 || fCurso < 0;
        for (int rec : at.naturalOrder()) {
            if (inTable) break;
            inTable = at.value(rec, fAsig) == fieldText(as.subject) && at.value(rec, fNivel) == fieldText(as.level) &&
                      at.value(rec, fCurso) == fieldText(as.course);
        }
        if (at.isOpen() && !inTable) {
            RowValues r(at);
            r.set("N", static_cast<long>(s.assignmentCount));
            r.set("ASIG", fieldText(as.subject));
            r.set("NIVEL", fieldText(as.level));
            r.set("CURSO", fieldText(as.course));
            at.appendRecord(std::move(r.values()));
        }
    }
}

void readSubjectLinesPage(PageRead& in) {
    TimetableStore& s = in.ws.store;
    const Parameters& p = s.params;
    DbfTable& t = in.t;
    WorkingTables& wt = *in.ws.tables;
    for (auto& l : s.lines) l = SubjectLine{};
    int count = 0, cut = 0;
    {
        RowWalk walk(in.view);
        const int fNcon = t.fieldIndex("NCON"), fFlex = t.fieldIndex("NCONFLEX");
        for (int rec : walk.records()) {
            if (in.text(rec, "ASIG").empty()) continue;
            if (count >= kSubjectLineCapacity || count >= static_cast<int>(s.lines.size())) {
                ++cut;
                continue;
            }
            SubjectLine& l = s.lines[static_cast<size_t>(count++)];
            setField(l.subject, in.text(rec, "ASIG"));
            setField(l.group, in.text(rec, "GRUP"));
            setField(l.teacher, in.text(rec, "PROF"));
            setField(l.room, in.text(rec, "AULA"));
            const auto building = in.text(rec, "EDIFICIO");
            l.building = building.empty() ? 0 : building[0];
            // A blank type is an ordinary hour (' '); dBASE keeps no difference between a blank
            // and an empty field.
            const auto type = in.text(rec, "TIPO");
            l.hourType = type.empty() ? ' ' : type[0];
            l.pupils = clampTo<int16_t>(decimalValue(in.text(rec, "NALUM")));
            setField(l.hours, in.text(rec, "NHORAS"));
            setField(l.sessions, in.text(rec, "SESI"));
            setField(l.connectedSessions, in.text(rec, "SESICON"));
            // A connection number typed otherwise (5, " 7") is shown again in its "%03d" form.
            auto connection = [&](int field, int16_t& out) {
                if (field < 0) return;
                const std::string typed = t.value(rec, field);
                const long v = decimalValue(typed);
                if (v < 1 || v > 999) {
                    out = NO_ENTITY;
                    return;
                }
                out = static_cast<int16_t>(v);
                const std::string canonical = connectionText(static_cast<int>(v));
                if (typed != canonical) t.setValue(rec, field, canonical);
            };
            connection(fNcon, l.connection);
            connection(fFlex, l.flexConnection);
            const long level = decimalValue(in.text(rec, "NIVELCON"));
            l.flexLevel = level >= 1 && level <= 9 ? static_cast<int16_t>(level) : NO_ENTITY;
            const PreferenceCodes codes = parsePreferences(in.text(rec, "PREF"), p);
            std::memcpy(l.preferences, codes.data(), codes.size());
        }
    }
    s.lineCount = count;
    if (wt.rebuildConnectionKeys) wt.rebuildConnectionKeys();
    addMissingAssignmentRows(wt, s);
    reportCutIfAny(in.ws, t, count + cut, count, kSubjectLineCapacity);
}

void readAssignmentsPage(PageRead& in) {
    TimetableStore& s = in.ws.store;
    RowWalk walk(in.view);
    const auto& recs = walk.records();
    const int n = std::min({static_cast<int>(recs.size()), kAssignmentCapacity, static_cast<int>(s.assignments.size())});
    for (int i = 0; i < n; ++i) {
        const int rec = recs[static_cast<size_t>(i)];
        Assignment& a = s.assignments[static_cast<size_t>(i)];
        a = Assignment{};
        setField(a.subject, in.text(rec, "ASIG"));
        setField(a.level, in.text(rec, "NIVEL"));
        setField(a.course, in.text(rec, "CURSO"));
        for (int k = 0; k < 10; ++k) {
            setField(a.teachers[k], in.text(rec, "PR" + std::to_string(k + 1)));
            a.groupCounts[k] = clampTo<int8_t>(decimalValue(in.text(rec, "NGR" + std::to_string(k + 1))));
        }
    }
    s.assignmentCount = n;
    reportCutIfAny(in.ws, in.t, static_cast<int>(recs.size()), n, kAssignmentCapacity);
}

using PageReader = void (*)(PageRead&);

// The reader of a page; the connections page has none (it is filled only).
PageReader pageReader(Page page) {
    switch (page) {
        case Page::SubjectNames: return readSubjectNamesPage;
        case Page::Teachers: return readTeachersPage;
        case Page::Groups: return readGroupsPage;
        case Page::Rooms: return readRoomsPage;
        case Page::SubjectLines: return readSubjectLinesPage;
        case Page::Assignments: return readAssignmentsPage;
        case Page::Connections: break;
    }
    return nullptr;
}

}  // namespace

bool fillTable(Workspace& ws, Page page) {
    const TableId id = pageTable(page);
    if (!tablesReady(ws, id)) return false;
    WorkingTables& wt = *ws.tables;
    DbfTable& t = wt.table(id);
    if (!t.emptyTable()) {
        ws.ui().message(t.lastError(), kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    // New rows are the loader's to post: the table rules give no defaults meanwhile.
    const bool wasLoading = wt.bulkLoading;
    wt.bulkLoading = true;
    t.beginBulk();
    PageFill fill{t};
    pageFiller(page)(ws.store, fill);
    t.endBulk();
    wt.bulkLoading = wasLoading;
    wt.view(id).first();
    if (!fill.ok) ws.ui().message(t.lastError(), kTitleAttention, MessageIcon::Error, buttons::Ok);
    return fill.ok;
}

bool readTable(Workspace& ws, Page page) {
    const PageReader reader = pageReader(page);
    if (!reader) return true;  // the connections page is filled only
    const TableId id = pageTable(page);
    if (!tablesReady(ws, id)) return false;
    WorkingTables& wt = *ws.tables;
    PageRead read{ws, wt.table(id), wt.view(id)};
    reader(read);
    if (wt.validatePage) wt.validatePage(page);
    return true;
}

void readCommentPage(Workspace& ws, std::string_view text) {
    auto& c = ws.store.dataComment;
    c.fill(0);
    const size_t n = std::min(text.size(), static_cast<size_t>(kDataCommentMaxChars));
    std::memcpy(c.data(), text.data(), n);
}

void readConnectionColours(Workspace& ws) {
    if (!ws.tables || !ws.tables->table(TableId::Conex).isOpen()) return;
    const DbfTable& t = ws.tables->table(TableId::Conex);
    const int fAbrev = t.fieldIndex("ABREV"), fFont = t.fieldIndex("COLORFUENT"), fBack = t.fieldIndex("COLORFONDO"),
              fStyle = t.fieldIndex("ESTILOFOND");
    if (fAbrev < 0) return;
    for (int rec = 0; rec < t.recordSlots(); ++rec) {
        if (t.isDeleted(rec)) continue;
        const std::string& abbrev = t.value(rec, fAbrev);
        if (abbrev.empty()) continue;
        const long c = decimalValue(abbrev);
        if (c < 0 || c >= kConnectionCount || c >= static_cast<long>(ws.store.connections.size())) continue;
        Connection& con = ws.store.connections[static_cast<size_t>(c)];
        if (fFont >= 0) con.fontColour = clampTo<int32_t>(decimalValue(t.value(rec, fFont)));
        if (fBack >= 0) con.backColour = clampTo<int32_t>(decimalValue(t.value(rec, fBack)));
        if (fStyle >= 0) con.backStyle = clampTo<int32_t>(DbfTable::parseInteger(t.value(rec, fStyle)));
    }
}

}  // namespace sestavan
