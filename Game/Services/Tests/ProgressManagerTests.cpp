// The progress manager's level results, coins, lives, items and save texts,
// its saves reaching the user directory and the preferences file, what it
// keeps through a destruction, a refused write and a stored text it cannot
// read; the lives manager's gifts.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "Game/Board/Shared/BoardReports.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestChildProcess.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::Data;
// Drives one progress manager through its public calls and reads the effect back in the record in
// memory, the text in the preferences and a test directory that counts what it was told. The
// directory, the coin event and the preferences outlive a single test, so SetUp and TearDown both
// reset them. WithLevelThree gives the manager a known record to start from; tests about a first
// run or a restart let the manager load its own. A test that checks a save clears the preferences
// first and then looks for the text that its own call wrote.
#define COUNTING_DIRECTORY_MEMBERS(X)                                                              \
    X(Field, int32_t, published, kScriptingFieldPublic)                                            \
    X(Field, PlayerSaveRecord*, last, kScriptingFieldPublic)                                       \
    X(Field, int32_t, coins, kScriptingFieldPublic)

// A directory that counts the records handed to it.
class CountingDirectory : public UserDirectory
{
    TAVIX_MANAGED_CLASS(CountingDirectory, UserDirectory)

    void PublishProgressToAll(PlayerSaveRecord* record) override
    {
        // The count tells whether a save was announced, and the kept pointer lets a test check
        // that the manager's own record was handed over.
        ++published;
        last = record;
    }

    // Bound to the coin event by the coin tests. It keeps the last number heard, which can be
    // negative even though the record's count is not.
    void Heard(int32_t count) { coins = count; }

    // The registration at the end of the file takes the same list, so a new field belongs in the
    // list and not in the class body.
    TAVIX_MANAGED_MEMBERS(COUNTING_DIRECTORY_MEMBERS)
};

namespace
{
std::string Stored()
{
    // Reads through PlayerPrefs and not from a file, so it sees a save as soon as the manager has
    // made it, whether or not a file is selected.
    return Utf8(TavixEngine::PlayerPrefs::GetString(Str(kSaveRecordKey), Str("")));
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // text and no error, so the caller notices it as a failed search or comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgressManagerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        // Cleared here as well as in TearDown, because a manager stores its record when it is
        // destroyed, and that may happen after an earlier test has cleared the preferences.
        TavixEngine::PlayerPrefs::DeleteAll();
        // Without this reset a test could get the lives manager of an earlier test, which would
        // not take its count from the new record: its Initialise works once per instance.
        SingletonBehaviour<LivesManager>::s_Instance = nullptr;
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        m_Directory = New<CountingDirectory>();
        // The fixture keeps its own pointer beside the static one, so a test can set Current to
        // null and still read the counters.
        UserDirectory::Current = m_Directory;
        // The event is static. A handler left behind by a test that ended early would go on
        // writing to that test's directory.
        ProgressManager::CoinsChanged = nullptr;
    }
    void TearDown() override
    {
        UserDirectory::Current = nullptr;
        ProgressManager::CoinsChanged = nullptr;
        TavixEngine::PlayerPrefs::DeleteAll();
        ServicesScene::TearDown();
    }
    // The catalogue of one group of five levels, and a record with level 3
    // at 3 stars and 4000.
    ProgressManager* WithLevelThree()
    {
        // Built at the first call and reused by later ones in the same test, while the record
        // below is new at every call. Group 7 has five levels, so 5 is a known level and 9 is not.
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
    // Null until WithLevelThree is first called; tests that do not use the helper run without this
    // catalogue.
    LevelCatalog* m_Catalog = nullptr;
};

// Sets results over level 3 or beside it and reads back what was merged. Score and stars are
// judged separately: 2 stars with 5000 on top of 3 stars with 4000 leaves 5000 and 3 stars, a pair
// that no single game produced.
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
        // A new record for every case; otherwise the 5000 of the first case would still be the
        // best score in the second.
        ProgressManager* progress = WithLevelThree();
        // Cleared after the helper and right before the call, so a stored text can come only from
        // SetLevelResult.
        TavixEngine::PlayerPrefs::DeleteAll();
        m_Directory->published = 0;
        // An unknown level must leave this number alone, so it is taken before the call.
        const int32_t current = progress->Record->HighestLevel;
        progress->SetLevelResult(c.level, c.stars, c.score);
        LevelResultRecord* result = progress->GetLevelResult(c.level);
        // A negative best score marks the case without a result, where the pointer is expected to
        // be null and must not be read.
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
            // Level 3 is already the top of the record and 5 lies above it, so in the accepted
            // cases the highest level equals the level just set.
            EXPECT_EQ(progress->Record->HighestLevel, c.level) << c.level;
        }
        EXPECT_EQ(!Stored().empty(), c.stored) << c.level;
        EXPECT_EQ(m_Directory->published, c.stored ? 1 : 0) << c.level;
    }
    ProgressManager* progress = WithLevelThree();
    progress->SetLevelResult(5, 1, 900.0f);
    LevelResultRecord* fifth = progress->GetLevelResult(5);
    // The group is not passed to SetLevelResult; it comes from the catalogue, where level 5
    // belongs to group 7.
    EXPECT_EQ(fifth->LevelGroup, 7);
    // No start was counted before this result, and a first result then gets one attempt, not zero.
    EXPECT_EQ(fifth->Attempts, 1);
    EXPECT_EQ(progress->GetLastLevelNumber(), 5);  // in level order
}

