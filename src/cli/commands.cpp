#include "cli/commands.h"
#include "cli/output.h"

#include <cstdlib>

#include <algorithm>
#include <map>

#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

namespace sestavan::cli {

namespace {
std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> r;
    return r;
}
}  // namespace

Registration::Registration(Command c) {
    const std::string name = c.name;
    registry()[name] = std::move(c);
}

const Command* findCommand(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

void printUsage(FILE* out) {
    std::fprintf(out,
                 "Uso: sestavan-cli ORDEN [ARGUMENTOS]\n"
                 "Generador de horarios Sestavan, sin ventanas.\n\n"
                 "  --help                 muestra esta ayuda\n"
                 "  --version              muestra la versi\xC3\xB3n\n"
                 "  --json                 en cualquier lugar: el resumen en JSON, para otros programas\n"
                 "  help ORDEN             la ayuda de una orden\n\n");
    for (const auto& [name, c] : registry())
        std::fprintf(out, "  %s %s\n      %s\n", name.c_str(), c.usage.c_str(), c.summary.c_str());
}

void printCommandHelp(const Command& c, FILE* out) {
    std::fprintf(out,
                 "Uso: sestavan-cli %s %s\n\n%s\n\n"
                 "  --json    el resumen en JSON (en cualquier lugar de la l\xC3\xADnea de \xC3\xB3rdenes)\n"
                 "M\xC3\xA1s en man sestavan-cli.\n",
                 c.name.c_str(), c.usage.c_str(), c.summary.c_str());
}

void printCommandNames(FILE* out) {
    for (const auto& entry : registry()) std::fprintf(out, "%s\n", entry.first.c_str());
}

CliHost::CliHost(bool quiet) {
    if (!quiet)
        onMessage = [](const Message& m) {
            endProgressLine();
            std::fprintf(stderr, "[%s] %s\n", toUtf8(m.title).c_str(), toUtf8(m.text).c_str());
        };
}

bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            return true;
        }
        if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

int usageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "sestavan-cli %s: %s\n", command.c_str(), message.c_str());
    if (const Command* c = findCommand(command)) std::fprintf(stderr, "Uso: sestavan-cli %s %s\n", command.c_str(), c->usage.c_str());
    return 2;
}

int openTimetable(Workspace& ws, Configuration& config, const std::string& data, const std::string& solution) {
    if (!ws.store.allocateStore()) return 2;
    config.setDefaults(ws.params().hoursPerDay);
    readConfiguration(ws, config, ConfigurationMode::StartUp);
    ws.configuration = &config;
    // The program's message says what went wrong; this line says with which file.
    if (!readDataFile(ws, data)) {
        std::fprintf(stderr, "sestavan-cli: no se puede leer el archivo de datos %s\n", data.c_str());
        return 1;
    }
    if (!readSolution(ws, solution)) {
        std::fprintf(stderr, "sestavan-cli: no se puede leer la soluci\xC3\xB3n %s\n", solution.c_str());
        return 1;
    }
    // Another school's solution would print and publish empty timetables.
    if (const std::string mismatch = solutionMismatch(ws.store); !mismatch.empty()) {
        std::fprintf(stderr, "sestavan-cli: %s\n", toUtf8(mismatch).c_str());
        return 1;
    }
    return 0;
}

int openDataOrTimetable(Workspace& ws, Configuration& config, const std::vector<std::string>& files,
                        const char* command, int unreadable) {
    if (files.size() >= 2) return openTimetable(ws, config, files[0], files[1]);
    if (!ws.store.allocateStore()) return 2;
    config.setDefaults(ws.params().hoursPerDay);
    ws.configuration = &config;
    if (readDataFile(ws, files[0])) return 0;
    std::fprintf(stderr, "sestavan-cli %s: no se puede leer el archivo de datos %s\n", command, files[0].c_str());
    return unreadable;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sestavan-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool parseInt(const std::string& text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::string jsonString(std::string_view cp1252) {
    const std::string u = toUtf8(cp1252);
    std::string out = "\"";
    for (unsigned char c : u) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace sestavan::cli
