#include "cli/output.h"

#include <unistd.h>

#include <cstdarg>
#include <algorithm>

namespace sestavan::cli {

namespace {
Progress* activeProgress = nullptr;

bool& jsonFlag() {
    static bool json = false;
    return json;
}
}  // namespace

void takeJsonFlag(std::vector<std::string>& args) {
    const auto end = std::remove(args.begin(), args.end(), std::string("--json"));
    if (end != args.end()) jsonFlag() = true;
    args.erase(end, args.end());
}

bool jsonOutput() { return jsonFlag(); }

void printResult(const std::string& json, const std::string& summary) {
    const std::string& text = jsonOutput() ? json : summary;
    std::fputs(text.c_str(), stdout);
    if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string textf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

std::string counted(long n, const char* singular, const char* plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string decimal(double value, int digits) {
    std::string s = textf("%.*f", digits, value);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string progressBar(int done, int total, int width) {
    if (total <= 0) return {};
    const int shown = std::clamp(done, 0, total);
    const int filled = static_cast<int>(static_cast<long>(shown) * width / total);
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '-') +
           "] " + std::to_string(done) + "/" + std::to_string(total);
}

Progress::Progress() : terminal_(::isatty(STDERR_FILENO) == 1) { activeProgress = this; }

Progress::~Progress() {
    finish();
    if (activeProgress == this) activeProgress = nullptr;
}

void endProgressLine() {
    if (activeProgress) activeProgress->finish();
}

void Progress::show(int done, int total, const std::string& text) {
    const std::string bar = progressBar(done, total, 30);
    const std::string line = bar.empty() ? text : bar + "  " + text;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (terminal_) {
        // Cleared to the end of the line, so a shorter text leaves nothing of the last one behind.
        std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
        open_ = true;
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
}

void Progress::finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (open_) std::fputc('\n', stderr);
    open_ = false;
}

}  // namespace sestavan::cli
