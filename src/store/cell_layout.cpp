/*
 * Tables and defaults for cell layouts. The view table gives each layout index a short title, its
 * entity kind and a longer title; the element table pairs each element's label with its code and
 * an upper-case name. The defaults reset a layout's sizes, flags, cursor and element codes and
 * rectangles, then place a few elements according to the view.
 */
#include "store/cell_layout.h"

#include <cstring>

#include "store/text_encoding.h"

namespace sestavan {

const std::array<CellLayoutViewInfo, kCellLayoutCount> kCellLayoutViews = {{
    {"Grupo", EntityKind::Group, "Configuraci\xF3n de celda de grupo"},
    {"Grupos", EntityKind::Group, "Configuraci\xF3n de celda de grupos"},
    {"Prof.", EntityKind::Teacher, "Configuraci\xF3n de celda de profesor"},
    {"Profes.", EntityKind::Teacher, "Configuraci\xF3n de celda de profesores"},
    {"Aula", EntityKind::Room, "Configuraci\xF3n de celda de aula"},
    {"Aulas", EntityKind::Room, "Configuraci\xF3n de celda de aulas"},
}};

// These 19 codes are the ones elementText dispatches on; comparisons ignore case.
const std::array<CellElementKind, 19> kCellElementKinds = {{
    {"Preferencias", "Pref", "PREF"},
    {"Asignatura (Abrev)", "As4", "ASIG"},
    {"Asignatura (Abrev. larga)", "As8", "ASIGNAT"},
    {"Asignatura (nombre)", "As40", "ASIGNATURA"},
    {"Profesor (Abrev)", "Pr4", "PROF"},
    {"Profesor (Nombre)", "Pr40", "NOMBRE PROFESOR"},
    {"Departamento", "Dep", "DEPARTAMENTO"},
    {"Grupo (Nombre interno)", "Gr", "GRUPO"},
    {"Turno", "Tur", "TUR"},
    {"Nivel", "Niv", "NIV"},
    {"Curso", "Cur", "CUR"},
    {"Grupo", "Gru", "GRU"},
    {"Aula (Abrev)", "Au4", "AULA"},
    {"Aula (Nombre)", "Au40", "NOMBRE AULA"},
    {"Edificio", "Edif", "EDIFICIO"},
    {"Conexi\xF3n", "Con", "CONEXION"},
    {"Hora de inicio", "Hora", "HORA DE INICIO"},
    {"Duraci\xF3n de la sesi\xF3n", "Dura", "DURACION DE LA SESION"},
    {"N\xFAmero de alumnos", "NAI", "NUMERO DE ALUMNOS"},
}};

// Finds an element kind by code, comparing characters through upperCp1252 so case does not matter;
// nullptr when no code matches.
const CellElementKind* findCellElementKind(std::string_view code) {
    for (const CellElementKind& k : kCellElementKinds) {
        const std::string_view c = k.code;
        if (c.size() != code.size()) continue;
        bool same = true;
        for (size_t i = 0; i < c.size() && same; ++i) same = upperCp1252(c[i]) == upperCp1252(code[i]);
        if (same) return &k;
    }
    return nullptr;
}

// The stored code of element k as text, empty for k out of range.
std::string_view CellLayout::code(int k) const {
    if (k < 0 || k >= kCellElements) return {};
    return fieldText(elementCodes[k]);
}

// Resets a layout to two lines of height 24 and cells 92 wide, every element code '.' with an
// empty rectangle, hours 1 to hoursPerDay, the cursor at zero and all print flags off except
// drawLines and inColour.
void setDefaultCellLayout(CellLayout& layout, int view, int hoursPerDay) {
    layout.lineCount = 2;
    layout.lineHeight = 24;
    layout.cellWidth = 92;
    for (int k = 0; k < kCellElements; ++k) {
        setField(layout.elementCodes[k], ".");
        layout.elementRects[k] = CellRect{};
    }
    layout.firstHour = 1;
    layout.lastHour = hoursPerDay;
    layout.drawLines = 1;
    layout.roughPrint = 0;
    layout.inColour = 1;
    layout.teacherList = layout.withComments = layout.onePerPage = layout.mergeGroups = 0;
    layout.repeatInEveryCell = 0;
    layout.cursorSecondHalf = layout.cursorEntity = layout.cursorDay = layout.cursorSlot = 0;

    auto put = [&](int k, const char* code, CellRect r) {
        setField(layout.elementCodes[k], code);
        layout.elementRects[k] = r;
    };
    // Group views fill elements 0 and 1, teacher views 0 and 2, room views 0 to 2 and widen cells
    // to 136 for the third; an unknown view keeps every element at '.'.
    switch (view) {
        case kViewGroup:
            put(0, "As4", {4, 4, 44, 20});
            put(1, "Pr4", {48, 4, 88, 20});
            break;
        case kViewGroups:
            put(0, "As4", {4, 4, 42, 20});
            put(1, "Pr4", {48, 4, 88, 20});
            break;
        case kViewTeacher:
        case kViewTeachers:
            put(0, "As4", {4, 4, 44, 20});
            put(2, "Gr", {48, 4, 88, 20});
            break;
        case kViewRoom:
        case kViewRooms:
            put(0, "As4", {4, 4, 44, 20});
            put(1, "Pr4", {48, 4, 88, 20});
            put(2, "Gr", {92, 4, 132, 20});
            layout.cellWidth = 136;
            break;
        default:
            break;
    }
}

// Each layout index gets the defaults of the view with that same number.
void setDefaultCellLayouts(std::array<CellLayout, kCellLayoutCount>& layouts, int hoursPerDay) {
    for (int v = 0; v < kCellLayoutCount; ++v) setDefaultCellLayout(layouts[v], v, hoursPerDay);
}

}  // namespace sestavan
