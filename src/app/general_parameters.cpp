#include "app/general_parameters.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "store/text_encoding.h"

namespace sestavan {

void restoreGeneralParameters(Workspace& ws, const GeneralParameters& v, bool dataModified) {
    Parameters& p = ws.params();
    for (int k = 0; k < 6; ++k) p.cuts[k] = v.cuts[k];
    p.maxHoursPerTeacherDay = v.maxHoursPerTeacherDay;
    p.minHoursPerTeacherDay = v.minHoursPerTeacherDay;
    p.halfHours = v.halfHours ? 1 : 0;
    ws.dataModified = dataModified;
}

GeneralParameters currentGeneralParameters(const Parameters& p) {
    GeneralParameters v;
    v.days = p.days;
    v.hoursPerDay = p.hoursPerDay;
    for (int k = 0; k < 6; ++k) v.cuts[k] = p.cuts[k];
    v.maxHoursPerTeacherDay = p.maxHoursPerTeacherDay;
    v.minHoursPerTeacherDay = p.minHoursPerTeacherDay;
    v.halfHours = p.halfHours != 0;
    return v;
}

namespace {

// Cuts are packed to the left: once a cut is 0 every later cut must be 0 as well.
bool cutsPackedLeft(const int32_t (&cuts)[6]) {
    for (int k = 0; k < 5; ++k)
        if (cuts[k] == 0)
            for (int j = k + 1; j < 6; ++j)
                if (cuts[j] >= 1) return false;
    return true;
}

void warn(Workspace& ws, const std::string& text, MessageIcon icon = MessageIcon::Warning) {
    ws.ui().message(text, kTitleAttention, icon, buttons::Ok);
}

}  // namespace

GeneralParametersResult acceptGeneralParameters(Workspace& ws, const GeneralParameters& v,
                                                const std::function<void()>& closeChildWindows) {
    Parameters& p = ws.params();
    GeneralParametersResult result;

    // Every value taken here is stored in the data file: a change of any of them is a change of the data.
    const GeneralParameters before = currentGeneralParameters(p);
    for (int k = 0; k < 6; ++k) p.cuts[k] = v.cuts[k];
    p.maxHoursPerTeacherDay = v.maxHoursPerTeacherDay;
    p.minHoursPerTeacherDay = v.minHoursPerTeacherDay;
    p.halfHours = v.halfHours ? 1 : 0;
    const auto markIfChanged = [&] {
        const GeneralParameters now = currentGeneralParameters(p);
        if (!std::equal(std::begin(now.cuts), std::end(now.cuts), std::begin(before.cuts)) ||
            now.maxHoursPerTeacherDay != before.maxHoursPerTeacherDay ||
            now.minHoursPerTeacherDay != before.minHoursPerTeacherDay || now.halfHours != before.halfHours)
            ws.dataModified = true;
    };
    const auto refuse = [&](const std::string& text) {
        warn(ws, text);
        markIfChanged();
        result.modalResult = answer::Abort;
        return result;
    };

    if (!cutsPackedLeft(p.cuts)) return refuse("Los cortes deben estar acumulados a la izquierda");
    // A cut splits the day between two of its hours: after the last hour there is nothing to split.
    for (int k = 0; k < 6; ++k)
        if (p.cuts[k] >= v.hoursPerDay)
            return refuse(w("Los cortes deben quedar dentro del día: cada corte va después de una hora anterior "
                            "a la última (la ") + std::to_string(v.hoursPerDay) + ").");
    if (p.minHoursPerTeacherDay > p.maxHoursPerTeacherDay)
        return refuse(w("El número mínimo de horas por profesor y día no puede ser mayor que el máximo."));

    if (!v.halfHours) {
        switch (ws.store.halfHourUsage()) {
            case 1:
                warn(ws, w("Se ha encontrado alguna asignatura que utiliza medias horas.\n No se puede cambiar esta opción."));
                p.halfHours = 1;
                break;
            case 2:
                warn(ws, w("Se ha encontrado sesiones puestas en medias horas.\nNo se puede cambiar esta opción."));
                p.halfHours = 1;
                break;
            case 3:
                warn(ws, w("Se ha encontrado textos libres puestos en medias horas.\nNo se puede cambiar esta opción."));
                p.halfHours = 1;
                break;
            default: break;
        }
    }
    markIfChanged();

    if (v.days == p.days && v.hoursPerDay == p.hoursPerDay) return result;

    if (p.solutionLoaded) {
        warn(ws, w("No se pueden cambiar el nº de dias ni el nº de horas\nporque se estropearía la solución cargada."));
        return result;
    }

    const int a = ws.ui().message(w("Si se han generado soluciones para este horario,\ncambiar el nº de dias o el nº "
                                    "de horas, las estroperá.\n¿Continuar?"),
                                  kTitleAttention, MessageIcon::Question, buttons::OkCancel);
    if (a != answer::Ok) return result;

    if (closeChildWindows) closeChildWindows();
    if (!resizeGrids(ws, v.days, v.hoursPerDay)) return result;  // the old week stays whole
    p.days = v.days;
    p.hoursPerDay = v.hoursPerDay;
    ws.dataModified = true;
    result.weekChanged = true;
    return result;
}

bool resizeGrids(Workspace& ws, int newDays, int newHours) {
    if (newDays < 1 || newDays > kMaxDays || newHours < 1 || newHours > kMaxHoursPerDay) return false;
    TimetableStore& s = ws.store;
    const int oldDays = s.params.days;
    const int oldPerDay = s.params.hoursPerDay * 2;
    const int newPerDay = newHours * 2;
    const size_t newSize = static_cast<size_t>(newDays) * newPerDay;

    struct Table {
        std::vector<EntityRecord>* records;
        int count;
        int failAvailability;  // number of the out-of-memory message
    };
    const Table tables[] = {{&s.groups, s.groupCount, 1}, {&s.teachers, s.teacherCount, 3}, {&s.rooms, s.roomCount, 5}};

    // Every new grid is built before any old one is replaced, so running out of memory half way leaves
    // the whole store on the old week.
    struct NewGrids {
        std::vector<char> availability;
        std::vector<int32_t> occupancy;
    };
    std::vector<std::vector<NewGrids>> built(3);
    for (int t = 0; t < 3; ++t) {
        const Table& table = tables[t];
        const int count = std::min<int>(table.count, static_cast<int>(table.records->size()));
        int stage = table.failAvailability;
        try {
            built[t].resize(count);
            for (int i = 0; i < count; ++i) {
                const EntityRecord& e = (*table.records)[i];
                NewGrids& g = built[t][i];
                stage = table.failAvailability;
                g.availability.assign(newSize, '.');
                stage = table.failAvailability + 1;
                g.occupancy.assign(newSize, -1);
                for (int d = 0; d < newDays && d < oldDays; ++d)
                    for (int q = 0; q < newPerDay && q < oldPerDay; ++q) {
                        const size_t from = static_cast<size_t>(d) * oldPerDay + q;
                        const size_t to = static_cast<size_t>(d) * newPerDay + q;
                        if (from < e.availability.size()) g.availability[to] = e.availability[from];
                        if (from < e.occupancy.size()) g.occupancy[to] = e.occupancy[from];
                    }
            }
        } catch (const std::bad_alloc&) {
            built.clear();
            ws.ui().message("Memoria insuficiente en Redimensiona " + std::to_string(stage), kTitleAttention,
                            MessageIcon::None, buttons::Ok);
            return false;
        }
    }
    for (int t = 0; t < 3; ++t)
        for (size_t i = 0; i < built[t].size(); ++i) {
            EntityRecord& e = (*tables[t].records)[i];
            e.availability.swap(built[t][i].availability);
            e.occupancy.swap(built[t][i].occupancy);
        }
    return true;
}

}  // namespace sestavan
