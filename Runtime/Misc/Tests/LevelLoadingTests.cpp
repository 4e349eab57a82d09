// Levels written into the test engine's data folder and loaded back: what a
// single load destroys and spares, what an additive load keeps, and how levels
// are found by name and index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Misc/Tests/LevelLoadingFixture.h"
#include "Runtime/Misc/Tests/PlayerTestEngine.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace
{
using namespace LevelTests;

// Only Keeper is registered as a survivor, yet three of the old objects stay. Keeper child stays
// with its parent, and Flagged stays by its flags 4 | 8 = 12 alone. Old and its child have neither
// reason and go.
TEST_F(LevelLoadingTest, ASingleLoadDestroysTheSceneButItsSurvivorsWithTheirExactHideFlags)
{
    GameObject& old = NewGameObject("Old");
    NewGameObject("Old child", &old);
    GameObject& keeper = NewGameObject("Keeper");
    GameObject& keeperChild = NewGameObject("Keeper child", &keeper);
    GameObject& flagged = NewGameObject("Flagged");  // already carries the survivor value
    keeper.SetHideFlags(1);
    keeperChild.SetHideFlags(2);
    flagged.SetHideFlags(4 | 8);
    AddSurvivor(&keeper);

    Load(1, kSceneLoadSingle);

    // The expected names are in alphabetical order, not in order of creation: Keeper was made
    // before the level's objects but is listed after them.
    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Flagged", "Game extra", "Game extra child", "Game root",
                                        "Game root child", "Keeper", "Keeper child"}));
    // 1 and 2 differ from each other and from 12, so a load that left the survivor value on an
    // object, or gave the child its parent's flags, would show here.
    EXPECT_EQ(FindGameObject("Keeper")->GetHideFlags(), 1);
    EXPECT_EQ(FindGameObject("Keeper child")->GetHideFlags(), 2);
    // Flagged had 12 before the load and must still have it: clearing the survivor value from
    // everything that carries it would be wrong.
    EXPECT_EQ(FindGameObject("Flagged")->GetHideFlags(), 4 | 8);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Game");
    EXPECT_EQ(GetLoadedLevelPath(), "level1");
    // The entry for Keeper outlives the load, ready for the next one. The child and Flagged stayed
    // without being entries, so they don't count.
    EXPECT_EQ(GetSurvivorCount(), 1);
}

TEST_F(LevelLoadingTest, ASurvivorDestroyedMeanwhileIsDroppedAtTheNextSingleLoad)
{
    GameObject& gone = NewGameObject("Gone");
    AddSurvivor(&gone);
    AddSurvivor(&NewGameObject("Kept"));
    // The object goes after it was registered, so the list still has an entry for it when the load
    // starts. Two were added and one is dropped, which leaves 1.
    DestroyObjectImmediate(&gone);
    Load(0, kSceneLoadSingle);
    EXPECT_EQ(GetSurvivorCount(), 1);
    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Kept", "Menu root", "Menu root child"}));
}

TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsEverythingAndTheLevelState)
{
    // The single load sets the level index to 0, the value that the additive load of level 1 must
    // leave in place.
    Load(0, kSceneLoadSingle);
    NewGameObject("Made at run time");
    Load(1, kSceneLoadAdditive);
    EXPECT_EQ(
        GameObjectNames(),
        (std::vector<std::string>{"Game extra", "Game extra child", "Game root", "Game root child",
                                  "Made at run time", "Menu root", "Menu root child"}));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    // Loading the same level again adds fresh copies of its objects.
    Load(1, kSceneLoadAdditive);
    // The seven objects from before plus the four of level 1 make 11. Names now occur twice, so
    // the count is enough to show the fresh copies.
    EXPECT_EQ(GameObjectNames().size(), 11u);
}

TEST_F(LevelLoadingTest, LevelsAreFoundByNameIgnoringCaseOrByIndex)
{
    struct Case
    {
        const char* name;
        int index;
        bool found;
        const char* level;
        const char* assets;
        int resolved;
    };
    // An index of -1 leaves the choice to the name, and an empty name leaves it to the index. The
    // last two rows match no level, one by name and one by index.
    const Case cases[] = {
        {"Game", -1, true, "level1", "sharedassets1.assets", 1},
        {"gAME", -1, true, "level1", "sharedassets1.assets", 1},
        {"", 0, true, "level0", "sharedassets0.assets", 0},
        {"Bonus", -1, false, "", "", -1},
        {"", 3, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        // The error has to be announced before the call that logs it. For the last row the text
        // begins with "Level '' (3)".
        if (!c.found)
            TestLog::ExpectError(
                FormatString("Level '%s' (%d) couldn't be loaded because it has not been added "
                             "to the build settings.\nTo add a level to the build settings use "
                             "the menu File->Build Settings...",
                             c.name, c.index)
                    .c_str());
        // The outputs start with values that no row expects, so a lookup that leaves one of them
        // unwritten fails. This covers the failing rows too, which must empty both strings and set
        // -1.
        EngineString level = "stale", assets = "stale";
        int resolved = 7;
        EXPECT_EQ(FindLevelToLoad(c.name, c.index, level, assets, resolved), c.found);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(assets, c.assets);
        EXPECT_EQ(resolved, c.resolved);
    }
}
}  // namespace
