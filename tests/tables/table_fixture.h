// A fresh working directory per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sestavan::testing {

// The tables tests' name for the shared temporary folder.
class TempDir : public test::TempFolder {
public:
    TempDir() : TempFolder("sestavan-tables") {}
};

inline std::vector<unsigned char> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a command and returns its standard output.
inline std::string runCommand(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = ::pclose(p);
    if (status) *status = rc;
    return out;
}

// A Python that has dbfread (the system's, where the package is installed), to read tables
// independently; empty when there is none.
inline std::string dbfreadPython() {
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        int rc = 0;
        runCommand(std::string(py) + " -c 'import dbfread' 2>/dev/null", &rc);
        if (rc == 0) return py;
    }
    return {};
}

}  // namespace sestavan::testing