// The argument decides whether the directory is told. The count goes from 0 to 1 and stays there:
// the third save finds no current directory, has to get past the null, and the former directory
// must not hear of it.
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

// The record stops at zero but the event does not: SetCoins(-20) leaves 0 in the record and passes
// -20 to the handlers. A handler therefore has to cope with negative numbers.
TEST_F(ProgressManagerTest, CoinsNeverGoBelowZeroWhileTheEventHearsTheCountAskedFor)
{
    ProgressManager* progress = ProgressManager::get_Instance();
    progress->SetCoins(40, true);  // no record: nothing
    EXPECT_EQ(progress->Record, nullptr);
    progress = WithLevelThree();
    // Kept in a variable, because the same handler object is passed to remove_CoinsChanged at the
    // end.
    auto* handler = System::ActionOf<int32_t>::Bind<&CountingDirectory::Heard>(m_Directory);
    ProgressManager::add_CoinsChanged(handler);
    progress->SetCoins(-20, false);
    EXPECT_EQ(progress->GetCoins(), 0);
    EXPECT_EQ(m_Directory->coins, -20);
    EXPECT_EQ(m_Directory->published, 0);
    progress->SetCoins(15, true);
    EXPECT_EQ(m_Directory->coins, 15);
    EXPECT_EQ(m_Directory->published, 1);
    // Coins are written as a quoted text and not as a JSON number. The closing quote belongs to
    // the search, as 150 would match without it.
    EXPECT_NE(Stored().find("\"coins\":\"15\""), std::string::npos) << Stored();
    ProgressManager::remove_CoinsChanged(handler);
    // The handler would have written 3 if it were still attached; the 15 from before shows that it
    // is gone.
    progress->SetCoins(3, false);
    EXPECT_EQ(m_Directory->coins, 15);
}

// While a manager lives the board reads the player's stored item counts
// through it: the count of the item, 0 for one the player does not own.
TEST_F(ProgressManagerTest, TheBoardReadsTheStoredItemCountsThroughTheManager)
{
    // The test installs no counter itself: a living manager is enough for the board to find the
    // counts.
    ProgressManager* progress = WithLevelThree();
    progress->Record->AddItem(New<OwnedItemRecord>(Str("AreaClear"), OwnedItemKind::Kind1, 3));
    EXPECT_EQ(BoardReports::StoredItemCount(Str("AreaClear")), 3);
    EXPECT_EQ(BoardReports::StoredItemCount(Str("LineClear")), 0);
    TavixEngine::Object::DestroyImmediate(progress->get_gameObject());
    // The destruction has to take the static hook away, or the board would call into a destroyed
    // manager. With the hook null the count is 0, even for the item that was owned three times a
    // moment ago.
    EXPECT_EQ(BoardReports::ItemCounter, nullptr);
    EXPECT_EQ(BoardReports::StoredItemCount(Str("AreaClear")), 0);
}

