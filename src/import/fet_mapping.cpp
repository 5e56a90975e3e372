#include "import/fet_mapping.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <set>

#include "store/text_encoding.h"

namespace sestavan {

namespace {

// Report items.
const std::string kItemDays = w("Días");
const std::string kItemHours = w("Horas");
const std::string kItemSubjects = w("Asignaturas");
const std::string kItemTeachers = w("Profesores");
const std::string kItemRooms = w("Aulas");
const std::string kItemStudents = w("Alumnos (años, grupos, subgrupos)");
const std::string kItemActivities = w("Actividades");

const std::string kWhyWeight = w("peso menor de 100 %");
const std::string kWhyInactive = w("inactiva");
const std::string kWhyNoPlace = w("Sestavan no tiene dónde guardarla");
const std::string kWhyUnknownName = w("nombra un profesor, alumnos, aula o asignatura que no existe");
const std::string kWhyUnknownTime = w("nombra un día u hora que no existe");
const std::string kWhyActivity = w("nombra una actividad que no se ha importado");

constexpr int kMaxConnectionLines = 99;
constexpr int kMaxSessionTokens = 14;
constexpr int kMaxSessionChars = 28;
constexpr int kMaxDuration = 9;  // a session is one digit of hours

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int a) {
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    }
    void unite(int a, int b) { parent[find(a)] = find(b); }
};

// One FET split activity (or a single activity): one subject line per teacher or group it needs.
struct Unit {
    std::vector<int> parts;  // activity indices, file order
    int subject = -1;
    std::vector<int> teachers;
    std::vector<int> groups;
    bool mapped = true;
    // The real rooms its virtual room takes with it: each on a line of its own, or on a line of another
    // group or teacher, which holds no room otherwise.
    std::vector<int> realRooms;
    int lineCount() const {
        return std::max<int>({1 + static_cast<int>(realRooms.size()), static_cast<int>(teachers.size()),
                              static_cast<int>(groups.size())});
    }
    // The room of line i of the activity.
    int roomOfLine(int i) const {
        if (i == 0) return room;
        return i <= static_cast<int>(realRooms.size()) ? realRooms[i - 1] : -1;
    }
    // Filled while laying out.
    int connection = NO_ENTITY;
    std::string sessions, connected;
    std::vector<int> ordinal;  // per part: its position among the line's sessions
    std::vector<int> column;   // per part: its first column in the connection, -1 when its own
    std::vector<int> ownUnit;  // per part: its first unit among the line's own sessions, -1 when connected
    char hourType = ' ';
    int room = -1;
    char preferences[40] = {};
    std::vector<int> lines;
    int mergedInto = -1;  // the unit whose line took this one's sessions
};

std::string cp(const std::string& utf8) { return fromUtf8(utf8); }

bool isCodeChar(unsigned char c) {
    // Letters (accented ones too), digits and the few signs that read well in a code; never the pattern
    // sign '*', the half-hour sign or a blank.
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c != 0xD7 && c != 0xF7) return true;
    return c == '&' || c == '<' || c == '-' || c == '+' || c == '.' || c == '_';
}

// The allowed hours of a week as one flag per (day, hour).
using WeekHours = std::vector<char>;

// Writes the complement of allowed as 'z' codes: one code per forbidden stretch of a day. False when it
// takes more than the ten codes a field holds.
bool forbiddenCodes(const WeekHours& allowed, int days, int hours, char* codes) {
    std::memset(codes, 0, 40);
    int n = 0;
    for (int d = 0; d < days; ++d) {
        int h = 0;
        while (h < hours) {
            if (allowed[d * hours + h]) {
                ++h;
                continue;
            }
            int e = h;
            while (e < hours && !allowed[d * hours + e]) ++e;
            if (n == 10) return false;
            codes[n * 4 + 0] = static_cast<char>('A' + d);
            codes[n * 4 + 1] = 'z';
            codes[n * 4 + 2] = static_cast<char>('0' + 2 * h);
            codes[n * 4 + 3] = static_cast<char>('0' + 2 * e);
            ++n;
            h = e;
        }
    }
    return true;
}

class Mapper {
public:
    Mapper(Workspace& ws, const FetSchool& school, FetMapping& out, DayHourNames* names)
        : ws_(ws), s_(ws.store), f_(school), out_(out), rep_(out.report), names_(names) {}

    bool run(std::string& error);

private:
    Workspace& ws_;
    TimetableStore& s_;
    const FetSchool& f_;
    FetMapping& out_;
    FetReport& rep_;
    DayHourNames* names_;

    std::map<std::string, int> subjectIndex_, teacherIndex_, roomIndex_;
    std::vector<std::vector<int>> realRoomsOf_;  // room → the real rooms a lesson in it always takes
    std::vector<char> roomChoiceLeft_;            // room → a virtual room whose other real rooms are a choice
    std::map<std::string, std::set<std::string>> childrenOf_;
    std::map<std::string, int> setIndex_;
    std::vector<std::string> leafNames_;
    std::map<std::string, int> leafIndex_;
    std::map<std::string, std::vector<int>> leavesCache_;
    std::vector<int> leafGroup_;  // leaf → store group, -1 when it takes no activity
    // Groups made of lessons (when the students' combinations do not fit): the groups of each activity and
    // of each students' not-available constraint.
    bool lessonGroups_ = false;
    std::vector<std::vector<int>> groupsOfActivity_;
    std::map<int, std::vector<int>> groupsOfAbsence_;
    std::map<int, int> activityById_;
    std::vector<int> unitOfActivity_;
    std::vector<Unit> units_;
    std::map<int, std::vector<int>> preferredCount_;  // activity → its time constraints
    int cur_ = -1;                                     // the constraint being read, -1 between them

    // Leaves out constraint c (or the one being read) with its reason.
    void omit(const std::string& item, const std::string& why, int c = -1) {
        rep_.omitted(item, why);
        const int i = c >= 0 ? c : cur_;
        if (i >= 0 && i < static_cast<int>(out_.leftOut.size())) out_.leftOut[i] = 1;
    }
    int indexOf(const FetConstraint& c) const { return static_cast<int>(&c - f_.constraints.data()); }

    int days() const { return static_cast<int>(f_.days.size()); }
    int hours() const { return static_cast<int>(f_.hours.size()); }

    bool week(std::string& error);
    void subjectsTeachersRooms();
    std::vector<int> leavesOf(const std::string& set);
    bool students(std::string& error);
    bool conflictGroups(const std::vector<std::vector<int>>& key);
    void writeGroups(const std::vector<std::string>& names, const std::vector<std::string>& years,
                     const std::vector<int>& pupils);
    std::string yearOfLeaf(int leaf);
    void activities();
    void sameStartingTimes(std::vector<int>& partClassOf);
    bool layOut(const std::vector<int>& partClassOf, std::string& error);
    void minDaysAndHourTypes();
    void timeConstraints();
    void roomConstraints();
    void mergeEqualLines();
    bool writeLines(std::string& error);

    // A constraint that is not kept: weight, activity or inactive. True when it was dealt with.
    bool leftOutByWeight(const FetConstraint& c);
    const std::string& itemOf(const FetConstraint& c) { return c.kind; }
    bool slotOf(const FetTimeSlot& t, int& d, int& h) const {
        d = f_.dayIndex(t.day);
        h = f_.hourIndex(t.hour);
        return d >= 0 && h >= 0;
    }
    void forbid(EntityRecord& e, int d, int h) {
        const int slot = d * hours() * 2 + h * 2;
        if (slot + 1 < static_cast<int>(e.availability.size())) e.availability[slot] = e.availability[slot + 1] = 'z';
    }
};

bool Mapper::week(std::string& error) {
    if (days() < 1 || days() > kMaxDays || hours() < 1 || hours() > kMaxHoursPerDay) {
        error = w("La semana del archivo FET (") + std::to_string(days()) + w(" días de ") +
                std::to_string(hours()) + w(" horas) no cabe: como mucho 7 días de 20 horas.");
        return false;
    }
    Parameters& p = s_.params;
    p.days = days();
    p.hoursPerDay = hours();
    p.maxHoursPerTeacherDay = hours();
    p.minHoursPerTeacherDay = 0;
    for (int& c : p.cuts) c = 0;
    p.halfHours = 0;
    for (int d = 0; d < days(); ++d) {
        const std::string name = cp(f_.days[d]);
        if (names_) setField(names_->dayNames[d], name.substr(0, kNameMaxChars));
        if (name.size() > static_cast<size_t>(kNameMaxChars)) rep_.approximated(kItemDays, w("nombre acortado a 20 caracteres"));
        else rep_.exact(kItemDays);
    }
    for (int h = 0; h < hours(); ++h) {
        const std::string name = cp(f_.hours[h]);
        if (names_) setField(names_->hourNames[2 * h].label, name.substr(0, kHourLabelMaxChars));
        if (name.size() > static_cast<size_t>(kHourLabelMaxChars)) rep_.approximated(kItemHours, w("nombre acortado a 15 caracteres"));
        else rep_.exact(kItemHours);
    }
    return true;
}

