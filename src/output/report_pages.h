// The list reports as pages: a header band with the title in bold, the school's name, the program's
// name and the date and time of printing, ruled along its bottom, then the rows. Four kinds share it:
// plain column lists (the data tables, the session lists, the summaries of the solution window), the
// cross table of the subject lines, and the two block reports that list the subject lines of every
// teacher, group or room, or of every connection, under a heading of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/timetable_pages.h"
#include "solution/session_lists.h"
#include "tables/working_tables.h"

namespace sestavan {

// Where a header band puts its texts (report units inside the band). A negative timeX prints the date
// and time together at the date's place.
struct ReportHeader {
    double titleX = 0, titleY = 0;
    double schoolX = 1, schoolY = 24;
    double dateX = 227, dateY = 2;
    double timeX = -1, timeY = 0;
    double programX = 342, programY = 1;
    double height = 75;
};
ReportHeader listHeader();       // table list, string grid, session list
ReportHeader crossHeader();      // cross table
ReportHeader blockHeader(double height);  // structure report (59), connection report (76)

// A column list: fixed columns and rows of texts under one header.
struct ReportColumn {
    std::string heading;  // Windows-1252
    double x = 0;
    double width = 40;
    TextAlign align = TextAlign::Left;
};
struct ReportTable {
    std::string title;
    std::vector<ReportColumn> columns;
    std::vector<std::vector<std::string>> rows;
    double headingY = 56;  // where the column headings stand in the header band
    ReportHeader header = listHeader();
    bool ruleRows = false;  // a rule under every row
    // Columns from this one on move to further pages when the sheet is too narrow for them all; the
    // columns before it (the row headings) are repeated on each of those pages. -1: never.
    int repeatColumns = -1;
};
PrintDocument buildReport(const ReportTable& table, const PrintOptions& options);

// ----- Table lists: every row of a working table in the order shown, every field but the colour,
// availability and hidden ones.

// A field as a grid shows it: its title ("~" breaks it into two lines on screen) and width in
// characters. A field no grid names prints under its own name and width.
struct ListField {
    std::string field;
    std::string label;  // Windows-1252
    int width = 0;
};
// The title a table's list prints under ("Errores", "Lista de profesores", ...); empty for a table
// that has no list of its own.
std::string tableListTitle(TableId id);
ReportTable tableListReport(const DbfView& view, const std::string& title, const std::vector<ListField>& shown,
                            const PrintOptions& options);

// ----- Session lists of the solution window.

std::string sessionListTitle(SessionList list);
// The rows in the list's order: NUM, ASIG, PROF, PROFR, GRUP, GRUPR, AULA, AULAR, SESION, TIPO, CON,
// CONFLEX, NIVELCON, DIAHORA.
ReportTable sessionListReport(const std::string& title, std::vector<std::vector<std::string>> rows);
ReportTable sessionListReport(const Workspace& ws, SessionList list);

// ----- A grid of texts as the window shows it: row 0 holds the headings, each column its width on
// screen; rows up to the last whose first cell is filled.
ReportTable stringGridReport(const std::string& title, const std::vector<std::vector<std::string>>& cells,
                             const std::vector<double>& widths);

// ----- Cross table: one row per entity of the row kind, one column per entity of the column kind; a
// cell shows the third item of the subject line that joins the two. The kinds are numbered as the data
// window numbers them: 0 teachers, 1 groups, 2 subjects.
std::string crossTableTitle(int rowKind, int columnKind);  // empty when the two are the same
struct CrossTableSource {
    int rows = 0, columns = 0;
    std::function<std::string(int row)> rowHeading;        // rows and columns counted from 0
    std::function<std::string(int column)> columnHeading;
    std::function<std::string(int row, int column)> cell;  // empty for an empty cell
};
ReportTable crossTableReport(const std::string& title, const CrossTableSource& source, const PrintOptions& options);
// The source of a cross table that numbers its rows and columns from 1 (rows(), columns(),
// rowHeading(r), columnHeading(c), cellText(r, c)), as the data window's does. The table must outlive it.
template <class Table>
CrossTableSource crossTableSource(const Table& table) {
    CrossTableSource s;
    s.rows = table.rows();
    s.columns = table.columns();
    s.rowHeading = [&table](int r) { return std::string(table.rowHeading(r + 1)); };
    s.columnHeading = [&table](int c) { return std::string(table.columnHeading(c + 1)); };
    s.cell = [&table](int r, int c) { return std::string(table.cellText(r + 1, c + 1)); };
    return s;
}

// ----- Block reports: one block per teacher, group or room (or connection), its subject lines under it.
struct BlockColumn {
    std::string heading;
    double headingX = 0;
    double valueX = 0;
    double width = 30;
    TextAlign align = TextAlign::Left;
    bool small = false;  // 7-point values
};
struct ReportBlock {
    std::string caption;  // "Conexión nº:", or the abbreviation of the entity
    std::string name;     // the connection number, or the entity's name
    std::vector<std::vector<std::string>> rows;
};
struct BlockReport {
    std::string title;
    ReportHeader header;
    double captionX = 8, nameX = 144, captionY = 8, headingsY = 46;
    bool ruleAbove = true;  // a rule above each block as well as below its headings
    std::vector<BlockColumn> columns;
    std::vector<ReportBlock> blocks;
};
PrintDocument buildBlockReport(const BlockReport& report, const PrintOptions& options);

// The entities of the view (teachers, groups or rooms, in the order shown) with their subject lines
// from the lines table, the subject's full name under "Asig".
BlockReport structureReport(const DbfView& entities, EntityKind kind, const DbfTable& lines,
                            const DbfTable& subjectNames);
// The connections of the view with their lines: a flexible connection by NCONFLEX, the others by NCON.
BlockReport connectionReport(const DbfView& connections, const DbfTable& lines, const TimetableStore& store);

}  // namespace sestavan
