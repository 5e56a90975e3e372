// sestavan-cli resave IN.DAT OUT.DAT and resave-solution DATA.DAT IN.Rnn OUT.Rnn: read a file of any
// version and write it in the current one. The data's configuration file goes along with the data.
#include <cstdio>

#include "cli/commands.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

int runResave(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError("resave", "se esperan el archivo de datos de entrada y el de salida");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    Configuration config;
    config.setDefaults(ws.params().hoursPerDay);
    ws.configuration = &config;
    if (!readDataFile(ws, args[0])) return 1;
    return writeDataFile(ws, args[1]) ? 0 : 1;
}

int runResaveSolution(const std::vector<std::string>& args) {
    if (args.size() != 3)
        return usageError("resave-solution", "se esperan el archivo de datos, la soluci\xC3\xB3n de entrada y la de salida");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 1;
    if (!readSolution(ws, args[1])) return 1;
    // Written back against the wrong data, the sessions would lose their lines for good.
    if (const std::string mismatch = solutionMismatch(ws.store); !mismatch.empty()) {
        std::fprintf(stderr, "sestavan-cli resave-solution: %s; no se escribe nada\n", toUtf8(mismatch).c_str());
        return 1;
    }
    return writeSolution(ws, args[2]) ? 0 : 1;
}

Registration reg{Command{"resave", "ENTRADA.DAT SALIDA.DAT",
                         "lee un archivo de datos de cualquier versi\xC3\xB3n y lo escribe en la actual (con su .CFG)",
                         runResave}};
Registration regSolution{Command{"resave-solution", "DATOS.DAT ENTRADA.Rnn SALIDA.Rnn",
                                 "lee una soluci\xC3\xB3n de cualquier versi\xC3\xB3n y la escribe en la actual "
                                 "(con su archivo de textos libres)",
                                 runResaveSolution}};

}  // namespace
}  // namespace sestavan::cli