void Mapper::subjectsTeachersRooms() {
    std::vector<std::string> names;
    for (const std::string& n : f_.subjects) names.push_back(cp(n));
    std::vector<std::string> codes = makeUniqueCodes(names, 4);
    for (size_t i = 0; i < names.size(); ++i) {
        SubjectName& sn = s_.subjectNames[i];
        setField(sn.name, names[i]);
        setField(sn.abbrev, codes[i]);
        setField(sn.longAbbrev, names[i].substr(0, 8));
        sn.weight = 3;
        sn.backColour = defaultColour(static_cast<int>(i));
        sn.backStyle = 5;
        sn.fontColour = 0;
        subjectIndex_.emplace(f_.subjects[i], static_cast<int>(i));
        if (names[i].size() > 40) rep_.approximated(kItemSubjects, w("nombre acortado a 40 caracteres"));
        else rep_.exact(kItemSubjects);
    }
    s_.subjectNameCount = static_cast<int>(names.size());

    names.clear();
    for (const std::string& n : f_.teachers) names.push_back(cp(n));
    codes = makeUniqueCodes(names, 4);
    for (size_t i = 0; i < names.size(); ++i) {
        Teacher& t = s_.teachers[i];
        t.number = static_cast<int16_t>(i + 1);
        setField(t.text, names[i]);
        setField(t.abbrev, codes[i]);
        t.setDayLimits(hours(), 0);
        t.loaded = 1;
        s_.allocateGrids(t);
        teacherIndex_.emplace(f_.teachers[i], static_cast<int>(i));
        if (names[i].size() > 40) rep_.approximated(kItemTeachers, w("nombre acortado a 40 caracteres"));
        else rep_.exact(kItemTeachers);
    }
    s_.teacherCount = static_cast<int>(names.size());

    names.clear();
    for (const FetRoom& r : f_.rooms) names.push_back(cp(r.name));
    codes = makeUniqueCodes(names, 4);
    for (size_t i = 0; i < names.size(); ++i) {
        Room& r = s_.rooms[i];
        r.number = static_cast<int16_t>(i + 1);
        setField(r.text, names[i]);
        setField(r.abbrev, codes[i]);
        setField(r.text2, cp(f_.rooms[i].building));
        r.limits = static_cast<int16_t>(std::clamp(f_.rooms[i].capacity, 0, 32767));
        r.loaded = 1;
        s_.allocateGrids(r);
        roomIndex_.emplace(f_.rooms[i].name, static_cast<int>(i));
        out_.roomNames.push_back(f_.rooms[i].name);
    }
    s_.roomCount = static_cast<int>(names.size());
    // A virtual room stays a room here (no two lessons share it) and a lesson in it also takes, at the
    // same hours, one different real room of each of its sets. The real rooms that every such choice
    // takes go on lines of the lesson's connection; a choice left open cannot be said by a line, which
    // has one room, so those rooms stay free for others and the report says so.
    realRoomsOf_.assign(names.size(), {});
    roomChoiceLeft_.assign(names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
        const FetRoom& r = f_.rooms[i];
        if (!r.isVirtual || r.realRoomSets.empty()) {
            if (names[i].size() > 40) rep_.approximated(kItemRooms, w("nombre acortado a 40 caracteres"));
            else rep_.exact(kItemRooms);
            continue;
        }
        std::vector<std::vector<int>> sets;
        for (const std::vector<std::string>& set : r.realRoomSets) {
            std::vector<int>& mine = sets.emplace_back();
            for (const std::string& n : set) {
                auto it = roomIndex_.find(n);
                if (it != roomIndex_.end() && !f_.rooms[it->second].isVirtual) mine.push_back(it->second);
            }
        }
        bool possible = false;
        realRoomsOf_[i] = roomsEveryChoiceTakes(sets, possible);
        if (!possible)
            rep_.approximated(kItemRooms, w("aula virtual sin reparto posible de sus aulas reales: no ocupa ninguna"));
        else if (realRoomsOf_[i].size() < sets.size())
            rep_.approximated(kItemRooms, w("aula virtual que deja elegir aulas reales: ocupa solo las que no tienen "
                                            "alternativa"));
        else
            rep_.exact(kItemRooms);
        roomChoiceLeft_[i] = realRoomsOf_[i].size() < sets.size();
    }
}

std::vector<int> Mapper::leavesOf(const std::string& set) {
    // Asked again and again (per activity and constraint): each set is walked once.
    auto cached = leavesCache_.find(set);
    if (cached != leavesCache_.end()) return cached->second;
    std::set<int> out;
    // Years hold groups and groups subgroups: three levels, so a deeper walk can only be a loop of
    // names in a damaged file.
    std::function<void(const std::string&, int)> walk = [&](const std::string& n, int depth) {
        if (depth > 3) return;
        auto li = leafIndex_.find(n);
        if (li != leafIndex_.end()) {
            out.insert(li->second);
            return;
        }
        auto ci = childrenOf_.find(n);
        if (ci == childrenOf_.end()) return;
        for (const std::string& c : ci->second) walk(c, depth + 1);
    };
    walk(set, 0);
    return leavesCache_[set] = std::vector<int>(out.begin(), out.end());
}

bool Mapper::students(std::string& error) {
    for (size_t i = 0; i < f_.students.size(); ++i) {
        const FetStudentsSet& st = f_.students[i];
        setIndex_.emplace(st.name, static_cast<int>(i));
        auto& ch = childrenOf_[st.name];
        for (const std::string& c : st.children)
            if (c != st.name) ch.insert(c);
    }
    for (const auto& [name, ch] : childrenOf_)
        if (ch.empty()) {
            leafIndex_.emplace(name, static_cast<int>(leafNames_.size()));
            leafNames_.push_back(name);
        }

    // Which activities and which unavailable times each smallest set has: sets equal in both become one
    // group.
    std::vector<std::vector<int>> key(leafNames_.size());
    // Only the subgroups of one group merge: sets FET names apart at the group's level stay apart.
    for (size_t i = 0; i < f_.students.size(); ++i) {
        const FetStudentsSet& st = f_.students[i];
        if (st.level == 2 || !leafIndex_.count(st.name)) continue;
        key[leafIndex_[st.name]].push_back(-1000000 - static_cast<int>(i));
    }
    for (size_t i = 0; i < f_.students.size(); ++i) {
        const FetStudentsSet& st = f_.students[i];
        if (st.level != 1) continue;
        for (const std::string& c : st.children) {
            auto li = leafIndex_.find(c);
            if (li != leafIndex_.end() && key[li->second].empty()) key[li->second].push_back(-1000000 - static_cast<int>(i));
        }
    }
    for (size_t a = 0; a < f_.activities.size(); ++a) {
        const FetActivity& act = f_.activities[a];
        if (!act.active) continue;
        for (const std::string& st : act.students)
            for (int l : leavesOf(st)) key[l].push_back(static_cast<int>(a));
    }
    for (size_t c = 0; c < f_.constraints.size(); ++c) {
        const FetConstraint& k = f_.constraints[c];
        if (k.kind != "ConstraintStudentsSetNotAvailableTimes" || !k.active || k.weight < 100) continue;
        for (int l : leavesOf(k.students)) key[l].push_back(-1 - static_cast<int>(c));
    }
    auto takesActivity = [](const std::vector<int>& k) { return !k.empty() && k.back() >= 0; };
    std::map<std::vector<int>, int> groupOfKey;
    std::vector<std::vector<int>> members;
    leafGroup_.assign(leafNames_.size(), -1);
    for (size_t l = 0; l < leafNames_.size(); ++l) {
        std::vector<int>& k = key[l];
        std::sort(k.begin(), k.end());
        k.erase(std::unique(k.begin(), k.end()), k.end());
        if (!takesActivity(k)) {
            rep_.omitted(kItemStudents, w("no tiene ninguna actividad"));
            continue;
        }
        auto [it, added] = groupOfKey.emplace(k, static_cast<int>(members.size()));
        if (added) members.emplace_back();
        members[it->second].push_back(static_cast<int>(l));
        leafGroup_[l] = it->second;
    }
    if (members.size() > static_cast<size_t>(kGroupCapacity)) {
        if (conflictGroups(key)) return true;
        error = w("Los alumnos del archivo FET dan ") + std::to_string(members.size()) +
                w(" grupos distintos y caben ") + std::to_string(kGroupCapacity) + ".";
        return false;
    }

    // A group is named after the FET set whose students it holds exactly: a group first, then a
    // subgroup, then a year.
    std::vector<std::string> names(members.size());
    std::vector<std::string> years(members.size());
    std::vector<int> pupils(members.size(), 0);
    std::vector<bool> named(members.size(), false);
    for (int level : {1, 2, 0})
        for (const FetStudentsSet& st : f_.students) {
            if (st.level != level) continue;
            const std::vector<int> leaves = leavesOf(st.name);
            if (leaves.empty() || leafGroup_[leaves[0]] < 0) continue;
            const int g = leafGroup_[leaves[0]];
            if (named[g] || leaves != members[g]) continue;
            named[g] = true;
            names[g] = cp(st.name);
            pupils[g] = st.students;
        }
    for (size_t g = 0; g < members.size(); ++g) {
        if (!named[g]) names[g] = cp(leafNames_[members[g][0]]) + "+";
        years[g] = yearOfLeaf(members[g][0]);
        const int merged = static_cast<int>(members[g].size());
        if (named[g]) {
            if (merged == 1) rep_.exact(kItemStudents);
            else rep_.approximated(kItemStudents, w("subgrupos con las mismas actividades unidos en un grupo"), merged);
        } else {
            rep_.approximated(kItemStudents, w("subgrupos con las mismas actividades unidos en un grupo sin nombre en FET"), merged);
        }
    }
    writeGroups(names, years, pupils);
    return true;
}

