/*
 * Checks how a choice in the condition tree becomes the option levels of a GenerationOptions, and
 * how weights come from a row of the weight sets. The first test applies each choice to fresh
 * options, then reads back both the levels and the choice itself through currentConditionChoice,
 * so the mapping must round-trip. The second test opens the weight sets in a temporary folder and
 * compares their rows with the default weights.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/generation_options.h"
#include "tables/working_tables.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

TEST(GenerationOptions, TreeChildrenSetTheLevels) {
    struct Case {
        ConditionNode node;
        int child;
        RunMode mode;
        int from, to;
    };
    // Child 0 leaves both levels at 0. A Weighting child sets from, or from and to, to 1.
    // Contiguity's children start from 2, and MoveFailing raises child 1's upper level from 0 to
    // 1.
    const Case cases[] = {
        {ConditionNode::Weighting, 0, RunMode::PlaceAll, 0, 0},  {ConditionNode::Weighting, 1, RunMode::PlaceAll, 1, 0},
        {ConditionNode::Weighting, 2, RunMode::PlaceAll, 1, 1},  {ConditionNode::Contiguity, 1, RunMode::PlaceAll, 2, 0},
        {ConditionNode::Contiguity, 1, RunMode::MoveFailing, 2, 1}, {ConditionNode::Contiguity, 2, RunMode::PlaceAll, 2, 2},
    };
    for (const Case& c : cases) {
        // Each case gets fresh options, so levels set by an earlier case cannot reach the next
        // check.
        GenerationOptions o;
        ASSERT_TRUE(applyConditionChoice(o, c.node, c.child, c.mode, false));
        const int from = c.node == ConditionNode::Weighting ? o.weightingFrom : o.contiguityFrom;
        const int to = c.node == ConditionNode::Weighting ? o.weightingTo : o.contiguityTo;
        EXPECT_EQ(from, c.from) << static_cast<int>(c.node) << " " << c.child << " " << runModeName(c.mode);
        EXPECT_EQ(to, c.to) << static_cast<int>(c.node) << " " << c.child << " " << runModeName(c.mode);
        EXPECT_EQ(currentConditionChoice(o, c.node), c.child);
    }
    GenerationOptions o;
    // Child 2 of Prohibitions is refused, and the call returns false.
    EXPECT_FALSE(applyConditionChoice(o, ConditionNode::Prohibitions, 2, RunMode::PlaceAll, false));
    applyConditionChoice(o, ConditionNode::HeavySubjects, 3, RunMode::PlaceAll, false);
    EXPECT_EQ(o.heavySubjects, 'A');
    applyConditionChoice(o, ConditionNode::MidHourStarts, 1, RunMode::PlaceAll, false);
    EXPECT_EQ(o.midHourStarts, 0);  // only with half hours
    // The same choice takes effect once the last argument allows half hours.
    applyConditionChoice(o, ConditionNode::MidHourStarts, 1, RunMode::PlaceAll, true);
    EXPECT_EQ(o.midHourStarts, 1);
}

TEST(GenerationOptions, WeightsComeFromTheActiveRowOfTheWeightSets) {
    const test::TempFolder folder("sestavan-weights");
    const std::filesystem::path& dir = folder.path();
    {
        WorkingTables tables(dir);
        ASSERT_TRUE(tables.openWeightSets());
        DbfView& v = tables.weightSetView();
        v.first();
        GenerationOptions o;
        const WeightSet first = weightSetAt(v);
        EXPECT_EQ(first.gaps, o.gapWeight);  // the start values are those of the first set
        EXPECT_EQ(first.weighting, o.weightingWeight);
        v.next();
        // With the second row applied, the gap weight is 50 and the prohibition weight 20.
        o.useWeights(weightSetAt(v));
        EXPECT_EQ(o.gapWeight, 50);
        EXPECT_EQ(o.prohibitionWeight, 20);
    }
}

}  // namespace
}  // namespace sestavan
