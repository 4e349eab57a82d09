/*
 * Checks how level tables are numbered, loaded and queried through the catalogue. A typical test
 * builds a table from group ids and level counts, hands it to CatalogWith as a resource, and lets
 * the first lookup by number, or EnsureLoaded, copy and number it. The expected numbers follow
 * from that shape: groups are taken in id order, sets in list order, and levels count up from 1
 * across them all. LevelScene resets the statics for each test, so a test may renumber levels or
 * destroy the catalogue.
 */
#include <gtest/gtest.h>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using LevelCatalogTest = LevelScene;

// Reads the numbers in list order, so comparing the result also checks the order inside the set.
// An empty set gives an empty vector.
std::vector<int32_t> Numbers(LevelSet* set)
{
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < set->GetLevelCount(); ++i)
        numbers.push_back(set->setLevels->get_Item(i)->levelNumber);
    return numbers;
}

TEST_F(LevelCatalogTest, NumberingSortsGroupsAndNumbersEveryLevel)
{
    // The ids sort to 1, 1, 2, 3. The first group 1 gets levels 1 to 3, the second gets 4, group 2
    // gets none and group 3 gets 5. The answer 6 is the next free number, one more than the five
    // levels.
    LevelTable* table = NewTable({{3, {1}}, {1, {2, 1}}, {2, {}}, {1, {1}}});
    EXPECT_EQ(table->AssignNumbers(), 6);
    ASSERT_EQ(table->levelGroups->get_Item(0)->groupId, 1);
    LevelGroup* first = table->levelGroups->get_Item(0);
    EXPECT_EQ(Numbers(first->levelSets->get_Item(0)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Numbers(first->levelSets->get_Item(1)), (std::vector<int32_t>{3}));
    // Set indexes count from 0 inside a group, and numbering also writes the set index and the
    // group id into the levels, so a level can be placed without its parents.
    EXPECT_EQ(first->levelSets->get_Item(1)->setIndex, 1);
    EXPECT_EQ(first->levelSets->get_Item(1)->setLevels->get_Item(0)->setIndex, 1);
    EXPECT_EQ(table->FindGroup(3)->GetFirstLevelNumber(), 5);
    EXPECT_EQ(table->FindGroup(3)->levelSets->get_Item(0)->setLevels->get_Item(0)->groupId, 3);
    // An empty set list: -1, -1 and 0.
    EXPECT_EQ(table->FindGroup(2)->GetFirstLevelNumber(), -1);
    EXPECT_EQ(table->FindGroup(2)->GetLastLevelNumber(), -1);
    EXPECT_EQ(table->FindGroup(2)->GetLevelCount(), 0);
    // Counting starts at 1, so a table without levels still answers 1 as the next free number.
    EXPECT_EQ(NewTable({})->AssignNumbers(), 1);
    EXPECT_EQ(New<LevelGroup>()->CompareTo(nullptr), 1);
}

TEST_F(LevelCatalogTest, LoadsACopyOnTheFirstLookupByNumber)
{
    // Group 1 takes level 1 in set 0 and levels 2 and 3 in set 1. The first group 2 takes 4 and 5,
    // the second 6 to 8.
    LevelTable* table = NewTable({{2, {2}}, {1, {1, 2}}, {2, {3}}});
    LevelCatalog* catalog = CatalogWith(table);
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->GetGroup(1), nullptr);  // lookups by id do not load
    LevelDefinition* first = catalog->GetLevel(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->groupId, 1);
    ASSERT_NE(catalog->GetGroup(1), nullptr);
    // The asset keeps its own numbers.
    EXPECT_EQ(table->levelGroups->get_Item(0)
                  ->levelSets->get_Item(0)
                  ->setLevels->get_Item(0)
                  ->levelNumber,
              0);
    // Eight levels were numbered, so the bound is 9, the number after the last.
    EXPECT_EQ(catalog->levelBound, 9);
    // Distinct ids are counted: the table has three entries but only two ids.
    EXPECT_EQ(catalog->GetGroupCount(), 2);
    // Of two groups with one id both are numbered and the later is found, so
    // the levels of the earlier one are out of reach by number.
    EXPECT_EQ(catalog->levelTable->levelGroups->get_Item(1)->GetFirstLevelNumber(), 4);
    EXPECT_EQ(catalog->GetGroup(2)->GetFirstLevelNumber(), 6);
    EXPECT_EQ(catalog->GetLevel(4), nullptr);
    EXPECT_EQ(catalog->GetLevel(6)->groupId, 2);

    struct Row
    {
        const char* name;
        int32_t answer;
        int32_t expected;
    };
    // The answers are computed while the array is built, before the loop compares them. What
    // stands for "missing" differs by method, 0 for some and -1 for others, so a caller has to
    // test for the right one.
    const Row rows[] = {
        {"group of level 3", catalog->GetGroupOfLevel(3), 1},
        {"group of an unknown level", catalog->GetGroupOfLevel(99), -1},
        {"set index of level 3", catalog->GetSetIndexOfLevel(3), 1},
        {"set index of an unknown level", catalog->GetSetIndexOfLevel(99), -1},
        {"set level count", LevelCatalog::GetSetLevelCount(1, 1), 2},
        {"set level count of a missing set", LevelCatalog::GetSetLevelCount(1, 2), 0},
        {"first level in group", catalog->GetFirstLevelInGroup(1), 1},
        {"first level in a missing group", catalog->GetFirstLevelInGroup(9), 0},
        {"last level in group", catalog->GetLastLevelInGroup(1), 3},
        {"last level in a missing group", catalog->GetLastLevelInGroup(9), 0},
        {"group end level", catalog->GetGroupEndLevel(1), 3},
        {"group end level of a missing group", catalog->GetGroupEndLevel(9), -1},
        {"group level count", catalog->GetGroupLevelCount(1), 3},
        {"group level count of a missing group", catalog->GetGroupLevelCount(9), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, row.expected) << row.name;

    EXPECT_EQ(catalog->GetLevelInGroup(2, 9), nullptr);  // at the bound: searched, none
    EXPECT_EQ(catalog->GetLevelInGroup(-1, 1), nullptr);
    EXPECT_EQ(catalog->GetSet(1, -1), nullptr);
    // Group 1 has sets 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(catalog->GetSet(1, 2), nullptr);
    LevelGroupList* sorted = catalog->GetGroupsSorted();
    ASSERT_EQ(sorted->get_Count(), 2);
    EXPECT_EQ(sorted->get_Item(0)->groupId, 1);
    EXPECT_EQ(catalog->GetGroupMapPaths()->get_Count(), 2);
}

TEST_F(LevelCatalogTest, ANumberAboveTheBoundIsRejected)
{
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {2}}}));
    catalog->EnsureLoaded();
    ASSERT_EQ(catalog->levelBound, 3);
    // Level 3 is searched (and not found), level 4 is rejected before any search.
    LevelGroup* group = catalog->GetGroup(1);
    // The second level is given number 4 by hand, so a search would find it and the null can only
    // come from the bound. With 3, equal to the bound, the same level is found: only larger
    // numbers may be rejected.
    group->levelSets->get_Item(0)->setLevels->get_Item(1)->levelNumber = 4;
    EXPECT_EQ(catalog->GetLevelInGroup(1, 4), nullptr);
    group->levelSets->get_Item(0)->setLevels->get_Item(1)->levelNumber = 3;
    EXPECT_NE(catalog->GetLevelInGroup(1, 3), nullptr);
}