void Mapper::writeGroups(const std::vector<std::string>& names, const std::vector<std::string>& years,
                         const std::vector<int>& pupils) {
    const std::vector<std::string> codes = makeUniqueCodes(names, 4);
    std::vector<std::string> levels;
    for (const std::string& y : years) levels.push_back(y.empty() ? std::string("FET") : y);
    const std::vector<std::string> levelCodes = makeUniqueCodes(levels, 5);
    std::map<std::string, std::string> levelCodeOf;
    for (size_t g = 0; g < names.size(); ++g) levelCodeOf.emplace(levels[g], levelCodes[g]);
    for (size_t g = 0; g < names.size(); ++g) {
        Group& gr = s_.groups[g];
        gr.number = static_cast<int16_t>(g + 1);
        setField(gr.abbrev, codes[g]);
        // A group keeps FET's year as its level; the course and the letter only need to be there.
        setField(gr.level(), 6, levelCodeOf[levels[g]]);
        setField(gr.course(), 4, "1");
        const std::string& c = codes[g];
        setField(gr.groupLetter(), 2, std::string(1, c.empty() ? 'A' : c.back()));
        setField(gr.shift(), 2, "M");
        gr.limits = static_cast<int16_t>(std::clamp(pupils[g], 0, 32767));
        gr.loaded = 1;
        s_.allocateGrids(gr);
    }
    s_.groupCount = static_cast<int>(names.size());
}

// The year a smallest set belongs to: the first year that holds it.
std::string Mapper::yearOfLeaf(int leaf) {
    for (const FetStudentsSet& st : f_.students)
        if (st.level == 0) {
            const std::vector<int> l = leavesOf(st.name);
            if (std::binary_search(l.begin(), l.end(), leaf)) return cp(st.name);
        }
    return std::string();
}

// Students whose combinations are more than the store's groups (a course system: a group per course and
// a subgroup per student) get groups made of lessons instead. Every two lessons that share a student go
// together into at least one group, and a group holds only lessons that pairwise share a student, so two
// lessons share a group exactly when FET keeps them apart and no lesson is joined to another. A students'
// not-available time counts as one more lesson of those students: the groups it joins are groups of their
// lessons only. The groups are no FET sets: each is named after its year and numbered. False when even
// these are more than the store holds.
bool Mapper::conflictGroups(const std::vector<std::vector<int>>& key) {
    // Vertices: the activities, one per set of smallest sets they take, and the not-available constraints.
    std::map<std::vector<int>, int> vertexOfLeaves;
    std::map<int, int> vertexOfElement;  // key element (activity ≥ 0, constraint -1 - c) → vertex
    std::vector<char> lesson;
    std::vector<int> someLeaf;
    for (size_t l = 0; l < key.size(); ++l)
        for (int e : key[l]) {
            if (e <= -1000000 || vertexOfElement.count(e)) continue;
            int v = -1;
            if (e >= 0) {
                std::vector<int> leaves;
                for (const std::string& st : f_.activities[e].students)
                    for (int x : leavesOf(st)) leaves.push_back(x);
                std::sort(leaves.begin(), leaves.end());
                leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
                v = vertexOfLeaves.emplace(leaves, static_cast<int>(lesson.size())).first->second;
            }
            if (v < 0 || v == static_cast<int>(lesson.size())) {
                v = static_cast<int>(lesson.size());
                lesson.push_back(e >= 0);
                someLeaf.push_back(static_cast<int>(l));
            }
            vertexOfElement[e] = v;
        }
    // Two bit rows per vertex: beyond this many the rows would take more memory than a school needs.
    constexpr size_t kMaxVertices = 8000;
    const size_t n = lesson.size();
    if (n == 0 || n > kMaxVertices) return false;
    const size_t words = (n + 63) / 64;
    std::vector<std::vector<uint64_t>> together(n, std::vector<uint64_t>(words, 0)), open = together;
    auto has = [](const std::vector<uint64_t>& row, size_t i) { return (row[i / 64] >> (i % 64)) & 1u; };
    auto set = [](std::vector<uint64_t>& row, size_t i, bool on) {
        if (on) row[i / 64] |= uint64_t{1} << (i % 64);
        else row[i / 64] &= ~(uint64_t{1} << (i % 64));
    };
    long work = 0;
    for (size_t l = 0; l < key.size(); ++l) {
        std::vector<int> vs;
        for (int e : key[l])
            if (e > -1000000) vs.push_back(vertexOfElement[e]);
        std::sort(vs.begin(), vs.end());
        vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
        work += static_cast<long>(vs.size() * vs.size());
        if (work > 100000000L) return false;
        for (int a : vs)
            for (int b : vs) {
                set(together[a], b, true);
                // What must be covered: each lesson, and each pair with a lesson in it.
                if (lesson[a] || lesson[b]) set(open[a], b, true);
            }
    }
    std::vector<int> openCount(n, 0);
    for (size_t v = 0; v < n; ++v)
        for (uint64_t x : open[v]) openCount[v] += __builtin_popcountll(x);
    // Greedy: a clique grown from the vertex with most pairs still open, taking at each step the vertex
    // that closes most of them.
    std::vector<std::vector<int>> cliques;
    while (true) {
        const size_t v = static_cast<size_t>(std::max_element(openCount.begin(), openCount.end()) - openCount.begin());
        if (openCount[v] == 0) break;
        if (cliques.size() >= static_cast<size_t>(kGroupCapacity)) return false;
        std::vector<int> clique{static_cast<int>(v)};
        std::vector<uint64_t> candidates = together[v];
        set(candidates, v, false);
        std::vector<int> gain(n, 0);
        for (size_t w = 0; w < n; ++w)
            if (has(candidates, w)) gain[w] = has(open[w], v);
        while (true) {
            int best = -1;
            for (size_t w = 0; w < n; ++w)
                if (has(candidates, w) && gain[w] > 0 &&
                    (best < 0 || gain[w] > gain[best] || (gain[w] == gain[best] && openCount[w] > openCount[best])))
                    best = static_cast<int>(w);
            if (best < 0) break;
            clique.push_back(best);
            for (size_t i = 0; i < words; ++i) candidates[i] &= together[best][i];
            set(candidates, best, false);
            for (size_t w = 0; w < n; ++w)
                if (has(candidates, w)) gain[w] += has(open[w], best);
        }
        for (int a : clique)
            for (int b : clique)
                if (has(open[a], b)) {
                    set(open[a], b, false);
                    --openCount[a];
                }
        bool lessons = false;
        for (int a : clique) lessons = lessons || lesson[a];
        if (lessons) cliques.push_back(std::move(clique));
    }
    lessonGroups_ = true;
    groupsOfActivity_.assign(f_.activities.size(), {});
    std::vector<std::string> names, years;
    std::map<std::string, int> numbered;
    for (size_t g = 0; g < cliques.size(); ++g) {
        int first = -1;
        for (int v : cliques[g])
            if (lesson[v] && first < 0) first = v;
        years.push_back(yearOfLeaf(someLeaf[first]));
        names.push_back((years.back().empty() ? std::string("G") : years.back()) + " " +
                        std::to_string(++numbered[years.back()]));
    }
    std::vector<std::vector<int>> groupsOfVertex(n);
    for (size_t g = 0; g < cliques.size(); ++g)
        for (int v : cliques[g]) groupsOfVertex[v].push_back(static_cast<int>(g));
    for (const auto& [e, v] : vertexOfElement) {
        if (e >= 0) groupsOfActivity_[e] = groupsOfVertex[v];
        else groupsOfAbsence_[-1 - e] = groupsOfVertex[v];
    }
    int leaves = 0;
    for (const std::vector<int>& k : key) leaves += !k.empty() && k.back() >= 0;
    rep_.approximated(kItemStudents, w("las combinaciones de alumnos no caben como grupos: grupos de clases que "
                                       "no pueden coincidir, sin nombre en FET"), leaves);
    writeGroups(names, years, std::vector<int>(names.size(), 0));
    return true;
}

