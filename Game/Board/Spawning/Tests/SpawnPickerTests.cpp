/*
 * Drives both spawn balancers through the static tile and builder events and checks the counts,
 * weights and draws that follow. Each test starts a level whose rows give the candidates their
 * indices, chances and limits; clones are then announced by hand, so the test decides what is
 * counted. Where a draw is random it is repeated over fixed seeds. A list of excluded kinds
 * matters twice: it narrows the draw and, by not being null, keeps the fallbacks out.
 */
#include <gtest/gtest.h>

#include <set>

#include "Game/Board/Spawning/Tests/SpawnScene.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using SpawnPickerTest = SpawnScene;

KindList* Kinds(std::initializer_list<TileKind> kinds)
{
    auto* list = New<KindList>();
    for (TileKind kind : kinds)
        list->Add(kind);
    return list;
}

TEST_F(SpawnPickerTest, CountsKeepTheWeightsAtTheirShareOfTheBoard)
{
    // Nothing is counted yet, so no candidate has a share and each weight equals its base chance.
    NewLevel({{TileKind::Red, 1.0f}, {TileKind::Blue, 0.5f}});
    ASSERT_EQ(SpawnPicker::get_Instance(), picker);
    EXPECT_EQ(picker->Spawner, spawner);
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(0), 1.0f);
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(1), 0.5f);

    DefaultTile* red = Clone(0);
    DefaultTile* blue = Clone(1);
    // One clone announced twice counts as two: the count follows the events, not distinct tiles.
    DefaultTile::TileSpawned->Invoke(red);
    DefaultTile::TileSpawned->Invoke(red);
    DefaultTile::TileSpawned->Invoke(blue);
    EXPECT_EQ(picker->GetOnBoardCount(red), 2);
    EXPECT_EQ(picker->GetLevelCount(blue), 1);
    EXPECT_FLOAT_EQ(picker->get_Total(), 3.0f);
    // Red holds 2 of 3 tiles and Blue 1 of 3, so both weights come to 1/3: 1/3 x 1.0 and 2/3 x
    // 0.5.
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(0), (1.0f - 2.0f / 3.0f) * 1.0f);
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(1), (1.0f - 1.0f / 3.0f) * 0.5f);

    // A tile the spawner did not make changes nothing.
    TestTile* stranger = NewTile();
    DefaultTile::TileSpawned->Invoke(stranger);
    DefaultTile::TileRemoved->Invoke(stranger);
    EXPECT_FLOAT_EQ(picker->get_Total(), 3.0f);

    // Removing below 0 keeps the count at 0 but still lowers the total.
    DefaultTile::TileRemoved->Invoke(blue);
    DefaultTile::TileRemoved->Invoke(blue);
    EXPECT_EQ(picker->GetOnBoardCount(blue), 0);
    EXPECT_EQ(picker->GetLevelCount(blue), 1);
    EXPECT_FLOAT_EQ(picker->get_Total(), 1.0f);
    // Red still counts 2 against a total of 1, so its share is 2 and its weight -1.
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(0), (1.0f - 2.0f) * 1.0f);

    // With a total of 0 there is nothing to divide by: the weights return to the base chances,
    // although 2 Red are still counted.
    picker->set_Total(0.0f);
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(0), 1.0f);
    EXPECT_FLOAT_EQ(picker->Weights->get_Item(1), 0.5f);

    // Switching the level off runs OnDisable at once. An event without subscribers is null, so the
    // null checks show that no handler stays behind.
    Managed(*level)->SetActive(false);
    EXPECT_EQ(SpawnPicker::get_Instance(), nullptr);
    EXPECT_EQ(DefaultTile::TileSpawned, nullptr);
    EXPECT_EQ(BoardBuilder::BoardReady, nullptr);
}

TEST_F(SpawnPickerTest, EntriesHoldTheLiveChancedCandidatesOfAllowedKindsHeaviestFirst)
{
    NewLevel({{TileKind::Red, 0.2f},
              {TileKind::Blue, 0.0f},
              {TileKind::Cyan, 0.9f},
              {TileKind::White, 0.5f},
              {TileKind::Orange, 0.7f}});
    TavixEngine::Object::DestroyImmediate(Prefab(3)->get_gameObject());
    picker->BuildEntries(nullptr);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < picker->Entries->get_Count(); ++i)
        order.push_back(picker->Entries->get_Item(i)->CandidateIndex);
    // Index 1 is left out for its chance of 0 and index 3 for its destroyed prefab; the rest stand
    // at 0.9, 0.7 and 0.2.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 0}));
    picker->BuildEntries(Kinds({TileKind::Cyan}));
    EXPECT_EQ(picker->Entries->get_Count(), 2);

    EXPECT_EQ(picker->FilterCandidates(nullptr), picker->Candidates);
    // The filter ignores the chance: Blue with chance 0 stays and, with Cyan and Orange, makes 3.
    EXPECT_EQ(picker->FilterCandidates(Kinds({TileKind::Red}))->get_Count(), 3);
    EXPECT_EQ(picker->FilterCandidates(
                  Kinds({TileKind::Red, TileKind::Blue, TileKind::Cyan, TileKind::Orange})),
              picker->Candidates);
}

