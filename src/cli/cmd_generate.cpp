// sestavan-cli generate DATA.DAT [-o SOLUTION] [--seed N] [--power 1..6] [--conditions NODE=CHILD,...]
// [--advanced] [--max-minutes M] [--counting-checks]: builds a new timetable with every session
// ("PonerTodas"), saves it when -o is given, and prints a JSON summary. Progress goes to standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "cli/commands.h"
#include "engine/generation_run.h"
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

bool parseInt(const std::string& text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Answers the run's questions as the command line asked: the counting checks only on request, their
// warnings never inspected, the solution saved only when a file was named.
class GenerateHost : public CliHost {
public:
    bool countingChecks = false;
    bool save = false;
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        int a = answer::No;
        if (text.find("HACER COMPROBACIONES") != std::string::npos) a = countingChecks ? answer::Yes : answer::No;
        else if (text.find("Inspeccionarlos") != std::string::npos) a = answer::No;
        else if (text.find("Salvar soluci") == 0) a = save ? answer::Yes : answer::No;
        else if (text.find("ha sido modificada") != std::string::npos) a = answer::No;
        else a = (b & buttons::Ok) ? answer::Ok : (b & buttons::Yes) ? answer::Yes : answer::No;
        answers.push_front(a);
        return CliHost::message(text, title, icon, b);
    }
};

int runGenerate(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string out, seedText, powerText, conditions, minutesText;
    const bool haveOut = takeOption(args, "-o", out);
    const bool haveSeed = takeOption(args, "--seed", seedText);
    const bool havePower = takeOption(args, "--power", powerText);
    std::vector<std::string> conditionTexts;
    while (takeOption(args, "--conditions", conditions)) conditionTexts.push_back(conditions);
    const bool haveMinutes = takeOption(args, "--max-minutes", minutesText);
    const bool advanced = takeFlag(args, "--advanced");
    const bool counting = takeFlag(args, "--counting-checks");
    if (args.size() != 1) return usageError("generate", "se espera un archivo de datos");

    GenerationOptions options;
    if (havePower && !parseInt(powerText, 1, 6, options.power))
        return usageError("generate", "--power va de 1 a 6");
    if (haveMinutes && !parseInt(minutesText, 0, 100000, options.maxMinutesPerSession))
        return usageError("generate", "--max-minutes espera minutos (0 = sin l\xC3\xADmite)");
    options.advancedGeneration = advanced ? 1 : 0;
    uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    if (haveSeed) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(seedText.c_str(), &end, 10);
        if (seedText.empty() || *end != 0 || v > 0xFFFFFFFFull) return usageError("generate", "--seed espera un entero sin signo");
        seed = static_cast<uint32_t>(v);
    }

    GenerateHost host;
    host.countingChecks = counting;
    host.save = haveOut;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 2;
    for (const std::string& list : conditionTexts) {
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
            applyConditionChoice(options, it->second, child, mode::PlaceAll, ws.params().halfHours != 0);
        }
    }

    GenerationRun run(ws, options, mode::PlaceAll, seed);
    bool written = false;
    run.saveSolution = [&] {
        written = writeSolution(ws, out);
        return written;
    };
    // Progress: every failure, and the banner and counters at most twice a second.
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::string lastBanner;
    run.ctx.onDisplay = [&] {
        const GenerationDisplay& d = run.ctx.display;
        if (d.banner == lastBanner) return;
        const bool failure = d.banner.find("NO PUEDO") != std::string::npos || d.banner.find("F I N") != std::string::npos;
        const auto now = std::chrono::steady_clock::now();
        if (!failure && now - lastShown < std::chrono::milliseconds(500)) return;
        lastShown = now;
        lastBanner = d.banner;
        std::string line = toUtf8(d.banner);
        for (char& c : line)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "%s  Total: %d  Actual: %d  Sin colocar: %d\n", line.c_str(), d.total, d.current, d.unplaced);
    };
    const auto start = std::chrono::steady_clock::now();
    const bool ended = run.runToEnd();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ended && !ws.params().solutionLoaded) return 1;
    const SolutionFigures f = solutionFigures(run.ctx);
    std::printf("{\"seed\": %u, \"seconds\": %.3f, \"realSessions\": %d, \"placed\": %d, \"unplaced\": %d, "
                "\"teacherGaps\": %d, \"prohibitedUnits\": %d, \"notPreferredUnits\": %d, \"weightingFailures\": %d, "
                "\"alternationFailures\": %d, \"incidents\": %zu, \"ended\": %s, \"solution\": %s}\n",
                seed, seconds, f.realSessions, f.placed, f.unplaced, f.teacherGaps, f.prohibitedUnits,
                f.notPreferredUnits, f.weightingFailures, f.alternationFailures, run.ctx.incidents.size(),
                ended ? "true" : "false", written ? jsonString(fromUtf8(out)).c_str() : "null");
    if (haveOut && !written) return 1;
    return ended ? 0 : 1;
}

Registration reg{Command{"generate",
                         "DATA.DAT [-o SOLUCION] [--seed N] [--power 1..6] [--conditions NODO=OPCION,...] "
                         "[--advanced] [--max-minutes M] [--counting-checks]",
                         "genera una soluci\xC3\xB3n con todas las sesiones y muestra un resumen JSON; "
                         "el progreso va a la salida de errores",
                         runGenerate}};

}  // namespace
}  // namespace sestavan::cli