void Mapper::activities() {
    unitOfActivity_.assign(f_.activities.size(), -1);
    std::map<std::string, int> unitOfKey;
    for (size_t a = 0; a < f_.activities.size(); ++a) {
        const FetActivity& act = f_.activities[a];
        if (!activityById_.emplace(act.id, static_cast<int>(a)).second) {
            rep_.omitted(kItemActivities, w("Id repetido"));
            rep_.unmapped(act.id, w("otra actividad tiene el mismo Id"));
            continue;
        }
        if (!act.active) {
            rep_.omitted(kItemActivities, kWhyInactive);
            continue;
        }
        // The parts of a split activity share their group id, subject, teachers and students.
        std::string key = std::to_string(act.groupId != 0 ? act.groupId : -1 - act.id) + "\x1F" + act.subject;
        for (const std::string& t : act.teachers) key += "\x1F" + t;
        key += "\x1E";
        for (const std::string& t : act.students) key += "\x1F" + t;
        auto [it, added] = unitOfKey.emplace(key, static_cast<int>(units_.size()));
        if (added) {
            Unit u;
            auto si = subjectIndex_.find(act.subject);
            u.subject = si == subjectIndex_.end() ? -1 : si->second;
            for (const std::string& t : act.teachers) {
                auto ti = teacherIndex_.find(t);
                if (ti == teacherIndex_.end()) u.mapped = false;
                else if (std::find(u.teachers.begin(), u.teachers.end(), ti->second) == u.teachers.end())
                    u.teachers.push_back(ti->second);
            }
            std::set<int> groups;
            for (const std::string& st : act.students) {
                if (!setIndex_.count(st)) u.mapped = false;
                for (int l : leavesOf(st))
                    if (!lessonGroups_ && leafGroup_[l] >= 0) groups.insert(leafGroup_[l]);
            }
            if (lessonGroups_) groups.insert(groupsOfActivity_[a].begin(), groupsOfActivity_[a].end());
            u.groups.assign(groups.begin(), groups.end());
            if (u.subject < 0) u.mapped = false;
            units_.push_back(std::move(u));
        }
        units_[it->second].parts.push_back(static_cast<int>(a));
        unitOfActivity_[a] = it->second;
    }
    for (Unit& u : units_) {
        std::string why;
        if (!u.mapped) why = w("nombra una asignatura, un profesor o unos alumnos que no existen");
        for (int a : u.parts) {
            const int d = f_.activities[a].duration;
            if (why.empty() && (d < 1 || d > std::min(kMaxDuration, hours())))
                why = w("dura ") + std::to_string(d) + w(" horas (una sesión dura de 1 a ") +
                      std::to_string(std::min(kMaxDuration, hours())) + ")";
        }
        if (why.empty() && u.parts.size() > static_cast<size_t>(kMaxSessionTokens))
            why = w("tiene más de 14 partes");
        if (why.empty() && u.lineCount() > kMaxConnectionLines)
            why = w("necesita más de 99 líneas (profesores o grupos)");
        if (!why.empty()) {
            u.mapped = false;
            for (int a : u.parts) {
                rep_.omitted(kItemActivities, why);
                rep_.unmapped(f_.activities[a].id, why);
            }
        }
    }
}

bool Mapper::leftOutByWeight(const FetConstraint& c) {
    if (!c.active) {
        rep_.omitted(itemOf(c), kWhyInactive);
        return true;
    }
    if (c.weight < 100) {
        rep_.omitted(itemOf(c), kWhyWeight);
        return true;
    }
    return false;
}

// Parts that FET starts together are joined: partClassOf maps every activity to its class of parts
// that start together (itself when alone).
void Mapper::sameStartingTimes(std::vector<int>& partClassOf) {
    UnionFind uf(f_.activities.size());
    std::vector<std::set<int>> unitsOf(f_.activities.size());
    for (size_t a = 0; a < f_.activities.size(); ++a)
        if (unitOfActivity_[a] >= 0) unitsOf[a].insert(unitOfActivity_[a]);
    for (const FetConstraint& c : f_.constraints) {
        cur_ = indexOf(c);
        if (c.kind != "ConstraintActivitiesSameStartingTime" || leftOutByWeight(c)) continue;
        std::set<int> roots;
        bool known = true;
        for (int id : c.activityIds) {
            auto it = activityById_.find(id);
            if (it == activityById_.end() || unitOfActivity_[it->second] < 0 ||
                !units_[unitOfActivity_[it->second]].mapped) {
                known = false;
                break;
            }
            roots.insert(uf.find(it->second));
        }
        if (!known) {
            omit(itemOf(c), kWhyActivity);
            continue;
        }
        // Two parts of one activity cannot start together, and parts of different lengths would not
        // fill the same hours of a connection.
        std::set<int> unitsJoined;
        size_t total = 0;
        std::set<int> durations;
        for (int r : roots) {
            total += unitsOf[r].size();
            unitsJoined.insert(unitsOf[r].begin(), unitsOf[r].end());
            durations.insert(f_.activities[r].duration);
        }
        if (unitsJoined.size() != total) {
            omit(itemOf(c), w("une dos partes de una misma actividad"));
            continue;
        }
        if (durations.size() > 1) {
            omit(itemOf(c), w("une actividades de distinta duración"));
            continue;
        }
        const int first = *roots.begin();
        for (int r : roots)
            if (r != first) {
                uf.unite(r, first);
                unitsOf[first].insert(unitsOf[r].begin(), unitsOf[r].end());
            }
        rep_.exact(itemOf(c));
    }
    partClassOf.resize(f_.activities.size());
    for (size_t a = 0; a < f_.activities.size(); ++a) partClassOf[a] = uf.find(static_cast<int>(a));
}

