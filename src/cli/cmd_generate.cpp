// sestavan-cli generate DATA.DAT [-o SOLUTION] [--seed N] [--power 1..6] [--conditions NODE=CHILD,...]
// [--advanced] [--max-minutes M] [--counting-checks] [--mode MODE --solution FILE [--session N]
// [--displaced L,...]] [--until-placed [--threads N] [--max-seconds S]] [--staged]: builds a new timetable
// with every session ("PonerTodas") or repairs a saved one in another mode; with --until-placed the
// completion search then places what is left (on several threads, the first complete timetable kept), with
// --staged the placing is run again with rising power instead (both bounded by --max-seconds). Saves it
// when -o is given, and prints a summary (with --json, a JSON record with every stage). Progress goes to
// standard error.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/commands.h"
#include "cli/output.h"
#include "engine/completion_search.h"
#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "engine/repair_modes.h"
#include "engine/solution_figures.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

// The condition nodes by the names the command line uses.
const std::map<std::string, ConditionNode>& conditionNames() {
    static const std::map<std::string, ConditionNode> m = {
        {"ponderacion", ConditionNode::Weighting},      {"alternancia", ConditionNode::Alternation},
        {"contiguidad", ConditionNode::Contiguity},     {"preferencias", ConditionNode::Preferences},
        {"prohibiciones", ConditionNode::Prohibitions}, {"cambios", ConditionNode::ShowChanges},
        {"pesadas", ConditionNode::HeavySubjects},      {"mediahora", ConditionNode::MidHourStarts},
        {"edificio", ConditionNode::BuildingAtCutsOnly}};
    return m;
}

// Ctrl+C during the completion search is its "Parar": the search stops at its next step and the timetable
// it has is counted and saved as usual. A second Ctrl+C ends the program at once.
std::atomic<bool> interrupted{false};

extern "C" void interruptCompletion(int) {
    interrupted.store(true);
    std::signal(SIGINT, SIG_DFL);
}

// Answers the run's questions as the command line asked: the counting checks only on request, their
// warnings never inspected, the solution saved only when a file was named.
class GenerateHost : public CliHost {
public:
    explicit GenerateHost(bool quiet = false) : CliHost(quiet) {}
    bool countingChecks = false;
    bool save = false;
    // The run that --max-seconds may cut, while it runs, and when.
    GenerationContext* timedRun = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    void processPendingInput() override {
        CliHost::processPendingInput();
        if (timedRun && deadline && !timedRun->stopRequested && std::chrono::steady_clock::now() >= *deadline)
            timedRun->pressStop();
    }
    using CliHost::message;
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        int a = answer::No;
        switch (currentMessageId()) {
            case MessageId::CountingChecksQuestion: a = countingChecks ? answer::Yes : answer::No; break;
            case MessageId::InspectWarningsQuestion: a = answer::No; break;
            case MessageId::SaveSolutionQuestion: a = save ? answer::Yes : answer::No; break;
            case MessageId::ModifiedSolutionQuestion: a = answer::No; break;
            default: a = (b & buttons::Ok) ? answer::Ok : (b & buttons::Yes) ? answer::Yes : answer::No;
        }
        answers.push_front(a);
        return CliHost::message(text, title, icon, b);
    }
};

