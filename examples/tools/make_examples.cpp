// Builds the example schools of examples/ from this code, so they can be made again byte for byte:
//   instituto.DAT  a secondary school (ESO 1-4 and Bachillerato) with its departments, laboratories,
//                  gym, optional subjects taught at the same time, a flexible connection, wildcard
//                  teachers with assignment rows and room patterns;
//   musica.DAT     a small music school planned in half hours.
// Each data file gets its configuration file (hour names with the school's real times).
// Usage: make_examples [FOLDER]   (default: ./examples, run from the top of the repository)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/data_file.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

// Each helper writes the next free row of a table at that table's current count and then bumps the
// count, so rows appear in call order. The constructor must run allocateStore before any helper
// touches a table.
struct School {
    ScriptedHost host;
    // Declared after host, so host is already constructed when the workspace is built from it;
    // swapping these two members would hand the workspace an unconstructed host.
    Workspace ws{host};
    Configuration config;
    TimetableStore& st() { return ws.store; }

    // The workspace keeps a pointer to this object's own config, so a School is built and used in
    // place; a copy would still point at the original's configuration.
    School(int days, int hoursPerDay, bool halfHours) {
        ws.store.allocateStore();
        Parameters& p = ws.store.params;
        p.days = days;
        p.hoursPerDay = hoursPerDay;
        p.halfHours = halfHours ? 1 : 0;
        p.maxHoursPerTeacherDay = 5;
        p.minHoursPerTeacherDay = 1;
        p.dataPresent = 1;
        config.setDefaults(hoursPerDay);
        ws.configuration = &config;
    }

    // The colour comes from defaultColour of the row index, so colours follow the order of calls.
    // The name and long abbreviation pass through w, while the short abbreviation is stored as
    // given.
    void subject(const char* abbrev, const char* name, const char* longAbbrev, int weight) {
        SubjectName& s = st().subjectNames[st().subjectNameCount];
        setField(s.name, w(name));
        setField(s.abbrev, abbrev);
        setField(s.longAbbrev, w(longAbbrev));
        s.weight = static_cast<int8_t>(weight);
        s.backColour = defaultColour(st().subjectNameCount);
        s.backStyle = 4;
        s.fontColour = 0;
        ++st().subjectNameCount;
    }

    // The count is bumped before the number is taken, so the first record of each table gets
    // number 10, the second 20, and so on. Grids are allocated here because mark later writes into
    // availability. The vector is indexed, never grown, so returned references stay valid.
    EntityRecord& entity(std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
        EntityRecord& e = table[count++];
        e.number = static_cast<int16_t>(count * 10);
        setField(e.abbrev, abbrev);
        st().allocateGrids(e);
        e.loaded = 1;
        return e;
    }

    // Every group gets shift "M". The widths passed to setField are those of each sub-field, and
    // limits holds the pupil count.
    EntityRecord& group(const std::string& abbrev, const char* level, const char* course, const char* letter, int pupils) {
        EntityRecord& g = entity(st().groups, st().groupCount, abbrev);
        setField(g.shift(), 2, "M");
        setField(g.level(), 6, level);
        setField(g.course(), 4, course);
        setField(g.groupLetter(), 2, letter);
        g.limits = static_cast<int16_t>(pupils);
        return g;
    }

    // The department name goes into text2. The day limits of 5 and 1 match the parameters set in
    // the School constructor.
    EntityRecord& teacher(const std::string& abbrev, const std::string& name, const std::string& department) {
        EntityRecord& t = entity(st().teachers, st().teacherCount, abbrev);
        setField(t.text, w(name));
        setField(t.text2, w(department));
        t.setDayLimits(5, 1);
        return t;
    }

    // For rooms, limits holds the number of places and text2 the building letter.
    EntityRecord& room(const std::string& abbrev, const char* name, const char* building, int places) {
        EntityRecord& r = entity(st().rooms, st().roomCount, abbrev);
        setField(r.text, w(name));
        setField(r.text2, building);
        r.limits = static_cast<int16_t>(places);
        return r;
    }

    // Returns a reference so callers can set connection fields afterwards. Every line gets a space
    // as hourType.
    SubjectLine& line(const std::string& subject, const std::string& group, const std::string& teacher,
                      const std::string& room, const char* hours, const char* sessions, int pupils) {
        SubjectLine& l = st().lines[st().lineCount++];
        setField(l.subject, subject);
        setField(l.group, group);
        setField(l.teacher, teacher);
        setField(l.room, room);
        setField(l.hours, w(hours));
        setField(l.sessions, w(sessions));
        l.pupils = static_cast<int16_t>(pupils);
        l.hourType = ' ';
        return l;
    }