bool Mapper::layOut(const std::vector<int>& partClassOf, std::string& error) {
    std::map<int, int> classSize;
    for (size_t a = 0; a < f_.activities.size(); ++a)
        if (unitOfActivity_[a] >= 0 && units_[unitOfActivity_[a]].mapped) ++classSize[partClassOf[a]];
    // Units joined through any class of parts that start together.
    UnionFind joined(units_.size());
    std::map<int, int> unitOfClass;
    for (size_t u = 0; u < units_.size(); ++u) {
        if (!units_[u].mapped) continue;
        for (int a : units_[u].parts) {
            auto [it, added] = unitOfClass.emplace(partClassOf[a], static_cast<int>(u));
            if (!added) joined.unite(static_cast<int>(u), it->second);
        }
    }
    std::map<int, std::vector<int>> sets;
    for (size_t u = 0; u < units_.size(); ++u)
        if (units_[u].mapped) sets[joined.find(static_cast<int>(u))].push_back(static_cast<int>(u));

    const int columns = days() * hours();
    int nextConnection = 1;
    int connectionsRefused = 0;
    auto plain = [&](Unit& u) {
        u.sessions.clear();
        u.ordinal.clear();
        u.column.assign(u.parts.size(), -1);
        u.ownUnit.clear();
        int units = 0;
        for (int a : u.parts) {
            u.ordinal.push_back(static_cast<int>(u.sessions.size()));
            u.ownUnit.push_back(units);
            units += f_.activities[a].duration;
            u.sessions += static_cast<char>('0' + f_.activities[a].duration);
        }
        u.connected.clear();
        u.connection = NO_ENTITY;
    };
    for (auto& [root, members] : sets) {
        (void)root;
        for (int u : members) plain(units_[u]);
        int lines = 0;
        for (int u : members) lines += units_[u].lineCount();
        if (lines < 2) continue;
        // The classes laid side by side, in the order their first unit meets them.
        std::vector<int> order;
        std::map<int, int> width;
        for (int u : members)
            for (int a : units_[u].parts) {
                const int k = partClassOf[a];
                if (classSize[k] < 2 && units_[u].lineCount() < 2) continue;
                if (!width.count(k)) order.push_back(k);
                width[k] = std::max(width[k], f_.activities[a].duration);
            }
        int totalColumns = 0;
        for (int k : order) totalColumns += width[k];
        bool fits = lines <= kMaxConnectionLines && totalColumns <= columns;
        std::vector<std::string> sesi(members.size()), sesicon(members.size());
        std::vector<std::vector<int>> ordinals(members.size()), cols(members.size()), owns(members.size());
        for (size_t m = 0; fits && m < members.size(); ++m) {
            const Unit& u = units_[members[m]];
            std::vector<int> ord(u.parts.size(), -1), col(u.parts.size(), -1), own(u.parts.size(), -1);
            std::string con;
            int column = 0;
            for (int k : order) {
                int here = -1;
                for (size_t p = 0; p < u.parts.size(); ++p)
                    if (partClassOf[u.parts[p]] == k) here = static_cast<int>(p);
                column += width[k];
                if (here < 0) {
                    con.append(width[k], '.');
                    continue;
                }
                const int d = f_.activities[u.parts[here]].duration;
                col[here] = column - width[k];
                ord[here] = static_cast<int>(sesi[m].size());
                sesi[m] += static_cast<char>('0' + d);
                con += static_cast<char>('0' + d);
                con.append(width[k] - d, '.');
            }
            int ownUnits = 0;
            for (size_t p = 0; p < u.parts.size(); ++p)
                if (ord[p] < 0) {
                    ord[p] = static_cast<int>(sesi[m].size());
                    own[p] = ownUnits;
                    ownUnits += f_.activities[u.parts[p]].duration;
                    sesi[m] += static_cast<char>('0' + f_.activities[u.parts[p]].duration);
                }
            while (!con.empty() && con.back() == '.') con.pop_back();
            if (con.size() > static_cast<size_t>(kMaxSessionChars) || con.size() > static_cast<size_t>(kMaxSessionTokens))
                fits = false;
            sesicon[m] = con;
            ordinals[m] = ord;
            cols[m] = col;
            owns[m] = own;
        }
        if (fits && nextConnection > 999) fits = false;
        if (fits) {
            for (size_t m = 0; m < members.size(); ++m) {
                Unit& u = units_[members[m]];
                if (sesicon[m].empty()) continue;  // joined through nothing of its own
                u.sessions = sesi[m];
                u.connected = sesicon[m];
                u.ordinal = ordinals[m];
                u.column = cols[m];
                u.ownUnit = owns[m];
                u.connection = nextConnection;
            }
            ++nextConnection;
            continue;
        }
        // Too long or too wide for one connection: the units keep only their own lines together.
        if (members.size() > 1) rep_.omitted(w("Conexiones"), w("actividades a la vez que no caben en una conexión"), 1);
        for (int ui : members) {
            Unit& u = units_[ui];
            if (u.lineCount() < 2) continue;
            if (nextConnection > 999) {
                ++connectionsRefused;
                u.mapped = false;
                for (int a : u.parts) {
                    rep_.omitted(kItemActivities, w("no quedan números de conexión"));
                    rep_.unmapped(f_.activities[a].id, w("no quedan números de conexión"));
                }
                continue;
            }
            u.connected = u.sessions;
            u.connection = nextConnection++;
            // Every part is connected, laid one after the other from the first column.
            int column = 0;
            for (size_t p = 0; p < u.parts.size(); ++p) {
                u.column[p] = column;
                u.ownUnit[p] = -1;
                column += f_.activities[u.parts[p]].duration;
            }
        }
    }
    (void)connectionsRefused;
    (void)error;
    return true;
}

void Mapper::minDaysAndHourTypes() {
    std::vector<int> minDays(units_.size(), 0);
    std::vector<std::vector<int>> minDaysIdx(units_.size());
    for (const FetConstraint& c : f_.constraints) {
        cur_ = indexOf(c);
        if (c.kind != "ConstraintMinDaysBetweenActivities" || leftOutByWeight(c)) continue;
        std::set<int> unitsTouched;
        std::set<int> parts;
        bool known = true;
        for (int id : c.activityIds) {
            auto it = activityById_.find(id);
            if (it == activityById_.end() || unitOfActivity_[it->second] < 0 || !units_[unitOfActivity_[it->second]].mapped) {
                known = false;
                break;
            }
            unitsTouched.insert(unitOfActivity_[it->second]);
            parts.insert(it->second);
        }
        if (!known) {
            omit(itemOf(c), kWhyActivity);
            continue;
        }
        if (c.minDays < 1) {
            rep_.exact(itemOf(c));
            continue;
        }
        if (unitsTouched.size() != 1 || parts.size() != units_[*unitsTouched.begin()].parts.size()) {
            omit(itemOf(c), w("no abarca exactamente las partes de una actividad dividida"));
            continue;
        }
        minDaysIdx[*unitsTouched.begin()].push_back(cur_);
        int& m = minDays[*unitsTouched.begin()];
        m = std::max(m, c.minDays);
    }
    // A group gets a subject once a day unless its lines are of type 'B': type ' ' only where FET keeps
    // the parts on different days and no other activity gives the same subject to the same group.
    std::map<std::pair<int, int>, std::set<int>> unitsOfPair;
    for (size_t u = 0; u < units_.size(); ++u) {
        const Unit& un = units_[u];
        if (!un.mapped) continue;
        for (int i = 0; i < un.lineCount(); ++i) {
            const int g = i < static_cast<int>(un.groups.size()) ? un.groups[i] : -1;
            const int t = g < 0 && i < static_cast<int>(un.teachers.size()) ? un.teachers[i] : -1;
            if (i > 0 && g < 0 && t < 0) continue;  // a line that only holds a real room
            unitsOfPair[{un.subject, g >= 0 ? g : 100000 + t}].insert(static_cast<int>(u));
        }
    }
    for (size_t u = 0; u < units_.size(); ++u) {
        Unit& un = units_[u];
        if (!un.mapped) continue;
        bool alone = true;
        for (int i = 0; i < un.lineCount(); ++i) {
            const int g = i < static_cast<int>(un.groups.size()) ? un.groups[i] : -1;
            const int t = g < 0 && i < static_cast<int>(un.teachers.size()) ? un.teachers[i] : -1;
            if (i > 0 && g < 0 && t < 0) continue;
            if (unitsOfPair[{un.subject, g >= 0 ? g : 100000 + t}].size() > 1) alone = false;
        }
        const bool apart = un.parts.size() == 1 || minDays[u] >= 1;
        un.hourType = apart && alone ? ' ' : 'B';
        if (minDays[u] >= 1) {
            const std::string item = "ConstraintMinDaysBetweenActivities";
            if (!alone)
                for (int c : minDaysIdx[u]) omit(item, w("otra actividad da la misma asignatura al mismo grupo"), c);
            else if (minDays[u] == 1) rep_.exact(item);
            else {
                rep_.approximated(item, w("como mucho una sesión al día (FET pide más días entre ellas)"));
                for (int c : minDaysIdx[u]) out_.leftOut[c] = 1;  // looser than FET: not carried
            }
        }
    }
}

