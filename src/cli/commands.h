// The commands of the batch front end. Each command registers itself with a static Registration in its
// own file, so adding a command touches no shared list.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/scripted_host.h"

namespace sestavan {
struct Configuration;
struct Workspace;
}  // namespace sestavan

namespace sestavan::cli {

struct Command {
    std::string name;
    std::string usage;    // the argument synopsis
    std::string summary;  // one line
    std::function<int(const std::vector<std::string>&)> run;
};

struct Registration {
    explicit Registration(Command c);
};

const Command* findCommand(const std::string& name);
void printUsage(FILE* out);
// One command's synopsis and summary, with the options every command takes.
void printCommandHelp(const Command& c, FILE* out);
// The command names, one a line (for the shell's completion).
void printCommandNames(FILE* out);

// A Host for batch work: default answers, messages echoed to standard error in UTF-8.
class CliHost : public ScriptedHost {
public:
    explicit CliHost(bool quiet = false);
};

// Small helpers shared by the commands.
// Takes "--name value" out of args; returns true when present.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
// Takes a flag "--name" out of args.
bool takeFlag(std::vector<std::string>& args, const std::string& name);
// Prints "sestavan-cli: <message>" to standard error and returns the exit status 2 (usage fault).
int usageError(const std::string& command, const std::string& message);
// Opens a data file and its solution the way the program does: the start-up configuration of the current
// folder first, then the data's own configuration (cell layouts, day and hour names). Returns the exit
// status to give up with (1 unreadable or a solution of other data, 2 out of memory), or 0 when both were
// read.
int openTimetable(Workspace& ws, Configuration& config, const std::string& data, const std::string& solution);
// Opens files[0] as data with the data's own configuration or, with a second name, data and solution as
// openTimetable does. Data alone that cannot be read give "sestavan-cli COMMAND: no se puede leer el
// archivo de datos DATA" and the status unreadable; 2 when memory is short; 0 when all was read.
int openDataOrTimetable(Workspace& ws, Configuration& config, const std::vector<std::string>& files,
                        const char* command, int unreadable);
// A whole decimal number between lo and hi, nothing else in the text.
bool parseInt(const std::string& text, int lo, int hi, int& out);
// JSON string literal of a Windows-1252 text (converted to UTF-8).
std::string jsonString(std::string_view cp1252);

// A working directory of its own for the length of a command, removed afterwards; an empty path when
// none could be made.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace sestavan::cli