TEST_F(LevelCatalogTest, AMissingTableKeepsTheCatalogueUnloaded)
{
    LevelCatalog* catalog = CatalogWith(nullptr);
    const std::string error = std::string(kLevelTableMissingError) + "Levels/LevelTable";
    // Each of the two lookups tries to load and logs the error, so it is expected once before
    // each. The failure is not remembered, which lets the table added afterwards load on the next
    // lookup.
    TestLog::ExpectError(error);
    EXPECT_EQ(catalog->GetLevel(1), nullptr);
    EXPECT_FALSE(catalog->tableLoaded);
    TestLog::ExpectError(error);  // tried again
    EXPECT_EQ(catalog->GetCurrentLevel(), nullptr);
    AddResource("Levels/LevelTable", NewTable({{1, {1}}}));
    EXPECT_NE(catalog->GetLevel(1), nullptr);
    EXPECT_TRUE(catalog->tableLoaded);
}

TEST_F(LevelCatalogTest, EmptyTableNumbersNothing)
{
    LevelCatalog* catalog = CatalogWith(NewTable({}));
    EXPECT_EQ(catalog->GetLevel(1), nullptr);
    EXPECT_EQ(catalog->levelBound, 1);
    // Without groups the answer is null and not an empty list.
    EXPECT_EQ(catalog->GetGroupsSorted(), nullptr);
}

