// The counting goals: progress as whole multiples or a fraction, the
// template's exact class, the state and kind checks, the kind and state sets,
// the events each kind counts, the spread's new target, and the collectibles
// that left through an exit.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/Tests/GoalScene.h"
#include "Game/Board/Pieces/PieceVariants.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
namespace
{
// Drives the goals by raising the static tile events directly, so most tests need neither a board
// nor a move. Because the events are static, a goal left enabled would also hear the pieces of the
// next case; loops that raise events therefore disable their goal at the end.
class CountingGoalsTest : public GoalScene
{
protected:
    TestTile* NewStateTile(int32_t state, TileKind kind)
    {
        TestTile* tile = NewTile(kind);
        tile->set_State(state);
        return tile;
    }
    // The cell is null, so only the tile decides what is counted. The event is invoked without a
    // null test: a goal must be listening before this is called.
    static void Report1(DefaultTile* tile) { BoardCell::TileEvent1->Invoke(nullptr, tile); }
    static void Report3(DefaultTile* tile) { BoardCell::TileEvent3->Invoke(nullptr, tile); }
};

// Progress moves in whole targets: 9 of 10 is still 0, 15 is 1 and 25 is 2. What remains is target
// minus count and is not held at 0, so 25 of 10 leaves -15. A target of 0 gives progress 0, yet
// counts as complete.
TEST_F(CountingGoalsTest, CountGoalsReportWholeMultiplesAndCompleteAtTheirTarget)
{
    struct Case
    {
        int32_t target;
        int32_t count;
        float progress;
        int32_t remaining;
        bool complete;
    } cases[] = {
        {10, 9, 0.0f, 1, false},   {10, 10, 1.0f, 0, true}, {10, 15, 1.0f, -5, true},
        {10, 25, 2.0f, -15, true}, {0, 0, 0.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.target);
        auto* pieces = NewGoal<PieceGoal>("Pieces");
        pieces->TargetCount = c.target;
        pieces->Count = c.count;
        auto* templated = NewGoal<TemplatePieceGoal>("Templated");
        templated->TargetCount = c.target;
        templated->Count = c.count;
        // Both kinds are asked through the base pointer, the way a list of goals asks them, so the
        // virtual overrides are what is tested.
        for (LevelGoal* goal :
             {static_cast<LevelGoal*>(pieces), static_cast<LevelGoal*>(templated)})
        {
            EXPECT_EQ(goal->Progress(), c.progress);
            EXPECT_EQ(goal->RemainingCount(), c.remaining);
            EXPECT_EQ(goal->IsComplete(), c.complete);
        }
        // Must stay after the loop: no event was raised here, so it is the questions asked there
        // that set the flag.
        EXPECT_EQ(pieces->IsCompleted, c.complete);  // a piece goal marks itself reached
    }
}

// Here progress is the plain ratio, 1 of 2.5 being 0.4. The remaining count is a whole number with
// the fraction dropped: 2.5 - 1 = 1.5 is reported as 1. A zero target again gives progress 0 and a
// complete goal.
TEST_F(CountingGoalsTest, CollectAndValueGoalsReportAFraction)
{
    struct Case
    {
        float target;
        float count;
        float progress;
        int32_t remaining;
        bool complete;
    } cases[] = {
        {3.0f, 1.0f, 1.0f / 3.0f, 2, false},
        {3.0f, 3.0f, 1.0f, 0, true},
        {2.5f, 1.0f, 0.4f, 1, false},
        {0.0f, 0.0f, 0.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.target);
        auto* collect = NewGoal<CollectGoal>("Collect");
        collect->Target = c.target;
        collect->set_Count(c.count);
        // Thirds and tenths have no exact float, so this comparison allows a few units of
        // rounding, unlike the exact one used for whole multiples.
        EXPECT_FLOAT_EQ(collect->Progress(), c.progress);
        EXPECT_EQ(collect->RemainingCount(), c.remaining);
        EXPECT_EQ(collect->IsComplete(), c.complete);
        auto* value = NewGoal<ValueGoal>("Value");
        value->Target = c.target;
        value->set_Value(c.count);
        EXPECT_FLOAT_EQ(value->Progress(), c.progress);
        EXPECT_EQ(value->IsComplete(), c.complete);
    }
}

// Begin treats the kinds differently: a piece goal keeps the 4 it has counted, while a collect
// goal falls from 2 back to 0. Code that restarts a level cannot rely on Begin alone to clear a
// piece goal.
TEST_F(CountingGoalsTest, ConstructedDefaultsAndBeginResetOnlyTheCollectCount)
{
    auto* pieces = NewGoal<PieceGoal>("Pieces");
    EXPECT_EQ(pieces->TargetCount, 10);
    EXPECT_TRUE(pieces->CheckState);
    EXPECT_TRUE(pieces->CountOnTileEvent1);
    EXPECT_FALSE(pieces->CheckKind);
    // A new goal starts blocked and cannot complete by evaluation until SetBlocked(false), which
    // is why later tests unblock the goals they make with NewGoal.
    EXPECT_TRUE(pieces->get_IsBlocked());
    auto* templated = NewGoal<TemplatePieceGoalAll>("All");
    EXPECT_EQ(templated->TargetCount, 10);
    EXPECT_TRUE(templated->CheckState);
    EXPECT_EQ(NewGoal<CollectGoal>("Collect")->Target, 3.0f);
    EXPECT_EQ(NewGoal<ValueGoal>("Value")->Target, 100.0f);

    pieces->Count = 4;
    pieces->Begin();
    EXPECT_EQ(pieces->Count, 4);
    auto* collect = NewGoal<CollectGoal>("Collect");
    collect->Count = 2.0f;
    collect->Begin();
    EXPECT_EQ(collect->Count, 0.0f);
}

// The threshold goal is complete from its target on, and logs each answer;
// the plain goal and the further kind start with the piece goals' defaults.
TEST_F(CountingGoalsTest, AThresholdGoalIsCompleteFromItsTargetAndLogsEachAnswer)
{
    auto* goal = NewGoal<ThresholdGoal>("Threshold");
    EXPECT_EQ(goal->TargetCount, 10);
    EXPECT_TRUE(goal->CheckValue);
    const struct
    {
        int32_t value;
        bool complete;
        const char* line;
    } cases[] = {{9, false, "Threshold goal complete: False"},
                 {10, true, "Threshold goal complete: True"},
                 {11, true, "Threshold goal complete: True"}};
    for (const auto& c : cases)
    {
        goal->Value = c.value;
        // The log may already hold lines from the setup, so the test compares sizes around the
        // call and expects exactly one new line.
        size_t before = TestLog::Reports().size();
        EXPECT_EQ(goal->IsComplete(), c.complete) << c.value;
        std::vector<TestLog::Report> reports = TestLog::Reports();
        // An assertion that stops the test, because the next line reads the last report and needs
        // one to be there.
        ASSERT_EQ(reports.size(), before + 1) << c.value;
        // rfind from position 0 that returns 0 means "starts with", so the message may carry more
        // text after the expected line.
        EXPECT_EQ(reports.back().message.rfind(c.line, 0), 0u) << reports.back().message;
    }
    // Held as a PlainGoal pointer, because the braced list in the loop below needs a single
    // element type.
    PlainGoal* further = NewGoal<FurtherGoal>("Further");
    for (PlainGoal* plain : {NewGoal<PlainGoal>("Plain"), further})
    {
        EXPECT_EQ(plain->TargetCount, 10);
        EXPECT_TRUE(plain->CheckState);
        EXPECT_TRUE(plain->CountOnTileEvent1);
        EXPECT_FALSE(plain->IsComplete());
    }
}

// The class must be the template's own, so a subclass is refused even when state and kind agree.
// State and kind matter only while their check is set; the class has no switch among these
// settings.
TEST_F(CountingGoalsTest, ATemplateGoalCountsPiecesOfExactlyTheTemplatesClassStateAndKind)
{
    // Each refused row differs from the template in one respect only. "Another state" also leaves
    // the kind unchecked, so the state alone can be the reason.
    struct Case
    {
        const char* name;
        bool subclass;  // the piece is a subclass of the template's class
        int32_t state;
        TileKind kind;
        bool checkState;
        bool checkKind;
        bool counts;
    } cases[] = {
        {"like the template", false, 5, TileKind::Blue, true, true, true},
        {"a subclass", true, 5, TileKind::Blue, true, true, false},
        {"another state", false, 6, TileKind::Blue, true, false, false},
        {"another state, unchecked", false, 6, TileKind::Blue, false, false, true},
        {"another kind", false, 5, TileKind::Red, true, true, false},
        {"another kind, unchecked", false, 5, TileKind::Red, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventCounter* completed = nullptr;
        auto* goal = NewStartedGoal<TemplatePieceGoal>(&completed);
        // With a target of 1 a single counted piece completes the goal, so the Completed counter
        // must agree with Count in each row.
        goal->TargetCount = 1;
        goal->CheckState = c.checkState;
        goal->CheckKind = c.checkKind;
        auto* model = AddNew<DefaultTile>("Template");
        model->set_State(5);
        model->set_Kind(TileKind::Blue);
        goal->Template = model;
        // The template is a plain DefaultTile. NewTile makes a TestTile, a class derived from it,
        // which serves as the subclass; the other rows use DefaultTile itself.
        DefaultTile* piece =
            c.subclass ? static_cast<DefaultTile*>(NewTile(c.kind)) : AddNew<DefaultTile>("Piece");
        piece->set_State(c.state);
        piece->set_Kind(c.kind);
        Report1(piece);
        EXPECT_EQ(goal->Count, c.counts ? 1 : 0);
        EXPECT_EQ(completed->count, c.counts ? 1 : 0);
        Report3(piece);  // the plain template goal hears event 1 only
        EXPECT_EQ(goal->Count, c.counts ? 1 : 0);
        // Takes the goal off the static cell events, so the next row's piece reaches only its own
        // goal.
        goal->set_enabled(false);
    }
}

// A missing template matches nothing rather than everything, and a null piece is ignored. Template
// and piece both come from NewTile here, so class, state and kind agree once the template is set.
TEST_F(CountingGoalsTest, TemplateGoalsCountNothingWithoutATemplateOrAPiece)
{
    EventCounter* completed = nullptr;
    auto* goal = NewStartedGoal<TemplatePieceGoalAll>(&completed);
    TestTile* piece = NewTile();
    Report1(piece);
    EXPECT_EQ(goal->Count, 0);
    goal->Template = NewTile();
    Report1(nullptr);
    EXPECT_EQ(goal->Count, 0);
    // The goal of both events counts a piece reported by both twice.
    Report1(piece);
    Report3(piece);
    EXPECT_EQ(goal->Count, 2);
}

// Each of the four pieces is reported twice, once by each event. "State only" matches two pieces,
// 2 x 2 = 4; "state and kind" matches one, 1 x 2 = 2; "neither" matches all four, 4 x 2 = 8. With
// event 1 switched off, the one matching piece counts once.
TEST_F(CountingGoalsTest, APieceGoalCountsItsStateAndKindFromTheEventsItHears)
{
    struct Case
    {
        const char* name;
        bool checkState;
        bool checkKind;
        bool onEvent1;
        int32_t expected;  // of the four pieces reported once by each event
    } cases[] = {
        // Pieces: (3, Blue), (3, Red), (4, Blue), (4, Red); goal (3, Blue).
        {"state only", true, false, true, 4},   {"state and kind", true, true, true, 2},
        {"kind only", false, true, true, 4},    {"neither", false, false, true, 8},
        {"event 3 only", true, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventCounter* completed = nullptr;
        auto* goal = NewStartedGoal<PieceGoal>(&completed);
        goal->GoalState = 3;
        goal->GoalKind = static_cast<int32_t>(TileKind::Blue);
        // Far above the largest count of 8, so no row completes the goal halfway through its
        // pieces.
        goal->TargetCount = 100;
        goal->CheckState = c.checkState;
        goal->CheckKind = c.checkKind;
        goal->CountOnTileEvent1 = c.onEvent1;
        for (int32_t state : {3, 4})
            for (TileKind kind : {TileKind::Blue, TileKind::Red})
            {
                TestTile* piece = NewStateTile(state, kind);
                Report1(piece);
                Report3(piece);
            }
        // A null tile must add nothing to the count, and must not fail in a row without checks
        // either.
        Report3(nullptr);
        EXPECT_EQ(goal->Count, c.expected);
        goal->set_enabled(false);
    }
}

// A set replaces one of the two comparisons, and the other is still made against GoalState or
// GoalKind. That other check must be on: with it clear the goal counts nothing, even a piece that
// lies in the set. An empty set matches nothing.
TEST_F(CountingGoalsTest, SetGoalsCountPiecesInTheirSetAndNothingWithTheirOtherCheckClear)
{
    constexpr int32_t kBlue = static_cast<int32_t>(TileKind::Blue);
    constexpr int32_t kYellow = static_cast<int32_t>(TileKind::Yellow);
    struct Case
    {
        const char* name;
        bool kindSet;  // else a state set
        std::vector<int32_t> values;
        bool otherCheck;  // CheckState of a kind set, CheckKind of a state set
        int32_t state;
        TileKind kind;
        bool counts;
    } cases[] = {
        // Kind sets of state 3; state sets of kind Blue.
        {"kind in the set", true, {kBlue, kYellow}, true, 3, TileKind::Yellow, true},
        {"kind not in the set", true, {kBlue, kYellow}, true, 3, TileKind::Red, false},
        {"kind set, other state", true, {kBlue}, true, 4, TileKind::Blue, false},
        {"empty kind set", true, {}, true, 3, TileKind::Blue, false},
        {"kind set, CheckState clear", true, {kBlue}, false, 3, TileKind::Blue, false},
        {"state in the set", false, {3, 5}, true, 5, TileKind::Blue, true},
        {"state not in the set", false, {3, 5}, true, 4, TileKind::Blue, false},
        {"state set, other kind", false, {3}, true, 3, TileKind::Red, false},
        {"state set, CheckKind clear", false, {3}, false, 3, TileKind::Blue, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* values = New<GoalValueList>();
        for (int32_t value : c.values)
            values->Add(value);
        // Both set kinds derive from PieceGoal, so after the branches the shared settings and
        // checks can go through this one pointer.
        PieceGoal* goal = nullptr;
        if (c.kindSet)
        {
            auto* kinds = NewGoal<KindSetPieceGoal>("Kinds");
            EXPECT_TRUE(kinds->KindSetFlag);
            kinds->Kinds = values;
            kinds->CheckState = c.otherCheck;
            goal = kinds;
        }
        else
        {
            auto* states = NewGoal<StateSetPieceGoal>("States");
            states->States = values;
            states->CheckKind = c.otherCheck;
            goal = states;
        }
        // Both values are set for either kind of set: a kind set compares the state with 3, a
        // state set compares the kind with Blue.
        goal->GoalState = 3;
        goal->GoalKind = kBlue;
        // Asks the rule directly first, without touching Count; the event below then shows that
        // the listening path gives the same answer.
        EXPECT_EQ(goal->Counts(NewStateTile(c.state, c.kind)), c.counts);
        EXPECT_FALSE(goal->Counts(nullptr));
        // Heard through the cell events too.
        goal->SetBlocked(false);
        Report3(NewStateTile(c.state, c.kind));
        EXPECT_EQ(goal->Count, c.counts ? 1 : 0);
        goal->set_enabled(false);
    }
}

// Layers by type, kind and what they are bound to: 'p' a piece, 'c' a cell,
// 'b' both, '-' nothing.
TEST_F(CountingGoalsTest, ATemplateLayerGoalCountsBrokenLayersLikeItsTemplate)
{
    // The same small record describes the template and the broken layer, so a row reads as a pair
    // to compare.
    struct Layer
    {
        int32_t type;
        TileKind kind;
        char bound;
    };
    // With a template, the layer must also be bound like it, piece for piece and cell for cell: a
    // template on both refuses a layer on a piece alone, and the reverse is refused too. Without a
    // template the binding is ignored, so an unbound layer of any type counts once both checks are
    // off.
    struct Case
    {
        const char* name;
        bool hasTemplate;
        Layer model;  // the template, or GoalLayerType and GoalLayerKind
        bool checkType, checkKind;
        Layer broken;
        bool counts;
    } cases[] = {
        {"like the template",
         true,
         {2, TileKind::Blue, 'c'},
         true,
         true,
         {2, TileKind::Blue, 'c'},
         true},
        {"other type",
         true,
         {2, TileKind::Blue, 'c'},
         true,
         false,
         {3, TileKind::Blue, 'c'},
         false},
        {"other type unchecked",
         true,
         {2, TileKind::Blue, 'c'},
         false,
         false,
         {3, TileKind::Red, 'c'},
         true},
        {"other kind", true, {2, TileKind::Blue, 'c'}, true, true, {2, TileKind::Red, 'c'}, false},
        {"template on a piece, layer on a cell",
         true,
         {2, TileKind::Blue, 'p'},
         true,
         true,
         {2, TileKind::Blue, 'c'},
         false},
        {"template on both, layer on a piece",
         true,
         {2, TileKind::Blue, 'b'},
         true,
         true,
         {2, TileKind::Blue, 'p'},
         false},
        {"template on a piece, layer on both",
         true,
         {2, TileKind::Blue, 'p'},
         true,
         true,
         {2, TileKind::Blue, 'b'},
         false},
        {"goal type and kind",
         false,
         {2, TileKind::Blue, '-'},
         true,
         true,
         {2, TileKind::Blue, 'p'},
         true},
        {"goal type differs",
         false,
         {2, TileKind::Blue, '-'},
         true,
         false,
         {3, TileKind::Blue, 'c'},
         false},
        {"goal kind differs",
         false,
         {2, TileKind::Blue, '-'},
         true,
         true,
         {2, TileKind::Red, 'c'},
         false},
        {"no template, no checks",
         false,
         {2, TileKind::Blue, '-'},
         false,
         false,
         {7, TileKind::Red, '-'},
         true},
    };
    // One cell serves all the layers bound to a cell, while each layer bound to a piece gets a new
    // tile.
    BoardCell* cell = AddNew<BoardCell>("Cell");
    auto newLayer = [&](const Layer& layer)
    {
        CellOverlay* overlay = NewOverlayPrefab();
        overlay->LayerType = layer.type;
        overlay->Kind = layer.kind;
        if (layer.bound == 'p' || layer.bound == 'b')
            overlay->set_OwnerTile(NewTile());
        if (layer.bound == 'c' || layer.bound == 'b')
            overlay->set_OwnerCell(cell);
        return overlay;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* goal = NewGoal<TemplateCoverLayerGoal>("Layers");
        EXPECT_TRUE(goal->CheckLayerType);
        // One above the single layer broken in each row, so a counted layer leaves the goal
        // unfinished.
        goal->Target = 2;
        if (c.hasTemplate)
            goal->TemplateLayer = newLayer(c.model);
        goal->GoalLayerType = c.model.type;
        goal->GoalLayerKind = static_cast<int32_t>(c.model.kind);
        goal->CheckLayerType = c.checkType;
        goal->CheckLayerKind = c.checkKind;
        EXPECT_FALSE(goal->Matches(nullptr));
        goal->SetBlocked(false);
        // Goes through the static Broken event, as a breaking layer would, so it tests the goal's
        // subscription together with its matching.
        CellOverlay::Broken->Invoke(newLayer(c.broken));
        EXPECT_EQ(goal->Count, c.counts ? 1 : 0);
        goal->set_enabled(false);
    }
}

// The copy holds the same list object, not a list of its own, so a value added through one goal is
// seen by both. Copying between different set kinds carries over what PieceGoal holds, here the
// target of 4, and leaves the set null.
TEST_F(CountingGoalsTest, ASetGoalsCopySharesTheOtherGoalsSet)
{
    auto* source = NewGoal<KindSetPieceGoal>("Source");
    source->Kinds = New<GoalValueList>();
    source->TargetCount = 4;
    auto* copy = NewGoal<KindSetPieceGoal>("Copy");
    copy->CopyFrom(source);
    EXPECT_EQ(copy->Kinds, source->Kinds);
    EXPECT_EQ(copy->TargetCount, 4);
    auto* states = NewGoal<StateSetPieceGoal>("States");
    states->CopyFrom(source);  // another set kind: the piece settings only
    EXPECT_EQ(states->States, nullptr);
    EXPECT_EQ(states->TargetCount, 4);
}

// This kind ignores CountOnTileEvent1: with the flag cleared, event 1 still brings the count to 1
// and event 3 to the target of 2. Completed is raised once, although counting goes on to 3.
TEST_F(CountingGoalsTest, AnAllEventsPieceGoalCountsEventOneWhateverItWasBuiltWith)
{
    EventCounter* completed = nullptr;
    auto* goal = NewCountedGoal<AllEventsPieceGoal>("Goal", &completed);
    goal->CountOnTileEvent1 = false;
    goal->SetBlocked(false);
    goal->Begin();
    // Set after Begin and before the first piece; at the default of 10 the two reports would not
    // complete the goal.
    goal->TargetCount = 2;
    TestTile* piece = NewStateTile(0, TileKind::Red);
    Report1(piece);
    EXPECT_EQ(completed->count, 0);
    Report3(piece);
    EXPECT_EQ(goal->Count, 2);
    EXPECT_EQ(completed->count, 1);
    Report1(piece);  // reached: the goal is blocked, the count still grows
    EXPECT_EQ(goal->Count, 3);
    EXPECT_EQ(completed->count, 1);
}

// Both goals start at 3 of 10 and get the same call. The one on state 28 restarts at 0 of 5, the
// number passed in; the one on 27 keeps its count and target.
TEST_F(CountingGoalsTest, ASpreadRetargetsOnlyAGoalOnTheSpreadingState)
{
    auto* recorder = New<GoalChangeRecorder>();
    LevelGoal::add_Changed(recorder->Handler());
    auto* spreaders = NewGoal<PieceGoal>("Spreaders");
    spreaders->GoalState = 28;
    spreaders->Count = 3;
    auto* other = NewGoal<PieceGoal>("Other");
    other->GoalState = 27;
    other->Count = 3;
    for (PieceGoal* goal : {spreaders, other})
        goal->OnSpread(5, nullptr);
    EXPECT_EQ(spreaders->Count, 0);
    EXPECT_EQ(spreaders->TargetCount, 5);
    EXPECT_EQ(other->Count, 3);
    EXPECT_EQ(other->TargetCount, 10);
    // Only the retargeted goal raises Changed; the other stays silent, so listeners do not refresh
    // for nothing.
    EXPECT_EQ(recorder->count, 1);
    EXPECT_EQ(recorder->goal, spreaders);
}

// Three things must hold together: the tile is a collectible, it has Exited set, and it comes by
// event 1. The first three reports each miss one of these and leave the count at 0.
TEST_F(CountingGoalsTest, ACollectGoalCountsCollectiblesThatLeftThroughAnExit)
{
    EventCounter* completed = nullptr;
    auto* goal = NewStartedGoal<CollectGoal>(&completed);
    goal->Target = 2.0f;
    auto* stayed = AddNew<CollectibleTile>("Stayed");
    auto* left = AddNew<CollectibleTile>("Left");
    left->Exited = true;
    Report1(stayed);
    Report1(NewTile());
    Report3(left);
    EXPECT_EQ(goal->Count, 0.0f);
    Report1(left);
    EXPECT_EQ(completed->count, 0);
    // The same piece is reported again and counts again, as the goal does not remember pieces;
    // this takes it from 1 to its target of 2.
    Report1(left);
    EXPECT_EQ(goal->Count, 2.0f);
    EXPECT_EQ(completed->count, 1);
}

// The piece settings chosen differ from the constructed defaults, such as 7 against 10 and both
// checks reversed, so a field that was not copied would show. Count is copied as well: the copy
// continues at 4 of 7 instead of starting afresh.
TEST_F(CountingGoalsTest, CopiesTakeTheCountsAndTargetsOfTheirOwnKindOnly)
{
    auto* source = NewGoal<PieceGoal>("Source");
    source->GoalState = 28;
    source->GoalKind = 2;
    source->TargetCount = 7;
    source->Count = 4;
    source->CheckKind = true;
    source->CheckState = false;
    auto* copy = NewGoal<PieceGoal>("Copy");
    copy->CopyFrom(source);
    EXPECT_EQ(copy->GoalState, 28);
    EXPECT_EQ(copy->GoalKind, 2);
    EXPECT_EQ(copy->TargetCount, 7);
    EXPECT_EQ(copy->Count, 4);
    EXPECT_TRUE(copy->CheckKind);
    EXPECT_FALSE(copy->CheckState);

    auto* collect = NewGoal<CollectGoal>("Collect");
    // The source is a live goal but not a CollectGoal, so the target stays at the constructed 3.
    collect->CopyFrom(source);  // another kind: nothing of its own changes
    EXPECT_EQ(collect->Target, 3.0f);
    auto* value = NewGoal<ValueGoal>("Value");
    value->Target = 9.0f;
    value->set_Value(4.0f);
    auto* valueCopy = NewGoal<ValueGoal>("ValueCopy");
    valueCopy->CopyFrom(value);
    EXPECT_EQ(valueCopy->Target, 9.0f);
    EXPECT_EQ(valueCopy->get_Value(), 4.0f);
}
}  // namespace
}  // namespace BoardTests

namespace BoardTests
{
namespace
{
// The goal hears the pieces that play removes: a piece removed from a cell
// that takes actions is tile event 1, one removed from a cell that does not
// is event 2, which no goal counts.
TEST_F(CountingGoalsTest, PiecesRemovedInPlayCountTowardsAPieceGoalUntilItCompletes)
{
    EventCounter* completed = nullptr;
    auto* goal = NewStartedGoal<PieceGoal>(&completed);
    goal->GoalState = 2;
    goal->TargetCount = 2;
    // Listens to event 2 beside the goal, to prove that the piece missing from the goal's count
    // was reported, only by the other event.
    CellTileRecorder* second = New<CellTileRecorder>();
    BoardCell::add_TileEvent2(second->Handler());
    Board* board = NewBoard({"###"});
    board->GetCell(0, 2)->AcceptsActions = false;
    // Column 2, the cell that takes no actions, goes first, while the goal still needs both
    // pieces. Its removal raises event 2 and leaves the count at 0; columns 0 and 1 then bring it
    // to 2 and complete the goal.
    for (int32_t column : {2, 0, 1})
    {
        TestTile* piece = NewStateTile(2, TileKind::Red);
        board->GetCell(0, column)->SetTile(piece);
        // Removal succeeds in the cell without actions too; what differs is the event it raises.
        EXPECT_TRUE(piece->Remove());
    }
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(goal->Count, 2);
    EXPECT_EQ(completed->count, 1);
    // The event is static and outlives the test, so the recorder has to be taken off by hand.
    BoardCell::remove_TileEvent2(second->Handler());
}
}  // namespace
}  // namespace BoardTests