void Mapper::timeConstraints() {
    std::vector<std::optional<WeekHours>> allowed(f_.activities.size());
    std::vector<bool> spansTouch(f_.activities.size(), false);
    for (const FetConstraint& c : f_.constraints) {
        cur_ = indexOf(c);
        const std::string& k = c.kind;
        // A room's not-available times are one of FET's space constraints, kept like the other ones.
        if (!c.time && k != "ConstraintRoomNotAvailableTimes") continue;
        if (k == "ConstraintActivitiesSameStartingTime" || k == "ConstraintMinDaysBetweenActivities") continue;
        if (k == "ConstraintBasicCompulsoryTime") {
            rep_.exact(k);
            continue;
        }
        const bool na = k == "ConstraintTeacherNotAvailableTimes" || k == "ConstraintStudentsSetNotAvailableTimes" ||
                        k == "ConstraintRoomNotAvailableTimes" || k == "ConstraintBreakTimes";
        const bool start = k == "ConstraintActivityPreferredStartingTime" || k == "ConstraintActivityPreferredStartingTimes";
        const bool slots = k == "ConstraintActivityPreferredTimeSlots";
        const bool maxDaily = k == "ConstraintTeacherMaxHoursDaily" || k == "ConstraintTeachersMaxHoursDaily";
        if (!na && !start && !slots && !maxDaily) {
            omit(k, kWhyNoPlace);
            continue;
        }
        if (leftOutByWeight(c)) continue;
        if (maxDaily) {
            if (c.maxHours < 0) {
                omit(k, w("sin número de horas"));
                continue;
            }
            const int m = std::clamp(c.maxHours, 0, hours());
            auto lower = [&](Teacher& t) { t.setDayLimits(std::min(t.maxHoursPerDay(), m), t.minHoursPerDay()); };
            if (k == "ConstraintTeachersMaxHoursDaily") {
                for (int t = 0; t < s_.teacherCount; ++t) lower(s_.teachers[t]);
            } else {
                auto it = teacherIndex_.find(c.teacher);
                if (it == teacherIndex_.end()) {
                    omit(k, kWhyUnknownName);
                    continue;
                }
                lower(s_.teachers[it->second]);
            }
            rep_.exact(k);
            continue;
        }
        std::vector<std::pair<int, int>> times;
        bool badTime = false;
        for (const FetTimeSlot& t : c.times) {
            int d, h;
            if (slotOf(t, d, h)) {
                times.emplace_back(d, h);
            } else if ((start || slots) && (t.day.empty() != t.hour.empty()) && (d >= 0 || h >= 0)) {
                // A preferred day without an hour is any hour of that day, and an hour without a day
                // that hour of every day.
                for (int dd = 0; dd < days(); ++dd)
                    for (int hh = 0; hh < hours(); ++hh)
                        if ((d < 0 || dd == d) && (h < 0 || hh == h)) times.emplace_back(dd, hh);
            } else {
                badTime = true;
            }
        }
        if (badTime) {
            omit(k, kWhyUnknownTime);
            continue;
        }
        if (na) {
            std::vector<EntityRecord*> entities;
            if (k == "ConstraintTeacherNotAvailableTimes") {
                auto it = teacherIndex_.find(c.teacher);
                if (it != teacherIndex_.end()) entities.push_back(&s_.teachers[it->second]);
            } else if (k == "ConstraintRoomNotAvailableTimes") {
                auto it = roomIndex_.find(c.room);
                if (it != roomIndex_.end()) entities.push_back(&s_.rooms[it->second]);
            } else if (k == "ConstraintStudentsSetNotAvailableTimes") {
                if (setIndex_.count(c.students)) {
                    std::set<int> gs;
                    for (int l : leavesOf(c.students))
                        if (!lessonGroups_ && leafGroup_[l] >= 0) gs.insert(leafGroup_[l]);
                    if (lessonGroups_ && groupsOfAbsence_.count(cur_))
                        gs.insert(groupsOfAbsence_[cur_].begin(), groupsOfAbsence_[cur_].end());
                    for (int g : gs) entities.push_back(&s_.groups[g]);
                    if (gs.empty()) {
                        rep_.exact(k);  // students without activities: nothing to keep free
                        continue;
                    }
                }
            } else {
                // A break holds for everybody.
                for (int i = 0; i < s_.teacherCount; ++i) entities.push_back(&s_.teachers[i]);
                for (int i = 0; i < s_.groupCount; ++i) entities.push_back(&s_.groups[i]);
                for (int i = 0; i < s_.roomCount; ++i) entities.push_back(&s_.rooms[i]);
                if (entities.empty()) {
                    rep_.exact(k);
                    continue;
                }
            }
            if (entities.empty()) {
                omit(k, kWhyUnknownName);
                continue;
            }
            for (EntityRecord* e : entities)
                for (auto [d, h] : times) forbid(*e, d, h);
            rep_.exact(k);
            continue;
        }
        // Preferred starting times or time slots of one activity: the hours it may take.
        if (c.activityIds.size() != 1 || !activityById_.count(c.activityIds[0])) {
            omit(k, kWhyActivity);
            continue;
        }
        const int a = activityById_[c.activityIds[0]];
        if (unitOfActivity_[a] < 0 || !units_[unitOfActivity_[a]].mapped) {
            omit(k, kWhyActivity);
            continue;
        }
        const int dur = f_.activities[a].duration;
        WeekHours mine(static_cast<size_t>(days() * hours()), 0);
        if (start && times.empty() && k == "ConstraintActivityPreferredStartingTime") {
            rep_.exact(k);
            continue;
        }
        for (auto [d, h] : times) {
            if (slots) {
                mine[d * hours() + h] = 1;
                continue;
            }
            if (h + dur > hours()) continue;
            for (int x = h; x < h + dur; ++x) {
                if (mine[d * hours() + x] && x == h) spansTouch[a] = true;
                mine[d * hours() + x] = 1;
            }
            if (h + dur < hours() && mine[d * hours() + h + dur]) spansTouch[a] = true;
        }
        // Several constraints on one activity: it must keep to all of them.
        if (allowed[a]) {
            for (size_t i = 0; i < mine.size(); ++i) (*allowed[a])[i] = (*allowed[a])[i] && mine[i];
        } else {
            allowed[a] = mine;
        }
        preferredCount_[a].push_back(cur_);
    }
    // A connection of one activity's own lines keeps exactly its hours; one shared with other activities
    // keeps them all there.
    std::map<int, int> unitsInConnection;
    for (const Unit& un : units_)
        if (un.mapped && un.connection != NO_ENTITY) ++unitsInConnection[un.connection];
    // Per split activity: one set of hours for the whole line.
    for (size_t u = 0; u < units_.size(); ++u) {
        Unit& un = units_[u];
        if (!un.mapped) continue;
        size_t constrained = 0;
        for (int a : un.parts) constrained += allowed[a].has_value();
        if (constrained == 0) continue;
        auto report = [&](void (FetReport::*fn)(const std::string&, const std::string&, int), const std::string& text,
                          bool looser = false) {
            for (int a : un.parts)
                for (int c : preferredCount_[a]) {
                    (rep_.*fn)(f_.constraints[c].kind, text, 1);
                    // An approximation that lets a part start where FET would not is not carried either.
                    if (fn == &FetReport::omitted || looser) out_.leftOut[c] = 1;
                }
        };
        if (constrained < un.parts.size()) {
            report(&FetReport::omitted, w("solo afecta a una parte de una actividad dividida"));
            continue;
        }
        WeekHours all(static_cast<size_t>(days() * hours()), 0);
        bool touch = false;
        for (int a : un.parts) {
            for (size_t i = 0; i < all.size(); ++i) all[i] = all[i] || (*allowed[a])[i];
            touch = touch || spansTouch[a];
        }
        if (!forbiddenCodes(all, days(), hours(), un.preferences)) {
            std::memset(un.preferences, 0, sizeof un.preferences);
            report(&FetReport::omitted, w("las horas prohibidas necesitan más de diez códigos de preferencia"));
            continue;
        }
        if (un.parts.size() > 1)
            report(&FetReport::approximated, w("las horas permitidas de todas las partes valen para cada parte"), true);
        else if (touch)
            report(&FetReport::approximated, w("horas de comienzo seguidas: la sesión puede empezar entre ellas"), true);
        else if (un.connection != NO_ENTITY && unitsInConnection[un.connection] > 1)
            report(&FetReport::approximated, w("la conexión entera queda en esas horas"));
        else
            for (int a : un.parts)
                for (int c : preferredCount_[a]) rep_.exact(f_.constraints[c].kind);
    }
}

