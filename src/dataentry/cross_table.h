// The subject lines as a cross table: one kind of entity along the rows, another along the columns, and
// in each cell the third item of the line that joins the two. The table works on the store's subject
// lines directly; the data window copies them into the line table when its tab is left.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/workspace.h"

namespace sestavan {

enum class CrossAxis { Teachers = 0, Groups = 1, Subjects = 2 };

// What the side panel of the active cell shows and edits, as texts (empty for none).
struct CrossLineFields {
    std::string subject, teacher, group, room;
    std::string pupils, hours, sessions, type, building;
    std::string connection, flexConnection, flexLevel, connectedSessions;
};

// Colours of a cell, 0x00BBGGRR; background -1 means the window's own colour.
struct CrossCellColours {
    int32_t background = -1;
    int32_t text = 0;
};

class CrossTable {
public:
    explicit CrossTable(Workspace& ws);

    CrossAxis rowKind() const { return rowKind_; }
    CrossAxis columnKind() const { return columnKind_; }
    // The kind whose abbreviation the cells show.
    CrossAxis thirdKind() const;
    // Ignored (false) when the kind is the one on the other axis.
    bool setRowKind(CrossAxis k);
    bool setColumnKind(CrossAxis k);

    // Enters every line into the cell of its row and column entity; a later line wins a shared cell.
    void build();

    // Entities along each axis; cells are numbered from 1, 0 being the headings.
    int rows() const { return static_cast<int>(rowAbbrevs_.size()); }
    int columns() const { return static_cast<int>(columnAbbrevs_.size()); }
    const std::string& rowHeading(int r) const { return rowAbbrevs_[static_cast<size_t>(r - 1)]; }
    const std::string& columnHeading(int c) const { return columnAbbrevs_[static_cast<size_t>(c - 1)]; }

    // The line a cell shows, or -1.
    int lineAt(int r, int c) const;
    // The third item of the cell's line (at most 4 characters), empty for an empty cell.
    std::string cellText(int r, int c) const;
    // Lines whose row and column entities are the cell's.
    int joiningLines(int r, int c) const;
    // Whether "Otra Asig." has something else to show: more than one joining line, or one that the
    // cell does not show.
    bool hasMoreLines(int r, int c) const;
    CrossCellColours colours(int r, int c, int activeR, int activeC) const;

    // The side panel for a cell: its line's fields, or for an empty cell only the row and column entities.
    CrossLineFields panel(int r, int c) const;
    // The third item chosen in the panel: on an empty cell it waits for the line to be created, on a
    // cell holding a line it replaces the line's item.
    void chooseThird(int r, int c, const std::string& abbrev);
    const std::string& pending() const { return pending_; }
    // What leaving a panel control does: an empty cell with a chosen item gets a new line, then the
    // cell's line takes the panel's other fields. False when nothing was written.
    bool applyPanel(int r, int c, const CrossLineFields& f);

    // The next line of the same cell, going round the lines; the cell is empty when there is none.
    void otherLine(int r, int c);
    // The cell becomes empty (its line stays) ready for a new line.
    void newLine(int r, int c);
    // Moves the cell's line to another cell: a new record with the target's entities. False when the
    // target is the source or no record is free.
    bool moveLine(int fromR, int fromC, int toR, int toC);

    // The editing commands on a cell.
    bool copy(int r, int c);
    bool cut(int r, int c);
    bool remove(int r, int c);
    bool paste(int r, int c);
    bool hasClipboard() const { return clipboard_.inUse(); }

    // The first record without a subject below the capacity; -1 when all are in use.
    int firstFreeLine() const;

private:
    const std::vector<std::string>& abbrevs(CrossAxis k) const;
    char* field(SubjectLine& l, CrossAxis k) const;
    const char* field(const SubjectLine& l, CrossAxis k) const;
    int indexOf(CrossAxis k, const char* abbrev) const;
    int& cell(int r, int c) { return map_[static_cast<size_t>(r * (columns() + 1) + c)]; }
    bool valid(int r, int c) const { return r >= 1 && c >= 1 && r <= rows() && c <= columns(); }
    bool joins(const SubjectLine& l, int r, int c) const;
    // Writes a line into the first free record with the cell's entities; the record, or -1.
    int placeLine(const SubjectLine& line, int r, int c);
    void clearLine(int line);
    void modified() { ws_.dataModified = true; }

    Workspace& ws_;
    TimetableStore& st_;
    CrossAxis rowKind_ = CrossAxis::Teachers;
    CrossAxis columnKind_ = CrossAxis::Groups;
    std::vector<std::string> entityAbbrevs_[3];
    std::unordered_map<std::string, int> entityIndex_[3];
    std::vector<std::string> rowAbbrevs_, columnAbbrevs_;
    std::vector<int> map_;
    std::string pending_;
    SubjectLine clipboard_;
};

}  // namespace sestavan