TEST_F(ProgressManagerTest, ASaveTextIsStoredWithoutTouchingTheRecordUntilItIsLoaded)
{
    ProgressManager* progress = WithLevelThree();
    // Kept to compare addresses: StoreSaveText must leave the manager with this very record, and
    // Load must give it another one.
    PlayerSaveRecord* record = progress->Record;
    // The id is a quoted text in the JSON and still comes back as the number 12 after loading.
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

// Follows the lives through both managers: 1 and 2 give 3, 3 and 9 are cut to 5, and one more at 5
// neither writes nor announces anything.
TEST_F(ProgressManagerTest, GiftedLivesStopAtTheMaximumAndNothingIsStoredWhenFull)
{
    ProgressManager* progress = WithLevelThree();
    progress->SetLives(99);
    EXPECT_EQ(progress->GetLives(), 5);  // the record's maximum
    progress->SetLives(1);
    // The next life not due yet, so that starting credits none.
    TavixEngine::PlayerPrefs::SetString(
        Str(kNextLifeTimeKey),
        System::DateTime::get_Now().AddSeconds(900.0).ToString(Str(kStoredDateTimeFormat)));
    LivesManager* lives = LivesManager::get_Instance();
    // Takes the count over from the progress manager, so SetLives(1) and the stored time have to
    // be in place before this call.
    lives->Initialise();
    EXPECT_EQ(lives->get_Lives(), 1);
    EXPECT_EQ(lives->get_MaxLives(), 5);
    EXPECT_EQ(lives->get_RefillSeconds(), 1800);
    lives->AddLives(2);
    EXPECT_EQ(progress->GetLives(), 3);
    lives->AddLives(9);
    EXPECT_EQ(lives->get_Lives(), 5);
    EXPECT_EQ(progress->GetLives(), 5);
    // Removes what the two gifts above have stored, so the checks below see the last gift alone.
    TavixEngine::PlayerPrefs::DeleteAll();
    m_Directory->published = 0;
    lives->AddLives(1);  // full: nothing passed on
    EXPECT_EQ(m_Directory->published, 0);
    EXPECT_EQ(Stored(), "");
    progress->SetLives(0);
    // The progress manager is at 0 by now. A second Initialise that read it again would bring the
    // lives down from 5.
    lives->Initialise();  // once per instance
    EXPECT_EQ(lives->get_Lives(), 5);
}

// A first result takes over the starts counted by the registry and sets the count back. Three
// starts give 3 attempts, and no start at all still gives 1.
TEST_F(ProgressManagerTest, AFirstResultTakesTheAttemptsTheRegistryCountedAndRestartsTheCount)
{
    for (int32_t starts : {3, 0})
    {
        ProgressManager* progress = WithLevelThree();
        AttemptCounter* counter = ServiceRegistry::get_Instance()->Context->attemptCounter;
        for (int32_t i = 0; i < starts; ++i)
            counter->Increment();
        progress->SetLevelResult(4, 2, 3000.0f);
        ASSERT_NE(progress->GetLevelResult(4), nullptr) << starts;
        EXPECT_EQ(progress->GetLevelResult(4)->Attempts, starts == 0 ? 1 : starts);
        // Looked up again through the registry, so the check covers the counter in use now,
        // whether it was reset or replaced.
        EXPECT_EQ(ServiceRegistry::get_Instance()->Context->attemptCounter->count, 0);
        progress->SetLevelResult(4, 3, 3500.0f);  // a later result keeps its attempts
        // The count is 0 at this point. A result that took it over again would turn the 3 attempts
        // into 1.
        EXPECT_EQ(progress->GetLevelResult(4)->Attempts, starts == 0 ? 1 : starts);
    }
}

// Saving a result must not depend on the registry: without it there is no attempt count to take
// over, but the result is still entered and stored.
TEST_F(ProgressManagerTest, AFirstResultIsStoredWhenTheRegistryIsAlreadyGone)
{
    ProgressManager* progress = WithLevelThree();
    TavixEngine::Object::DestroyImmediate(ServiceRegistry::get_Instance()->get_gameObject());
    // Announced ahead of SetLevelResult, which asks for the destroyed registry and so causes the
    // warning. The text names the class by its managed name, so renaming that class changes what
    // is expected here.
    TestLog::ExpectWarning(std::string(kSingletonQuitWarningHead) + "Game.Puzzle.ServiceRegistry" +
                           kSingletonQuitWarningTail);
    progress->SetLevelResult(5, 1, 900.0f);
    ASSERT_NE(progress->GetLevelResult(5), nullptr);
    EXPECT_NE(Stored().find("900"), std::string::npos) << Stored();
}

// The parts build on one another: the record filled by SetResults is the one whose coins and items
// are changed further down, so moving a part changes the numbers after it.
TEST_F(ProgressManagerTest, LevelNumbersCoinsMinutesAndItemsAnswerFromTheRecord)
{
    ProgressManager* progress = ProgressManager::get_Instance();
    EXPECT_EQ(progress->GetNextLevelNumber(), 1);  // no record
    // Here -1 means no record, and further down it means an item that is not found. The board's
    // StoredItemCount answers 0 for an item that is not owned.
    EXPECT_EQ(progress->GetItemCount(Str("hammer")), -1);
    progress->Record = New<PlayerSaveRecord>();
    progress->Record->Initialise();
    EXPECT_EQ(progress->GetNextLevelNumber(), 1);  // no results
    SetResults({{10, 1}, {11, 2}, {12, 3}});
    progress = ProgressManager::get_Instance();
    // One above the highest result: 10, 11 and 12 are there, so 13 is next.
    EXPECT_EQ(progress->GetNextLevelNumber(), 13);

    progress->SetCoins(30, false);
    auto* handler = System::ActionOf<int32_t>::Bind<&CountingDirectory::Heard>(m_Directory);
    ProgressManager::add_CoinsChanged(handler);
    TavixEngine::PlayerPrefs::DeleteAll();
    // 30 less 50 is -20. The handler hears that number, while the record and the stored text both
    // stop at 0.
    progress->RemoveCoins(50, true);
    EXPECT_EQ(m_Directory->coins, -20);
    EXPECT_EQ(progress->GetCoins(), 0);
    EXPECT_NE(Stored().find("\"coins\":\"0\""), std::string::npos) << Stored();
    ProgressManager::remove_CoinsChanged(handler);

    progress->AddItem(New<OwnedItemRecord>(Str("bomb"), OwnedItemKind::Kind0, 2));
    progress->AddItem(New<OwnedItemRecord>(Str("hammer"), OwnedItemKind::Kind1, 1));
    // Adding an item that is already owned raises its count: 1 and 2 read as 3 below.
    progress->AddItem(New<OwnedItemRecord>(Str("hammer"), OwnedItemKind::Kind1, 2));
    EXPECT_EQ(progress->GetItemCount(Str("bomb")), -1);  // kind 1 only
    EXPECT_EQ(progress->GetItemCount(Str("hammer")), 3);
    // UseItem finds the bomb although GetItemCount passes over its kind. This takes the first of
    // the two bombs and ConsumeItemById the second; at zero the item leaves the record, so
    // FindItem gives null and another use is refused.
    EXPECT_TRUE(progress->UseItem(Str("bomb")));
    EXPECT_TRUE(progress->ConsumeItemById(OwnedItemKind::Kind0, Str("bomb")));  // the last
    EXPECT_EQ(progress->FindItem(Str("bomb")), nullptr);
    EXPECT_FALSE(progress->UseItem(Str("bomb")));
    TavixEngine::PlayerPrefs::DeleteAll();
    // The last argument decides whether a missing item is added. The hammer is owned, so false is
    // enough to set 7; the magnet is not, and appears only with true.
    progress->SetItemCount(Str("hammer"), 7, false);
    progress->SetItemCount(Str("magnet"), 4, false);  // missing, not added: still stored
    EXPECT_EQ(progress->GetItemCount(Str("magnet")), -1);
    progress->SetItemCount(Str("magnet"), 4, true);
    EXPECT_EQ(progress->GetItemCount(Str("hammer")), 7);
    EXPECT_EQ(progress->GetItemCount(Str("magnet")), 4);
    EXPECT_NE(Stored().find("magnet"), std::string::npos) << Stored();

    TavixEngine::PlayerPrefs::SetInt(Str(kPlayMinutesKey), 10);
    // Brings the time since startup to 119 seconds, however much has passed already. That counts
    // as one whole minute and the other 59 seconds are dropped: 10 stored and 1 give 11, where
    // rounding would give 12.
    m_Clock.Advance(119.0 - TavixEngine::Time::get_realtimeSinceStartup());
    EXPECT_EQ(ProgressManager::GetTotalPlayMinutes(), 11);
    ProgressManager::StorePlayMinutes();
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(kPlayMinutesKey)), 11);
}

