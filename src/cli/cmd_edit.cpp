// sestavan-cli edit DATA.DAT SOLUTION.R01 [-o OUT.R02] [--answer poner|no-poner|generar] [--script FILE | OP ...]:
// applies manual operations to a saved timetable, each checked and reported as in the solution window.
// Reports go to standard output headed by their operation; the last line is a JSON summary. Exit 0
// when every operation was applied, 1 when one was refused or impossible, 2 for bad input (nothing is
// changed or written then).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "cli/output.h"
#include "engine/generation_context.h"
#include "engine/solution_figures.h"
#include "files/data_file.h"
#include "files/file_paths.h"
#include "files/solution_file.h"
#include "prepare/rebuild_solution.h"
#include "solution/saved_states.h"
#include "solution/solution_editor.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

enum class ReportAnswer { Place, DoNotPlace, Generate };

// Prints every report to standard output and answers it as the command line asked; other questions
// get their default answers.
class EditHost : public CliHost {
public:
    ReportAnswer reportAnswer = ReportAnswer::Place;
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        if (title == kReportTitle) {
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line)) std::printf("  %s\n", toUtf8(line).c_str());
            int a = answer::Cancel;
            if (reportAnswer == ReportAnswer::Generate && (b & kReportPlaceDisplaced)) a = answer::Yes;
            else if (reportAnswer != ReportAnswer::DoNotPlace && (b & kReportPlace)) a = answer::Ok;
            answers.push_front(a);
            // Printed above already: not echoed to standard error as well.
            const auto echo = std::move(onMessage);
            onMessage = nullptr;
            const int given = ScriptedHost::message(text, title, icon, b);
            onMessage = echo;
            return given;
        }
        // Recovering a state asks whether to save first: the batch front end saves only with -o.
        const MessageId id = currentMessageId();
        if ((id == MessageId::ModifiedDataQuestion || id == MessageId::ModifiedSolutionQuestion) && (b & buttons::No))
            answers.push_front(answer::No);
        return CliHost::message(text, title, icon, b);
    }
};

// Why an operation changed nothing, in one line of UTF-8: the last message it showed (the report is
// printed above already), or what its answer says.
std::string whyNotApplied(const EditHost& host, size_t shownBefore, const EditOutcome& r, const std::string& name,
                          bool emptyCell) {
    std::string why;
    for (size_t i = shownBefore; i < host.messages.size(); ++i)
        if (host.messages[i].title != kReportTitle) why = host.messages[i].text;
    if (!why.empty()) {
        why = why.substr(0, why.find_first_of("\r\n"));
        return toUtf8(why);
    }
    if (r.answer == EditAnswer::Refused) return "no se acept\xC3\xB3 el informe de arriba";
    if (name == "deshacer") return "no hay nada que deshacer";
    if (name == "rehacer") return "no hay nada que rehacer";
    if (name == "recuperar-estado") return "ese estado no se ha podido recuperar";
    if (name == "salvar-estado") return "no se ha podido guardar el estado";
    if (emptyCell) return "no hay ninguna sesi\xC3\xB3n en esa celda";
    return "no cambia nada en el horario (ya est\xC3\xA1 as\xC3\xAD)";
}

struct Op {
    std::string text;  // as given, for the heading
    std::vector<std::string> words;
};

std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Reads the cell at words[i..i+3]; an empty string on success, else what is wrong.
std::string parseCell(const Workspace& ws, const std::vector<std::string>& words, size_t i, CursorCell& cell) {
    if (i + 4 > words.size()) return "falta una celda (TIPO CODIGO DIA HORA)";
    const std::string& kind = words[i];
    const TimetableStore& st = ws.store;
    const std::optional<EntityKind> named = entityKindNamed(kind);
    if (!named) return "tipo de celda desconocido: " + kind + " (profesor, grupo o aula)";
    cell.kind = *named;
    cell.row = findEntityByAbbrev(entityTable(st, cell.kind), entityCount(st, cell.kind), fromUtf8(words[i + 1]));
    if (cell.row < 0) return "c\xC3\xB3" "digo desconocido: " + words[i + 1];
    int day = 0;
    if (!parseInt(words[i + 2], 1, st.params.days, day)) return "d\xC3\xAD" "a fuera de la semana: " + words[i + 2];
    cell.day = day - 1;
    const std::string& hourText = words[i + 3];
    char* end = nullptr;
    const double hour = std::strtod(hourText.c_str(), &end);
    const double whole = std::floor(hour);
    const bool half = hour - whole == 0.5;
    if (hourText.empty() || *end != 0 || hour < 1 || whole > st.params.hoursPerDay || (hour != whole && !half) ||
        (half && st.params.halfHours == 0))
        return "hora no v\xC3\xA1lida: " + hourText;
    cell.halfHour = (static_cast<int>(whole) - 1) * 2 + (half ? 1 : 0);
    return {};
}

