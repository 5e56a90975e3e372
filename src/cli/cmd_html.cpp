// sestavan-cli exportar-html DATOS.DAT SOLUCION.R01 --dir DIR: the timetables as static web pages, one per
// teacher, group and room, with an index.
#include <cstdio>

#include "cli/commands.h"
#include "cli/output.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "output/timetable_pages.h"
#include "output/web_pages.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

int runHtml(const std::vector<std::string>& input) {
    std::vector<std::string> args = input;
    std::string dir;
    takeOption(args, "--dir", dir);
    if (args.size() != 2) return usageError("exportar-html", "se esperan el archivo de datos y la soluci\xC3\xB3n");
    if (dir.empty()) return usageError("exportar-html", "falta la carpeta de salida (--dir DIR)");
    CliHost host;
    Workspace ws(host);
    Configuration config;
    if (const int status = openTimetable(ws, config, args[0], args[1])) return status;
    const std::vector<WebPage> pages = buildWebPages(ws.store, config.names, config.layouts, schoolNameOf(ws.store));
    const std::string error = writeWebPages(pages, dir);
    if (!error.empty()) {
        std::fprintf(stderr, "sestavan-cli exportar-html: %s\n", toUtf8(error).c_str());
        return 2;
    }
    printResult(textf("{\"pages\": %zu, \"dir\": %s}\n", pages.size(), jsonString(fromUtf8(dir)).c_str()),
                counted(static_cast<long>(pages.size()), "p\xC3\xA1gina web escrita", "p\xC3\xA1ginas web escritas") + " en " + dir +
                    "\nPara verlas, abra " + (std::filesystem::path(dir) / "index.html").string() + "\n");
    return 0;
}

Registration reg{Command{"exportar-html", "DATOS.DAT SOLUCION.R01 --dir DIR",
                         "escribe los horarios como p\xC3\xA1ginas web: una por profesor, grupo y aula, y un \xC3\xADndice",
                         runHtml}};

}  // namespace
}  // namespace sestavan::cli