TEST_F(ProgressManagerTest, AnUnstoredItemSurvivesTheManagersDestructionAndARestart)
{
    ProgressManager* progress = ProgressManager::get_Instance();
    // The preferences hold a text from here on, so the checks below look for the item's name and
    // not just for any stored text.
    progress->Initialise();  // the first run: a new record stored
    progress->AddItem(New<OwnedItemRecord>(Str("rocket"), OwnedItemKind::Kind1, 2));
    EXPECT_EQ(Stored().find("rocket"), std::string::npos);  // not stored yet
    // Taken as a starting value, because the first run may have been announced already; what
    // counts is that the destruction adds nothing.
    const int32_t published = m_Directory->published;

    TavixEngine::Object::DestroyImmediate(progress->get_gameObject());
    EXPECT_NE(Stored().find("rocket"), std::string::npos) << Stored();
    EXPECT_EQ(m_Directory->published, published);  // stored without notification
    TestLog::ExpectWarning(std::string(kSingletonQuitWarningHead) + "Game.Puzzle.ProgressManager" +
                           kSingletonQuitWarningTail);
    // Asking for the manager after its destruction gives null and a warning; no new one is made.
    EXPECT_EQ(ProgressManager::get_Instance(), nullptr);

    // The next run, on the same preferences.
    SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
    // Clearing the pointer alone would not do: with the quitting mark still set, get_Instance
    // would go on answering null.
    SingletonBehaviour<ProgressManager>::s_Quitting = false;
    ProgressManager* next = ProgressManager::get_Instance();
    next->Initialise();
    EXPECT_EQ(next->GetItemCount(Str("rocket")), 2);
}

