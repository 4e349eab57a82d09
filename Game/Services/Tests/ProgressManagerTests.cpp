// The progress manager's level results, coins, lives and save texts, and its
// saves reaching the user directory; the lives manager's gifts.

#include <gtest/gtest.h>

#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
// A directory that counts the records handed to it.
class CountingDirectory : public UserDirectory
{
    TAVIX_MANAGED_CLASS(CountingDirectory, UserDirectory)

    void PublishProgressToAll(PlayerSaveRecord* record) override
    {
        ++published;
        last = record;
    }

    void Heard(int32_t count) { coins = count; }

    int32_t published;
    PlayerSaveRecord* last;
    int32_t coins;
};

namespace
{
std::string Stored()
{
    return Utf8(TavixEngine::PlayerPrefs::GetString(Str(kSaveRecordKey), Str("")));
}

class ProgressManagerTest : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<LivesManager>::s_Instance = nullptr;
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        m_Directory = New<CountingDirectory>();
        UserDirectory::Current = m_Directory;
        ProgressManager::CoinsChanged = nullptr;
    }
    void TearDown() override
    {
        UserDirectory::Current = nullptr;
        ProgressManager::CoinsChanged = nullptr;
        TavixEngine::PlayerPrefs::DeleteAll();
        LevelScene::TearDown();
    }
    // The catalogue of one group of five levels, and a record with level 3
    // at 3 stars and 4000.
    ProgressManager* WithLevelThree()
    {
        if (m_Catalog == nullptr)
            m_Catalog = CatalogWith(NewTable({{7, {5}}}));
        ProgressManager* progress = ProgressManager::get_Instance();
        progress->Record = New<PlayerSaveRecord>();
        progress->Record->Initialise();
        auto* result = New<LevelResultRecord>();
        result->Level = 3;
        result->BestStars = 3;
        result->BestScore = 4000.0f;
        progress->Record->AddLevelResult(result);
        return progress;
    }

    CountingDirectory* m_Directory = nullptr;
    LevelCatalog* m_Catalog = nullptr;
};

TEST_F(ProgressManagerTest, ALevelResultKeepsTheBestOfScoreAndStarsApartAndIsStored)
{
    struct Case
    {
        int32_t level, stars;
        float score;
        float bestScore;  // of the level afterwards; -1: no result
        int32_t bestStars;
        bool stored;
    };
    const Case cases[] = {
        {3, 2, 5000.0f, 5000.0f, 3, true},  // the better score, the old stars
        {3, 3, 4000.0f, 4000.0f, 3, true},  // nothing better: still stored
        {5, 1, 900.0f, 900.0f, 1, true},    // a first result of a known level
        {9, 3, 100.0f, -1.0f, 0, false},    // unknown to the catalogue: nothing
    };
    for (const Case& c : cases)
    {
        ProgressManager* progress = WithLevelThree();
        TavixEngine::PlayerPrefs::DeleteAll();
        m_Directory->published = 0;
        const int32_t current = progress->Record->HighestLevel;
        progress->SetLevelResult(c.level, c.stars, c.score);
        LevelResultRecord* result = progress->GetLevelResult(c.level);
        if (c.bestScore < 0)
        {
            EXPECT_EQ(result, nullptr) << c.level;
            EXPECT_EQ(progress->Record->HighestLevel, current) << c.level;
        }
        else
        {
            ASSERT_NE(result, nullptr) << c.level;
            EXPECT_EQ(result->BestScore, c.bestScore) << c.level;
            EXPECT_EQ(result->BestStars, c.bestStars) << c.level;
            EXPECT_EQ(progress->Record->HighestLevel, c.level) << c.level;
        }
        EXPECT_EQ(!Stored().empty(), c.stored) << c.level;
        EXPECT_EQ(m_Directory->published, c.stored ? 1 : 0) << c.level;
    }
    ProgressManager* progress = WithLevelThree();
    progress->SetLevelResult(5, 1, 900.0f);
    LevelResultRecord* fifth = progress->GetLevelResult(5);
    EXPECT_EQ(fifth->LevelGroup, 7);
    EXPECT_EQ(fifth->Attempts, 1);
    EXPECT_EQ(progress->GetLastLevelNumber(), 5);  // in level order
}

