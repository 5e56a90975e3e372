// How the batch front end answers: a short Spanish summary for a person by default, the JSON record for
// scripts when --json is given anywhere on the command line, and progress on standard error (a bar redrawn
// in place on a terminal, plain lines when standard error goes to a file or a pipe).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace sestavan::cli {

// Takes every "--json" out of args and remembers it for the whole command.
void takeJsonFlag(std::vector<std::string>& args);
bool jsonOutput();

// Prints the JSON text (with --json) or the summary lines, each on standard output.
void printResult(const std::string& json, const std::string& summary);

// printf into a string.
std::string textf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "1 sesión" / "3 sesiones": a count with the singular or the plural word.
std::string counted(long n, const char* singular, const char* plural);

// A decimal figure in the Spanish way ("3,2").
std::string decimal(double value, int digits);

// Progress of long work on standard error; the search threads may report at once.
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // done of total (total 0: no bar) with a text after it; on a terminal the line is drawn again in place.
    void show(int done, int total, const std::string& text);
    // Ends the line drawn in place, so the next message starts on a line of its own.
    void finish();
    bool onTerminal() const { return terminal_; }

private:
    bool terminal_ = false;
    bool open_ = false;
    std::mutex mutex_;
};

// Ends a line the progress bar drew in place, so that a message written now starts on a line of its own.
void endProgressLine();

// The bar itself: "[#####-----] 350/739" in width characters of bar.
std::string progressBar(int done, int total, int width);

}  // namespace sestavan::cli