// A device language that the kit supports wins over the record's code, and the record's code wins
// over the default. An English device with a French record gives en, and the record changes with
// it; where just the default applies, the record stays as it was.
TEST_F(ProgressManagerTest, TheDeviceLanguageTheStoredOneOrTheDefaultIsApplied)
{
    using Tavix::Localisation::LanguageManager;
    struct Case
    {
        int32_t device;      // the engine's system language
        const char* stored;  // the record's language code, before and after
        const char* applied;
        const char* storedAfter;
    };
    const int32_t french = 14, english = 10, unknown = 22;
    const Case cases[] = {
        {unknown, "", kDefaultLanguageCode, ""},  // the kit supports no device language
        {french, "", "fr", "fr"},
        {unknown, "fr", "fr", "fr"},
        {english, "fr", "en", "en"},
    };
    // The lambda below captures nothing, so it can reach the device language of the current case
    // only through a static.
    static int32_t s_Device = 0;
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = []
    { return s_Device; };
    for (const Case& c : cases)
    {
        s_Device = c.device;
        ProgressManager* progress = WithLevelThree();
        progress->GetSettings()->Text = Str(c.stored);
        LanguageManager* kit = LanguageManager::get_Instance();
        // Starts the kit on another language than the expected one, so an ApplyLanguage that did
        // nothing would be noticed. The first letter is enough to choose: an expected code with e
        // starts from fr, any other from en.
        kit->ChangeLanguage(Str(*c.applied == 'e' ? "fr" : "en"));  // not the one to apply
        TavixEngine::PlayerPrefs::DeleteAll();
        progress->ApplyLanguage();
        EXPECT_EQ(Utf8(kit->get_CurrentLanguage()), c.applied) << c.device << " " << c.stored;
        EXPECT_EQ(Utf8(progress->GetSettings()->Text), c.storedAfter)
            << c.device << " " << c.stored;
        // Stored in every case, even where the record's code has not changed.
        EXPECT_FALSE(Stored().empty());
    }
    // The table of engine calls is global. Left in place, the lambda would give later tests the
    // last device language of this one.
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = nullptr;
}

