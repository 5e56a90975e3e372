/*
 * Collects error rows in the workspace, cutting the text to 100 characters and the table name to
 * 20, and marks the rows as written once a row carries a line number of zero or more.
 */
#include "files/error_table.h"

namespace sestavan {

void clearErrorTable(Workspace& ws) {
    ws.errorRows.clear();
    ws.errorRowsWritten = false;
}

void addErrorRow(Workspace& ws, std::string_view texto, std::string_view tabla, int linea, int item) {
    ErrorRow r;
    r.texto = std::string(texto.substr(0, 100));
    r.tabla = std::string(tabla.substr(0, 20));
    r.linea = linea;
    r.item = item;
    ws.errorRows.push_back(std::move(r));
    if (linea >= 0) ws.errorRowsWritten = true;
}

}  // namespace sestavan