TEST_F(LevelCatalogTest, StarsSelectionAndTheNextSet)
{
    auto* level = New<LevelDefinition>();
    // A score of exactly 7000 earns nothing while 7000.5 earns a star, so a threshold must be
    // exceeded and not just reached.
    for (auto [score, stars] : {std::pair{7000.0f, 0}, {7000.5f, 1}, {10000.0f, 1}, {15000.5f, 3}})
        EXPECT_EQ(level->GetStarsForScore(score), stars) << score;

    // Group 1 holds levels 1 and 2 in set 0, level 3 in set 1 and nothing in set 2; group 2 holds
    // level 4.
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {2, 1, 0}}, {2, {1}}}));
    catalog->EnsureLoaded();
    SetResults({{1, 3}, {2, 1}, {3, 0}, {4, 2}});
    // Levels 1 to 3 give 3 + 1 + 0 = 4 stars, and level 4 counts for group 2. The maximum is three
    // stars for each of three levels, 9.
    EXPECT_EQ(catalog->GetGroupStars(1), 4);
    EXPECT_EQ(catalog->GetGroup(1)->GetMaxStars(), 9);
    EXPECT_EQ(LevelCatalog::GetStars(4), 2);

    catalog->SelectLevel(3);
    EXPECT_EQ(catalog->get_CurrentGroup(), 1);
    EXPECT_EQ(catalog->GetCurrentLevel()->levelNumber, 3);
    // An unknown number is kept as the current level, but its group becomes -1 and the lookup of
    // its definition gives null.
    catalog->SelectLevel(42);
    EXPECT_EQ(catalog->get_CurrentGroup(), -1);
    EXPECT_EQ(catalog->get_CurrentLevel(), 42);
    EXPECT_EQ(catalog->GetCurrentLevel(), nullptr);

    struct Row
    {
        int32_t level;
        bool opens;
    };
    // Level 2 ends set 0 before a set with a level; level 3 ends set 1 before an empty set.
    for (Row row : {Row{1, false}, {2, true}, {3, false}, {4, false}})
        EXPECT_EQ(catalog->OpensNextSet(catalog->GetLevel(row.level)), row.opens) << row.level;
}

TEST_F(LevelCatalogTest, TheAccessorKeepsItsOwnStateAndEndsWithTheCatalogue)
{
    LevelCatalog* catalog = CatalogWith(NewTable({}));
    EXPECT_EQ(LevelCatalog::get_Instance(), catalog);
    EXPECT_EQ(LevelCatalog::s_CatalogInstance, catalog);
    // The catalogue has a quitting flag of its own beside the one of its singleton base, and
    // destroying it sets both. After that the accessor warns and answers null instead of making a
    // new catalogue.
    TavixEngine::Object::DestroyImmediate(catalog->get_gameObject());
    EXPECT_TRUE(LevelCatalog::s_CatalogQuitting);
    EXPECT_TRUE(SingletonBehaviour<LevelCatalogBase>::s_Quitting);
    TestLog::ExpectWarning(std::string(kSingletonQuitWarningHead) + "Game.Puzzle.LevelCatalog" +
                           kSingletonQuitWarningTail);
    EXPECT_EQ(LevelCatalog::get_Instance(), nullptr);
}

TEST_F(LevelCatalogTest, AnUnknownLevelsMapFlagLogsAndAnswersTrue)
{
    CatalogWith(NewTable({{1, {1}}}));
    TestLog::ExpectError(kMapAdvanceMissingLine);
    TestLog::ExpectError(std::string(kMapAdvanceMissingNumber) + "5");
    TestLog::ExpectError(kMapAdvanceMissingLine);
    EXPECT_TRUE(LevelSet::GetMapAdvanceFlag(5));
    // Clearing the flag of a known level shows that the answer is read from the level and is not
    // just the default.
    LevelCatalog::get_Instance()->GetLevel(1)->mapAdvanceFlag = false;
    EXPECT_FALSE(LevelSet::GetMapAdvanceFlag(1));
}

TEST_F(LevelCatalogTest, BoardPrefabsLoadByPathAndThePrefabIsSearched)
{
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {1}}}));
    LevelDefinition* level = catalog->GetLevel(1);
    level->boardResourceName = Str("first");
    EXPECT_EQ(catalog->GetBoardPrefabOfLevel(1, 1), nullptr);  // missing: tried again later
    ::GameObject& prefabObject = NewGameObject("Prefab");
    ::GameObject& childObject = NewGameObject("BoardChild");
    TavixEngine::GameObject* prefab = Managed(prefabObject);
    TavixEngine::GameObject* child = Managed(childObject);
    child->get_transform()->set_parent(prefab->get_transform());
    Board* board = Add<Board>(childObject);
    // The board sits on an inactive child, so the search for it has to include inactive objects.
    child->SetActive(false);
    AddResource("Boards/first", prefab);
    EXPECT_EQ(catalog->GetBoardPrefabOfLevel(1, 1), prefab);
    // A prefab that was found is kept on the level, unlike the failed attempt above.
    EXPECT_EQ(level->boardPrefab, prefab);
    EXPECT_EQ(Utf8(level->GetBoardName()), "BoardChild");
    EXPECT_EQ(level->GetGoal(), nullptr);
    (void)board;
}
}  // namespace
}  // namespace DataTests