// Load does not drop a text that it cannot use. It copies the text unchanged to the backup key,
// makes a new player's record and stores that under the usual key, where it replaces the
// unreadable text.
TEST_F(ProgressManagerTest, AStoredTextThatCannotBeReadIsKeptUnderTheBackupKey)
{
    struct Case
    {
        const char* text;
        const char* error;  // what reading it reports, or null
    };
    // Just the text with one closing bracket too many is expected to report an error; the others
    // are turned down without one.
    const Case cases[] = {
        {"no record here", nullptr},
        // Cut short: the reader would take the inner level entry as the record.
        {R"({"name": "Ann", "counter": "5", "levels": [{"id": "1", "stars": "2")", nullptr},
        {R"({"name": "Ann"}]])", "Exception: JSON parse: more closing brackets than opening ones"},
        // Whole, but no record: not one of zero lives.
        {"[]", nullptr},
        {R"([{"name": "Ann"}])", nullptr},
        {"12", nullptr},
        {R"("Ann")", nullptr},
    };
    for (const Case& c : cases)
    {
        // Removes the backup of the case before as well, so a match below can come only from this
        // text.
        TavixEngine::PlayerPrefs::DeleteAll();
        TavixEngine::PlayerPrefs::SetString(Str(kSaveRecordKey), Str(c.text));
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        ProgressManager* progress = ProgressManager::get_Instance();
        PlayerSaveRecord* record = progress->Load();
        ASSERT_NE(record, nullptr) << c.text;
        EXPECT_EQ(record->get_Coins(), 10) << c.text;  // a new player's
        EXPECT_EQ(Utf8(TavixEngine::PlayerPrefs::GetString(Str(kSaveRecordBackupKey))), c.text);
        EXPECT_EQ(Stored(), Utf8(record->ToJson(true)));  // the new record is stored
    }
}

// The exception passes out of Save to the caller. The directory is told after the write, so it
// hears nothing of a record that was not stored.
TEST_F(ProgressManagerTest, ARefusedWriteEndsTheSaveAndKeepsTheStoredText)
{
    ProgressManager* progress = WithLevelThree();
    progress->Save(false);
    const std::string before = Stored();
    // Makes the record differ from the stored text; with equal texts, a write that got through
    // would go unnoticed.
    progress->Record->set_Coins(77);
    ::PlayerPrefs::SetRefusingWrites(true);
    // The refusal is on for this one call. It belongs to the preferences and not to the manager,
    // so leaving it on would also hit the saves of later tests.
    BoardTests::ExpectManagedException(
        [&] { progress->Save(true); },
        TavixEngine::PlayerPrefsException::GetScriptingClassStatic());
    ::PlayerPrefs::SetRefusingWrites(false);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(m_Directory->published, 0);  // the save ended at the write
}

