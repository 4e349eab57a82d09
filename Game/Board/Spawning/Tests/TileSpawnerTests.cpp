/*
 * Checks how the tile spawner prepares a level's candidates and answers lookups, random picks and
 * clone requests from them. Setting up a level fills the limits, kind groups and identifiers, and
 * parks an inactive template of each prefab under a holder; Create and Clone then copy those
 * templates. Random picks share the board's seeded stream, so the tests also watch when a number
 * is drawn. Several candidates may share a state and kind, and many cases pin down that the first
 * of them answers.
 */
#include <gtest/gtest.h>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Pieces/LayeredTile.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using TileSpawnerTest = SpawnScene;

TEST_F(TileSpawnerTest, StartUpFillsTheLimitsGroupsIdentifiersAndSpawnableCandidates)
{
    NewLevel({
        {TileKind::Red, 1.0f, -1, 5},
        {TileKind::Blue, 1.0f, -1, -1},
        {TileKind::Cyan, 1.0f, 3, -1},
        {TileKind::Yellow, 0.0f, 2, 4},
        {TileKind::Red, 1.0f},
    });
    struct Case
    {
        int32_t index, boardLimit, levelLimit;
    };
    // After kind and chance, a candidate row gives the board limit and then the level limit. An
    // unset board limit takes the level limit, so -1 and 5 become 5 and 5, but not the other way
    // round: 3 and -1 stay as they are.
    for (Case c : {Case{0, 5, 5}, {1, -1, -1}, {2, 3, -1}, {3, 2, 4}})
    {
        EXPECT_EQ(spawner->Candidates->get_Item(c.index).BoardLimit, c.boardLimit) << c.index;
        EXPECT_EQ(spawner->Candidates->get_Item(c.index).LevelLimit, c.levelLimit) << c.index;
    }
    DefaultTile* yellow = Prefab(3);
    EXPECT_EQ(spawner->GetLevelLimit(yellow), 4);
    EXPECT_EQ(spawner->GetLevelLimitOfKind(TileKind::Yellow), 2);
    // An unset limit of -1 is reported as kUnlimited, and so is the limit of a kind that has no
    // candidate, so a caller cannot tell the two apart.
    EXPECT_EQ(spawner->GetBoardLimit(Prefab(1)), kUnlimited);
    EXPECT_EQ(spawner->GetLevelLimit(Prefab(2)), kUnlimited);
    EXPECT_EQ(spawner->GetBoardLimitOfKind(TileKind::White), kUnlimited);

    // Two candidates of one kind and state: the first answers, the kind is listed once.
    EXPECT_EQ(spawner->IndexOfCandidate(0, TileKind::Red), 0);
    EXPECT_EQ(spawner->IndexOfCandidate(1, TileKind::Red), -1);
    KindList* kinds = spawner->GetKinds();
    // Five candidates give four kinds, in order of first appearance: red, blue, cyan, yellow.
    ASSERT_EQ(kinds->get_Count(), 4);
    EXPECT_EQ(kinds->get_Item(3), TileKind::Yellow);
    EXPECT_EQ(spawner->get_KindCount(), 4);
    EXPECT_EQ(Board::KindCount, 4);
    EXPECT_EQ(spawner->PrefabsByKind->get_Item(TileKind::Red)->get_Count(), 2);

    // The chance-0 candidate is not spawnable but has its identifier and a template.
    EXPECT_EQ(spawner->Spawnable->get_Count(), 4);
    for (int32_t i = 0; i < spawner->Spawnable->get_Count(); ++i)
        EXPECT_NE(spawner->Spawnable->get_Item(i).Prefab, yellow);
    EXPECT_EQ(yellow->Id, 3);
    ASSERT_TRUE(spawner->Templates->ContainsKey(3));
    // Templates are made for all five candidates, the second red and the chance-0 yellow included.
    EXPECT_EQ(spawner->Templates->get_Count(), 5);
}

