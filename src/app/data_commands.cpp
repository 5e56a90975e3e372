#include "app/data_commands.h"

#include <cctype>

#include "app/file_calls.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace fs = std::filesystem;

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Lower case of a UTF-8 path text: ASCII letters and the capitals of the Latin-1 range.
std::string lowerPathText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xC3 && i + 1 < s.size()) {
            auto d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(d);
            ++i;
        } else {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

void windowsClosedQuietly(Workspace& ws, ShellWindows& windows) {
    const ChecksPaused quiet(ws);
    windows.closeChildWindows();
}

bool writeData(Workspace& ws, ShellWindows& windows, const fs::path& path) {
    if (!windows.commitDataWindow()) return false;
    return shellWriteDataFile(ws, path);
}

}  // namespace

std::string dataName(const Workspace& ws) {
    if (ws.dataPath.empty()) return "ANONIMO";
    return ws.dataPath.stem().string();
}

std::string captionText(const Workspace& ws) {
    std::string caption = "Sestavan  ";
    if (ws.dataPath.empty()) return caption;
    fs::path p = ws.dataPath;
    p.replace_extension();
    caption += lowerPathText(p.string());
    if (ws.store.params.solutionLoaded && ws.solutionPath.has_extension())
        caption += lowerPathText(ws.solutionPath.extension().string());
    return caption;
}

bool askSaveData(Workspace& ws, ShellWindows& windows, bool offerCancel) {
    if (!ws.dataModified) return true;
    const std::string text = w("Archivo actual (") + fromUtf8(dataName(ws)) + w(") han sido modificado. ¿Salvar?");
    const int a = ws.ui().message(text, kTitleAttention, MessageIcon::Question,
                                  offerCancel ? buttons::YesNoCancel : buttons::YesNo);
    if (a == answer::Cancel && offerCancel) return false;
    // A save that was asked for and failed stops the command: the data stay in memory, unsaved, and the
    // person can save them elsewhere.
    if (a == answer::Yes) return writeData(ws, windows, ws.dataPath);
    return true;
}

bool closePrompts(Workspace& ws, ShellWindows& windows) {
    if (!askSaveData(ws, windows, true)) return false;
    if (ws.store.params.solutionDirty) {
        const std::string text = w("Solución ") + fromUtf8(dataName(ws)) +
                                 fromUtf8(ws.solutionPath.extension().string()) + w(" ha sido modificada. ¿Salvar?");
        const int a = ws.ui().message(text, kTitleAttention, MessageIcon::Question, buttons::YesNoCancel);
        if (a == answer::Cancel) return false;
        if (a == answer::Yes && !windows.saveSolution()) return false;
    }
    return true;
}

bool newData(Workspace& ws, ShellWindows& windows) {
    if (!askSaveData(ws, windows)) return false;
    windowsClosedQuietly(ws, windows);

    ws.dataPath = ws.lastDirectory / "anonimo.dat";
    if (ws.solutionPath.has_filename()) ws.solutionPath = ws.solutionPath.parent_path();

    emptyForNewData(ws);
    ws.dataModified = false;

    windows.updateCaption();
    ws.ui().message("Se ha habilitado espacio para un nuevo conjunto de datos.\nSu nombre es 'ANONIMO.DAT'",
                    kTitleInformation, MessageIcon::Warning, buttons::Ok);
    windows.openDataWindow(false);
    windows.enableSolutionCommands(false);
    return true;
}

namespace {

bool readChosen(Workspace& ws, ShellWindows& windows, const fs::path& chosen) {
    if (!equalsNoCase(chosen.extension().string(), ".dat")) {
        ws.ui().message("La extensi\xF3n debe ser 'DAT'", kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    ws.dataPath = chosen;
    if (!shellReadDataFile(ws, chosen)) {
        // Whatever the reader left is not the file's data: nothing may be saved over the file that
        // failed, and no backup be written of it.
        ws.store.params.dataPresent = 0;
        ws.store.params.solutionLoaded = 0;
        ws.store.params.solutionDirty = 0;
        ws.dataModified = false;
        ws.dataPath = ws.lastDirectory / "anonimo.dat";
        windows.updateCaption();
        return false;
    }
    ws.lastDirectory = chosen.parent_path();
    windows.updateCaption();
    windows.dataFileRead();
    windows.openDataWindow(false);
    windows.enableSolutionCommands(false);
    return true;
}

}  // namespace

bool openData(Workspace& ws, ShellWindows& windows) {
    if (!askSaveData(ws, windows)) return false;
    windowsClosedQuietly(ws, windows);
    const std::string chosen =
        ws.ui().chooseOpenFile("Abrir datos", "Archivos de datos de Sestavan (*.DAT)|*.DAT", ws.lastDirectory.string());
    if (chosen.empty()) return false;
    return readChosen(ws, windows, fs::path(chosen));
}

bool openDataFile(Workspace& ws, ShellWindows& windows, const fs::path& path) {
    if (!askSaveData(ws, windows)) return false;
    windowsClosedQuietly(ws, windows);
    return readChosen(ws, windows, fs::absolute(path).lexically_normal());
}

bool saveData(Workspace& ws, ShellWindows& windows) {
    if (!ws.store.params.dataPresent) return false;
    if (ws.dataPath.empty() || equalsNoCase(dataName(ws), "ANONIMO")) return saveDataAs(ws, windows);
    return writeData(ws, windows, ws.dataPath);
}

bool saveDataAs(Workspace& ws, ShellWindows& windows) {
    if (!ws.store.params.dataPresent) return false;
    // The data are offered under their name with the extension .DAT, which a name typed without one
    // takes too.
    const std::string suggested = ws.dataPath.empty() ? std::string() : ws.dataPath.stem().string() + ".DAT";
    const std::string chosen = ws.ui().chooseSaveFile("Salvar datos como", "Archivos de datos de Sestavan (*.DAT)|*.DAT",
                                                      ws.lastDirectory.string(), suggested);
    if (chosen.empty()) return false;
    fs::path path(chosen);
    // The data file always ends in .DAT; a name already ending in .dat in any case keeps its own case,
    // so that saving over an existing file finds it on a case-sensitive file system.
    if (!equalsNoCase(path.extension().string(), ".dat")) path.replace_extension(".DAT");
    ws.dataPath = path;
    if (ws.solutionPath.has_extension()) {
        fs::path sol = path;
        sol.replace_extension(ws.solutionPath.extension());
        ws.solutionPath = sol;
    } else {
        ws.solutionPath = path.parent_path();
    }
    if (!writeData(ws, windows, path)) return false;
    windows.updateCaption();
    return true;
}

}  // namespace sestavan