// What a person reads after a run: the timetable's figures, where it was written, and how to repeat it.
std::string generateSummary(const SolutionFigures& f, size_t incidents, uint32_t seed, double seconds, bool ended,
                            bool haveOut, bool written, const std::string& out, const CompletionFigures* completion) {
    std::string s = textf("Sesiones colocadas: %d de %d", f.placed, f.realSessions);
    s += f.unplaced ? textf(" (%d sin colocar)\n", f.unplaced) : " (todas)\n";
    s += "Huecos de profesores: " + counted(f.teacherGaps, "media hora", "medias horas") +
         textf("; en horas prohibidas: %d; en horas no preferidas: %d\n", f.prohibitedUnits, f.notPreferredUnits);
    if (f.weightingFailures || f.alternationFailures)
        s += textf("Fallos de ponderaci\xC3\xB3n: %d; de alternancia: %d\n", f.weightingFailures, f.alternationFailures);
    if (completion)
        s += textf("B\xC3\xBAsqueda intensiva: de %d a %d sin colocar%s\n", completion->unplacedBefore,
                   completion->unplacedAfter, completion->stopped ? " (parada por tiempo)" : "");
    if (incidents) s += "Incidencias: " + std::to_string(incidents) + "\n";
    if (!ended) s += "La generaci\xC3\xB3n no termin\xC3\xB3.\n";
    if (written) s += "Soluci\xC3\xB3n escrita en " + out + "\n";
    else if (haveOut) s += "No se pudo escribir la soluci\xC3\xB3n en " + out + "\n";
    else s += "Soluci\xC3\xB3n no guardada (para guardarla: -o ARCHIVO.R01)\n";
    s += textf("Semilla %u (--seed %u repite este horario); %s s\n", seed, seed, decimal(seconds, 1).c_str());
    return s;
}

// What the command line asked for, checked.
struct GenerateRequest {
    std::string dataFile;
    bool haveOut = false;
    std::string out;
    std::vector<std::string> conditionTexts;
    bool counting = false;
    std::string modeName;
    RunMode runMode = RunMode::PlaceAll;
    bool repair = false;
    std::string startSolution;
    int editedSession = -1;
    std::vector<int> displacedLines;
    bool untilPlaced = false;
    bool staged = false;
    GenerationOptions options;
    int threads = 1;
    int maxSeconds = 0;
    uint32_t seed = 0;
};

// Reads the options into request; the exit code of a usage error when they are not valid.
std::optional<int> parseGenerateArgs(const std::vector<std::string>& argsIn, GenerateRequest& request) {
    std::vector<std::string> args = argsIn;
    std::string seedText, powerText, conditions, minutesText;
    request.haveOut = takeOption(args, "-o", request.out);
    const bool haveSeed = takeOption(args, "--seed", seedText);
    const bool havePower = takeOption(args, "--power", powerText);
    while (takeOption(args, "--conditions", conditions)) request.conditionTexts.push_back(conditions);
    const bool haveMinutes = takeOption(args, "--max-minutes", minutesText);
    const bool advanced = takeFlag(args, "--advanced");
    request.counting = takeFlag(args, "--counting-checks");
    std::string& modeName = request.modeName;
    modeName = runModeName(RunMode::PlaceAll);
    std::string sessionText, displacedText;
    takeOption(args, "--mode", modeName);
    const bool haveSolution = takeOption(args, "--solution", request.startSolution);
    const bool haveSession = takeOption(args, "--session", sessionText);
    const bool haveDisplaced = takeOption(args, "--displaced", displacedText);
    request.untilPlaced = takeFlag(args, "--until-placed");
    request.staged = takeFlag(args, "--staged");
    std::string threadsText, maxSecondsText;
    const bool haveThreads = takeOption(args, "--threads", threadsText);
    const bool haveMaxSeconds = takeOption(args, "--max-seconds", maxSecondsText);
    if (args.size() != 1) return usageError("generate", "se espera un archivo de datos");
    request.dataFile = args[0];
    const std::optional<RunMode> knownMode = runModeFromName(modeName);
    if (!knownMode) {
        std::string names;
        for (const RunModeName& n : kRunModeNames) names += std::string(names.empty() ? "" : ", ") + n.name;
        return usageError("generate", "modo desconocido: " + modeName + " (" + names + ")");
    }
    const RunMode runMode = request.runMode = *knownMode;
    request.repair = isRepairMode(runMode);
    if (request.repair != haveSolution)
        return usageError("generate", request.repair
                                          ? "el modo " + modeName + " parte de una soluci\xC3\xB3n: falta --solution"
                                          : "--solution s\xC3\xB3lo sirve con los modos de reparaci\xC3\xB3n");
    const bool editedMode = runMode == mode::PlaceEdited || runMode == mode::MoveEdited;
    if (editedMode != haveSession ||
        (haveSession && !parseInt(sessionText, 0, kSessionCapacity - 1, request.editedSession)))
        return usageError("generate", "--session N (la sesi\xC3\xB3n editada) va con PonerEditada y MoverEditada");
    if (haveDisplaced) {
        std::stringstream items(displacedText);
        std::string item;
        int line = -1;
        while (std::getline(items, item, ','))
            if (!parseInt(item, 0, kSubjectLineCapacity - 1, line) || request.displacedLines.size() >= 200)
                return usageError("generate", "--displaced espera hasta 200 n\xC3\xBAmeros de l\xC3\xADnea separados por comas");
            else request.displacedLines.push_back(line);
    }
    if (haveDisplaced != (runMode == mode::PlaceDisplaced))
        return usageError("generate", "--displaced L,... (las l\xC3\xADneas desplazadas) va con PonerDesplazadas");

    GenerationOptions& options = request.options;
    if (havePower && !parseInt(powerText, 1, 6, options.power))
        return usageError("generate", "--power va de 1 a 6");
    if (haveMinutes && !parseInt(minutesText, 0, 100000, options.maxMinutesPerSession))
        return usageError("generate", "--max-minutes espera minutos (0 = sin l\xC3\xADmite)");
    options.advancedGeneration = advanced ? 1 : 0;
    request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (haveThreads && !parseInt(threadsText, 1, 256, request.threads))
        return usageError("generate", "--threads va de 1 a 256");
    if (haveMaxSeconds && !parseInt(maxSecondsText, 1, 10000000, request.maxSeconds))
        return usageError("generate", "--max-seconds espera segundos (1 o m\xC3\xA1s)");
    request.seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    if (haveSeed) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(seedText.c_str(), &end, 10);
        if (seedText.empty() || *end != 0 || v > 0xFFFFFFFFull) return usageError("generate", "--seed espera un entero sin signo");
        request.seed = static_cast<uint32_t>(v);
    }
    return std::nullopt;
}

