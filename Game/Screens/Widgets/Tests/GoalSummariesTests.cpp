// The level's goal summaries: one per counting goal of its goal list, in
// order, with the icon of the goal's keys and its target count.

#include <gtest/gtest.h>

#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/GoalSummaries.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace ScreenTests
{
namespace
{
using namespace Game::Board;
using namespace Game::Data;

// Builds icon tables and a level prefab in the test scene, runs
// LevelGoalSummaries::BuildGoalSummaries over them and checks count, order, icon and target of the
// summaries. NewTable gives every entry a sprite of its own, so comparing sprite pointers tells
// exactly which entry a goal matched. NewLevel puts the goals into a LevelGoalList on a board
// prefab, which is where the builder has to find them. NewSprite collects each engine sprite in
// one vector, and TearDown destroys those before the scene's own teardown runs.
class GoalSummariesTest : public ScreenScene
{
protected:
    void TearDown() override
    {
        for (::Object* sprite : sprites)
            DestroySingleObject(sprite);
        ScreenScene::TearDown();
    }

    TavixEngine::Sprite* NewSprite()
    {
        ::Object* engine =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        sprites.push_back(engine);
        return static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(engine));
    }

    // A table of (kind, variant) entries, each with a sprite of its own.
    template <typename Table>
    Table* NewTable(std::initializer_list<std::pair<int32_t, int32_t>> keys)
    {
        auto* table = TavixEngine::ScriptableObject::CreateInstance<Table>();
        // The array has one slot per key and i advances once per key, so Data()[n] is the entry of
        // the n-th key. The expected icons below are named by that index.
        table->Entries = System::ArrayOf<TileIcon*>::New(static_cast<int32_t>(keys.size()));
        int32_t i = 0;
        for (const auto& [kind, variant] : keys)
        {
            TileIcon* icon = table->Entries->Data()[i++] = New<TileIcon>();
            icon->Kind = kind;
            icon->Variant = variant;
            icon->Icon = NewSprite();
        }
        return table;
    }

    // A level whose board prefab holds a goal list of these goals (null
    // entries kept).
    LevelDefinition* NewLevel(std::initializer_list<LevelGoal*> goals)
    {
        GameObject& prefab = NewGameObject("Board");
        auto* list = Add<LevelGoalList>(prefab);
        auto* entries = New<LevelGoalList::GoalList>();
        for (LevelGoal* goal : goals)
            entries->Add(goal);
        list->set_Goals(entries);
        auto* level = New<LevelDefinition>();
        level->boardPrefab = Managed(prefab);
        return level;
    }

    template <typename Goal>
    Goal* NewPieceGoal(int32_t state, int32_t kind, int32_t target)
    {
        auto* goal = AddNew<Goal>("Goal");
        goal->GoalState = state;
        goal->GoalKind = kind;
        goal->TargetCount = target;
        // Both checks start on, so state and kind both take part in the icon key. A test that
        // wants otherwise clears them after the call.
        goal->CheckState = goal->CheckKind = true;
        return goal;
    }

    std::vector<::Object*> sprites;
};

TEST_F(GoalSummariesTest, CountingGoalsGiveTheirIconsAndTargetsInListOrder)
{
    // In order, the entries serve the plain goal, the flagged kind set, the state set and the
    // unchecked goal. No entry has (1, 1), so the goal with that key finds no icon.
    auto* tiles = NewTable<TileIconTable>({{0, 3}, {4, 8}, {5, 2}, {0, 0}});
    auto* pieces = NewTable<PieceIconTable>({{2, 1}});

    auto* layers = AddNew<TemplateCoverLayerGoal>("Layers");
    layers->GoalLayerType = 2;
    layers->GoalLayerKind = 1;
    layers->Target = 6;
    auto* kindSet = NewPieceGoal<KindSetPieceGoal>(4, 3, 12);  // flagged: kind key 8
    // State 9 is in no table entry, so a match on {5, 2} shows that the state is read from the
    // set's list and not from GoalState.
    auto* stateSet = NewPieceGoal<StateSetPieceGoal>(9, 2, 7);
    stateSet->States = New<GoalValueList>();
    stateSet->States->Add(5);
    stateSet->CheckState = false;  // the set's first state all the same
    auto* unchecked = NewPieceGoal<PieceGoal>(4, 3, 8);
    unchecked->CheckState = unchecked->CheckKind = false;  // keys (0, 0)
    auto* noIcon = NewPieceGoal<PieceGoal>(1, 1, 9);
    auto* other = AddNew<OverlayCountGoal>("Overlays");
    // Eight entries go in and five summaries come out: the null, the goal without an icon and the
    // overlay goal drop out, and the rest keep their order.
    LevelDefinition* level = NewLevel({NewPieceGoal<PieceGoal>(0, 3, 20), nullptr, layers, noIcon,
                                       other, kindSet, stateSet, unchecked});

    GoalSummaryList* summaries = LevelGoalSummaries::BuildGoalSummaries(level, tiles, pieces);
    struct Expected
    {
        TileIcon* icon;
        int32_t count;
    } expected[] = {
        {tiles->Entries->Data()[0], 20}, {pieces->Entries->Data()[0], 6},
        {tiles->Entries->Data()[1], 12}, {tiles->Entries->Data()[2], 7},
        {tiles->Entries->Data()[3], 8},
    };
    // A wrong count has to stop the test here, because the loop below reads five items by index.
    ASSERT_EQ(summaries->get_Count(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        GoalSummary* summary = summaries->get_Item(i);
        EXPECT_EQ(summary->summaryKind, 1);
        EXPECT_EQ(summary->summaryIcon, expected[i].icon->Icon);
        EXPECT_EQ(summary->summaryCount, expected[i].count);
    }

    // Without its flag a kind set keys by its kind.
    kindSet->KindSetFlag = false;
    // Kind 8 gives the key (4, 8), which the table has, so five summaries remain. Kind 3 gives (4,
    // 3), which it lacks, so the goal drops out and four remain.
    kindSet->GoalKind = 8;
    EXPECT_EQ(LevelGoalSummaries::BuildGoalSummaries(level, tiles, pieces)->get_Count(), 5);
    kindSet->GoalKind = 3;
    EXPECT_EQ(LevelGoalSummaries::BuildGoalSummaries(level, tiles, pieces)->get_Count(), 4);
    TavixEngine::Object::DestroyImmediate(tiles);
    TavixEngine::Object::DestroyImmediate(pieces);
}

TEST_F(GoalSummariesTest, AGoalThatIsNotAListGivesNoSummaries)
{
    auto* tiles = NewTable<TileIconTable>({{0, 3}});
    GameObject& prefab = NewGameObject("Board");
    // The goal is given the table's only key, but it sits on the prefab directly, with no
    // LevelGoalList around it.
    PieceGoal* alone = Add<PieceGoal>(prefab);
    alone->GoalState = 0;
    alone->GoalKind = 3;
    auto* level = New<LevelDefinition>();
    level->boardPrefab = Managed(prefab);
    EXPECT_EQ(LevelGoalSummaries::BuildGoalSummaries(level, tiles, nullptr)->get_Count(), 0);
    // A list without goals gives an empty result too, not null.
    EXPECT_EQ(LevelGoalSummaries::BuildGoalSummaries(NewLevel({}), tiles, nullptr)->get_Count(), 0);
    TavixEngine::Object::DestroyImmediate(tiles);
}
}  // namespace
}  // namespace ScreenTests