// Checks an operation's words without running it; an empty string when it is well formed.
std::string validate(const Workspace& ws, const Op& op) {
    const auto& w = op.words;
    if (w.empty()) return "operaci\xC3\xB3n vac\xC3\xAD" "a";
    const std::string& name = w[0];
    CursorCell c;
    auto cells = [&](size_t from, size_t n, bool more) -> std::string {
        if (!more && w.size() != from + 4 * n) return "se esperan " + std::to_string(n) + " celda(s)";
        if (more && (w.size() < from + 4 * n || (w.size() - from) % 4 != 0)) return "se esperan celdas de cuatro palabras";
        for (size_t i = from; i < w.size(); i += 4)
            if (std::string e = parseCell(ws, w, i, c); !e.empty()) return e;
        return {};
    };
    if (name == "fijar" || name == "fijar-todo" || name == "fijar-horario" || name == "marcar" || name == "marcar-todo" ||
        name == "quitar" || name == "poner")
        return cells(1, 1, false);
    if (name == "mover") return cells(1, 2, false);
    if (name == "permutar") return cells(1, 2, true);
    if (name == "intercambiar-dias-horas") {
        if (w.size() < 5 || (w.size() - 5) % 2 != 0) return "se espera D1 H1 D2 H2 [profesor P] [grupo G] [aula A]";
        int v;
        for (int k = 1; k <= 4; ++k)
            if (!parseInt(w[k], 0, k % 2 ? ws.store.params.days : ws.store.params.hoursPerDay, v))
                return "d\xC3\xAD" "a u hora fuera de la semana: " + w[k];
        for (size_t i = 5; i < w.size(); i += 2)
            if (!entityKindNamed(w[i])) return "filtro desconocido: " + w[i];
        return {};
    }
    if (name == "intercambiar-profesores") return w.size() == 7 ? std::string() : "se esperan ASIG1 GRUPO1 PROF1 ASIG2 GRUPO2 PROF2";
    if (name == "salvar-estado" || name == "deshacer" || name == "rehacer") return w.size() == 1 ? std::string() : "sobran palabras";
    if (name == "recuperar-estado") {
        int n;
        return w.size() == 2 && parseInt(w[1], 1, kMaxStates, n) ? std::string() : "se espera el n\xC3\xBAmero del estado";
    }
    return "operaci\xC3\xB3n desconocida: " + name;
}

