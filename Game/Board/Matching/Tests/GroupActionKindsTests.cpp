/*
 * Checks which groups the special kinds of action accept and what applying them does to tiles,
 * score and events. Boards are strings, one per row with one letter per cell, and groups are
 * either built by hand from places or found by a line search. Shape actions look up the current
 * rules through the swap controller, so the rules must be installed there before the search runs.
 * The second fixture builds a level with prefabs, for actions that put a new tile on the board.
 */
#include <gtest/gtest.h>

#include "Game/Board/Matching/GroupActionKinds.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
namespace
{
class GroupActionKindsTest : public MatchScene
{
protected:
    // Keeps the order of the places, which matters to an action that puts its special tile in the
    // first tile's cell.
    TileList* Group(const Places& places)
    {
        auto* group = New<TileList>();
        for (auto [row, column] : places)
            group->Add(TileAt(row, column));
        return group;
    }
    // Line rules over the last board that the shape actions' merge reads.
    LineMatchRules* CurrentLineRules(std::initializer_list<TileGroupAction*> actions)
    {
        auto* rules = NewRules<LineMatchRules>(actions);
        NewController()->set_Rules(rules);
        return rules;
    }
};

TEST_F(GroupActionKindsTest, AKindActionTakesOnlyGroupsOfItsKind)
{
    NewMatchBoard({"WWWW", "WWWB"});
    auto* action = NewAction<KindGroupAction>();
    action->RequiredKind = TileKind::White;
    // The second group is large enough but one blue tile spoils it, so three tiles of the right
    // kind do not carry a fourth. The third is all white and fails on size alone.
    struct Case
    {
        Places places;
        bool accepted;
    } cases[] = {
        {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, true},
        {{{1, 0}, {1, 1}, {1, 2}, {1, 3}}, false},  // three white and one blue
        {{{0, 0}, {0, 1}}, false},                  // too small
    };
    for (const Case& c : cases)
        EXPECT_EQ(action->Accepts(Group(c.places)), c.accepted) << c.places.size();

    auto* copy = NewAction<KindGroupAction>("Copy");
    copy->CopyFrom(action);
    EXPECT_EQ(copy->RequiredKind, TileKind::White);
}

TEST_F(GroupActionKindsTest, ACrossingActionTakesOverTheVerticalRunOfAPlus)
{
    // Five red tiles form two runs of three, row 1 and column 1, that share (1,1). The white
    // corners make no run.
    NewMatchBoard({"WRW", "RRR", "WRW"});
    auto* cross = NewAction<CrossGroupAction>("Cross");
    TileGroupAction* plain = NewAction("Plain");
    LineMatchRules* rules = CurrentLineRules({cross, plain});
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 1);
    TileMatch* match = rules->Matches->get_Item(0);
    EXPECT_EQ(match->Action, cross);
    // The horizontal run, then the vertical one: the centre stands twice.
    EXPECT_EQ(PlacesOf(match), (Places{{1, 0}, {1, 1}, {1, 2}, {0, 1}, {1, 1}, {2, 1}}));
    // A bool adds 0 or 1, and rfind with position 0 matches only at the start of a line. One merge
    // line means the two runs were joined once, not once from either side.
    int merges = 0;
    for (const std::string& line : LogLines())
        merges += line.rfind(kMergeLinePrefix, 0) == 0;
    EXPECT_EQ(merges, 1);
}