void Mapper::roomConstraints() {
    // The rooms each activity may take: every 100 % room constraint that concerns it narrows the set.
    // A home room gives way to a preferred room: it holds only for activities without one.
    std::vector<std::optional<std::set<int>>> allowed(f_.activities.size()), home(f_.activities.size());
    // The room constraints of each activity, by index.
    std::vector<std::vector<int>> kinds(f_.activities.size()), homeKinds(f_.activities.size());
    auto narrowIn = [this](std::vector<std::optional<std::set<int>>>& allowed, std::vector<std::vector<int>>& kinds,
                           int a, const std::set<int>& rooms, const std::string&) {
        if (allowed[a]) {
            std::set<int> both;
            for (int r : rooms)
                if (allowed[a]->count(r)) both.insert(r);
            allowed[a] = both;
        } else {
            allowed[a] = rooms;
        }
        kinds[a].push_back(cur_);
    };
    // The activities of each subject, and those of only one students set or only one teacher.
    std::map<std::string, std::vector<int>> bySubject, byOnlyStudents, byOnlyTeacher;
    for (size_t a = 0; a < f_.activities.size(); ++a) {
        const FetActivity& act = f_.activities[a];
        bySubject[act.subject].push_back(static_cast<int>(a));
        if (act.students.size() == 1) byOnlyStudents[act.students[0]].push_back(static_cast<int>(a));
        if (act.teachers.size() == 1) byOnlyTeacher[act.teachers[0]].push_back(static_cast<int>(a));
    }
    for (const FetConstraint& c : f_.constraints) {
        cur_ = indexOf(c);
        const std::string& k = c.kind;
        if (c.time || k == "ConstraintRoomNotAvailableTimes") continue;
        if (k == "ConstraintBasicCompulsorySpace") {
            rep_.exact(k);
            continue;
        }
        const bool activityRoom = k == "ConstraintActivityPreferredRoom" || k == "ConstraintActivityPreferredRooms";
        const bool subjectRoom = k == "ConstraintSubjectPreferredRoom" || k == "ConstraintSubjectPreferredRooms";
        const bool homeRoom = k == "ConstraintStudentsSetHomeRoom" || k == "ConstraintStudentsSetHomeRooms" ||
                              k == "ConstraintTeacherHomeRoom" || k == "ConstraintTeacherHomeRooms";
        if (!activityRoom && !subjectRoom && !homeRoom) {
            omit(k, kWhyNoPlace);
            continue;
        }
        if (leftOutByWeight(c)) continue;
        std::set<int> rooms;
        bool unknown = false;
        std::vector<std::string> names = c.rooms;
        if (!c.room.empty()) names.push_back(c.room);
        for (const std::string& n : names) {
            auto it = roomIndex_.find(n);
            if (it == roomIndex_.end()) unknown = true;
            else rooms.insert(it->second);
        }
        if (unknown || rooms.empty()) {
            omit(k, kWhyUnknownName);
            continue;
        }
        int touched = 0;
        if (activityRoom) {
            for (int id : c.activityIds) {
                auto it = activityById_.find(id);
                if (it == activityById_.end()) continue;
                narrowIn(allowed, kinds, it->second, rooms, k);
                ++touched;
            }
            if (touched == 0) omit(k, kWhyActivity);
            continue;
        }
        const bool studentsHome = k == "ConstraintStudentsSetHomeRoom" || k == "ConstraintStudentsSetHomeRooms";
        const auto& index = subjectRoom ? bySubject : studentsHome ? byOnlyStudents : byOnlyTeacher;
        auto found = index.find(subjectRoom ? c.subject : studentsHome ? c.students : c.teacher);
        for (int a : found == index.end() ? std::vector<int>() : found->second) {
            if (homeRoom) narrowIn(home, homeKinds, a, rooms, k);
            else narrowIn(allowed, kinds, a, rooms, k);
            ++touched;
        }
        if (touched == 0) rep_.exact(k);  // concerns no activity: nothing to carry
    }
    for (size_t a = 0; a < f_.activities.size(); ++a) {
        if (!home[a]) continue;
        if (allowed[a]) {
            for (int c : homeKinds[a]) rep_.exact(f_.constraints[c].kind);  // gives way to the preferred room
            continue;
        }
        allowed[a] = home[a];
        kinds[a] = homeKinds[a];
    }
    for (Unit& u : units_) {
        if (!u.mapped) continue;
        std::optional<std::set<int>> all;
        bool same = true;
        size_t constrained = 0;
        for (int a : u.parts) {
            if (!allowed[a]) continue;
            if (all && *all != *allowed[a]) same = false;
            all = allowed[a];
            ++constrained;
        }
        if (constrained == 0) continue;
        // A part without a room constraint takes no room in FET; giving the line a room would hold it.
        if (constrained < u.parts.size()) same = false;
        std::string why;
        if (!same) why = w("las partes de una actividad dividida piden aulas distintas");
        else if (all->empty()) why = w("las restricciones de aula de la actividad no tienen aula en común");
        else if (all->size() > 1) why = w("deja elegir entre varias aulas y una línea tiene una sola");
        std::string how;
        if (why.empty()) {
            u.room = *all->begin();
            u.realRooms = realRoomsOf_[u.room];
            if (roomChoiceLeft_[u.room]) how = w("aula virtual: las aulas reales que FET elige no se ocupan");
            if (u.lineCount() > kMaxConnectionLines) {
                u.realRooms.clear();
                how = w("aula virtual: sus aulas reales no caben en una conexión y no se ocupan");
            }
        }
        for (int a : u.parts)
            for (int c : kinds[a]) {
                if (!why.empty()) omit(f_.constraints[c].kind, why, c);
                else if (!how.empty()) rep_.approximated(f_.constraints[c].kind, how);
                else rep_.exact(f_.constraints[c].kind);
            }
    }
}

void Mapper::mergeEqualLines() {
    // A solution names a lesson's line by its subject, group and teacher, so two unconnected lines that
    // share them would be told apart by nothing: such activities become one line with all their
    // sessions (FET already lets them share a day, so the line is of type 'B').
    std::map<std::string, int> first;
    for (size_t i = 0; i < units_.size(); ++i) {
        Unit& u = units_[i];
        if (!u.mapped || u.connection != NO_ENTITY || u.lineCount() != 1) continue;
        std::string key = std::to_string(u.subject) + "/" + std::to_string(u.groups.empty() ? -1 : u.groups[0]) + "/" +
                          std::to_string(u.teachers.empty() ? -1 : u.teachers[0]);
        auto [it, added] = first.emplace(key, static_cast<int>(i));
        if (added) continue;
        Unit& into = units_[it->second];
        if (into.parts.size() + u.parts.size() > static_cast<size_t>(kMaxSessionTokens) || into.room != u.room ||
            std::memcmp(into.preferences, u.preferences, sizeof u.preferences) != 0) {
            rep_.approximated(kItemActivities, w("otra línea con la misma asignatura, grupo y profesor: una solución "
                                                 "guardada no las distingue"),
                              static_cast<int>(u.parts.size()));
            continue;
        }
        int units = 0;
        for (int a : into.parts) units += f_.activities[a].duration;
        for (int a : u.parts) {
            into.parts.push_back(a);
            into.ordinal.push_back(static_cast<int>(into.sessions.size()));
            into.column.push_back(-1);
            into.ownUnit.push_back(units);
            units += f_.activities[a].duration;
            into.sessions += static_cast<char>('0' + f_.activities[a].duration);
        }
        into.hourType = 'B';
        u.mapped = false;
        u.mergedInto = it->second;
    }
}

