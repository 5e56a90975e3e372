// Runs a shell command line for a test and returns what it printed, with its exit status on request.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sestavan::test {

enum class ErrorOutput { Keep, Drop };

inline std::string runShell(const std::string& cmd, int* status = nullptr, ErrorOutput errors = ErrorOutput::Keep) {
    std::string out;
    const std::string line = cmd + (errors == ErrorOutput::Keep ? " 2>&1" : " 2>/dev/null");
    if (FILE* p = popen(line.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
        const int rc = pclose(p);
        if (status) *status = WEXITSTATUS(rc);
    }
    return out;
}

}  // namespace sestavan::test
