// sestavan-cli: the batch front end. Each command works on the same core as the desktop program, with a
// Host that answers every question with its default and prints messages to standard error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"

using namespace sestavan::cli;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    takeJsonFlag(args);
    if (args.size() == 2 && (args[0] == "help" || args[1] == "--help" || args[1] == "-h")) {
        const std::string& name = args[0] == "help" ? args[1] : args[0];
        if (const Command* c = findCommand(name)) {
            printCommandHelp(*c, stdout);
            return 0;
        }
        if (args[0] == "help") {
            std::fprintf(stderr, "sestavan-cli: orden desconocida '%s'\n\n", name.c_str());
            printUsage(stderr);
            return 2;
        }
    }
    if (args.size() == 1 && args[0] == "--commands") {
        printCommandNames(stdout);
        return 0;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::printf("sestavan-cli %s\n", SESTAVAN_VERSION);
        return 0;
    }
    const Command* cmd = findCommand(args[0]);
    if (!cmd) {
        std::fprintf(stderr, "sestavan-cli: orden desconocida '%s'\n\n", args[0].c_str());
        printUsage(stderr);
        return 2;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    return cmd->run(rest);
}