bool Mapper::writeLines(std::string& error) {
    mergeEqualLines();
    int lineCount = 0;
    long sessionCount = 0;
    for (const Unit& u : units_) {
        if (!u.mapped) continue;
        lineCount += u.lineCount();
        int hoursSum = 0;
        for (int a : u.parts) hoursSum += f_.activities[a].duration;
        sessionCount += static_cast<long>(hoursSum) * u.lineCount();
    }
    if (lineCount > kSubjectLineCapacity) {
        error = w("La escuela necesita ") + std::to_string(lineCount) + w(" líneas de asignatura y caben ") +
                std::to_string(kSubjectLineCapacity) + ".";
        return false;
    }
    if (sessionCount > kSessionCapacity) {
        error = w("La escuela necesita ") + std::to_string(sessionCount) + w(" sesiones y caben ") +
                std::to_string(kSessionCapacity) + ".";
        return false;
    }
    int n = 0;
    for (Unit& u : units_) {
        if (!u.mapped) continue;
        int hoursSum = 0;
        for (int a : u.parts) hoursSum += f_.activities[a].duration;
        for (int i = 0; i < u.lineCount(); ++i) {
            SubjectLine& l = s_.lines[n];
            l = SubjectLine();
            setField(l.subject, fieldText(s_.subjectNames[u.subject].abbrev));
            if (i < static_cast<int>(u.groups.size())) setField(l.group, fieldText(s_.groups[u.groups[i]].abbrev));
            if (i < static_cast<int>(u.teachers.size())) setField(l.teacher, fieldText(s_.teachers[u.teachers[i]].abbrev));
            // The activity holds its room once, whatever the number of its lines, and the real rooms of a
            // virtual room on the lines after it.
            if (u.roomOfLine(i) >= 0) setField(l.room, fieldText(s_.rooms[u.roomOfLine(i)].abbrev));
            setField(l.hours, std::to_string(hoursSum));
            setField(l.sessions, u.sessions);
            l.hourType = u.hourType == ' ' ? 0 : u.hourType;
            l.connection = static_cast<int16_t>(u.connection);
            setField(l.connectedSessions, u.connected);
            std::memcpy(l.preferences, u.preferences, sizeof u.preferences);
            int pupils = 0;
            if (i < static_cast<int>(u.groups.size())) pupils = s_.groups[u.groups[i]].limits;
            l.pupils = static_cast<int16_t>(pupils);
            u.lines.push_back(n);
            ++n;
        }
        for (size_t p = 0; p < u.parts.size(); ++p) {
            FetPlacement& pl = out_.activities[f_.activities[u.parts[p]].id];
            pl.lines = u.lines;
            pl.sessionOrdinal = u.ordinal[p];
            pl.column = u.column[p];
            pl.ownUnit = u.ownUnit[p];
            pl.duration = f_.activities[u.parts[p]].duration;
            rep_.exact(kItemActivities);
        }
    }
    s_.lineCount = n;
    return true;
}

bool Mapper::run(std::string& error) {
    rep_.institution = cp(f_.institution);
    out_.days = f_.days;
    out_.hours = f_.hours;
    out_.leftOut.assign(f_.constraints.size(), 0);
    emptyForNewData(ws_);
    if (!week(error)) return false;
    subjectsTeachersRooms();
    if (!students(error)) return false;
    activities();
    std::vector<int> partClassOf;
    sameStartingTimes(partClassOf);
    // The rooms first: a virtual room's real rooms add lines to the activity before it is laid out.
    roomConstraints();
    if (!layOut(partClassOf, error)) return false;
    minDaysAndHourTypes();
    timeConstraints();
    if (!writeLines(error)) return false;
    // The school's name opens the data's comment, where the export finds it again.
    const std::string comment = cp(f_.institution).substr(0, kDataCommentMaxChars);
    std::memcpy(s_.dataComment.data(), comment.data(), comment.size());
    ws_.dataModified = true;
    return true;
}

}  // namespace

std::vector<std::string> makeUniqueCodes(const std::vector<std::string>& names, size_t width) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        std::string base;
        for (unsigned char c : name)
            if (isCodeChar(c) && base.size() < width) base += upperCp1252(static_cast<char>(c));
        if (base.empty()) base = "X";
        std::string code = base;
        for (int k = 2; taken.count(code); ++k) {
            const std::string suffix = std::to_string(k);
            if (suffix.size() >= width) {
                code.clear();
                break;
            }
            code = base.substr(0, std::min(base.size(), width - suffix.size())) + suffix;
        }
        // Past the numbers that fit (thousands of equal names in a four-character code): the first
        // free code in the order of the digits.
        for (int k = 0; code.empty() || taken.count(code); ++k) {
            std::string s = std::to_string(k);
            code = std::string(width > s.size() ? width - s.size() : 0, 'Z') + s;
        }
        taken.insert(code);
        out.push_back(code);
    }
    return out;
}

bool chooseRoomPerSet(const std::vector<std::vector<int>>& candidates, std::vector<int>& chosen) {
    chosen.assign(candidates.size(), -1);
    std::vector<std::vector<int>> sets;
    int top = -1;
    for (const std::vector<int>& c : candidates) {
        std::vector<int>& mine = sets.emplace_back();
        for (int r : c)
            if (r >= 0 && std::find(mine.begin(), mine.end(), r) == mine.end()) mine.push_back(r);
        for (int r : mine) top = std::max(top, r);
    }
    std::vector<int> owner(static_cast<size_t>(top + 1), -1);  // room → the set it serves
    std::vector<int> seen(static_cast<size_t>(top + 1), -1);   // room → the last search that met it
    // More sets than rooms can never all be served; otherwise each search meets every room at most
    // once, so its depth stays below the number of rooms.
    std::vector<char> named(owner.size(), 0);
    for (const std::vector<int>& c : sets)
        for (int r : c) named[r] = 1;
    if (std::count(named.begin(), named.end(), 1) < static_cast<long>(sets.size())) return false;
    std::function<bool(int, int)> serve = [&](int set, int search) {
        for (int r : sets[set]) {
            if (seen[r] == search) continue;
            seen[r] = search;
            if (owner[r] < 0 || serve(owner[r], search)) {
                owner[r] = set;
                chosen[set] = r;
                return true;
            }
        }
        return false;
    };
    bool all = true;
    for (size_t set = 0; set < sets.size(); ++set)
        if (!serve(static_cast<int>(set), static_cast<int>(set))) all = false;
    return all;
}

std::vector<int> roomsEveryChoiceTakes(const std::vector<std::vector<int>>& sets, bool& possible) {
    std::vector<int> chosen;
    possible = chooseRoomPerSet(sets, chosen);
    if (!possible) return {};
    int top = -1;
    for (const std::vector<int>& c : sets)
        for (int r : c) top = std::max(top, r);
    std::vector<std::vector<int>> setsOf(static_cast<size_t>(top + 1));
    std::vector<char> taken(static_cast<size_t>(top + 1), 0), avoidable(static_cast<size_t>(top + 1), 0);
    for (size_t set = 0; set < sets.size(); ++set)
        for (int r : sets[set])
            if (r >= 0) setsOf[r].push_back(static_cast<int>(set));
    for (int r : chosen) taken[r] = 1;
    // A taken room can be given up when a path leads to it from a room no set took: each set on the
    // path moves over to the room before it.
    std::vector<int> queue;
    for (int r = 0; r <= top; ++r)
        if (!taken[r] && !setsOf[r].empty()) {
            avoidable[r] = 1;
            queue.push_back(r);
        }
    for (size_t q = 0; q < queue.size(); ++q)
        for (int set : setsOf[queue[q]]) {
            const int m = chosen[set];
            if (avoidable[m]) continue;
            avoidable[m] = 1;
            queue.push_back(m);
        }
    std::vector<int> out;
    for (int r : chosen)
        if (!avoidable[r]) out.push_back(r);
    return out;
}

bool mapFetSchool(Workspace& ws, const FetSchool& school, FetMapping& out, std::string& error, DayHourNames* names) {
    const std::string source = out.report.source;
    out = FetMapping();
    out.report.source = source;
    Mapper m(ws, school, out, names);
    if (!m.run(error)) {
        emptyForNewData(ws);
        ws.store.params.dataPresent = 0;
        return false;
    }
    return true;
}

}  // namespace sestavan

#include "prepare/connection_keys.h"
#include "prepare/validation.h"

namespace sestavan {
void validateImportedData(Workspace& ws) {
    ws.errorRows.clear();
    ws.errorRowsWritten = false;
    checkSubjectNames(ws);
    bool faults = ws.errorRowsWritten;
    for (const char* kind : {"Grup", "Prof", "Aula"}) faults = checkEntities(ws, kind, -1) || faults;
    buildConnectionKeys(ws);
    ws.errorRowsWritten = false;
    checkSubjectLines(ws);
    ws.errorRowsWritten = ws.errorRowsWritten || faults;
}
}  // namespace sestavan
