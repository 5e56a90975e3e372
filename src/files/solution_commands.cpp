#include "files/solution_commands.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "files/file_paths.h"
#include "files/solution_file.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

std::string dataNameText(const Workspace& ws) {
    return ws.dataPath.empty() ? std::string("ANONIMO") : ws.dataPath.stem().string();
}

bool provisional(const std::filesystem::path& p) {
    return equalsIgnoringCase(p.extension().string(), kProvisionalExtension);
}

void call(const std::function<void()>& f) {
    if (f) f();
}

void closeWindowsQuietly(Workspace& ws, const SolutionCommandHooks& hooks) {
    const ChecksPaused quiet(ws);
    call(hooks.closeSolutionWindows);
}

// "Solución NAME.Rnn ha sido modificada. ¿Salvar?"
int askSaveModified(Workspace& ws, Buttons buttons) {
    const std::string text = w("Solución ") + fromUtf8(dataNameText(ws)) + fromUtf8(ws.solutionPath.extension().string()) +
                             w(" ha sido modificada. ¿Salvar?");
    return ws.ui().message(MessageId::ModifiedSolutionQuestion, text, kTitleAttention, MessageIcon::Question, buttons);
}

// The first solution number, R01 to R99, that no file beside the data has yet (names compared without
// regard to case); R01 when the folder cannot be read or every number is taken.
std::string firstFreeSolutionExtension(const Workspace& ws) {
    const std::filesystem::path dir = ws.dataPath.empty() ? ws.lastDirectory : ws.dataPath.parent_path();
    const std::string stem = dataNameText(ws);
    std::vector<std::string> taken;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (equalsIgnoringCase(it->path().stem().string(), stem)) taken.push_back(it->path().extension().string());
    for (int n = 1; n <= 99; ++n) {
        char ext[16];  // room for any int, though n stays below 100
        std::snprintf(ext, sizeof ext, ".R%02d", n);
        bool used = false;
        for (const std::string& t : taken) used = used || equalsIgnoringCase(t, ext);
        if (!used) return ext;
    }
    return ".R01";
}

void error(Workspace& ws, const std::string& text) {
    ws.ui().message(text, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

}  // namespace

std::string solutionFileFilter(const Workspace& ws) {
    const std::string name = dataNameText(ws);
    return "Archivos de soluciones (" + name + ".R?" "?)|" + name + ".R?" "?";
}

bool checkSolutionName(Workspace& ws, const std::filesystem::path& chosen) {
    // Names are compared without regard to case, but the chosen path keeps its real case.
    if (!equalsIgnoringCase(chosen.stem().string(), dataNameText(ws))) {
        error(ws, w("El nombre del fichero 'solución', debe ser el mismo que el del fichero 'datos'."));
        return false;
    }
    const std::string ext = chosen.extension().string();
    if (ext.size() < 2 || (ext[1] != 'R' && ext[1] != 'r')) {
        error(ws, w("La primera letra de la extensión debe ser 'R'"));
        return false;
    }
    return true;
}

bool newSolution(Workspace& ws, const SolutionCommandHooks& hooks) {
    Parameters& p = ws.store.params;
    if (p.solutionDirty) {
        const int a = askSaveModified(ws, buttons::YesNoCancel);
        if (a == answer::Cancel) return false;
        // A save that was asked for and failed keeps the solution in memory.
        if (a == answer::Yes && !saveSolution(ws, hooks)) return false;
    }
    closeWindowsQuietly(ws, hooks);
    ws.store.clearSessions(true);
    ws.store.freeTextCount = 0;
    p.solutionLoaded = 0;
    if (!hooks.buildLineOrder || !hooks.buildLineOrder(ws)) {
        call(hooks.showDataWindow);
        return false;
    }
    if (!hooks.buildSessions || !hooks.buildSessions(ws)) return false;
    p.solutionLoaded = 1;
    p.solutionDirty = 0;
    ws.solutionPath = ws.dataPath;
    ws.solutionPath.replace_extension(kProvisionalExtension);
    call(hooks.updateCaption);
    ws.ui().message(w("Se ha habilitado espacio para una nueva solución. Su nombre es ") + kProvisionalExtension,
                    kTitleAttention, MessageIcon::Information, buttons::Ok);
    call(hooks.openSolutionWindow);
    return true;
}

bool openSolution(Workspace& ws, const SolutionCommandHooks& hooks) {
    if (ws.store.params.solutionDirty && askSaveModified(ws, buttons::YesNo) == answer::Yes && !saveSolution(ws, hooks))
        return false;
    closeWindowsQuietly(ws, hooks);
    const std::string chosen =
        ws.ui().chooseOpenFile(w("Abrir solución"), solutionFileFilter(ws), ws.lastDirectory.string());
    // The windows of the solution are closed by now: without another one, none is loaded.
    auto noSolution = [&] {
        ws.store.params.solutionLoaded = 0;
        ws.store.params.solutionDirty = 0;
        call(hooks.updateCaption);
        return false;
    };
    if (chosen.empty()) return noSolution();
    const std::filesystem::path path(chosen);
    if (!checkSolutionName(ws, path)) return noSolution();
    if (!readSolution(ws, path)) return noSolution();
    ws.solutionPath = path;
    call(hooks.updateCaption);
    call(hooks.openSolutionWindow);
    return true;
}

bool saveSolution(Workspace& ws, const SolutionCommandHooks& hooks) {
    if (!ws.store.params.solutionLoaded) return false;
    if (ws.solutionPath.empty() || provisional(ws.solutionPath) || !ws.solutionPath.has_extension())
        return saveSolutionAs(ws, hooks);
    return writeSolution(ws, ws.solutionPath);
}

bool saveSolutionAs(Workspace& ws, const SolutionCommandHooks& hooks) {
    if (!ws.store.params.solutionLoaded) return false;
    // A solution not yet named is offered the first free number, never the provisional one.
    const std::string ext = ws.solutionPath.has_extension() && !provisional(ws.solutionPath) ? ws.solutionPath.extension().string()
                                                                                             : firstFreeSolutionExtension(ws);
    const std::string chosen = ws.ui().chooseSaveFile(w("Salvar solución como"), solutionFileFilter(ws),
                                                      ws.lastDirectory.string(), dataNameText(ws) + ext);
    if (chosen.empty()) return false;
    const std::filesystem::path path(chosen);
    if (!checkSolutionName(ws, path)) return false;
    if (provisional(path) &&
        ws.ui().message(w("¿Seguro que quiere llamar a esta solución 'R##'.?"), kTitleAttention, MessageIcon::Question,
                        buttons::YesNo) != answer::Yes)
        return false;
    if (!writeSolution(ws, path)) return false;
    ws.solutionPath = path;
    call(hooks.updateCaption);
    return true;
}

}  // namespace sestavan
