#include "import/fet_import.h"

#include "files/safe_write.h"
#include "import/fet_mapping.h"
#include "import/fet_school.h"
#include "output/fet_export.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace fs = std::filesystem;

bool importFetFile(Workspace& ws, const fs::path& file, const ImportWindows& windows, DayHourNames* names,
                   std::string& report) {
    FetSchool school;
    std::string error;
    bool ok;
    {
        BusyScope busy(ws.ui(), w("Leyendo el archivo de FET"));
        ok = readFetSchool(file, school, error);
        if (ok) {
            // A trial on a store of its own: a school that does not fit is refused before anything changes.
            ScriptedHost quiet;
            Workspace trial(quiet);
            FetMapping m;
            ok = trial.store.allocateStore() && mapFetSchool(trial, school, m, error);
            if (!trial.store.allocated() && error.empty()) error = w("Memoria insuficiente para importar.");
        }
    }
    if (!ok) {
        ws.ui().message(w("No se puede importar ") + fromUtf8(file.filename().string()) + ":\n" + error,
                        kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    if (windows.askSaveData && !windows.askSaveData()) return false;

    ws.validationEnabled = false;
    if (windows.closeChildWindows) windows.closeChildWindows();
    ws.validationEnabled = true;
    FetMapping mapping;
    mapping.report.source = fromUtf8(file.filename().string());
    {
        BusyScope busy(ws.ui(), w("Importando desde FET"));
        mapFetSchool(ws, school, mapping, error, names);
        validateImportedData(ws);
    }
    // The new data get the school's name beside the .fet file, unless a data file is there already.
    fs::path target = file;
    target.replace_extension(".DAT");
    std::error_code ec;
    ws.dataPath = fs::exists(target, ec) ? ws.lastDirectory / "anonimo.dat" : target;
    if (ws.solutionPath.has_filename()) ws.solutionPath = ws.solutionPath.parent_path();
    ws.dataModified = true;
    if (windows.updateCaption) windows.updateCaption();
    if (windows.openDataWindow) windows.openDataWindow(false);
    if (windows.enableSolutionCommands) windows.enableSolutionCommands(false);
    report = mapping.report.text();
    return true;
}

bool exportFetFile(Workspace& ws, const DayHourNames& names, const fs::path& file) {
    std::string error;
    std::string xml;
    {
        BusyScope busy(ws.ui(), w("Exportando a FET"));
        xml = writeFetSchool(ws, names, error);
    }
    if (xml.empty()) {
        ws.ui().message(error, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    if (!writeFileSafely(file, xml)) {
        ws.ui().message(w("No se puede escribir ") + fromUtf8(file.string()), kTitleAttention, MessageIcon::Error,
                        buttons::Ok);
        return false;
    }
    return true;
}

}  // namespace sestavan
