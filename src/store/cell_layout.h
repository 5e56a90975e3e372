// The appearance of the cells of the six timetable views of a solution window: how many lines a cell
// has, which elements (subject, teacher, room, start time ...) stand where in a line, in which fonts,
// and how the view and its printout look. The six layouts are kept in the configuration files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/entity_kind.h"

namespace sestavan {

inline constexpr int kCellLayoutCount = 6;
inline constexpr int kCellElements = 10;

// The six views, in the order the configuration file keeps their layouts.
enum CellLayoutView : int {
    kViewGroup = 0,     // one group ("Grupo")
    kViewGroups = 1,    // several groups ("Grupos")
    kViewTeacher = 2,   // one teacher ("Prof.")
    kViewTeachers = 3,  // several teachers ("Profes.")
    kViewRoom = 4,      // one room ("Aula")
    kViewRooms = 5,     // several rooms ("Aulas")
};

struct CellLayoutViewInfo {
    const char* pageCaption;    // Windows-1252
    EntityKind entity;
    const char* dialogCaption;  // Windows-1252
};
extern const std::array<CellLayoutViewInfo, kCellLayoutCount> kCellLayoutViews;

// A font as the configuration file keeps it: colour 0x00BBGGRR, face name (Windows-1252, at most 99
// characters) and size in points.
struct FontSpec {
    int32_t colour = 0;
    std::string face = "Arial";
    int32_t size = 8;

    bool operator==(const FontSpec&) const = default;
};

struct CellRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const CellRect&) const = default;
};

// One kind of element that can be placed in a cell line.
struct CellElementKind {
    const char* caption;  // button caption, Windows-1252
    const char* code;     // the code stored in the layout
    const char* sample;   // the text the cell dialog shows while placing it
};
// The nineteen kinds, in the order of the dialog's buttons ("- - - -" is not a kind).
extern const std::array<CellElementKind, 19> kCellElementKinds;

// The kind whose code equals `code` without regard to case, or nullptr (".", empty and unknown codes).
const CellElementKind* findCellElementKind(std::string_view code);

struct CellLayout {
    int32_t lineCount = 2;     // lines of a cell, 1..10 ("Número de líneas:")
    int32_t lineHeight = 24;   // height of one line (the sample band's height)
    int32_t cellWidth = 92;    // width of a cell (the sample band's width)
    char elementCodes[kCellElements][5] = {};  // "." or empty marks an unused slot
    CellRect elementRects[kCellElements] = {};
    int32_t firstHour = 1;     // first hour shown, from 1
    int32_t lastHour = 6;      // last hour shown, up to hoursPerDay
    uint8_t drawLines = 1;     // "Dibujar líneas"
    uint8_t roughPrint = 0;    // "Borrador"
    uint8_t inColour = 1;      // "Ver en color"
    uint8_t teacherList = 0;   // "Añadir lista de profesores"
    uint8_t withComments = 0;  // "Añadir comentarios"
    uint8_t onePerPage = 0;    // "Un solo horario en cada hoja"
    uint8_t mergeGroups = 0;   // "Acumular grupos en una sola línea"
    uint8_t repeatInEveryCell = 0;  // "Escribir en todas las celdas (en sesiones múltiples)"
    // Where the view's cursor stands; kept by the solution window between sessions.
    int32_t cursorSecondHalf = 0;
    int32_t cursorEntity = 0;
    int32_t cursorDay = 0;
    int32_t cursorSlot = 0;
    // The fonts of the ten element slots and of the other texts (titles, day and hour headings, lists).
    FontSpec elementFonts[kCellElements];
    FontSpec otherFont;

    std::string_view code(int k) const;
    // True when slot k holds an element (its code names a kind).
    bool slotUsed(int k) const { return findCellElementKind(code(k)) != nullptr; }
};

// Puts a layout back to the defaults of its view, with the hour range 1..hoursPerDay. The fonts are
// not changed.
void setDefaultCellLayout(CellLayout& layout, int view, int hoursPerDay);
void setDefaultCellLayouts(std::array<CellLayout, kCellLayoutCount>& layouts, int hoursPerDay);

}  // namespace sestavan
