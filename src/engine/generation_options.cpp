#include "engine/generation_options.h"

#include "tables/dbf_view.h"
#include "store/text_encoding.h"

namespace sestavan {

std::string conditionCaption(ConditionNode node) {
    switch (node) {
        case ConditionNode::Weighting: return w("Ponderación");
        case ConditionNode::Alternation: return "Alternancia";
        case ConditionNode::Contiguity: return w("Contigüidad");
        case ConditionNode::Preferences: return "Preferencias";
        case ConditionNode::Prohibitions: return "Prohibiciones";
        case ConditionNode::ShowChanges: return "Mostrar Cambios";
        case ConditionNode::HeavySubjects: return w("Asig. con ponderación alta");
        case ConditionNode::MidHourStarts: return "Sesiones en mitad de una hora";
        case ConditionNode::BuildingAtCutsOnly: return "Cambio de edificio solo en cortes";
    }
    return {};
}

int conditionChildCount(ConditionNode node) {
    switch (node) {
        case ConditionNode::Weighting:
        case ConditionNode::Alternation:
        case ConditionNode::Contiguity:
        case ConditionNode::Preferences: return 3;
        case ConditionNode::HeavySubjects: return 4;
        default: return 2;
    }
}

namespace {
// The three children of a two-level condition: off, tried strictly then relaxed, always on.
void levels(int child, int& from, int& to) {
    from = child == 0 ? 0 : 1;
    to = child == 2 ? 1 : 0;
}
}  // namespace

bool applyConditionChoice(GenerationOptions& o, ConditionNode node, int child, RunMode mode, bool halfHours) {
    if (child < 0 || child >= conditionChildCount(node)) return false;
    switch (node) {
        case ConditionNode::Weighting: levels(child, o.weightingFrom, o.weightingTo); break;
        case ConditionNode::Alternation: levels(child, o.alternationFrom, o.alternationTo); break;
        case ConditionNode::Preferences: levels(child, o.preferencesFrom, o.preferencesTo); break;
        case ConditionNode::Contiguity:
            if (child == 0) o.contiguityFrom = o.contiguityTo = 0;
            else if (child == 1) {
                o.contiguityFrom = 2;
                o.contiguityTo = isPlacingMode(mode) ? 0 : 1;
            } else o.contiguityFrom = o.contiguityTo = 2;
            break;
        case ConditionNode::Prohibitions: o.prohibitions = child; break;
        case ConditionNode::ShowChanges: o.chooseAlternatives = child; break;
        case ConditionNode::HeavySubjects: o.heavySubjects = "?PFA"[child]; break;
        case ConditionNode::MidHourStarts: o.midHourStarts = halfHours ? child : 0; break;
        case ConditionNode::BuildingAtCutsOnly: o.buildingChangeAtCutsOnly = child; break;
    }
    return true;
}

int currentConditionChoice(const GenerationOptions& o, ConditionNode node) {
    auto twoLevel = [](int from, int to) { return from == 0 ? 0 : to == 0 ? 1 : 2; };
    switch (node) {
        case ConditionNode::Weighting: return twoLevel(o.weightingFrom, o.weightingTo);
        case ConditionNode::Alternation: return twoLevel(o.alternationFrom, o.alternationTo);
        case ConditionNode::Preferences: return twoLevel(o.preferencesFrom, o.preferencesTo);
        case ConditionNode::Contiguity: return o.contiguityFrom == 0 ? 0 : o.contiguityTo == 2 ? 2 : 1;
        case ConditionNode::Prohibitions: return o.prohibitions ? 1 : 0;
        case ConditionNode::ShowChanges: return o.chooseAlternatives ? 1 : 0;
        case ConditionNode::HeavySubjects:
            return o.heavySubjects == 'P' ? 1 : o.heavySubjects == 'F' ? 2 : o.heavySubjects == 'A' ? 3 : 0;
        case ConditionNode::MidHourStarts: return o.midHourStarts ? 1 : 0;
        case ConditionNode::BuildingAtCutsOnly: return o.buildingChangeAtCutsOnly ? 1 : 0;
    }
    return 0;
}

WeightSet weightSetAt(const DbfView& view) {
    WeightSet w;
    if (view.eof()) return w;
    w.description = view.text("DESCRIP");
    w.gaps = static_cast<int>(view.intValue("HUECOS"));
    w.prohibitions = static_cast<int>(view.intValue("PROHIB"));
    w.preferences = static_cast<int>(view.intValue("PREFER"));
    w.alternation = static_cast<int>(view.intValue("ALTER"));
    w.weighting = static_cast<int>(view.intValue("PONDER"));
    return w;
}

}  // namespace sestavan
