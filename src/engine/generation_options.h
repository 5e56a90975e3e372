// The options of a generation run: the power of the search, the levels of each condition, and the
// weights that score the alternatives of advanced generation. They keep their settings from one run to
// the next while the program runs; nothing saves them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/run_mode.h"

namespace sestavan {

// One row of the weight sets ("confgen.DBF"): how heavily each kind of broken wish counts when the
// alternatives of advanced generation are compared.
struct WeightSet {
    std::string description;  // DESCRIP
    int gaps = 20;            // HUECOS
    int prohibitions = 20;    // PROHIB
    int preferences = 20;     // PREFER
    int alternation = 20;     // ALTER
    int weighting = 20;       // PONDER
};

// The levels of the four conditions that one search honours (0 switches a test off): weighting 0..1,
// alternation 0..1, contiguity 0..2 (100 no gaps at all), preferences 0..1.
struct ConditionLevels {
    int weighting = 0;
    int alternation = 0;
    int contiguity = 0;
    int preferences = 0;
};

struct GenerationOptions {
    int power = 2;  // 1..6: the depth of displacement the search may reach
    // The strictest and the most relaxed level tried for each condition (a level of 0 switches it off).
    int weightingFrom = 0, weightingTo = 0;
    int alternationFrom = 0, alternationTo = 0;
    int contiguityFrom = 0, contiguityTo = 0;  // 0..2
    int preferencesFrom = 0, preferencesTo = 0;
    int prohibitions = 1;
    int chooseAlternatives = 0;
    char heavySubjects = '?';  // '?', 'P', 'F', 'A'
    int midHourStarts = 0;
    int buildingChangeAtCutsOnly = 1;
    int maxMinutesPerSession = 0;  // 0 = no limit
    int advancedGeneration = 0;

    // The active weight set (at start, the first row a new installation offers: every weight 20).
    int gapWeight = 20;
    int prohibitionWeight = 20;
    int preferenceWeight = 20;
    int alternationWeight = 20;
    int weightingWeight = 20;

    void useWeights(const WeightSet& w) {
        gapWeight = w.gaps;
        prohibitionWeight = w.prohibitions;
        preferenceWeight = w.preferences;
        alternationWeight = w.alternation;
        weightingWeight = w.weighting;
    }
};

// The condition nodes of the generation window's tree, with the captions of their parents. Checking child
// `child` of a node sets the option values listed for it; whether the mode moves sessions matters for contiguity.
enum class ConditionNode {
    Weighting,           // "Ponderación"
    Alternation,         // "Alternancia"
    Contiguity,          // "Contigüidad"
    Preferences,         // "Preferencias"
    Prohibitions,        // "Prohibiciones"
    ShowChanges,         // "Mostrar Cambios"
    HeavySubjects,       // "Asig. con ponderación alta"
    MidHourStarts,       // "Sesiones en mitad de una hora"
    BuildingAtCutsOnly,  // "Cambio de edificio solo en cortes"
};
inline constexpr int kConditionNodeCount = 9;

// Windows-1252 caption of a node.
std::string conditionCaption(ConditionNode node);
// Number of children of a node (3, or 2 for the on/off nodes, 4 for the heavy subjects).
int conditionChildCount(ConditionNode node);
// Sets the options from the checked child; false when the child does not exist. halfHours forces
// mid-hour starts off.
bool applyConditionChoice(GenerationOptions& o, ConditionNode node, int child, RunMode mode, bool halfHours);
// The child that shows the current option values (the one the tree checks when it is loaded).
int currentConditionChoice(const GenerationOptions& o, ConditionNode node);

class DbfView;
// The weight set of the current row of the weight sets' view ("confgen.DBF").
WeightSet weightSetAt(const DbfView& view);

}  // namespace sestavan
