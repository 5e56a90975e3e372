// sestavan-cli imprimir DATOS.DAT [SOLUCION.R01] --vista VISTA ... -o HORARIOS.PDF: the printed
// timetables, overviews, session lists and data lists of the program, written as a PDF file without a
// display.
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>


#include "cli/commands.h"
#include "cli/output.h"
#include "dataentry/cross_table.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/safe_write.h"
#include "files/solution_file.h"
#include "output/report_pages.h"
#include "prepare/connection_keys.h"
#include "prepare/feasibility_checks.h"
#include "tables/table_pages.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

// What a view prints: a timetable kind, an overview, a session list, a data table as a list, the
// structure or connection report, the cross table or the error list.
struct View {
    enum Kind { Timetables, Overview, Sessions, TableList, Connections, Cross, Errors } kind;
    int layout = -1;  // CellLayoutView of the timetables
    SessionList list = SessionList::Unplaced;
    TableId table = TableId::NomAsg;
};

const std::map<std::string, View>& views() {
    static const std::map<std::string, View> v = {
        {"profesores", {View::Timetables, kViewTeacher}},
        {"grupos", {View::Timetables, kViewGroup}},
        {"aulas", {View::Timetables, kViewRoom}},
        {"profesores-dias", {View::Overview, kViewTeachers}},
        {"grupos-dias", {View::Overview, kViewGroups}},
        {"aulas-dias", {View::Overview, kViewRooms}},
        {"sin-colocar", {View::Sessions, -1, SessionList::Unplaced}},
        {"colocadas", {View::Sessions, -1, SessionList::Placed}},
        {"fijas", {View::Sessions, -1, SessionList::Fixed}},
        {"marcadas", {View::Sessions, -1, SessionList::Marked}},
        {"reasignadas", {View::Sessions, -1, SessionList::Reassigned}},
        {"no-prohibiciones", {View::Sessions, -1, SessionList::NotProhibitions}},
        {"no-preferencias", {View::Sessions, -1, SessionList::NotPreferences}},
        {"no-alternancia", {View::Sessions, -1, SessionList::NotAlternation}},
        {"nombres-asignaturas", {View::TableList, -1, {}, TableId::NomAsg}},
        {"asignaturas", {View::TableList, -1, {}, TableId::Asig}},
        {"asignaturas-profesores", {View::TableList, -1, {}, TableId::Asigprof}},
        {"lista-profesores", {View::TableList, -1, {}, TableId::Prof}},
        {"lista-grupos", {View::TableList, -1, {}, TableId::Grup}},
        {"lista-aulas", {View::TableList, -1, {}, TableId::Aula}},
        {"conexiones", {View::Connections}},
        {"cuadro", {View::Cross}},
        {"errores", {View::Errors}},
    };
    return v;
}

std::string viewNames() {
    std::string out;
    for (const auto& [name, v] : views()) out += (out.empty() ? "" : "|") + name;
    return out;
}

bool crossKind(const std::string& text, CrossAxis& kind) {
    if (text == "profesores") kind = CrossAxis::Teachers;
    else if (text == "grupos") kind = CrossAxis::Groups;
    else if (text == "asignaturas") kind = CrossAxis::Subjects;
    else return false;
    return true;
}