    // Marks slots of an availability grid: day d (0-based), hours [from, to) (1-based hours as shown).
    void mark(EntityRecord& e, int day, int fromHour, int toHour, char c) {
        // Each listed hour covers two consecutive slots. For day 3 and hours 6 to 7, h takes only
        // the value 5, writing slots 3 * perDay + 10 and 3 * perDay + 11. With fromHour equal to
        // toHour, nothing is marked.
        const int perDay = st().params.slotsPerDay();
        for (int h = fromHour - 1; h < toHour - 1; ++h) {
            e.availability[day * perDay + 2 * h] = c;
            e.availability[day * perDay + 2 * h + 1] = c;
        }
    }

    // The duration in minutes is written as decimal text, so 55 becomes "55".
    void hourName(int position, const char* label, const char* start, int minutes) {
        HourName& h = config.names.hourNames[position];
        setField(h.label, w(label));
        setField(h.startTime, start);
        char buf[8];
        std::snprintf(buf, sizeof buf, "%d", minutes);
        setField(h.duration, buf);
    }

    // Cell layouts are reset to defaults for this school's hours just before writing. The summary
    // line is printed only after writeDataFile succeeds; a failed write returns false without
    // printing.
    bool save(const std::filesystem::path& path) {
        setDefaultCellLayouts(config.layouts, st().params.hoursPerDay);
        if (!writeDataFile(ws, path)) return false;
        std::printf("%s: %d asignaturas, %d grupos, %d profesores, %d aulas, %d l\xC3\xADneas, %d filas de "
                    "asignaci\xC3\xB3n\n",
                    path.filename().string().c_str(), st().subjectNameCount, st().groupCount, st().teacherCount,
                    st().roomCount, st().lineCount, st().assignmentCount);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------------
// The secondary school.

struct Department {
    const char* name;
    std::vector<std::string> teachers;  // abbreviations
};

// The teachers of a department take its lines in turn, each up to a load that leaves them free hours.
class Staff {
public:
    // Keeps a reference, so the School must outlive its Staff.
    explicit Staff(School& s) : s_(s) {}

    // Creates each person as a teacher of the School, with the department name as text2. Starts
    // their load at zero and gives all of them the same maximum. The key is what Plan::dept and
    // take refer to.
    void department(const std::string& key, const char* name, const std::vector<std::pair<std::string, std::string>>& people,
                    int maxLoad) {
        Department& d = departments_[key];
        d.name = name;
        for (const auto& [abbrev, person] : people) {
            s_.teacher(abbrev, person, name);
            d.teachers.push_back(abbrev);
            load_[abbrev] = 0;
            max_[abbrev] = maxLoad;
        }
    }

    // The department's teacher with the least load who can take `hours` more and is not in `busy`.
    std::string take(const std::string& key, int hours, const std::vector<std::string>& busy = {}) {
        Department& d = departments_.at(key);
        std::string best;
        for (const std::string& t : d.teachers) {
            if (std::find(busy.begin(), busy.end(), t) != busy.end()) continue;
            if (load_[t] + hours > max_[t]) continue;
            // Strict less-than keeps the earliest teacher in department order on ties, so with
            // loads 4, 4 and 6 the first teacher is chosen.
            if (best.empty() || load_[t] < load_[best]) best = t;
        }
        // When no candidate fits, the whole program stops with status 1 instead of returning an
        // empty name.
        if (best.empty()) {
            std::fprintf(stderr, "make_examples: el departamento %s no tiene horas libres\n", key.c_str());
            std::exit(1);
        }
        // The chosen teacher is charged at once, so a later call for the same block sees the new
        // load.
        load_[best] += hours;
        return best;
    }
    // Adds load without checking the maximum; a teacher charged past it is simply skipped by later
    // take calls.
    void charge(const std::string& teacher, int hours) { load_[teacher] += hours; }
    // Uses at, so an abbreviation never given to department throws std::out_of_range.
    int load(const std::string& teacher) const { return load_.at(teacher); }
    const Department& dept(const std::string& key) const { return departments_.at(key); }

private:
    School& s_;
    std::map<std::string, Department> departments_;
    // Hours already given to each teacher, counting both take and charge.
    std::map<std::string, int> load_;
    // The per-teacher cap that take checks against.
    std::map<std::string, int> max_;
};

struct Plan {
    const char* subject;
    const char* dept;
    // In every plan here the digits of sessions add up to hours, as in "211" for 4 and "2" for 2.
    int hours;
    const char* sessions;
    const char* room;  // "" none, "*home" the group's room, else a room or pattern
};

// Linear search of the teacher table by abbreviation. Returns the row index, and exits the program
// with status 1 if no teacher has it.
int findTeacher(School& s, const char* abbrev) {
    for (int i = 0; i < s.st().teacherCount; ++i)
        if (fieldText(s.st().teachers[i].abbrev) == abbrev) return i;
    std::fprintf(stderr, "make_examples: falta el profesor %s\n", abbrev);
    std::exit(1);
}

// Matches the room abbreviations made for each group, so group "1A" gets room "A1A" and "2BC" gets
// "A2BC".
std::string homeRoom(const std::string& group) { return "A" + group; }

// Only the exact text "*home" is replaced; an empty room and patterns such as "GIM*" or "LAB*" go
// through unchanged.
std::string roomFor(const char* room, const std::string& group) {
    return std::strcmp(room, "*home") == 0 ? homeRoom(group) : std::string(room);
}

bool buildInstituto(const std::filesystem::path& out) {
    // Five days of six whole hours.
    School s(5, 6, false);
    Parameters& p = s.st().params;
    p.cuts[0] = 3;  // the break comes after the third hour

    struct Subject {
        const char* abbrev;
        const char* name;
        const char* longAbbrev;
        int weight;
    };
    const Subject subjects[] = {
        {"LEN", "Lengua Castellana y Literatura", "LENGUA", 3},
        {"MAT", "Matemáticas", "MATEMAT", 3},
        {"ING", "Inglés", "INGLES", 2},
        {"FRA", "Francés", "FRANCES", 1},
        {"GH", "Geografía e Historia", "GEOGHIST", 2},
        {"BG", "Biología y Geología", "BIOLGEOL", 2},
        {"FQ", "Física y Química", "FISQUIM", 2},
        {"EF", "Educación Física", "ED.FISIC", 1},
        {"MUS", "Música", "MUSICA", 1},
        {"EPV", "Educación Plástica, Visual y Audiovisual", "PLASTICA", 1},
        {"TEC", "Tecnología y Digitalización", "TECNOLOG", 1},
        {"DIG", "Digitalización", "DIGITAL", 1},
        {"REL", "Religión", "RELIGION", 1},
        {"AE", "Atención Educativa", "AT.EDUC", 1},
        {"TUT", "Tutoría", "TUTORIA", 1},
        {"RMA", "Refuerzo de Matemáticas", "REF.MAT", 1},
        {"RLE", "Refuerzo de Lengua", "REF.LEN", 1},
        {"CCL", "Cultura Clásica", "CULTCLAS", 1},
        {"ECO", "Economía y Emprendimiento", "ECONOMIA", 1},
        {"LAT", "Latín", "LATIN", 2},
        {"GRI", "Griego", "GRIEGO", 2},
        {"FIL", "Filosofía", "FILOSOF", 2},
        {"HFI", "Historia de la Filosofía", "HIST.FIL", 2},
        {"HMC", "Historia del Mundo Contemporáneo", "HMC", 2},
        {"HES", "Historia de España", "HIST.ESP", 2},
        {"HAR", "Historia del Arte", "HIST.ART", 2},
        {"GEO", "Geografía", "GEOGRAF", 2},
        {"MCS", "Matemáticas Aplicadas a las Ciencias Sociales", "MAT.CCSS", 3},
        {"EMP", "Empresa y Diseño de Modelos de Negocio", "EMPRESA", 2},
        {"DT", "Dibujo Técnico", "DIB.TEC", 2},
        {"FIS", "Física", "FISICA", 3},
        {"QUI", "Química", "QUIMICA", 3},
        {"BIO", "Biología", "BIOLOGIA", 3},
        {"ANA", "Anatomía Aplicada", "ANATOMIA", 1},
        {"TIC", "Tecnologías de la Información y la Comunicación", "TIC", 1},
        {"PSI", "Psicología", "PSICOLOG", 1},
        {"FR2", "Segunda Lengua Extranjera: Francés", "FRANCES2", 1},
    };
    // Subjects are added in table order, which also fixes their default colours.
    for (const Subject& x : subjects) s.subject(x.abbrev, x.name, x.longAbbrev, x.weight);

    // Groups: five of 1º and 2º ESO, four of 3º and 4º, three of each year of Bachillerato.
    struct Level {
        const char* prefix;
        const char* level;
        const char* course;
        const char* letters;
        int pupils;
    };
    // The index k of each level is also the index into groupsOf and the level argument of
    // wildcard. For k = 4, prefix "1B" and letters "ABC" give groups 1BA, 1BB and 1BC.
    const Level levels[] = {{"1", "ESO", "1", "ABCDE", 26}, {"2", "ESO", "2", "ABCDE", 27}, {"3", "ESO", "3", "ABCD", 28},
                            {"4", "ESO", "4", "ABCD", 27}, {"1B", "BACH", "1", "ABC", 32}, {"2B", "BACH", "2", "ABC", 30}};
    std::vector<std::string> groupsOf[6];
    for (int k = 0; k < 6; ++k)
        for (const char* c = levels[k].letters; *c; ++c) {
            const std::string abbrev = std::string(levels[k].prefix) + *c;
            // setField receives a one-letter, zero-terminated string.
            const char letter[2] = {*c, 0};
            s.group(abbrev, levels[k].level, levels[k].course, letter, levels[k].pupils);
            groupsOf[k].push_back(abbrev);
        }

    // Rooms: one for every group, two for physical education, two laboratories, music and technology.
    for (const auto& level : groupsOf)
        for (const std::string& g : level) {
            // Bachillerato abbreviations have three characters ("1BA") and ESO ones two ("1A").
            // This length picks the room name, building B or A, and 32 or 30 places.
            const bool bach = g.size() == 3;
            std::string name = std::string("Aula ") + (bach ? "Bachillerato " : "") + g;
            s.room(homeRoom(g), name.c_str(), bach ? "B" : "A", bach ? 32 : 30);
        }
    s.room("GIM1", "Gimnasio", "C", 60);
    // Kept so it can be marked later; entity never resizes the room table, so this reference stays
    // valid.
    EntityRecord& pista = s.room("GIM2", "Pista polideportiva", "C", 60);
    s.room("LAB1", "Laboratorio de Biología y Geología", "A", 32);
    EntityRecord& lab2 = s.room("LAB2", "Laboratorio de Física y Química", "A", 32);
    s.room("MUS", "Aula de Música", "A", 30);
    s.room("TEC", "Aula de Tecnología e Informática", "B", 28);
    // The court is marked 'p' in the first hour (cold mornings); the chemistry laboratory is kept for
    // the technician ('o') in the last hour of Thursday.
    for (int d = 0; d < 5; ++d) s.mark(pista, d, 1, 2, 'p');
    s.mark(lab2, 3, 6, 7, 'o');

    // Teachers by department. Each takes lines up to 18 hours, so every one keeps free hours.
    Staff staff(s);
    const char* firstNames[] = {"Ana", "Luis", "Carmen", "Javier", "María", "Pedro", "Lucía", "Antonio", "Elena",
                                "Francisco", "Isabel", "Manuel", "Pilar", "José", "Rosa", "David", "Marta", "Jorge",
                                "Teresa", "Alberto", "Beatriz", "Carlos", "Cristina", "Fernando", "Laura", "Miguel",
                                "Nuria", "Pablo", "Raquel", "Sergio", "Silvia", "Tomás", "Victoria", "Andrés",
                                "Concepción", "Diego", "Eva", "Gonzalo", "Inés", "Juan", "Mercedes", "Óscar",
                                "Patricia", "Ramón", "Sonia", "Vicente", "Alicia", "Enrique", "Gloria", "Ignacio",
                                "Julia", "Rafael", "Sara", "Rubén", "Yolanda", "Alfonso", "Amparo", "Emilio",
                                "Olga", "Ricardo", "Noelia", "Héctor", "Lorena", "Iván"};
    const char* surnames[] = {"García", "Martínez", "López", "Sánchez", "González", "Pérez", "Rodríguez", "Fernández",
                              "Gómez", "Martín", "Jiménez", "Ruiz", "Hernández", "Díaz", "Moreno", "Álvarez",
                              "Muñoz", "Romero", "Alonso", "Gutiérrez", "Navarro", "Torres", "Domínguez", "Vázquez",
                              "Ramos", "Gil", "Ramírez", "Serrano", "Blanco", "Molina", "Morales", "Suárez",
                              "Ortega", "Delgado", "Castro", "Ortiz", "Rubio", "Marín", "Sanz", "Núñez", "Iglesias",
                              "Medina", "Garrido", "Cortés", "Castillo", "Santos", "Lozano", "Guerrero", "Cano",
                              "Prieto", "Méndez", "Cruz", "Calvo", "Gallego", "Vidal", "León", "Márquez", "Herrera",
                              "Peña", "Flores", "Cabrera", "Campos", "Vega", "Fuentes"};
    int person = 0;
    // person is shared across calls, so each department continues the sequence of names. The 62
    // teachers in all stay under the 64 entries, so no first name repeats.
    auto people = [&](const char* prefix, int n) {
        std::vector<std::pair<std::string, std::string>> v;
        for (int i = 1; i <= n; ++i, ++person) {
            // Builds two surnames and a first name from the index; person 0 gives "García Sánchez,
            // Ana" and person 1 "Martínez Jiménez, Luis".
            const std::string name = std::string(surnames[person % 64]) + " " + surnames[(person * 7 + 3) % 64] + ", " +
                                     firstNames[person % 64];
            // Abbreviations are the prefix with a 1-based number, as in "LE1" to "LE7".
            v.emplace_back(std::string(prefix) + std::to_string(i), name);
        }
        return v;
    };
    // The first argument is the key that Plan::dept uses; for instance, EPV and DT take their
    // teachers from key "DIB".
    staff.department("LEN", "Lengua Castellana y Literatura", people("LE", 7), 18);
    staff.department("MAT", "Matemáticas", people("MA", 8), 18);
    staff.department("ING", "Inglés", people("IN", 6), 18);
    staff.department("FRA", "Francés", people("FR", 3), 18);
    staff.department("GH", "Geografía e Historia", people("GH", 7), 18);
    staff.department("BG", "Biología y Geología", people("BG", 4), 18);
    staff.department("FQ", "Física y Química", people("FQ", 4), 18);
    staff.department("EF", "Educación Física", people("EF", 3), 18);
    staff.department("MUS", "Música", people("MU", 2), 18);
    staff.department("DIB", "Dibujo", people("DI", 3), 18);
    staff.department("TEC", "Tecnología", people("TE", 3), 18);
    staff.department("REL", "Religión", people("RE", 2), 18);
    staff.department("FIL", "Filosofía", people("FI", 3), 18);
    staff.department("CLA", "Latín y Griego", people("CL", 2), 18);
    staff.department("ECO", "Economía", people("EC", 2), 18);
    staff.department("ORI", "Orientación", people("OR", 3), 18);

    // A part-time teacher does not come on Fridays; two heads of department have meetings on Monday at
    // the first hour; one teacher would rather not teach the last hour.
    s.mark(s.st().teachers[findTeacher(s, "FR3")], 4, 1, 7, 'x');
    staff.charge("FR3", 6);  // keeps the part-time load low
    // Only hour 1 of day 0.
    s.mark(s.st().teachers[findTeacher(s, "MA1")], 0, 1, 2, 'x');
    s.mark(s.st().teachers[findTeacher(s, "LE1")], 0, 1, 2, 'x');
    // Marks 'p' on the sixth hour of every day, the same letter used for the court.
    for (int d = 0; d < 5; ++d) s.mark(s.st().teachers[findTeacher(s, "GH2")], d, 6, 7, 'p');

    // Each together call pre-increments this, so the first block of lines gets connection 101, the
    // next 102, and so on.
    int connection = 100;
    // The hours become decimal text. Returns a pointer so together can set the connection fields
    // on the new line.
    auto plainLine = [&](const Plan& x, const std::string& g, const std::string& teacher, int pupils) {
        return &s.line(x.subject, g, teacher, roomFor(x.room, g), std::to_string(x.hours).c_str(), x.sessions, pupils);
    };
    // Lines of a group taught at the same time: each with its own teacher, all connected.
    auto together = [&](const std::string& g, std::initializer_list<Plan> options, int pupils) {
        ++connection;
        std::vector<std::string> busy;
        for (const Plan& x : options) {
            const std::string t = staff.take(x.dept, x.hours, busy);
            busy.push_back(t);
            // Integer division: 27 pupils over two options give 13 each, with the remainder
            // dropped.
            SubjectLine* l = plainLine(x, g, t, pupils / static_cast<int>(options.size()));
            l->connection = static_cast<int16_t>(connection);
            setField(l->connectedSessions, w(x.sessions));
        }
    };
    // Picks the department's least-loaded teacher with room for the hours and creates one line.
    auto single = [&](const std::string& g, const Plan& x, int pupils) {
        plainLine(x, g, staff.take(x.dept, x.hours), pupils);
    };
    // Lines whose teacher is chosen among those of an assignment row.
    auto wildcard = [&](int level, const Plan& x, int pupils, std::vector<std::pair<std::string, int>> teachers) {
        Assignment& a = s.st().assignments[s.st().assignmentCount++];
        setField(a.subject, x.subject);
        setField(a.level, levels[level].level);
        setField(a.course, levels[level].course);
        for (size_t k = 0; k < teachers.size(); ++k) {
            setField(a.teachers[k], teachers[k].first);
            a.groupCounts[k] = static_cast<int8_t>(teachers[k].second);
            staff.charge(teachers[k].first, teachers[k].second * x.hours);
        }
        for (const std::string& g : groupsOf[level]) plainLine(x, g, "*", pupils);
    };

    // The room "GIM*" passes through roomFor as a pattern, as does "LAB*" below.
    const Plan len4{"LEN", "LEN", 4, "1111", "*home"}, mat4{"MAT", "MAT", 4, "1111", "*home"},
        ing4{"ING", "ING", 4, "1111", "*home"}, ing3{"ING", "ING", 3, "111", "*home"},
        gh3{"GH", "GH", 3, "111", "*home"}, ef2{"EF", "EF", 2, "11", "GIM*"}, tut{"TUT", "ORI", 1, "1", "*home"};

    // 1º ESO: 28 hours.
    wildcard(0, ef2, 26, {{"EF1", 3}, {"EF2", 2}});
    // These lines give 23 hours. With 2 from the EF assignment row, and the two blocks of together
    // lines counted once each (1 + 2), the week reaches 28.
    for (const std::string& g : groupsOf[0]) {
        for (const Plan& x : {len4, mat4, ing4, gh3, Plan{"BG", "BG", 3, "111", "*home"}, Plan{"MUS", "MUS", 2, "11", "MUS"},
                              Plan{"EPV", "DIB", 2, "2", "*home"}, tut})
            single(g, x, 26);
        // REL has no room, while the other option uses the group's room.
        together(g, {Plan{"REL", "REL", 1, "1", ""}, Plan{"AE", "GH", 1, "1", "*home"}}, 26);
        together(g, {Plan{"FRA", "FRA", 2, "11", "*home"}, Plan{"RMA", "MAT", 2, "11", ""}}, 26);
    }
    // 2º ESO: 28 hours.
    wildcard(1, ef2, 27, {{"EF2", 2}, {"EF3", 3}});
    for (const std::string& g : groupsOf[1]) {
        for (const Plan& x : {len4, mat4, ing4, gh3, Plan{"FQ", "FQ", 3, "111", "*home"},
                              Plan{"MUS", "MUS", 2, "11", "MUS"}, Plan{"TEC", "TEC", 2, "2", "TEC"}, tut})
            single(g, x, 27);
        together(g, {Plan{"REL", "REL", 1, "1", ""}, Plan{"AE", "FIL", 1, "1", "*home"}}, 27);
        together(g, {Plan{"FRA", "FRA", 2, "11", "*home"}, Plan{"RLE", "LEN", 2, "11", ""}}, 27);
    }
    // 3º ESO: 28 hours; the physics and chemistry practice is in either laboratory.
    for (const std::string& g : groupsOf[2]) {
        for (const Plan& x : {len4, mat4, ing3, gh3, Plan{"BG", "BG", 2, "11", "*home"}, Plan{"FQ", "FQ", 2, "11", "LAB*"},
                              ef2, Plan{"TEC", "TEC", 2, "2", "TEC"}, Plan{"EPV", "DIB", 2, "2", "*home"}, tut})
            single(g, x, 28);
        together(g, {Plan{"REL", "REL", 1, "1", ""}, Plan{"AE", "GH", 1, "1", "*home"}}, 28);
        together(g, {Plan{"FRA", "FRA", 2, "11", "*home"}, Plan{"CCL", "CLA", 2, "11", ""}}, 28);
    }
    // 4º ESO: 28 hours, with two blocks of options of three hours.
    for (const std::string& g : groupsOf[3]) {
        for (const Plan& x : {len4, mat4, ing4, gh3, ef2, tut}) single(g, x, 27);
        together(g, {Plan{"REL", "REL", 1, "1", ""}, Plan{"AE", "FIL", 1, "1", "*home"}}, 27);
        together(g, {Plan{"BG", "BG", 3, "111", "LAB*"}, Plan{"ECO", "ECO", 3, "111", "*home"}}, 27);
        together(g, {Plan{"FQ", "FQ", 3, "111", "LAB*"}, Plan{"DIG", "TEC", 3, "111", "*home"}}, 27);
    }
    // 1º Bachillerato: 28 hours; sciences, social sciences and humanities.
    const Plan len3{"LEN", "LEN", 3, "111", "*home"}, fil3{"FIL", "FIL", 3, "111", "*home"};
    for (const std::string& g : groupsOf[4]) {
        for (const Plan& x : {len3, ing3, fil3, ef2, tut}) single(g, x, 32);
        // Each year of Bachillerato has three groups; the one that is neither A nor B takes the
        // else branch.
        if (g == "1BA") {
            // FQ is fixed to LAB2, whose Thursday sixth hour is kept for the technician.
            for (const Plan& x : {Plan{"MAT", "MAT", 4, "1111", "*home"}, Plan{"FQ", "FQ", 4, "211", "LAB2"}}) single(g, x, 32);
            together(g, {Plan{"BG", "BG", 4, "211", "LAB*"}, Plan{"DT", "DIB", 4, "211", "*home"}}, 32);
            single(g, Plan{"ANA", "BG", 3, "111", "*home"}, 32);
        } else if (g == "1BB") {
            for (const Plan& x : {Plan{"MCS", "MAT", 4, "1111", "*home"}, Plan{"ECO", "ECO", 4, "1111", "*home"},
                                  Plan{"HMC", "GH", 4, "1111", "*home"}})
                single(g, x, 32);
            single(g, Plan{"TIC", "TEC", 3, "111", "TEC"}, 32);
        } else {
            for (const Plan& x : {Plan{"LAT", "CLA", 4, "1111", "*home"}, Plan{"GRI", "CLA", 4, "1111", "*home"},
                                  Plan{"HMC", "GH", 4, "1111", "*home"}})
                single(g, x, 32);
            single(g, Plan{"FR2", "FRA", 3, "111", "*home"}, 32);
        }
    }
    // 2º Bachillerato: 28 hours. Psychology and ICT rotate between 2ºA and 2ºB in a flexible connection:
    // while one group has one subject, the other has the other.
    for (const std::string& g : groupsOf[5]) {
        for (const Plan& x : {Plan{"LEN", "LEN", 4, "1111", "*home"}, ing3, Plan{"HES", "GH", 3, "111", "*home"},
                              Plan{"HFI", "FIL", 3, "111", "*home"}, tut})
            single(g, x, 30);
        if (g == "2BA") {
            single(g, Plan{"MAT", "MAT", 4, "1111", "*home"}, 30);
            together(g, {Plan{"FIS", "FQ", 4, "211", "LAB*"}, Plan{"BIO", "BG", 4, "211", "LAB*"}}, 30);
            together(g, {Plan{"QUI", "FQ", 4, "1111", "*home"}, Plan{"DT", "DIB", 4, "1111", ""}}, 30);
        } else if (g == "2BB") {
            for (const Plan& x : {Plan{"MCS", "MAT", 4, "1111", "*home"}, Plan{"EMP", "ECO", 4, "1111", "*home"},
                                  Plan{"GEO", "GH", 4, "1111", "*home"}})
                single(g, x, 30);
        } else {
            for (const Plan& x : {Plan{"LAT", "CLA", 4, "1111", "*home"}, Plan{"GRI", "CLA", 4, "1111", "*home"},
                                  Plan{"HAR", "GH", 4, "1111", "*home"}, Plan{"FR2", "FRA", 2, "11", "*home"}})
                single(g, x, 30);
        }
    }
    {
        // One teacher per subject teaches it in both groups, 1 hour in 2BA and 1 in 2BB, hence 2
        // hours charged.
        const std::string psi = staff.take("FIL", 2), tic = staff.take("TEC", 2);
        struct Rot {
            const char* subject;
            const char* group;
            const std::string* teacher;
            const char* room;
            int level;
        };
        // teacher points to psi or tic, which live in this block and so outlive the loop. PSI
        // lines get flexLevel 1 and TIC lines flexLevel 2, all in flex connection 900.
        for (const Rot& r : {Rot{"PSI", "2BA", &psi, "A2BA", 1}, Rot{"PSI", "2BB", &psi, "A2BB", 1},
                             Rot{"TIC", "2BB", &tic, "TEC", 2}, Rot{"TIC", "2BA", &tic, "TEC", 2}}) {
            SubjectLine& l = s.line(r.subject, r.group, *r.teacher, r.room, "1", "1", 30);
            l.flexConnection = 900;
            l.flexLevel = static_cast<int16_t>(r.level);
            setField(l.connectedSessions, "1");
        }
        // The colour is stored at index 900 of connections, the same number as flexConnection.
        s.st().connections[900].backColour = 0x80FFFF;
    }

    setField(s.st().dataComment.data(), s.st().dataComment.size(),
             w("IES de ejemplo. Curso 2026-2027. Recreo después de la tercera hora. Las optativas de cada grupo "
               "se imparten a la vez (conexiones); Psicología y TIC rotan entre 2º Bach A y B (conexión flexible)."));
    // Hour names with the school's times: 55-minute periods, the break from 11:15 to 11:45.
    const char* starts[6] = {"08:30", "09:25", "10:20", "11:45", "12:40", "13:35"};
    for (int h = 0; h < 6; ++h) {
        char label[8];
        std::snprintf(label, sizeof label, "%d\xC2\xAA", h + 1);
        // Only even positions 0 to 10 are named, one per whole hour, while the music school fills
        // all twelve positions with half-hour starts.
        s.hourName(2 * h, label, starts[h], 55);
    }
    return s.save(out / "instituto.DAT");
}

// ---------------------------------------------------------------------------------------------------
// The music school: afternoons from 16:00, in half hours.

bool buildMusica(const std::filesystem::path& out) {
    // Same week shape as the secondary school, but in half hours.
    School s(5, 6, true);
    s.st().params.cuts[0] = 3;
    const struct {
        const char* abbrev;
        const char* name;
        const char* longAbbrev;
    } subjects[] = {{"LM", "Lenguaje Musical", "LENG.MUS"}, {"CORO", "Coro", "CORO"},      {"PIA", "Piano", "PIANO"},
                    {"VIO", "Violín", "VIOLIN"},            {"GUI", "Guitarra", "GUITARRA"}, {"ARM", "Armonía", "ARMONIA"},
                    {"ORQ", "Orquesta", "ORQUESTA"},        {"HIS", "Historia de la Música", "HIST.MUS"}};
    for (const auto& x : subjects) s.subject(x.abbrev, x.name, x.longAbbrev, 1);
    const char* groups[] = {"1EE", "2EE", "3EE", "4EE", "1EP", "2EP"};
    for (const char* g : groups) {
        // The third character decides the level: "1EP" is PROF with 12 pupils and "3EE" is ELEM
        // with 16. The first character is the course.
        const bool pro = g[2] == 'P';
        const char letter[2] = {'A', 0};
        const char course[2] = {g[0], 0};
        s.group(g, pro ? "PROF" : "ELEM", course, letter, pro ? 12 : 16);
    }
    const struct {
        const char* abbrev;
        const char* name;
        const char* dept;
    } teachers[] = {{"LM1", "Ortega Ruiz, Clara", "Lenguaje Musical"},  {"LM2", "Soler Vidal, Marcos", "Lenguaje Musical"},
                    {"PI1", "Navarro Gil, Elena", "Tecla"},             {"PI2", "Campos León, Rafael", "Tecla"},
                    {"VI1", "Ibáñez Rey, Lucía", "Cuerda"},             {"GU1", "Pardo Sanz, Tomás", "Cuerda"},
                    {"CO1", "Roca Peña, Inés", "Conjunto"},             {"HM1", "Salas Mora, Julio", "Composición"},
                    {"AR1", "Vera Castro, Olga", "Composición"},        {"OR1", "Mena Ríos, Andrés", "Conjunto"}};
    for (const auto& t : teachers) s.teacher(t.abbrev, t.name, t.dept);
    // The piano teacher PI2 does not work on Fridays.
    s.mark(s.st().teachers[3], 4, 1, 7, 'x');
    s.room("A1", "Aula de Lenguaje Musical 1", "A", 20);
    s.room("A2", "Aula de Lenguaje Musical 2", "A", 20);
    s.room("P1", "Cabina de piano 1", "A", 4);
    s.room("P2", "Cabina de piano 2", "A", 4);
    s.room("C1", "Aula de cuerda", "A", 8);
    s.room("AUD", "Auditorio", "A", 80);
    EntityRecord& aud = s.room("SALA", "Sala de orquesta", "A", 40);
    // SALA, not AUD, is marked 'o' in hours 1 and 2 of day 2.
    s.mark(aud, 2, 1, 3, 'o');

    // Lenguaje Musical: 2½ hours a week in a 1½-hour and a 1-hour session; choir 1 hour; instrument in
    // half-hour lessons; the professional years add harmony, history and orchestra.
    const char* lm[] = {"LM1", "LM1", "LM2", "LM2", "LM1", "LM2"};
    const char* rooms[] = {"A1", "A1", "A2", "A2", "A1", "A2"};
    for (int i = 0; i < 6; ++i) {
        const std::string g = groups[i];
        const bool pro = i >= 4;
        // The literal is split because a hex escape takes every hex digit after it; written as one
        // piece, the following "1" would become part of the escape.
        if (!pro) s.line("LM", g, lm[i], rooms[i], "2\xC2\xBD", "1\xC2\xBD" "1", 16);
        s.line("CORO", g, "CO1", "AUD", "1", "1", pro ? 12 : 16);
        // Instruments at the same time: pupils split among piano, violin and guitar.
        SubjectLine& piano = s.line("PIA", g, i % 2 ? "PI2" : "PI1", i % 2 ? "P2" : "P1", "1\xC2\xBD", "0\xC2\xBD" "1", 5);
        SubjectLine& violin = s.line("VIO", g, "VI1", "C1", "1\xC2\xBD", "0\xC2\xBD" "1", 5);
        SubjectLine& guitar = s.line("GUI", g, "GU1", "A*", "1\xC2\xBD", "0\xC2\xBD" "1", 5);
        for (SubjectLine* l : {&piano, &violin, &guitar}) {
            // Groups 0 to 5 get connections 10 to 15, one per group, linking that group's three
            // instrument lines.
            l->connection = static_cast<int16_t>(10 + i);
            setField(l->connectedSessions, "0\xBD" "1");
        }
        if (pro) {
            // Harmony and history use the group's LM room.
            s.line("ARM", g, "AR1", rooms[i], "2", "11", 12);
            s.line("HIS", g, "HM1", rooms[i], "1\xC2\xBD", "1\xC2\xBD", 12);
            s.line("ORQ", g, "OR1", "SALA", "2", "2", 12);
        }
    }
    setField(s.st().dataComment.data(), s.st().dataComment.size(),
             w("Escuela de música de ejemplo: clases por la tarde en medias horas; las clases de instrumento de cada "
               "curso se dan a la vez (conexiones)."));
    // Position pos starts at 16 + pos / 2 hours, plus 30 minutes when pos is odd: pos 3 gives
    // "17:30" and pos 11 gives "21:30". Labels and durations stay as config.setDefaults set them.
    for (int pos = 0; pos < 12; ++pos) {
        char start[8];
        std::snprintf(start, sizeof start, "%02d:%02d", 16 + pos / 2, pos % 2 ? 30 : 0);
        HourName& h = s.config.names.hourNames[pos];
        setField(h.startTime, start);
    }
    return s.save(out / "musica.DAT");
}

}  // namespace

// Without an argument the folder is "examples", relative to the current directory.
int main(int argc, char** argv) {
    const std::filesystem::path out =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path("examples");
    // Succeeds when the folder already exists, and throws std::filesystem::filesystem_error if it
    // cannot be created.
    std::filesystem::create_directories(out);
    // Short-circuit: if the secondary school cannot be saved, the music school is not built.
    if (!buildInstituto(out) || !buildMusica(out)) {
        std::fprintf(stderr, "make_examples: no se pudo escribir en %s\n", out.string().c_str());
        return 1;
    }
    return 0;
}