TEST_F(TileSpawnerTest, TemplatesAreParkedInactiveUnderTheHolderFoundWithoutACamera)
{
    // Guards the premise of the test: with no main camera the holder has to be found another way.
    ASSERT_EQ(TavixEngine::Camera::get_main(), nullptr);
    TavixEngine::GameObject* stale = NewChild(holder->get_transform(), "Stale");
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    EXPECT_FALSE(Live(stale));  // the holder's old children go
    // Only the two new templates are left under the holder.
    EXPECT_EQ(holder->get_transform()->get_childCount(), 2);
    EXPECT_TRUE(spawner->get_HasTemplateHolder());
    EXPECT_EQ(spawner->TemplateHolder, holder);
    for (auto entry : *spawner->Templates)
    {
        DefaultTile* parked = entry.value;
        EXPECT_EQ(parked->Id, entry.key);
        EXPECT_FALSE(parked->get_gameObject()->get_activeSelf());
        EXPECT_EQ(parked->get_transform()->get_parent(), holder->get_transform());
        EXPECT_NE(parked, Prefab(entry.key));
    }
    DefaultTile* tile = spawner->Create<DefaultTile>(0, TileKind::Blue);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->get_gameObject()->get_activeSelf());
    EXPECT_EQ(tile->Id, 1);
    EXPECT_EQ(tile->get_Kind(), TileKind::Blue);
    // There are three separate objects: the prefab, its parked template and the live tile. Create
    // copies the template and activates the copy, and the template stays parked for the next tile.
    EXPECT_NE(tile, spawner->Templates->get_Item(1));
    EXPECT_NE(dynamic_cast<TestTile*>(tile), nullptr);  // the class survives the copies
}

TEST_F(TileSpawnerTest, CreateWithoutAPrefabOfTheKindLogsAndMakesNothing)
{
    NewLevel({{TileKind::Red}});
    // The error shows the kind as its number, so Blue appears as 3.
    TestLog::ExpectError("TileSpawner: no prefab of state 0 and kind 3");
    EXPECT_EQ(spawner->Create<DefaultTile>(0, TileKind::Blue), nullptr);
}

TEST_F(TileSpawnerTest, AnEffectUsedAsTemplateIsParkedAndCopiedForEachClone)
{
    TestTile* prefab = NewTilePrefab(TileKind::Red);
    GameObject& effectObject = NewGameObject("Effect", false);
    DelayedEffect* effect = AddScripted<DelayedEffect>(effectObject);
    // The flag makes the spawner park a copy of the effect next to the tile template. The copy has
    // the flag cleared while the prefab's own effect keeps it.
    effect->UseAsTemplate = true;
    prefab->ClearEffectPrefab = Managed(effectObject);
    NewLevelOf({prefab});

    DefaultTile* parked = spawner->Templates->get_Item(0);
    TileEffect* parkedEffect = parked->ClearEffect;
    ASSERT_TRUE(Live(parkedEffect));
    EXPECT_NE(parkedEffect, effect);
    EXPECT_FALSE(parkedEffect->UseAsTemplate);
    EXPECT_TRUE(effect->UseAsTemplate);
    EXPECT_FALSE(parkedEffect->get_gameObject()->get_activeSelf());
    EXPECT_EQ(parkedEffect->get_transform()->get_parent(), holder->get_transform());

    DefaultTile* tile = Clone(0);
    ASSERT_TRUE(Live(tile->ClearEffect));
    // A tile gets its own effect as its child. Sharing the parked one would let one tile's effect
    // disturb the others and the template.
    EXPECT_NE(tile->ClearEffect, parkedEffect);
    EXPECT_EQ(tile->ClearEffect->get_transform()->get_parent(), tile->get_transform());
}

