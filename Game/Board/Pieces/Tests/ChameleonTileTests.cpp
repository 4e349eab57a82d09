#include <gtest/gtest.h>

#include <set>

#include "Game/Board/Pieces/Tests/TurnPieceScene.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
namespace
{
class ChameleonTest : public TurnPieceScene
{
protected:
    ChameleonTile* ChameleonAt(int32_t row, int32_t column)
    {
        return As<ChameleonTile>(At(row, column));
    }
    // The indices of the figures switched on.
    static std::set<int32_t> Shown(ChameleonTile* chameleon)
    {
        std::set<int32_t> shown;
        for (int32_t i = 0; i < chameleon->Variants->get_Length(); ++i)
            if ((*chameleon->Variants)[i]->get_activeSelf())
                shown.insert(i);
        return shown;
    }
};

TEST_F(ChameleonTest, VariantIndicesMapToTheirKinds)
{
    const struct
    {
        int32_t variant;
        TileKind kind;
    } rows[] = {{-1, TileKind::None}, {0, TileKind::None},   {1, TileKind::Red},
                {2, TileKind::White}, {3, TileKind::Blue},   {4, TileKind::None},
                {5, TileKind::Cyan},  {6, TileKind::Orange}, {7, static_cast<TileKind>(7)},
                {8, TileKind::None},  {12, TileKind::None}};
    for (const auto& row : rows)
        EXPECT_EQ(ChameleonTile::KindOfVariant(row.variant), row.kind) << row.variant;
}

// The spawner's plain kinds are red, white, blue and yellow; figure 4 is
// yellow's index but kind 0, so only figures 1 to 3 are ever taken.
TEST_F(ChameleonTest, DrawsNeverTakeTheKindlessFiguresOrTheOneShown)
{
    Lay({"RC"});
    ChameleonTile* chameleon = ChameleonAt(0, 1);
    ASSERT_TRUE(Live(chameleon));
    EXPECT_EQ(Shown(chameleon), std::set<int32_t>{chameleon->VariantIndex});
    EXPECT_EQ(chameleon->get_Kind(), ChameleonTile::KindOfVariant(chameleon->VariantIndex));
    std::set<int32_t> taken;
    for (int turn = 0; turn < 1000; ++turn)
    {
        const int32_t shown = chameleon->VariantIndex;
        const int32_t drawn = chameleon->DrawVariant();
        ASSERT_NE(drawn, shown) << turn;
        ASSERT_TRUE(drawn >= 1 && drawn <= 3) << turn << ": " << drawn;
        taken.insert(drawn);
        chameleon->VariantIndex = drawn;
    }
    EXPECT_EQ(taken, (std::set<int32_t>{1, 2, 3}));
}

// A turn that used a move changes the chameleon's kind at the end of the
// frame, under one activity unit and one input lock; its figure follows
// 0.5 to 0.75 s later. A swap is refused meanwhile; a second and a frame
// after the changes began everything is given back, the board's matches are
// looked for and the cells evaluated.
TEST_F(ChameleonTest, AChangeCycleHoldsTheBoardForASecond)
{
    auto* evaluations = New<EventCounter>();
    BoardReports::CellEvaluator = evaluations->Handler();
    Lay({"RWC", "BYR"});
    ChameleonTile* chameleon = ChameleonAt(0, 2);
    auto* chameleonController = TavixEngine::Object::FindObjectOfType<ChameleonController>();
    ASSERT_TRUE(Live(chameleonController));
    EXPECT_EQ(chameleonController->LastLimitValue, 30);
    EXPECT_EQ(evaluations->count, 1);  // at the controller's start
    const int32_t before = chameleon->VariantIndex;

    Turn();
    Frame(0.01);  // the end of the frame: the changes start
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_EQ(hub->get_LockCount(), 1);
    EXPECT_NE(chameleon->get_Kind(), ChameleonTile::KindOfVariant(before));
    const TileKind changed = chameleon->get_Kind();
    EXPECT_EQ(Shown(chameleon), std::set<int32_t>{before});
    EXPECT_FALSE(SwapController::CanSwap(At(0, 0), grid->GetCell(0, 1)));

    Run(0.8);
    EXPECT_NE(chameleon->VariantIndex, before);
    EXPECT_EQ(ChameleonTile::KindOfVariant(chameleon->VariantIndex), changed);
    EXPECT_EQ(Shown(chameleon), std::set<int32_t>{chameleon->VariantIndex});
    EXPECT_EQ(hub->get_LockCount(), 1);
    EXPECT_EQ(evaluations->count, 1);

    Run(0.25);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_TRUE(Counter()->IsIdle());
    EXPECT_EQ(chameleonController->LastLimitValue, 29);
    EXPECT_EQ(evaluations->count, 2);
    EXPECT_TRUE(SwapController::CanSwap(At(0, 0), grid->GetCell(0, 1)));
}

// A settled turn that left the limit as it was (a cascade) changes nothing;
// a turn on a board without chameleons starts nothing and keeps the value.
TEST_F(ChameleonTest, OnlyTurnsThatUsedTheLimitChangeChameleons)
{
    Lay({"RWC"});
    ChameleonTile* chameleon = ChameleonAt(0, 2);
    const int32_t before = chameleon->VariantIndex;
    Turn(false);
    Run(1.2);
    EXPECT_EQ(chameleon->VariantIndex, before);
    EXPECT_EQ(hub->get_LockCount(), 0);

    auto* chameleonController = TavixEngine::Object::FindObjectOfType<ChameleonController>();
    TavixEngine::Object::DestroyImmediate(chameleon->get_gameObject());
    Turn();
    Frame(0.01);
    EXPECT_TRUE(Counter()->IsIdle());
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_EQ(chameleonController->LastLimitValue, 30);
}

TEST_F(ChameleonTest, ChangesWaitWhileTheControllersInputIsLocked)
{
    Lay({"RWC"});
    ChameleonTile* chameleon = ChameleonAt(0, 2);
    const TileKind before = chameleon->get_Kind();
    controller->InputLocked = true;
    Turn();
    Frame(0.01);
    EXPECT_EQ(chameleon->get_Kind(), before);
    EXPECT_TRUE(Counter()->IsIdle());
}

TEST_F(ChameleonTest, TwoChameleonsMakeOneController)
{
    Lay({"CRC"});
    EXPECT_EQ(CountOf<ChameleonController>(), 1);
    Turn();
    Run(1.1);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_TRUE(Counter()->IsIdle());
}

// Figures 0 and 1 only: a chameleon showing red has no other figure to take.
// It keeps its figure, the draw ends and the cycle gives the board back.
TEST_F(ChameleonTest, WithoutAnotherFigureInPlayTheChameleonKeepsItsOwn)
{
    chameleonFigures = 2;
    Lay({"RC"});
    TestLog::ExpectWarning("A chameleon piece has no other figure of a kind in play");
    ChameleonTile* chameleon = ChameleonAt(0, 1);
    EXPECT_EQ(chameleon->VariantIndex, 1);
    EXPECT_EQ(chameleon->get_Kind(), TileKind::Red);
    Turn();
    Run(1.1);
    EXPECT_EQ(chameleon->VariantIndex, 1);
    EXPECT_EQ(chameleon->get_Kind(), TileKind::Red);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_TRUE(Counter()->IsIdle());
}

// A template of a kind shows that figure as it is: its kind is its index.
TEST_F(ChameleonTest, AChameleonOfAKindKeepsItsFigure)
{
    Lay({"RW"});
    ChameleonTile* chameleon = NewChameleon(8, TileKind::Blue);
    EXPECT_EQ(chameleon->VariantIndex, 3);
    EXPECT_EQ(chameleon->get_Kind(), TileKind::Blue);
    EXPECT_TRUE(Shown(chameleon).empty());
}
}  // namespace
}  // namespace BoardTests