TEST_F(ProgressManagerTest, OnlyASaveWithNotificationReachesTheDirectory)
{
    ProgressManager* progress = WithLevelThree();
    progress->Save(false);
    EXPECT_EQ(m_Directory->published, 0);
    progress->Save(true);
    EXPECT_EQ(m_Directory->published, 1);
    EXPECT_EQ(m_Directory->last, progress->Record);
    UserDirectory::Current = nullptr;
    progress->Save(true);  // nobody to tell
    EXPECT_EQ(m_Directory->published, 1);
}

TEST_F(ProgressManagerTest, CoinsNeverGoBelowZeroWhileTheEventHearsTheCountAskedFor)
{
    ProgressManager* progress = ProgressManager::get_Instance();
    progress->SetCoins(40, true);  // no record: nothing
    EXPECT_EQ(progress->Record, nullptr);
    progress = WithLevelThree();
    auto* handler = System::ActionOf<int32_t>::Bind<&CountingDirectory::Heard>(m_Directory);
    ProgressManager::add_CoinsChanged(handler);
    progress->SetCoins(-20, false);
    EXPECT_EQ(progress->GetCoins(), 0);
    EXPECT_EQ(m_Directory->coins, -20);
    EXPECT_EQ(m_Directory->published, 0);
    progress->SetCoins(15, true);
    EXPECT_EQ(m_Directory->coins, 15);
    EXPECT_EQ(m_Directory->published, 1);
    EXPECT_NE(Stored().find("\"coins\":\"15\""), std::string::npos) << Stored();
    ProgressManager::remove_CoinsChanged(handler);
    progress->SetCoins(3, false);
    EXPECT_EQ(m_Directory->coins, 15);
}

TEST_F(ProgressManagerTest, ASaveTextIsStoredWithoutTouchingTheRecordUntilItIsLoaded)
{
    ProgressManager* progress = WithLevelThree();
    PlayerSaveRecord* record = progress->Record;
    progress->StoreSaveText(Str(R"({"name": "Cloud", "levels": [{"id": "12"}]})"));
    EXPECT_EQ(progress->Record, record);
    EXPECT_EQ(progress->GetLastResultLevel(), 3);
    progress->Load();
    EXPECT_NE(progress->Record, record);
    EXPECT_EQ(Utf8(progress->Record->PlayerName), "Cloud");
    EXPECT_EQ(progress->GetLastResultLevel(), 12);
    progress->Record = nullptr;
    EXPECT_EQ(progress->GetLastResultLevel(), -1);
}

TEST_F(ProgressManagerTest, GiftedLivesStopAtTheMaximumAndNothingIsStoredWhenFull)
{
    ProgressManager* progress = WithLevelThree();
    progress->SetLives(99);
    EXPECT_EQ(progress->GetLives(), 5);  // the record's maximum
    progress->SetLives(1);
    LivesManager* lives = LivesManager::get_Instance();
    lives->Initialise();
    EXPECT_EQ(lives->get_Lives(), 1);
    EXPECT_EQ(lives->get_MaxLives(), 5);
    EXPECT_EQ(lives->get_RefillSeconds(), 1800);
    lives->AddLives(2);
    EXPECT_EQ(progress->GetLives(), 3);
    lives->AddLives(9);
    EXPECT_EQ(lives->get_Lives(), 5);
    EXPECT_EQ(progress->GetLives(), 5);
    TavixEngine::PlayerPrefs::DeleteAll();
    m_Directory->published = 0;
    lives->AddLives(1);  // full: nothing passed on
    EXPECT_EQ(m_Directory->published, 0);
    EXPECT_EQ(Stored(), "");
    progress->SetLives(0);
    lives->Initialise();  // once per instance
    EXPECT_EQ(lives->get_Lives(), 5);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_METADATA(DataTests::CountingDirectory, "Game.Data.Tests", "DataTests",
                             "CountingDirectory")
{
    using D = DataTests::CountingDirectory;
    b.Field("published", &D::published);
    b.Field("last", &D::last);
    b.Field("coins", &D::coins);
}
