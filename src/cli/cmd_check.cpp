// sestavan-cli check DATA.DAT [--counting-checks]: runs the checks made before a solution is built and
// prints the error table, one row per line: TEXTO, TABLA, LINEA and ITEM separated by tabs.
#include <cstdio>

#include "cli/commands.h"
#include "files/data_file.h"
#include "prepare/connection_keys.h"
#include "prepare/feasibility_checks.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

int runCheck(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const bool counting = takeFlag(args, "--counting-checks");
    if (args.size() != 1) return usageError("check", "se espera un archivo de datos");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 2;
    // The counting checks are run when asked for; their warnings alone never stop generation, so the
    // offer to inspect them is declined.
    ws.params().askChecks = counting ? 1 : 0;
    if (counting) host.answers = {answer::Yes, answer::No};
    else host.answers = {answer::No};
    // The subject lines are validated against the connection tables of the current data, as in the
    // data window.
    buildConnectionKeys(ws);
    const int result = preGenerationChecks(ws);
    for (const ErrorRow& r : ws.errorRows)
        std::printf("%s\t%s\t%d\t%d\n", toUtf8(r.texto).c_str(), toUtf8(r.tabla).c_str(), r.linea, r.item);
    return result ? 0 : 1;
}

Registration reg{Command{"check", "DATA.DAT [--counting-checks]",
                         "comprueba los datos antes de generar y muestra la tabla de errores "
                         "(TEXTO, TABLA, LINEA, ITEM); 0 si se puede generar, 1 si los errores lo impiden",
                         runCheck}};

}  // namespace
}  // namespace sestavan::cli