int runEdit(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string out, answerText = "poner", scriptPath;
    const bool haveOut = takeOption(args, "-o", out);
    takeOption(args, "--answer", answerText);
    const bool haveScript = takeOption(args, "--script", scriptPath);
    if (args.size() < 2) return usageError("edit", "se esperan el archivo de datos y la soluci\xC3\xB3n");
    EditHost host;
    if (answerText == "poner") host.reportAnswer = ReportAnswer::Place;
    else if (answerText == "no-poner") host.reportAnswer = ReportAnswer::DoNotPlace;
    else if (answerText == "generar") host.reportAnswer = ReportAnswer::Generate;
    else return usageError("edit", "--answer espera poner, no-poner o generar");
    std::vector<Op> ops;
    if (haveScript) {
        if (args.size() != 2) return usageError("edit", "--script no va con operaciones en la l\xC3\xAD" "nea de \xC3\xB3rdenes");
        std::ifstream in(scriptPath);
        if (!in) return usageError("edit", "no se puede leer el guion " + scriptPath);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> words = splitWords(line);
            if (words.empty() || words[0][0] == '#') continue;
            ops.push_back({line, std::move(words)});
        }
    } else {
        for (size_t i = 2; i < args.size(); ++i) ops.push_back({args[i], splitWords(args[i])});
    }

    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 2;
    if (!readSolution(ws, args[1])) return 2;
    ws.store.params.solutionLoaded = 1;
    if (!rebuildSolution(ws)) return 2;
    ws.store.params.solutionDirty = 0;
    for (const Op& op : ops)
        if (std::string e = validate(ws, op); !e.empty()) return usageError("edit", "\"" + op.text + "\": " + e);

    SolutionEditor editor(ws);
    int applied = 0, refused = 0, moved = 0;
    for (const Op& op : ops) {
        std::printf("== %s\n", op.text.c_str());
        const size_t shownBefore = host.messages.size();
        const auto& w = op.words;
        const std::string& name = w[0];
        CursorCell a, b;
        if (w.size() >= 5) parseCell(ws, w, 1, a);
        if (w.size() >= 9 && name == "mover") parseCell(ws, w, 5, b);
        EditOutcome r;
        bool done = false;
        if (name == "fijar") r = editor.fix(a);
        else if (name == "fijar-todo") r = editor.fixTimetable(a);
        else if (name == "fijar-horario") r = editor.fixSolution(a);
        else if (name == "marcar") r = editor.mark(a);
        else if (name == "marcar-todo") r = editor.markTimetable(a);
        else if (name == "quitar") r = editor.remove(a);
        else if (name == "poner") r = editor.place(a);
        else if (name == "mover") r = editor.drag(a, b);
        else if (name == "permutar") {
            editor.permutationClear();
            for (size_t i = 1; i < w.size(); i += 4) {
                CursorCell c;
                parseCell(ws, w, i, c);
                editor.permutationMark(c);
            }
            r = editor.permute();
        } else if (name == "intercambiar-dias-horas") {
            ExchangeRequest q;
            q.day1 = std::atoi(w[1].c_str()) - 1;
            q.hour1 = std::atoi(w[2].c_str()) - 1;
            q.day2 = std::atoi(w[3].c_str()) - 1;
            q.hour2 = std::atoi(w[4].c_str()) - 1;
            for (size_t i = 5; i + 1 < w.size(); i += 2) {
                const std::string code = fromUtf8(w[i + 1]);
                const EntityKind kind = entityKindNamed(w[i]).value_or(EntityKind::Room);
                (kind == EntityKind::Teacher ? q.teacherFilter : kind == EntityKind::Group ? q.groupFilter : q.roomFilter) = code;
            }
            r = editor.exchangeDaysHours(q);
        } else if (name == "intercambiar-profesores") {
            ExchangeRequest q;
            q.subject1 = fromUtf8(w[1]), q.group1 = fromUtf8(w[2]), q.teacher1 = fromUtf8(w[3]);
            q.subject2 = fromUtf8(w[4]), q.group2 = fromUtf8(w[5]), q.teacher2 = fromUtf8(w[6]);
            r = editor.exchangeTeachers(q);
        } else if (name == "salvar-estado") {
            const int n = saveState(ws);
            if (n > 0) std::printf("  estado %02d\n", n);
            done = n > 0;
        } else if (name == "recuperar-estado") {
            done = recoverState(ws, std::atoi(w[1].c_str()));
            if (done) {
                editor.history.clear();
                editor.describeSession(-1);
                if (ws.store.params.solutionLoaded) rebuildSolution(ws);
            }
        } else if (name == "deshacer") {
            done = editor.undo();
        } else if (name == "rehacer") {
            done = editor.redo();
        }
        done = done || r.changed();
        moved += r.change.sessionsMoved();
        if (done) ++applied;
        else ++refused;
        if (done) std::printf("   aplicada\n");
        else {
            const bool cellNamed = w.size() >= 5 && name != "permutar" && name.rfind("intercambiar", 0) != 0 &&
                                   name.find("estado") == std::string::npos;
            const bool emptyCell = cellNamed && editor.sessionAt(a) < 0;
            std::printf("   no aplicada: %s\n", whyNotApplied(host, shownBefore, r, name, emptyCell).c_str());
        }
        std::fflush(stdout);
    }

    bool written = false;
    if (haveOut) written = writeSolution(ws, out);
    GenerationOptions options;
    GenerationContext figures(ws, options, 1);
    const SolutionFigures f = solutionFigures(figures);
    const std::string json =
        textf("{\"applied\": %d, \"refused\": %d, \"sessionsMoved\": %d, \"placed\": %d, \"unplaced\": %d, "
              "\"teacherGaps\": %d, \"solution\": %s}\n",
              applied, refused, moved, f.placed, f.unplaced, f.teacherGaps,
              written ? jsonString(pathText(out)).c_str() : "null");
    std::string summary = textf("Operaciones aplicadas: %d; no aplicadas: %d; sesiones movidas: %d\n", applied, refused, moved);
    summary += textf("Sesiones colocadas: %d; sin colocar: %d; huecos de profesores: %d\n", f.placed, f.unplaced, f.teacherGaps);
    if (written) summary += "Soluci\xC3\xB3n escrita en " + out + "\n";
    else if (haveOut) summary += "No se pudo escribir la soluci\xC3\xB3n en " + out + "\n";
    else summary += "Soluci\xC3\xB3n no guardada (para guardarla: -o ARCHIVO.R02)\n";
    printResult(json, summary);
    if (haveOut && !written) return 1;
    return refused > 0 ? 1 : 0;
}

const Registration reg{{"edit",
                        "DATOS.DAT SOLUCION.R01 [-o SALIDA.R02] [--answer poner|no-poner|generar] [--script ARCHIVO | OP ...]",
                        "aplica operaciones manuales a una soluci\xC3\xB3n, con su informe; un resumen al final (JSON con --json)",
                        runEdit}};

}  // namespace
}  // namespace sestavan::cli