LayoutEntity tableEntity(TableId id) {
    return id == TableId::Prof ? LayoutEntity::Teachers : id == TableId::Grup ? LayoutEntity::Groups : LayoutEntity::Rooms;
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

int fail(const std::string& cp1252, int status = 1) {
    std::fprintf(stderr, "sestavan-cli imprimir: %s\n", toUtf8(cp1252).c_str());
    return status;
}

int runPrint(const std::vector<std::string>& input) {
    std::vector<std::string> args = input;
    std::string viewName, out, solo, from, to, department, rowsName = "profesores", columnsName = "grupos";
    takeOption(args, "--vista", viewName);
    takeOption(args, "-o", out);
    takeOption(args, "--solo", solo);
    takeOption(args, "--desde", from);
    takeOption(args, "--hasta", to);
    takeOption(args, "--departamento", department);
    takeOption(args, "--filas", rowsName);
    takeOption(args, "--columnas", columnsName);
    const bool a3 = takeFlag(args, "--a3"), landscape = takeFlag(args, "--horizontal");
    const bool colour = takeFlag(args, "--color"), rough = takeFlag(args, "--borrador");
    const bool onePerPage = takeFlag(args, "--uno-por-hoja"), lines = takeFlag(args, "--lineas");
    const bool comments = takeFlag(args, "--comentarios"), list = takeFlag(args, "--lista-asignaturas");
    const auto view = views().find(viewName);
    if (view == views().end()) return usageError("imprimir", "vista desconocida: '" + viewName + "' (" + viewNames() + ")");
    const View& v = view->second;
    // The lists of the data need no solution; everything printed from a solution window does.
    const bool dataOnly = v.kind == View::TableList || v.kind == View::Connections || v.kind == View::Cross ||
                          v.kind == View::Errors;
    if (args.size() != 2 && !(dataOnly && args.size() == 1))
        return usageError("imprimir", dataOnly ? "se espera el archivo de datos (y, si se quiere, la soluci\xC3\xB3n)"
                                               : "se esperan el archivo de datos y la soluci\xC3\xB3n");
    if (out.empty()) return usageError("imprimir", "falta el archivo de salida (-o HORARIOS.PDF)");
    CrossAxis crossRows = CrossAxis::Teachers, crossColumns = CrossAxis::Groups;
    if (v.kind == View::Cross &&
        (!crossKind(rowsName, crossRows) || !crossKind(columnsName, crossColumns) || crossRows == crossColumns))
        return usageError("imprimir", "--filas y --columnas son dos distintos de profesores, grupos y asignaturas");
    PrintOptions options;
    if ((!from.empty() && !number(from, options.selection.from)) || (!to.empty() && !number(to, options.selection.to)))
        return usageError("imprimir", "--desde y --hasta esperan n\xC3\xBAmeros");
    options.selection.abbrevList = fromUtf8(solo);
    options.selection.department = fromUtf8(department);
    options.paper = a3 ? Paper::A3 : Paper::A4;
    options.landscape = landscape;
    if (!pdfWriter()) return fail(w("esta compilación no puede escribir PDF (sin Qt)"));
    // A target that cannot take the PDF (a pipe, a folder, a protected file) is refused before any work.
    if (const std::string problem = targetProblem(std::filesystem::path(out)); !problem.empty()) return fail(problem, 2);

    CliHost host;
    Workspace ws(host);
    Configuration config;
    if (const int status = openDataOrTimetable(ws, config, args, "imprimir", 1)) return status;
    options.schoolName = schoolNameOf(ws.store);
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%d/%m/%Y %H:%M", std::localtime(&now));
    options.dateTime = when;

    // The data lists print the working tables, as the data window shows them: made afresh from the data
    // in a folder of this command's own.
    ScratchDir work;
    std::unique_ptr<WorkingTables> tables;
    if (dataOnly) {
        if (work.path().empty()) return fail(w("no se puede crear un directorio de trabajo"));
        tables = std::make_unique<WorkingTables>(work.path());
        // The folder is this command's own business: its name means nothing to the user.
        if (!tables->createWorkingTables()) return fail(w("no se pueden preparar las tablas de trabajo"));
        attachWorkingTables(ws, *tables);
        ws.workDir = work.path();
        ws.validationEnabled = false;
        buildConnectionKeys(ws);  // the connections table lists the connections the lines make
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                       Page::Assignments, Page::Connections})
            if (!fillTable(ws, p)) return 1;
    }

    PrintDocument doc;
    switch (v.kind) {
        case View::Sessions: doc = buildReport(sessionListReport(ws, v.list), options); break;
        case View::TableList:
            if (list && v.table != TableId::NomAsg && v.table != TableId::Asig && v.table != TableId::Asigprof)
                doc = buildBlockReport(structureReport(tables->view(v.table), tableEntity(v.table),
                                                       tables->table(TableId::Asig), tables->table(TableId::NomAsg)),
                                       options);
            else
                doc = buildReport(tableListReport(tables->view(v.table), tableListTitle(v.table), {}, options), options);
            break;
        case View::Connections:
            doc = buildBlockReport(connectionReport(tables->view(TableId::Conex), tables->table(TableId::Asig), ws.store),
                                   options);
            break;
        case View::Cross: {
            CrossTable cross(ws);
            if (!cross.setRowKind(crossRows)) {  // the rows' kind stands on the columns: move those aside first
                cross.setColumnKind(static_cast<CrossAxis>(3 - static_cast<int>(crossRows) - static_cast<int>(cross.rowKind())));
                cross.setRowKind(crossRows);
            }
            cross.setColumnKind(crossColumns);
            cross.build();
            const CrossTableSource source = crossTableSource(cross);
            const std::string title = crossTableTitle(static_cast<int>(crossRows), static_cast<int>(crossColumns));
            doc = buildReport(crossTableReport(title, source, options), options);
            break;
        }
        case View::Errors: {
            // The checks made before generating, with the default answers; their rows fill the error table.
            ws.params().askChecks = 0;
            host.answers = {answer::No};
            ws.validationEnabled = true;
            buildConnectionKeys(ws);
            preGenerationChecks(ws);
            doc = buildReport(tableListReport(tables->view(TableId::Errores), tableListTitle(TableId::Errores), {}, options),
                              options);
            break;
        }
        case View::Timetables:
        case View::Overview: {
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
            doc = v.kind == View::Overview ? buildOverview(ws.store, config.names, layout, kind, options)
                                           : buildSingleTimetables(ws.store, config.names, layout, kind, options);
            break;
        }
    }
    if (doc.pages.empty()) return fail(w("ningún horario coincide con la selección"));
    const std::string error = pdfWriter()(doc, out);
    if (!error.empty()) return fail(error, 2);
    printResult(textf("{\"pages\": %zu, \"file\": %s}\n", doc.pages.size(), jsonString(fromUtf8(out)).c_str()),
                counted(static_cast<long>(doc.pages.size()), "p\xC3\xA1gina escrita", "p\xC3\xA1ginas escritas") + " en " + out + "\n");
    return 0;
}

Registration reg{Command{
    "imprimir",
    "DATOS.DAT [SOLUCION.R01] --vista VISTA [--solo ABREV,ABREV] [--desde N --hasta N] [--departamento D] [--a3] "
    "[--horizontal] [--color] [--borrador] [--uno-por-hoja] [--lineas] [--comentarios] [--lista-asignaturas] "
    "[--filas K --columnas K] -o HORARIOS.PDF",
    "escribe en PDF los horarios, cuadros por d\xC3\xAD" "as, listas de sesiones y listados de los datos, como se "
    "imprimen; VISTA: " + viewNames() + "; la soluci\xC3\xB3n solo hace falta para horarios y sesiones",
    runPrint}};

}  // namespace
}  // namespace sestavan::cli