TEST_F(TileSpawnerTest, ExceptDrawsAnAllowedKindAndKeepsItsDrawWhenNoneIsAllowed)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Blue}});
    auto* red = New<KindList>();
    red->Add(TileKind::Red);
    for (int i = 0; i < 40; ++i)
    {
        DefaultTile* pick = spawner->PickRandomPrefabExcept(red);
        EXPECT_EQ(pick->get_Kind(), TileKind::Blue);
        // The pick may come from either blue candidate, yet its Id is 1 in both cases, because the
        // Id is taken from the first candidate of that state and kind. It does not tell which
        // prefab was drawn.
        EXPECT_EQ(pick->Id, 1);  // the first candidate of its state and kind
    }
    red->Add(TileKind::Blue);
    // With both kinds excluded the search must not go on for ever; it gives up and returns an
    // excluded prefab rather than null.
    EXPECT_NE(spawner->PickRandomPrefabExcept(red), nullptr);  // ends
    // A kind or state that no candidate has gives null, unlike an exclusion that cannot be met.
    EXPECT_EQ(spawner->PickRandomPrefabOfKind(TileKind::Cyan), nullptr);
    EXPECT_EQ(spawner->PickRandomPrefabOfState(3), nullptr);
    EXPECT_EQ(spawner->PickPrefabOfStateAndKind(0, TileKind::Blue), Prefab(1));
}

TEST_F(TileSpawnerTest, TypedLookupsFindTheFirstPrefabAndDrawOnlyWhenThereIsAChoice)
{
    NewLevel(
        {{TileKind::Blue}, {TileKind::Red, 1.0f, -1, -1, 1}, {TileKind::Red, 1.0f, -1, -1, 1}});
    // The first of two candidates sharing state and kind, by kind alone too.
    EXPECT_EQ(spawner->FindPrefab<DefaultTile>(1, TileKind::Red), Prefab(1));
    // Red exists only in state 1, so asking for it in state 0 finds nothing, while the lookup by
    // kind alone does.
    EXPECT_EQ(spawner->FindPrefab<DefaultTile>(0, TileKind::Red), nullptr);
    EXPECT_EQ(spawner->FindPrefabOfVariant<DefaultTile>(TileKind::Red), Prefab(1));
    EXPECT_EQ(spawner->PrefabAt<TestTile>(0), Prefab(0));
    // A prefab of the wrong class throws here, where the Find lookups above answer a missing
    // prefab with null.
    ExpectManagedException([&] { spawner->PrefabAt<LayeredTile>(0); },
                           System::InvalidCastException::GetScriptingClassStatic());

    // A missing list answers null without drawing from the board's stream.
    Seed(7);
    EXPECT_EQ(spawner->PickRandomOfVariant<DefaultTile>(TileKind::Cyan), nullptr);
    EXPECT_EQ(spawner->PickRandomOfKind<DefaultTile>(4), nullptr);
    // Had one of the failed picks drawn a number, this value would be a later one of the stream
    // and differ from the first value after the same seed below.
    int32_t next = BoardRandom::Range(0, 1000);
    Seed(7);
    EXPECT_EQ(BoardRandom::Range(0, 1000), next);

    DefaultTile* red = spawner->PickRandomOfVariant<DefaultTile>(TileKind::Red);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Id, 1);  // stamped with the first candidate of its state and kind
}

TEST_F(TileSpawnerTest, RandomPrefabWithEveryKindExcludedKeepsItsFirstDraw)
{
    struct Case
    {
        const char* name;
        std::vector<TileKind> excluded;
        TileKind expected;  // None: any kind
    };
    const Case cases[] = {
        {"no exclusion", {}, TileKind::None},
        {"one kind left", {TileKind::Red}, TileKind::Blue},
        {"all excluded", {TileKind::Red, TileKind::Blue}, TileKind::None},
    };
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* excluded = New<KindList>();
        for (TileKind kind : c.excluded)
            excluded->Add(kind);
        for (int i = 0; i < 20; ++i)
        {
            DefaultTile* pick = spawner->PickRandomPrefab<DefaultTile>(excluded);
            // Even with all kinds excluded a prefab comes back, so callers cannot take a non-null
            // pick as proof that the exclusion was met.
            ASSERT_NE(pick, nullptr);
            if (c.expected != TileKind::None)
            {
                EXPECT_EQ(pick->get_Kind(), c.expected);
            }
            // Candidate 0 is red and candidate 1 blue, so the Id must follow the kind drawn.
            EXPECT_EQ(pick->Id, pick->get_Kind() == TileKind::Red ? 0 : 1);
        }
    }
}

