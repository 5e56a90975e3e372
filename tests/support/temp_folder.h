// A fresh folder under the system's temporary folder for one test, removed with everything in it when the
// helper goes out of scope. On request the current directory moves into it and is put back afterwards, so a
// test that runs the program on relative names leaves the next test where it found it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace sestavan::test {

class TempFolder {
public:
    enum class Enter { No, Yes };

    // The name is `prefix`, the running test's suite and name, the process and a running number: two
    // programs run side by side, or two folders in one test, never share a folder.
    explicit TempFolder(const std::string& prefix = "sestavan", Enter enter = Enter::No) {
        static std::atomic<int> counter{0};
        std::string name = prefix;
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("-") + info->test_suite_name() + "-" + info->name();
        name += "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';  // parameterised test names carry slashes
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (enter == Enter::Yes) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    // SESTAVAN_KEEP_TEST_FILES in the environment keeps the folder for a look afterwards.
    ~TempFolder() {
        std::error_code ec;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
        if (!std::getenv("SESTAVAN_KEEP_TEST_FILES")) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace sestavan::test