TEST_F(GroupActionKindsTest, AnLIsACornerButNoCrossing)
{
    struct Case
    {
        const char* name;
        bool corner;
    } cases[] = {{"corner", true}, {"cross", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Column 0 and row 2 are both red and share (2,0), which is an end of both runs and the
        // middle of neither.
        NewMatchBoard({"RWB", "RBW", "RRR"});
        TileGroupAction* shape = c.corner
                                     ? static_cast<TileGroupAction*>(NewAction<CornerGroupAction>())
                                     : NewAction<CrossGroupAction>();
        TileGroupAction* plain = NewAction("Plain");
        LineMatchRules* rules = CurrentLineRules({shape, plain});
        ASSERT_TRUE(rules->FindMatches());
        if (c.corner)
        {
            ASSERT_EQ(rules->Matches->get_Count(), 1);
            EXPECT_EQ(rules->Matches->get_Item(0)->Action, shape);
            EXPECT_EQ(rules->Matches->get_Item(0)->Tiles->get_Count(), 6);
        }
        else
        {
            // Refused by the cross, the runs stay apart and fall to plain as two matches of their
            // own.
            ASSERT_EQ(rules->Matches->get_Count(), 2);
            EXPECT_EQ(rules->Matches->get_Item(0)->Action, plain);
            EXPECT_EQ(rules->Matches->get_Item(1)->Action, plain);
        }
    }
}

TEST_F(GroupActionKindsTest, ShapeTestsRefuseSmallGroupsAndMergeNothingWithoutAnotherMatch)
{
    NewMatchBoard({"RWB", "RBW", "RRR"});
    auto* corner = NewAction<CornerGroupAction>();
    CurrentLineRules({corner});
    ASSERT_TRUE(SwapController::get_Instance()->get_Rules()->FindMatches());
    EXPECT_FALSE(corner->Accepts(nullptr));
    EXPECT_FALSE(corner->Accepts(Group({{2, 0}, {2, 1}})));
    TileList* group = Group({{2, 0}, {2, 1}, {2, 2}});  // the vertical run was refused
    EXPECT_TRUE(corner->Accepts(group));
    // Read after Accepts: still three tiles, so the call added none from another run.
    EXPECT_EQ(group->get_Count(), 3);
}

TEST_F(GroupActionKindsTest, ScoringHandsPointsPerTileToTheSceneController)
{
    NewMatchBoard({"RRRR"});
    auto* scene = AddNew<SceneControllerBase>("Scene");
    auto* recorder = New<GroupRecorder>();
    SceneControllerBase::add_ValueChanged(ValueHandler::Bind<&GroupRecorder::Value>(recorder));
    auto* scoring = NewAction<ScoringGroupAction>();
    EXPECT_FLOAT_EQ(scoring->PointsPerTile, 100.0f);
    EXPECT_EQ(scoring->MinimumSize, 3);

    scoring->Apply(Group({{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    // Four tiles at 100 points make 400, handed over in one change rather than tile by tile.
    EXPECT_FLOAT_EQ(scene->get_Value(), 400.0f);
    EXPECT_EQ(recorder->count, 1);
    EXPECT_FLOAT_EQ(recorder->value, 400.0f);
    EXPECT_EQ(TileAt(0, 3)->cleared, 1);
    scoring->Apply(nullptr);
    EXPECT_EQ(recorder->count, 1);
}

// Without a scene controller the points are skipped with a warning; the group
// is still applied.
TEST_F(GroupActionKindsTest, ScoringWithoutASceneControllerWarnsAndStillAppliesTheGroup)
{
    NewMatchBoard({"RRR"});
    auto* scoring = NewAction<ScoringGroupAction>();
    TestLog::ExpectWarning(kNoScenePointsLine);
    scoring->Apply(Group({{0, 0}, {0, 1}, {0, 2}}));
    for (int32_t column = 0; column < 3; ++column)
        EXPECT_EQ(TileAt(0, column)->cleared, 1) << column;
}

TEST_F(GroupActionKindsTest, ASpecialInGroupActionAnswersToAnySpecialStateWithoutSoundOrEvent)
{
    NewMatchBoard({"RR"});
    auto* action = NewAction<SpecialInGroupAction>();
    // Only the tile at (0,1) gets a state here, so one special tile is enough for the whole group.
    // Two tiles pass as well, below the base action's default minimum of three.
    struct Case
    {
        int32_t state;
        bool accepted;
    } cases[] = {{0, false}, {1, true}, {3, true}, {4, true}, {5, false}};
    for (const Case& c : cases)
    {
        TileAt(0, 1)->State = c.state;
        EXPECT_EQ(action->Accepts(Group({{0, 0}, {0, 1}})), c.accepted) << c.state;
    }
    EXPECT_FALSE(action->Accepts(New<TileList>()));

    auto* triggered = New<GroupRecorder>();
    auto* applied = New<GroupRecorder>();
    SpecialInGroupAction::add_Triggered(
        GroupActionHandler::Bind<&GroupRecorder::Triggered>(triggered));
    TileGroupAction::add_GroupApplied(TileGroupHandler::Bind<&GroupRecorder::Applied>(applied));
    action->Clips = New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
    action->Clips->Add(New<TavixEngine::AudioClip>());
    // The last case left (0,1) in state 5, which Accepts refuses, and the group is still triggered
    // and cleared. Apply leaves it to the caller to ask Accepts first.
    action->Apply(Group({{0, 0}, {0, 1}}));
    EXPECT_EQ(triggered->count, 1);
    EXPECT_EQ(triggered->action, action);
    EXPECT_EQ(applied->count, 0);
    EXPECT_EQ(action->Clip, nullptr);  // no sound drawn
    EXPECT_EQ(TileAt(0, 0)->cleared, 1);
    EXPECT_EQ(TileAt(0, 1)->cleared, 1);
}

// Runs on a built 3 by 3 level instead of a lettered board, so that new tiles can be spawned from
// prefabs. Only the third prefab has a special state, 2, and it has no kind of its own.
class SpecialTileActionTest : public GroupActionKindsTest
{
protected:
    void SetUp() override
    {
        GroupActionKindsTest::SetUp();
        NewLevel({{TileKind::Red}, {TileKind::White}, {TileKind::None, 0.0f, -1, -1, 2}}, 3, 3);
        builder->Build();
        // The inherited helpers look at m_Board, so it has to point at the built board before the
        // loop below calls TileAt.
        m_Board = board;
        // The build places its tiles directly; the tiles learn their cells here.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                board->GetCell(row, column)->SetTile(TileAt(row, column));
        AddNew<SceneControllerBase>("Scene");
        options = AddNew<BoardOptions>("Options");
    }

    BoardOptions* options = nullptr;
};

TEST_F(SpecialTileActionTest, ClonedTilesCountOnTheirOwn)
{
    TileAt(0, 0)->SetMatchCount(kMatchUp, 2);
    EXPECT_EQ(TileAt(0, 1)->GetMatchCount(kMatchUp), 0);
    EXPECT_EQ(Prefab(0)->GetMatchCount(kMatchUp), 0);
}

TEST_F(SpecialTileActionTest, TheSpecialKindsAreSwitchedByTheBoardOptions)
{
    auto* special = NewAction<SpecialTileAction>();
    auto* random = NewAction<RandomSpecialTileAction>();
    TileList* row = Group({{0, 0}, {0, 1}, {0, 2}});
    for (bool on : {false, true})
    {
        options->SpecialTiles = on;
        EXPECT_EQ(special->Accepts(row), on);
        EXPECT_EQ(random->Accepts(row), on);
    }
}

TEST_F(SpecialTileActionTest, ASpecialTileOfTheMatchedKindTakesTheFirstTilesCell)
{
    options->SpecialTiles = true;
    auto* action = NewAction<SpecialTileAction>();
    action->SpecialState = 2;
    // Held here because after Apply the cell returns the new tile, while the old one is still
    // needed to compare kinds and check its clearing.
    TestTile* first = TileAt(1, 1);
    TileList* group = Group({{1, 1}, {1, 2}, {2, 2}});

    action->Apply(group);
    EXPECT_EQ(first->cleared, 1);
    TestTile* made = TileAt(1, 1);
    ASSERT_NE(made, first);
    ASSERT_TRUE(Live(made));
    EXPECT_EQ(made->get_State(), 2);
    // The only prefab of state 2 has kind None, so the action must give the made tile the kind of
    // the tile it replaced.
    EXPECT_EQ(made->get_Kind(), first->get_Kind());
    EXPECT_EQ(made->get_Container(), builder);
    EXPECT_EQ(made->get_transform()->get_parent(), builder->get_transform());
    EXPECT_EQ(made->prepared, 1);
    EXPECT_EQ(made->placed, 1);
    EXPECT_EQ(made->get_name()->ToUTF8().rfind("[1,1] ", 0), 0u) << made->get_name()->ToUTF8();
    EXPECT_EQ(builder->StateCounts->get_Item(2), 1);
    EXPECT_FLOAT_EQ(SceneControllerBase::get_Instance()->get_Value(), 300.0f);
}

TEST_F(SpecialTileActionTest, ARandomSpecialTileKeepsNoKindAndWithoutAPrefabNothingIsPlaced)
{
    options->SpecialTiles = true;
    auto* random = NewAction<RandomSpecialTileAction>();
    // Both states are 2, so whichever one is picked leads to the single special prefab and the
    // result does not depend on chance.
    random->SpecialStateA = random->SpecialStateB = 2;
    random->Apply(Group({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(TileAt(0, 0)->get_State(), 2);
    EXPECT_EQ(TileAt(0, 0)->get_Kind(), TileKind::None);

    auto* special = NewAction<SpecialTileAction>();
    special->SpecialState = 0;  // plain tiles: none of kind None
    TestTile* old = TileAt(2, 0);
    TestLog::ExpectError("TileSpawner: no prefab of state 0 and kind 0");
    special->Apply(Group({{2, 0}, {2, 1}, {2, 2}}));
    // The failed spawn leaves the old tile in its cell, yet the group is still applied, so that
    // tile was cleared once.
    EXPECT_EQ(TileAt(2, 0), old);
    EXPECT_EQ(old->cleared, 1);
}
}  // namespace
}  // namespace BoardTests
