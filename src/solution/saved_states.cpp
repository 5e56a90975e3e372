#include "solution/saved_states.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "files/data_file.h"
#include "files/file_paths.h"
#include "files/solution_commands.h"
#include "files/solution_file.h"

namespace sestavan {

namespace fs = std::filesystem;

namespace {

// The files of the data folder named like the data file whose extension starts with one of letters;
// with a number wanted, only "<letter>NN" extensions of that number.
template <typename F>
void forEachStateFile(const Workspace& ws, std::string_view letters, F&& f) {
    if (ws.dataPath.empty()) return;
    const fs::path folder = ws.dataPath.has_parent_path() ? ws.dataPath.parent_path() : fs::path(".");
    const std::string stem = ws.dataPath.stem().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string ext = p.extension().string();
        if (ext.size() < 2 || !equalsIgnoringCase(p.stem().string(), stem)) continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ext[1])));
        if (letters.find(letter) == std::string_view::npos) continue;
        f(p, letter, std::string_view(ext).substr(2));
    }
}

int stateNumber(std::string_view digits) {
    if (digits.size() != 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
        return 0;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

std::string extension(char letter, int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%c%02d", letter, n);
    return buf;
}

std::string modificationText(const fs::path& p) {
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return {};
    const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        t - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t tt = std::chrono::system_clock::to_time_t(sys);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d  %H:%M:%S", &tm);
    return buf;
}

}  // namespace

std::vector<SavedState> listStates(const Workspace& ws) {
    std::vector<SavedState> out;
    forEachStateFile(ws, "K", [&](const fs::path& p, char, std::string_view digits) {
        const int n = stateNumber(digits);
        if (n < 1) return;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%02d   %s", n, modificationText(p).c_str());
        out.push_back({n, p, buf});
    });
    return out;
}

int nextStateNumber(const Workspace& ws) {
    bool used[kMaxStates + 1] = {};
    forEachStateFile(ws, "K", [&](const fs::path&, char, std::string_view digits) {
        const int n = stateNumber(digits);
        if (n >= 1 && n <= kMaxStates) used[n] = true;
    });
    for (int n = 1; n <= kMaxStates; ++n)
        if (!used[n]) return n;
    return 0;
}

int saveState(Workspace& ws) {
    if (ws.dataPath.empty()) return 0;
    const int n = nextStateNumber(ws);
    if (n == 0) {
        ws.ui().message("Se ha alcanzado el limite de estados \nDeben ser borrados algunos de los existentes", kTitleAttention,
                        MessageIcon::Warning, buttons::Ok);
        return 0;
    }
    // A state is a copy beside the files, not a save of them: what was not saved to the data file or
    // the solution file stays marked so, and closing still offers to save it.
    const bool dataModified = ws.dataModified;
    const uint8_t solutionDirty = ws.store.params.solutionDirty;
    const bool ok = writeDataFile(ws, siblingWithExtension(ws.dataPath, extension('K', n))) &&
                    (!ws.store.params.solutionLoaded || writeSolution(ws, siblingWithExtension(ws.dataPath, extension('S', n))));
    ws.dataModified = dataModified;
    ws.store.params.solutionDirty = solutionDirty;
    return ok ? n : 0;
}

bool recoverState(Workspace& ws, int n, const RecoverHooks& hooks) {
    if (ws.dataPath.empty() || n < 1 || n > kMaxStates) return false;
    Host& host = ws.ui();
    const std::string name = ws.dataPath.stem().string();
    if (ws.dataModified) {
        const int a = host.message(MessageId::ModifiedDataQuestion, "Archivo actual (" + name + ") han sido modificado. \xBFSalvar?",
                                   kTitleAttention, MessageIcon::Question, buttons::YesNoCancel);
        if (a == answer::Cancel) return false;
        if (a == answer::Yes && hooks.saveData && !hooks.saveData()) return false;
    }
    if (ws.store.params.solutionDirty && ws.store.params.solutionLoaded) {
        const std::string ext = ws.solutionPath.has_extension() ? ws.solutionPath.extension().string() : std::string(kProvisionalExtension);
        const int a = host.message(MessageId::ModifiedSolutionQuestion, "Soluci\xF3n " + name + ext + " ha sido modificada. \xBFSalvar?",
                                   kTitleAttention, MessageIcon::Question, buttons::YesNoCancel);
        if (a == answer::Cancel) return false;
        if (a == answer::Yes && hooks.saveSolution && !hooks.saveSolution()) return false;
    }
    if (hooks.closeWindows) hooks.closeWindows();
    const fs::path data = ws.dataPath;
    const fs::path k = siblingWithExtension(data, extension('K', n));
    std::error_code ec;
    if (!fs::exists(k, ec)) return false;
    if (!readDataFile(ws, k)) return false;
    // The data go on under the data file's own name.
    ws.dataPath = data.parent_path() / (data.stem().string() + ".DAT");
    ws.dataModified = false;
    const fs::path s = siblingWithExtension(data, extension('S', n));
    if (fs::exists(s, ec)) {
        if (!readSolution(ws, s)) return true;
        ws.solutionPath = data.parent_path() / (data.stem().string() + kProvisionalExtension);
        ws.store.params.solutionLoaded = 1;
    }
    return true;
}

void deleteState(const Workspace& ws, int n) {
    std::vector<fs::path> doomed;
    forEachStateFile(ws, "KSL", [&](const fs::path& p, char, std::string_view digits) {
        if (stateNumber(digits) == n) doomed.push_back(p);
    });
    std::error_code ec;
    for (const fs::path& p : doomed) fs::remove(p, ec);
}

void deleteAllStates(const Workspace& ws) {
    for (;;) {
        std::vector<fs::path> doomed;
        forEachStateFile(ws, "KSL", [&](const fs::path& p, char, std::string_view) { doomed.push_back(p); });
        int removed = 0;
        std::error_code ec;
        for (const fs::path& p : doomed)
            if (fs::remove(p, ec)) ++removed;
        if (removed == 0) break;
    }
}

}  // namespace sestavan