TEST_F(SpawnPickerTest, DrawsFollowTheMatchTestAndTheExclusions)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Red, 1.0f, -1, -1, 2}});
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        Seed(seed);
        int32_t any = picker->PickAny(Kinds({TileKind::Red}));
        EXPECT_EQ(any, 1) << seed;
        // Red stands at the even indices 0 and 2, Blue at 1.
        EXPECT_EQ(picker->PickOfKind(TileKind::Red, nullptr) % 2, 0) << seed;
        EXPECT_EQ(picker->PickOfState(2, nullptr), 2) << seed;
        EXPECT_EQ(picker->PickOfState(2, Kinds({TileKind::Blue})), 2) << seed;
    }
    // An excluded-kind draw that finds nothing answers -1 instead of falling back.
    EXPECT_EQ(picker->PickOfKind(TileKind::Red, Kinds({TileKind::Red})), -1);
    EXPECT_EQ(picker->PickAny(Kinds({TileKind::Red, TileKind::Blue})), -1);
}

TEST_F(SpawnPickerTest, LimitsStopWeightedDrawsButNotTheFallbacks)
{
    // Red may stand twice on the board; Blue appears once in the level.
    NewLevel({{TileKind::Red, 1.0f, 2, -1}, {TileKind::Blue, 1.0f, -1, 1}});
    DefaultTile* red = Clone(0);
    DefaultTile::TileSpawned->Invoke(red);
    DefaultTile::TileSpawned->Invoke(red);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        Seed(seed);
        EXPECT_EQ(picker->PickOfKind(TileKind::Blue, nullptr), 1) << seed;
        // No candidate is White, yet passing a list keeps the fallbacks out, so Red at its limit
        // cannot return through them.
        EXPECT_NE(picker->PickAny(Kinds({TileKind::White})), 0) << seed;
    }
    // The fallback without limits still gives Red; with limits (its level
    // count against its board limit) it gives another kind.
    EXPECT_EQ(picker->PickOfStateAndKind(0, TileKind::Red, nullptr, false), 0);
    EXPECT_EQ(picker->PickOfStateAndKind(0, TileKind::Red, nullptr, true), 1);
    EXPECT_EQ(picker->PickFallbackOfStateAndKind(0, TileKind::Red, true), 1);
    // The list names only Blue, but its presence turns the fallback off, so Red at its limit gives
    // -1 and not 1.
    EXPECT_EQ(picker->PickOfStateAndKind(0, TileKind::Red, Kinds({TileKind::Blue}), true), -1);

    DefaultTile* blue = Clone(1);
    DefaultTile::TileSpawned->Invoke(blue);
    // Every candidate at its limits: -1, not a hang.
    EXPECT_EQ(picker->PickAny(nullptr), -1);
    EXPECT_EQ(picker->PickFallbackAny(), -1);
    EXPECT_EQ(spawner->PickWeightedPrefab<DefaultTile>(), nullptr);
}

TEST_F(SpawnPickerTest, UnrestrictedDrawsSpreadOverTheCandidatesByWeight)
{
    NewLevel({{TileKind::Red, 1.0f}, {TileKind::Blue, 1.0f}, {TileKind::Cyan, 0.0f}});
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        Seed(seed);
        seen.insert(picker->PickAny(nullptr));
    }
    // Equal sets mean that both candidates with a chance turned up and that neither Cyan nor -1
    // did.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
}

TEST_F(SpawnPickerTest, WeightTableCountsPlainTilesPerKindOnBothRemovals)
{
    // Two rows are Red, but slot 0 takes the 0.8 of the plain one; the third row has state 1.
    NewLevel({{TileKind::Red, 0.8f}, {TileKind::Blue, 0.4f}, {TileKind::Red, 1.0f, -1, -1, 1}});
    SpawnWeightTable* table = Add<SpawnWeightTable>(*level);
    BoardBuilder::BuildStarted->Invoke();  // Setup
    ASSERT_EQ(table->KindCount, 2);
    EXPECT_FLOAT_EQ((*table->Weights)[1], 0.4f);

    DefaultTile* red = Clone(0);
    DefaultTile* blue = Clone(1);
    DefaultTile* special = Clone(2);
    for (DefaultTile* tile : {red, red, blue, special})
        DefaultTile::TileSpawned->Invoke(tile);
    EXPECT_EQ((*table->OnBoardCounts)[0], 2);
    EXPECT_FLOAT_EQ(table->Total, 3.0f);
    // Cleared and removed each take one off: Red goes 2, 1, 0 and stays at 0, while the total goes
    // 3, 2, 1, 0.
    DefaultTile::TileCleared->Invoke(red);
    DefaultTile::TileRemoved->Invoke(red);
    DefaultTile::TileRemoved->Invoke(red);
    EXPECT_EQ((*table->OnBoardCounts)[0], 0);
    EXPECT_EQ((*table->LevelCounts)[0], 2);
    EXPECT_FLOAT_EQ(table->Total, 0.0f);
    EXPECT_FLOAT_EQ((*table->Weights)[0], 0.8f);
    EXPECT_GE(table->Pick(), 0);
}

TEST_F(SpawnPickerTest, WeightTablePickEndsWhenEveryKindIsAtItsLevelLimit)
{
    NewLevel({{TileKind::Red, 1.0f, 1, 1}});
    SpawnWeightTable* table = Add<SpawnWeightTable>(*level);
    BoardBuilder::BuildStarted->Invoke();
    DefaultTile::TileSpawned->Invoke(Clone(0));
    EXPECT_EQ(table->Pick(), -1);
}
}  // namespace
}  // namespace BoardTests