// Reads the data (and, to repair, the solution) and applies the conditions asked for, which depend on
// the data's half hours; the exit code when that fails.
std::optional<int> loadGeneration(Workspace& ws, GenerateRequest& request) {
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, request.dataFile)) return 2;
    if (request.repair) {
        if (!readSolution(ws, request.startSolution)) return 2;
        ws.params().solutionLoaded = 1;
        if (request.editedSession > ws.store.lastSessionIndex)
            return usageError("generate", "--session fuera de la soluci\xC3\xB3n");
        ws.editedSession = request.editedSession;
        std::copy(request.displacedLines.begin(), request.displacedLines.end(), ws.displacedLines.begin());
    }
    for (const std::string& list : request.conditionTexts) {
        std::stringstream items(list);
        std::string item;
        while (std::getline(items, item, ',')) {
            const size_t eq = item.find('=');
            int child = -1;
            auto it = conditionNames().find(item.substr(0, eq));
            if (eq == std::string::npos || it == conditionNames().end() ||
                !parseInt(item.substr(eq + 1), 0, conditionChildCount(it->second) - 1, child))
                return usageError("generate", "condici\xC3\xB3n no v\xC3\xA1lida: " + item +
                                                  " (nombres: ponderacion, alternancia, contiguidad, preferencias, "
                                                  "prohibiciones, cambios, pesadas, mediahora, edificio; valor: "
                                                  "n\xC3\xBAmero de la opci\xC3\xB3n, desde 0)");
            applyConditionChoice(request.options, it->second, child, request.runMode, ws.params().halfHours != 0);
        }
    }
    return std::nullopt;
}

// What the runs did, for the summary.
struct GenerateOutcome {
    std::vector<GenerationStage> stages;
    bool ended = false;
    bool written = false;
    size_t incidents = 0;
    CompletionFigures completion;
    bool completed = false;  // the completion search ran and its figures are reported
    double completeAt = -1;  // seconds from the command's start to every session placed; -1 when not
};

