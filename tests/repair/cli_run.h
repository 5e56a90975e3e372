// Runs sestavan-cli for the tests of this folder (asking for its JSON summary) and reads numbers out of it.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sestavan::testing {

struct CliResult {
    std::string out;
    int status = -1;
};

// Standard output and the wait status of sestavan-cli with these arguments; standard error is dropped.
inline CliResult runCli(const std::string& args) {
    CliResult r;
    const std::string cmd = std::string(SESTAVAN_CLI) + " --json " + args + " 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
        r.status = pclose(p);
    }
    return r;
}

// The number after "key": in json, from position from on; -1 when absent.
inline int jsonInt(const std::string& json, const std::string& key, size_t from = 0) {
    const size_t at = json.find("\"" + key + "\": ", from);
    if (at == std::string::npos) return -1;
    return std::atoi(json.c_str() + at + key.size() + 4);
}

}  // namespace sestavan::testing
