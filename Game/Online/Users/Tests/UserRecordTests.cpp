// The user records: a default record, copies of user and plain records, the
// level scores, invented players and the three steps of a record's picture.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Game/Online/Users/UserRecords.h"

namespace OnlineTests
{
namespace
{
using Game::Data::LevelResultRecord;

using UserRecordTest = RegistryScene;

TEST_F(UserRecordTest, ADefaultRecordHasNoIdTheDefaultNameAndAnInitialisedProgress)
{
    auto* user = New<CloudUserRecord>();
    EXPECT_EQ(user->Id->ToUTF8(), "");
    // Name and ProfileTextA both start with the default user id, so a record nobody has filled in
    // still has a text to display.
    EXPECT_EQ(user->Name->ToUTF8(), CloudUserRecord::get_DefaultUserId()->ToUTF8());
    EXPECT_EQ(user->ProfileTextA->ToUTF8(), CloudUserRecord::get_DefaultUserId()->ToUTF8());
    ASSERT_NE(user->Progress, nullptr);
    EXPECT_EQ(user->Progress->CounterMax, 5);  // the record's initialiser ran
    // There is no save text until one is set, although the Progress object already exists.
    EXPECT_EQ(user->ProgressJson, nullptr);
}

TEST_F(UserRecordTest, ACopyReadsAUserRecordsSaveTextAndKeepsAFreshProgressForAPlainRecord)
{
    CloudUserRecord* saved = UserWith("20", {{3, 4000.0f}, {4, 5000.0f}});
    // The copy takes its progress from the save text, so the text has to be written from the
    // current results first.
    saved->ProgressJson = saved->Progress->ToJson(true);
    auto* copy = New<CloudUserRecord>(saved);
    EXPECT_EQ(copy->Id->ToUTF8(), "20");
    // The copy has its own progress object, and a change to its results does not reach the source.
    // The save text, in contrast, is the same string object in both.
    ASSERT_NE(copy->Progress, saved->Progress);
    EXPECT_EQ(copy->GetLevelScore(4), 5000.0f);
    EXPECT_EQ(copy->ProgressJson, saved->ProgressJson);

    auto* plain = New<CloudRecord>();
    plain->Id = System::String::New("21");
    // A plain record has no progress to pass on. Its id is copied, and the new user record starts
    // with an empty result list and no save text.
    auto* fromPlain = New<CloudUserRecord>(static_cast<CloudRecord*>(plain));
    EXPECT_EQ(fromPlain->Id->ToUTF8(), "21");
    EXPECT_EQ(fromPlain->ProgressJson, nullptr);
    ASSERT_NE(fromPlain->Progress, nullptr);
    EXPECT_EQ(fromPlain->Progress->get_LevelResults()->get_Count(), 0);
}

TEST_F(UserRecordTest, ALevelScoreIsMinusOneWithoutAResultAndTheFirstOfALevelListedTwice)
{
    // Level 5 is listed with 300 and later with 900. The first entry counts, not the best, and the
    // score map follows the same rule, which leaves it two levels: 5 and 6.
    CloudUserRecord* user = UserWith("20", {{5, 300.0f}, {6, 100.0f}, {5, 900.0f}});
    EXPECT_EQ(user->GetLevelScore(7), -1.0f);
    EXPECT_EQ(user->GetLevelScore(5), 300.0f);
    LevelScoreMap* scores = user->GetLevelScores();
    EXPECT_EQ(scores->get_Count(), 2);
    EXPECT_EQ(scores->get_Item(5), 300.0f);
    // Missing progress is treated like missing results: -1 for a single level and an empty map,
    // not null, for all of them.
    user->Progress = nullptr;
    EXPECT_EQ(user->GetLevelScore(5), -1.0f);
    EXPECT_EQ(user->GetLevelScores()->get_Count(), 0);
}

TEST_F(UserRecordTest, AGeneratedPlayerHasWholeScoresBetweenTheBoundsOfEachDefinedLevel)
{
    Levels(5);
    // Five levels are defined, but the player is generated only up to level 3, so levels 4 and 5
    // get no result.
    auto* user = New<GeneratedUser>(System::String::New("Zed"), 3);
    EXPECT_EQ(user->Id->ToUTF8(), "Zed");
    EXPECT_EQ(user->Name->ToUTF8(), "Zed");
    EXPECT_EQ(user->Progress->PlayerName->ToUTF8(), "Zed");
    Game::Data::LevelResultList* results = user->Progress->get_LevelResults();
    ASSERT_EQ(results->get_Count(), 3);  // level 0 has no definition
    for (int32_t i = 0; i < 3; ++i)
    {
        LevelResultRecord* result = results->get_Item(i);
        EXPECT_EQ(result->Level, i + 1);
        EXPECT_EQ(result->LevelGroup, 1);
        EXPECT_GE(result->BestScore, 7000.0f);
        EXPECT_LE(result->BestScore, 20000.0f);
        EXPECT_EQ(result->BestScore, std::floor(result->BestScore));
        // Each bound passed adds one star, and the bounds themselves do not count: 7000 gives
        // none, 12000 gives two and 16000 gives three.
        EXPECT_EQ(result->BestStars, (result->BestScore > 7000.0f) +
                                         (result->BestScore > 10000.0f) +
                                         (result->BestScore > 15000.0f));
    }
}

TEST_F(UserRecordTest, APictureIsTheNetworkImageOnlyWhileConnectedElseTheAvatar)
{
    Levels(3);
    Avatars({"Avatar0", "Avatar1", "Avatar2", "Ann"});
    UserRegistry* registry = Loaded();
    CloudUserRecord* user = UserWith("20", {});
    // The network image is 7 wide, a width no avatar has, so using it while disconnected would
    // fail the width checks below.
    user->Image = New<TavixEngine::Texture2D>(7, 2);
    m_Made.push_back(user->Image);
    // The name matches the fourth key of the catalogue, whose picture is 13 wide. This is the
    // picture expected for index -1, where the name decides.
    user->Progress->PlayerName = System::String::New("Ann");

    struct Case
    {
        int32_t avatar;
        float width;  // of the picture; 0 for none
    };
    // Not connected: the catalogue's avatar of the index, or of the name for
    // another index (the copy's entries have widths 10, 11, 12, 13).
    for (Case c : {Case{0, 10.0f}, Case{2, 12.0f}, Case{-1, 13.0f}, Case{3, 0.0f}})
    {
        user->Progress->ChoiceIndex = c.avatar;
        TavixEngine::Sprite* picture = user->GetPicture();
        if (c.width == 0.0f)
        {
            // Index 3 gives no picture even though the player's name is a key in the catalogue, so
            // the name is not tried for every index that yields nothing.
            EXPECT_EQ(picture, nullptr) << c.avatar;
            continue;
        }
        ASSERT_NE(picture, nullptr) << c.avatar;
        EXPECT_EQ(picture->get_rect().m_Width, c.width) << c.avatar;
    }

    TavixEngine::Object::DestroyImmediate(registry->avatarCatalog);
    // The field is cleared as well as the object destroyed, so the registry has no catalogue at
    // all. GetPicture then returns null instead of failing.
    registry->avatarCatalog = nullptr;
    EXPECT_EQ(user->GetPicture(), nullptr);
}
}  // namespace
}  // namespace OnlineTests