// The progress of the completion search: the fewest sessions left so far, with the seconds gone; into a
// log, each new best at once and, while there is none, a line every ten seconds saying the search goes on.
std::function<void(int)> completionProgress(Progress& progress, std::chrono::steady_clock::time_point start) {
    auto lastShownBest = std::make_shared<int>(-1);
    auto lastShownAt = std::make_shared<std::chrono::steady_clock::time_point>(start);
    return [&progress, lastShownBest, lastShownAt, start](int waiting) {
        const auto now = std::chrono::steady_clock::now();
        const double gone = std::chrono::duration<double>(now - start).count();
        if (progress.onTerminal()) {
            progress.show(0, 0, textf("Completando: %d por colocar (%.0f s)", waiting, gone));
            return;
        }
        if (waiting == *lastShownBest && now - *lastShownAt < std::chrono::seconds(10)) return;
        *lastShownBest = waiting;
        *lastShownAt = now;
        std::fprintf(stderr, "Completando: %d por colocar (%.0f s)\n", waiting, gone);
    };
}

// Runs the first stage and what follows it: the completion search (on one thread or several) or the
// staged power runs.
GenerateOutcome runGeneration(Workspace& ws, GenerateHost& host, GenerateRequest& request, Progress& progress,
                              std::chrono::steady_clock::time_point start) {
    GenerateOutcome outcome;
    GenerationOptions& options = request.options;
    const RunMode runMode = request.runMode;
    const uint32_t seed = request.seed;
    // Progress: every failure, and the banner and counters at most twice a second.
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::string lastBanner;
    auto prepare = [&](GenerationRun& run) {
        run.ctx.onIncident = [&](const Incident&) { ++outcome.incidents; };
        run.saveSolution = [&] {
            outcome.written = writeSolution(ws, request.out);
            return outcome.written;
        };
        run.ctx.onDisplay = [&, ctx = &run.ctx] {
            const GenerationDisplay& d = ctx->display;
            if (d.banner == lastBanner) return;
            const bool failure = d.banner.find("NO PUEDO") != std::string::npos || d.banner.find("F I N") != std::string::npos;
            const auto now = std::chrono::steady_clock::now();
            if (!failure && now - lastShown < std::chrono::milliseconds(500)) return;
            lastShown = now;
            lastBanner = d.banner;
            std::string line = toUtf8(d.banner);
            for (char& c : line)
                if (c == '\n') c = ' ';
            if (progress.onTerminal() && !failure)
                progress.show(std::min(d.current, d.total), d.total, textf("Sin colocar: %d  %s", d.unplaced, line.c_str()));
            else {
                progress.finish();
                std::fprintf(stderr, "%s  Total: %d  Actual: %d  Sin colocar: %d\n", line.c_str(), d.total, d.current, d.unplaced);
            }
        };
    };
    const bool completing = request.untilPlaced && !request.staged;
    CompletionControl control;
    if (request.maxSeconds > 0) control.deadline = start + std::chrono::seconds(request.maxSeconds);
    control.onProgress = completionProgress(progress, start);
    // The moment every session was placed, from the command's start (before the gap-reducing pass).
    control.onComplete = [&outcome, start] {
        outcome.completeAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    interrupted.store(false);
    control.stop = &interrupted;
    const auto previousInterrupt = completing ? std::signal(SIGINT, interruptCompletion) : SIG_ERR;
    if (completing && request.threads > 1) {
        // Every thread makes its own first stage with its own seed, so that the winning seed alone
        // repeats the winning timetable.
        struct ThreadStart {
            GenerationStage stage;
            size_t incidents = 0;
        };
        std::vector<ThreadStart> starts(static_cast<size_t>(request.threads));
        auto startThread = [&](Workspace& w, GenerationOptions& o, uint32_t s, int k) {
            ThreadStart& ts = starts[static_cast<size_t>(k)];
            ts.stage = runStage(w, o, runMode, s, [&ts](GenerationRun& run) {
                run.ctx.onIncident = [&ts](const Incident&) { ++ts.incidents; };
            });
            return ts.stage.ended;
        };
        auto hostForThread = [&]() -> std::unique_ptr<Host> {
            auto h = std::make_unique<GenerateHost>(true);
            h->countingChecks = request.counting;
            return h;
        };
        outcome.completion = completeInParallel(ws, options, seed, request.threads, control, startThread, hostForThread);
        outcome.completed = true;
        const ThreadStart& won = starts[static_cast<size_t>(outcome.completion.thread)];
        outcome.stages = {won.stage};
        outcome.incidents = won.incidents;
        outcome.ended = won.stage.ended;
        if (!outcome.ended) {
            // Every thread's first stage was refused and the data are as read: the refusal is shown here.
            outcome.completed = false;
            outcome.stages = {runStage(ws, options, runMode, seed, prepare)};
            outcome.ended = outcome.stages.front().ended;
        }
    } else {
        outcome.stages = {runStage(ws, options, runMode, seed, prepare)};
        outcome.ended = outcome.stages.front().ended;
        if (completing && outcome.ended) {
            outcome.completion = completeTimetable(ws, options, seed, control);
            outcome.completion.threads = 1;
            outcome.completed = true;
        } else if (request.untilPlaced && outcome.ended) {
            // --max-seconds stops the power runs as "Parar" would.
            host.deadline = control.deadline;
            auto timed = [&](GenerationRun& run) {
                prepare(run);
                host.timedRun = &run.ctx;
            };
            std::vector<GenerationStage> more = placeUntilPlaced(ws, options, seed, timed);
            host.timedRun = nullptr;
            for (GenerationStage& st : more) {
                outcome.ended = outcome.ended && st.ended;
                outcome.stages.push_back(std::move(st));
            }
        }
    }
    if (previousInterrupt != SIG_ERR) std::signal(SIGINT, previousInterrupt);
    return outcome;
}

// The run was refused (the checks, the rebuild or the mode said no): what is in the store is no timetable
// to count, so the summary gives the refusal and the last error or warning shown.
int reportRefusal(const GenerateHost& host, const GenerateRequest& request, Progress& progress, double seconds) {
    std::string reason;
    for (auto m = host.messages.rbegin(); m != host.messages.rend() && reason.empty(); ++m)
        if (m->icon == MessageIcon::Error || m->icon == MessageIcon::Warning) reason = m->text;
    if (reason.empty()) reason = host.lastMessage();
    progress.finish();
    const std::string json = textf("{\"seed\": %u, \"mode\": \"%s\", \"seconds\": %.3f, \"ended\": false, \"reason\": %s, "
                                   "\"solution\": null}\n",
                                   request.seed, request.modeName.c_str(), seconds, jsonString(reason).c_str());
    printResult(json, "No se ha generado ning\xC3\xBAn horario: " + toUtf8(reason) +
                          "\nNo se ha escrito ninguna soluci\xC3\xB3n.\n");
    return 1;
}

// The completion's figures as the summary's "completion" member (with its leading comma).
std::string completionJson(const CompletionFigures& c, double completeAt) {
    char item[640];
    std::snprintf(item, sizeof item,
                  ", \"completion\": {\"seed\": %u, \"threads\": %d, \"seconds\": %.3f, \"complete\": %s, "
                  "\"stopped\": %s, \"end\": \"%s\", \"completeAt\": %.3f, \"unplacedBefore\": %d, \"unplacedAfter\": %d, \"moves\": %ld, "
                  "\"evictions\": %ld, \"chains\": %ld, \"restarts\": %ld, \"kicks\": %ld, \"kempeChains\": %ld, \"gapMoves\": %ld, \"gapsBefore\": %d, "
                  "\"gapsAfter\": %d, \"adopted\": %ld, \"freshStarts\": %ld}",
                  c.seed, c.threads, c.seconds, c.complete ? "true" : "false", c.stopped ? "true" : "false",
                  completionEndName(c.end), completeAt, c.unplacedBefore, c.unplacedAfter, c.moves, c.evictions, c.chains, c.restarts,
                  c.kicks, c.kempeChains, c.gapMoves, c.gapsBefore, c.gapsAfter, c.adopted, c.freshStarts);
    return item;
}

// Counts the timetable and prints the summary; the command's exit code.
int reportGeneration(Workspace& ws, GenerateRequest& request, const GenerateOutcome& outcome, Progress& progress,
                     double seconds) {
    GenerationContext figures(ws, request.options, request.seed);
    const SolutionFigures f = solutionFigures(figures);
    std::string stageList;
    for (const GenerationStage& st : outcome.stages) {
        char item[256];
        std::snprintf(item, sizeof item,
                      "%s{\"mode\": \"%s\", \"power\": %d, \"seconds\": %.3f, \"ended\": %s, \"placed\": %d, "
                      "\"unplaced\": %d}",
                      stageList.empty() ? "" : ", ", runModeName(st.mode), st.power, st.seconds, st.ended ? "true" : "false",
                      f.realSessions - st.unplacedAfter, st.unplacedAfter);
        stageList += item;
    }
    const std::string completionText = outcome.completed ? completionJson(outcome.completion, outcome.completeAt) : "";
    progress.finish();
    const std::string json = textf("{\"seed\": %u, \"mode\": \"%s\", \"seconds\": %.3f, \"realSessions\": %d, \"placed\": %d, "
                "\"unplaced\": %d, \"teacherGaps\": %d, \"prohibitedUnits\": %d, \"notPreferredUnits\": %d, "
                "\"weightingFailures\": %d, \"alternationFailures\": %d, \"incidents\": %zu, \"ended\": %s, "
                "\"solution\": %s, \"stages\": [%s]%s}\n",
                request.seed, request.modeName.c_str(), seconds, f.realSessions, f.placed, f.unplaced, f.teacherGaps,
                f.prohibitedUnits, f.notPreferredUnits, f.weightingFailures, f.alternationFailures, outcome.incidents,
                outcome.ended ? "true" : "false", outcome.written ? jsonString(fromUtf8(request.out)).c_str() : "null",
                stageList.c_str(), completionText.c_str());
    printResult(json, generateSummary(f, outcome.incidents, request.seed, seconds, outcome.ended, request.haveOut,
                                      outcome.written, request.out, outcome.completed ? &outcome.completion : nullptr));
    if (request.haveOut && !outcome.written) return 1;
    return outcome.ended ? 0 : 1;
}

int runGenerate(const std::vector<std::string>& args) {
    GenerateRequest request;
    if (const std::optional<int> refused = parseGenerateArgs(args, request)) return *refused;
    GenerateHost host;
    host.countingChecks = request.counting;
    host.save = request.haveOut;
    Workspace ws(host);
    if (const std::optional<int> failed = loadGeneration(ws, request)) return *failed;
    Progress progress;
    const auto start = std::chrono::steady_clock::now();
    GenerateOutcome outcome = runGeneration(ws, host, request, progress, start);
    // The completion changed the timetable the first stage may have saved.
    if (outcome.completed && request.haveOut && outcome.ended) outcome.written = writeSolution(ws, request.out);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.stages.front().ended) return reportRefusal(host, request, progress, seconds);
    // The modes that move sessions, or place only a few, do not ask to save: -o saves all the same.
    if (request.haveOut && !outcome.written && outcome.ended) outcome.written = writeSolution(ws, request.out);
    // A power run stopped by --max-seconds leaves a valid timetable with more placed than the one an earlier
    // stage saved: the file is brought up to it, so that it holds what the summary counts.
    if (request.haveOut && outcome.written && !outcome.ended) outcome.written = writeSolution(ws, request.out);
    return reportGeneration(ws, request, outcome, progress, seconds);
}

Registration reg{Command{"generate",
                         "DATA.DAT [-o SOLUCION] [--seed N] [--power 1..6] [--conditions NODO=OPCION,...] "
                         "[--advanced] [--max-minutes M] [--counting-checks] [--mode MODO --solution SOLUCION "
                         "[--session N] [--displaced L,...]] [--until-placed [--threads N] [--max-seconds S]] "
                         "[--staged]",
                         "genera una soluci\xC3\xB3n con todas las sesiones (o repara una con --mode) y muestra un "
                         "resumen (con --json, por etapas); el progreso va a la salida de errores",
                         runGenerate}};

}  // namespace
}  // namespace sestavan::cli
