// sestavan-cli imprimir DATOS.DAT SOLUCION.R01 --vista VISTA ... -o HORARIOS.PDF: the printed timetables,
// overviews and session lists of the program, written as a PDF file without a display.
#include <cstdio>
#include <ctime>
#include <map>

#include "cli/commands.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "output/report_pages.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

struct View {
    int layout;  // CellLayoutView, -1 for the session lists
    bool overview;
    bool placed;
};

const std::map<std::string, View>& views() {
    static const std::map<std::string, View> v = {
        {"profesores", {kViewTeacher, false, false}},  {"grupos", {kViewGroup, false, false}},
        {"aulas", {kViewRoom, false, false}},          {"profesores-dias", {kViewTeachers, true, false}},
        {"grupos-dias", {kViewGroups, true, false}},   {"aulas-dias", {kViewRooms, true, false}},
        {"sin-colocar", {-1, false, false}},           {"colocadas", {-1, false, true}},
    };
    return v;
}

bool number(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

int runPrint(const std::vector<std::string>& input) {
    std::vector<std::string> args = input;
    std::string viewName, out, solo, from, to, department;
    takeOption(args, "--vista", viewName);
    takeOption(args, "-o", out);
    takeOption(args, "--solo", solo);
    takeOption(args, "--desde", from);
    takeOption(args, "--hasta", to);
    takeOption(args, "--departamento", department);
    const bool a3 = takeFlag(args, "--a3"), landscape = takeFlag(args, "--horizontal");
    const bool colour = takeFlag(args, "--color"), rough = takeFlag(args, "--borrador");
    const bool onePerPage = takeFlag(args, "--uno-por-hoja"), lines = takeFlag(args, "--lineas");
    const bool comments = takeFlag(args, "--comentarios"), list = takeFlag(args, "--lista-asignaturas");
    if (args.size() != 2) return usageError("imprimir", "se esperan el archivo de datos y la soluci\xC3\xB3n");
    const auto view = views().find(viewName);
    if (view == views().end()) return usageError("imprimir", "vista desconocida: '" + viewName + "'");
    if (out.empty()) return usageError("imprimir", "falta el archivo de salida (-o HORARIOS.PDF)");
    PrintOptions options;
    if ((!from.empty() && !number(from, options.selection.from)) || (!to.empty() && !number(to, options.selection.to)))
        return usageError("imprimir", "--desde y --hasta esperan n\xC3\xBAmeros");
    options.selection.abbrevList = fromUtf8(solo);
    options.selection.department = fromUtf8(department);
    options.paper = a3 ? Paper::A3 : Paper::A4;
    options.landscape = landscape;
    if (!pdfWriter()) {
        std::fprintf(stderr, "sestavan-cli imprimir: esta compilaci\xC3\xB3n no puede escribir PDF (sin Qt)\n");
        return 1;
    }

    CliHost host;
    Workspace ws(host);
    Configuration config;
    if (const int status = openTimetable(ws, config, args[0], args[1])) return status;
    options.schoolName = schoolNameOf(ws.store);
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%d/%m/%Y %H:%M", std::localtime(&now));
    options.dateTime = when;

    PrintDocument doc;
    const View& v = view->second;
    if (v.layout < 0) {
        doc = buildReport(sessionListReport(ws, v.placed ? SessionList::Placed : SessionList::Unplaced), options);
    } else {
        // The check boxes of the selection dialog, as the flags give them.
        CellLayout layout = config.layouts[static_cast<size_t>(v.layout)];
        layout.roughPrint = rough;
        layout.inColour = colour && !rough;
        layout.drawLines = lines;
        layout.withComments = comments;
        layout.teacherList = list;
        layout.onePerPage = onePerPage;
        const LayoutEntity kind = kCellLayoutViews[static_cast<size_t>(v.layout)].entity;
        if (comments) options.comment = entityComments(ws, kind);
        doc = v.overview ? buildOverview(ws.store, config.names, layout, kind, options)
                         : buildSingleTimetables(ws.store, config.names, layout, kind, options);
    }
    if (doc.pages.empty()) {
        std::fprintf(stderr, "sestavan-cli imprimir: ning\xC3\xBAn horario coincide con la selecci\xC3\xB3n\n");
        return 1;
    }
    const std::string error = pdfWriter()(doc, out);
    if (!error.empty()) {
        std::fprintf(stderr, "sestavan-cli imprimir: %s\n", toUtf8(error).c_str());
        return 1;
    }
    std::printf("{\"pages\": %zu, \"file\": %s}\n", doc.pages.size(), jsonString(fromUtf8(out)).c_str());
    return 0;
}

Registration reg{Command{
    "imprimir",
    "DATOS.DAT SOLUCION.R01 --vista profesores|grupos|aulas|profesores-dias|grupos-dias|aulas-dias|"
    "sin-colocar|colocadas [--solo ABREV,ABREV] [--desde N --hasta N] [--departamento D] [--a3] [--horizontal] "
    "[--color] [--borrador] [--uno-por-hoja] [--lineas] [--comentarios] [--lista-asignaturas] -o HORARIOS.PDF",
    "escribe en PDF los horarios, cuadros por d\xC3\xAD" "as o listas de sesiones, como se imprimen", runPrint}};

}  // namespace
}  // namespace sestavan::cli