TEST_F(TileSpawnerTest, TheOnlyCandidateIsDrawnEvenWhenExcluded)
{
    NewLevel({{TileKind::Red}});
    auto* red = New<KindList>();
    red->Add(TileKind::Red);
    // With a single candidate there is nothing else to draw, so the exclusion has no effect.
    EXPECT_EQ(spawner->PickRandomPrefab<DefaultTile>(red), Prefab(0));
}

TEST_F(TileSpawnerTest, KindAndCandidateQueriesLookAtTheCandidatesInOrder)
{
    NewLevel({{TileKind::Red, 0.25f, 0, 0},
              {TileKind::Blue, 0.5f},
              {TileKind::Red, 0.75f},
              {TileKind::Cyan, 1.0f, -1, -1, 2}});
    EXPECT_TRUE(spawner->HasKind(TileKind::Cyan));
    EXPECT_FALSE(spawner->HasKind(TileKind::White));
    EXPECT_TRUE(spawner->HasKindInState(TileKind::Cyan, 2));
    EXPECT_FALSE(spawner->HasKindInState(TileKind::Cyan, 0));
    KindList* plain = spawner->GetKindsOfState(0);
    // Candidates of state 0 are red, blue and red again, which gives two kinds; cyan belongs to
    // state 2.
    ASSERT_EQ(plain->get_Count(), 2);
    EXPECT_EQ(plain->get_Item(1), TileKind::Blue);
    // This index counts distinct kinds, so 2 is cyan. GetChance below counts candidates, so its 2
    // is the second red with 0.75.
    EXPECT_EQ(spawner->GetKindAt(2), TileKind::Cyan);
    EXPECT_EQ(spawner->IndexOfKind(TileKind::Blue), 1);
    EXPECT_EQ(spawner->IndexOfKind(TileKind::White), -1);
    EXPECT_FLOAT_EQ(spawner->GetChance(2), 0.75f);
    // The first candidate of the kind whose level limit is not 0.
    EXPECT_FLOAT_EQ(spawner->FindCandidateOfKind(TileKind::Red).Chance, 0.75f);
    // A failed search returns an empty candidate by value, so the test for failure is its null
    // Prefab.
    EXPECT_EQ(spawner->FindCandidateOfKind(TileKind::White).Prefab, nullptr);
    EXPECT_FLOAT_EQ(spawner->FindCandidate(Prefab(1)).Chance, 0.5f);
    // A tile that is not one of the level's prefabs is not matched.
    EXPECT_EQ(spawner->FindCandidate(NewTile()).Prefab, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(spawner->HasKind(spawner->GetRandomKind()));
        DefaultTile* tile = spawner->SpawnRandom();
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->get_gameObject()->get_activeSelf());
    }
}

TEST_F(TileSpawnerTest, FixedIndicesGiveTheKindsOfTheirLearntPrefabs)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    spawner->FixedCandidates->Add(7, Prefab(1));
    // Null and an empty array both give null, not an empty list.
    EXPECT_EQ(spawner->GetKindsOfFixed(nullptr), nullptr);
    EXPECT_EQ(spawner->GetKindsOfFixed(System::ArrayOf<int32_t>::New(0)), nullptr);
    auto* indices = System::ArrayOf<int32_t>::New(2);
    (*indices)[0] = 3;
    (*indices)[1] = 7;
    // Index 3 was never learnt and is skipped without an entry, so only the blue of index 7 is
    // listed.
    KindList* kinds = spawner->GetKindsOfFixed(indices);
    ASSERT_EQ(kinds->get_Count(), 1);
    EXPECT_EQ(kinds->get_Item(0), TileKind::Blue);
}
}  // namespace
}  // namespace BoardTests
