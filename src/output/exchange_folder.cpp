#include "output/exchange_folder.h"

#include <sstream>
#include <vector>

#include "files/file_paths.h"
#include "files/safe_write.h"

namespace sestavan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKey = "intercambio=";
constexpr size_t kSettingsLimit = 64 * 1024;

std::vector<std::string> settingsLines(const fs::path& workDir) {
    std::vector<std::string> lines;
    std::string bytes;
    const fs::path p = exchangeSettingsPath(workDir);
    if (!readFileBytes(p, bytes, kSettingsLimit)) return lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool isFolderLine(std::string_view line) {
    return line.size() >= kKey.size() && equalsIgnoringCase(line.substr(0, kKey.size()), kKey);
}

}  // namespace

fs::path defaultExchangeFolder(const fs::path& workDir) { return workDir / "intercambio"; }

fs::path exchangeSettingsPath(const fs::path& workDir) {
    fs::path found = findFileIgnoringCase(workDir, kExchangeSettingsFile);
    return found.empty() ? workDir / kExchangeSettingsFile : found;
}

fs::path readExchangeFolder(const fs::path& workDir) {
    for (const std::string& line : settingsLines(workDir)) {
        if (!isFolderLine(line)) continue;
        std::string value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        if (value.empty()) break;
        const fs::path folder(value);
        return folder.is_absolute() ? folder : workDir / folder;
    }
    return defaultExchangeFolder(workDir);
}

bool writeExchangeFolder(const fs::path& workDir, const fs::path& folder) {
    std::string out;
    bool written = false;
    for (const std::string& line : settingsLines(workDir)) {
        if (isFolderLine(line)) {
            if (written) continue;
            out += std::string(kKey) + folder.string() + "\n";
            written = true;
        } else {
            out += line + "\n";
        }
    }
    if (!written) out += std::string(kKey) + folder.string() + "\n";
    return writeFileSafely(exchangeSettingsPath(workDir), out);
}

fs::path findFileIgnoringCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::is_regular_file(exact, ec)) return exact;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

}  // namespace sestavan
