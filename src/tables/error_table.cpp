#include "tables/error_table.h"

#include "tables/working_tables.h"

namespace sestavan {

void clearErrorTable(Workspace& ws) {
    ws.errorRows.clear();
    ws.errorRowsWritten = false;
    if (ws.tables && ws.tables->table(TableId::Errores).isOpen()) ws.tables->table(TableId::Errores).emptyTable();
}

void removeErrorRows(Workspace& ws, std::string_view tabla) {
    std::vector<ErrorRow> kept;
    for (ErrorRow& r : ws.errorRows)
        if (r.tabla != tabla) kept.push_back(std::move(r));
    clearErrorTable(ws);
    for (const ErrorRow& r : kept) addErrorRow(ws, r.texto, r.tabla, r.linea, r.item);
}

bool errorRowsAboutRecords(const Workspace& ws) {
    for (const ErrorRow& r : ws.errorRows)
        if (r.linea >= 0) return true;
    return false;
}

void addErrorRow(Workspace& ws, std::string_view texto, std::string_view tabla, int linea, int item) {
    ErrorRow r;
    r.texto = std::string(texto.substr(0, 100));
    r.tabla = std::string(tabla.substr(0, 20));
    r.linea = linea;
    r.item = item;
    if (linea >= 0) ws.errorRowsWritten = true;
    // Posted at once, so the error pane shows the row as soon as it is written.
    if (ws.tables && ws.tables->table(TableId::Errores).isOpen())
        ws.tables->table(TableId::Errores)
            .appendRecord({r.texto, r.tabla, std::to_string(linea), std::to_string(item)});
    ws.errorRows.push_back(std::move(r));
}

}  // namespace sestavan