// Run in a process of its own by the next test: reads the preferences file
// of TAVIX_PROGRESS_PREFS and writes the record's text to TAVIX_PROGRESS_OUT.
TEST_F(ProgressManagerTest, DISABLED_ReaderProcess)
{
    const char* file = std::getenv("TAVIX_PROGRESS_PREFS");
    const char* out = std::getenv("TAVIX_PROGRESS_OUT");
    // Both paths come through the environment, as the caller is another process. Started without
    // them, the test stops here before it selects a file.
    ASSERT_TRUE(file != nullptr && out != nullptr);
    // Selected only now, after SetUp has cleared the preferences; selected any earlier, the
    // caller's file would have been cleared with them.
    HostDefaultsSetFile(file);
    PlayerSaveRecord* record = ProgressManager::get_Instance()->Load();
    // The stream is a temporary, so it is flushed and closed at the end of this statement.
    std::ofstream(out, std::ios::binary) << Utf8(record->ToJson(true));
    ProgressManager::get_Instance()->Record = nullptr;  // nothing stored on the way out
    // Lets go of the file before TearDown, whose DeleteAll would otherwise reach the file of the
    // calling test.
    HostDefaultsSetFile(nullptr);
}

TEST_F(ProgressManagerTest, AFirstRunStoresItsRecordInTheFileThatTheNextRunReads)
{
    TestTempDirectory folder;
    const std::string file = folder / "UserDefaults";
    const std::string out = folder / "record.json";
    HostDefaultsSetFile(file.c_str());
    ProgressManager* progress = ProgressManager::get_Instance();
    PlayerSaveRecord* record = progress->Load();
    // Read from the disk and not through PlayerPrefs: the child process sees nothing but the file,
    // so a record held in memory would be lost to it.
    EXPECT_NE(ReadFile(file).find(kSaveRecordKey), std::string::npos);  // flushed at once
    const std::string stored = Stored();
    EXPECT_EQ(stored, Utf8(record->ToJson(true)));

    // Stops the test unless the child ends with 0, because the output file compared below may be
    // missing after a failure.
    ASSERT_EQ(RunTestInChildProcess("ProgressManagerTest.DISABLED_ReaderProcess",
                                    {"TAVIX_PROGRESS_PREFS=" + file, "TAVIX_PROGRESS_OUT=" + out}),
              0);
    // The same tree (the library drops empty texts, which read back as none).
    EXPECT_TRUE(
        SameTree(JsonNode::Parse(Str(ReadFile(out).c_str())), JsonNode::Parse(Str(stored.c_str()))))
        << ReadFile(out) << "\n"
        << stored;
    // Without a record the manager has nothing to store when it is destroyed.
    progress->Record = nullptr;
    HostDefaultsSetFile(nullptr);
}

// A missing key and a stored 0 both leave FlagD false, and 1 sets it. FlagE belongs to another key
// and stays false in all three cases.
TEST_F(ProgressManagerTest, TheFlagKeysSetTheNewRecordsFlagsWhenAbove0)
{
    const std::pair<std::optional<int32_t>, bool> cases[] = {
        {std::nullopt, false}, {0, false}, {1, true}};
    for (auto [value, flag] : cases)
    {
        // Also removes the record that Load stored in the round before. It would be read back
        // otherwise, and the key would not meet a new record.
        TavixEngine::PlayerPrefs::DeleteAll();
        if (value)
            TavixEngine::PlayerPrefs::SetInt(Str(kRecordFlagKeyA), *value);
        ProgressManager* progress = ProgressManager::get_Instance();
        progress->Record = nullptr;
        EXPECT_EQ(progress->Load()->FlagD, flag) << (value ? *value : -1);
        EXPECT_FALSE(progress->Record->FlagE);
    }
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::CountingDirectory, "Game.Data.Tests", "DataTests",
                                 "CountingDirectory", COUNTING_DIRECTORY_MEMBERS);
