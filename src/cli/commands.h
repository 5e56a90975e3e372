// The commands of the batch front end. Each command registers itself with a static Registration in its
// own file, so adding a command touches no shared list.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "store/scripted_host.h"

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
// A whole decimal number between lo and hi, nothing else in the text.
bool parseInt(const std::string& text, int lo, int hi, int& out);
// JSON string literal of a Windows-1252 text (converted to UTF-8).
std::string jsonString(std::string_view cp1252);

}  // namespace sestavan::cli
