// The analytics reports with the recording SDK: the screen kinds that send
// nothing, the first launch's draws, the attempts a level start counts, the
// end report's outcomes and frontier event, the purchase reports with their
// customer value and the prompt key, and the booster figures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Json/JsonNode.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/Tests/StoreTestSupport.h"
#include "Game/Services/TimedRewardManager.h"
#include "Runtime/GameCode/Random.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
namespace Sdks = Tavix::ServiceSdks;
namespace Names = AnalyticsNames;
using Lines = std::vector<std::string>;
using TavixEngine::PlayerPrefs;
using GeneralReports = ServiceRegistry::GeneralReports;
using LevelReports = ServiceRegistry::LevelReports;
using StoreReports = ServiceRegistry::StoreReports;

// Gives the tests a fresh save record on the shared ProgressManager and an empty event list. The
// managers are reached through get_Instance, so what a test stores in them is what the reports
// read.
class AnalyticsReportsTest : public StoreScene
{
protected:
    void SetUp() override
    {
        // The base scene goes first, as the lines below use the managers.
        StoreScene::SetUp();
        CatalogWith(NewTable({{1, {10}}}));
        record = New<PlayerSaveRecord>();
        record->Initialise();
        ProgressManager::get_Instance()->Record = record;
        registry = ServiceRegistry::get_Instance();
        // Cleared last, so that events sent while the scene is being set up do not count in a
        // test.
        Sdks::Analytics().events.clear();
    }
    // Each event as its name, with the attribute named (or the whole table).
    static Lines Events(const char* attribute = nullptr)
    {
        // With an attribute name, an event that lacks it still yields a line, ending in a dash.
        // "LevelStart -" therefore shows both that the event was sent and that the attribute was
        // absent.
        Lines lines;
        for (const Sdks::TaggedEvent& event : Sdks::Analytics().events)
            lines.push_back(
                event.name + " " +
                (attribute != nullptr ? Attribute(event, attribute) : event.attributes));
        return lines;
    }
    static std::string Attribute(const Sdks::TaggedEvent& event, const char* name)
    {
        // The attributes are stored as JSON text, so the value is parsed back out. Values are
        // compared as plain text, which is why numbers appear as strings in the expectations.
        JsonNode* table = JsonNode::Parse(Str(event.attributes.c_str()));
        JsonNode* value = (*table)[name];
        return JsonNode::IsMissing(value) ? "-" : Utf8(JsonNode::ToPlainText(value));
    }
    // Level results for 1 .. last: the next level is last + 1.
    void ResultsUpTo(int32_t last, int32_t attempts = 1)
    {
        // ResultsUpTo(4, 4) adds levels 1, 2, 3 and 4 with four attempts each. A last of 0 adds
        // none.
        for (int32_t level = 1; level <= last; ++level)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = level;
            result->Attempts = attempts;
            record->AddLevelResult(result);
        }
    }
    // The global random state set so that the next three integer draws of
    // the first launch are a, b and c.
    static void DrawsWillBe(int32_t a, int32_t b, int32_t c)
    {
        // A reference, not a copy: assigning to it changes what the next Random::Range call
        // returns.
        RandomState& state = *GetGlobalRandomState();
        // One seed in about 404 gives a wanted triple (2 x 2 x 101 outcomes), so a million tries
        // leave ample room. The search starts from 1 and is the same in each run.
        for (uint32_t seed = 1; seed < 1000000; ++seed)
        {
            state = MakeRandomState(seed);
            // For integers the upper bound is excluded, so the draws give 0 or 1, 0 or 1, and 0 to
            // 100. The order and ranges here must stay equal to those of the first launch report,
            // or the seed found would give it other values.
            const int32_t da = TavixEngine::Random::Range(0, 2);
            const int32_t db = TavixEngine::Random::Range(0, 2);
            const int32_t dc = TavixEngine::Random::Range(0, 101);
            if (da == a && db == b && dc == c)
            {
                // The trial draws have moved the state on. Seeding again rewinds it, so the code
                // under test gets the same three numbers.
                state = MakeRandomState(seed);
                return;
            }
        }
        // FAIL marks the test as failed but returns from this helper alone; the calling test goes
        // on.
        FAIL() << "no seed draws " << a << " " << b << " " << c;
    }
    // Looked up at each call and not kept, because the end of a level resets the context and a
    // stored pointer could be stale.
    LevelAttemptStats* Attempt() { return registry->Context->attempt; }

    PlayerSaveRecord* record = nullptr;
    ServiceRegistry* registry = nullptr;
};

TEST_F(AnalyticsReportsTest, ScreenViewsNameEveryKindButTheSevenLeftOut)
{
    // The seven kinds left out come first. Kinds 36 and 1 follow to show that reporting still
    // works after them, and that 36, right after the excluded 35, is not caught too.
    for (int32_t kind : {15, 16, 17, 18, 35, 71, 75, 36, 1})
        GeneralReports::ReportScreenView(ScreenKind(kind));
    EXPECT_EQ(Sdks::Analytics().screens, (Lines{"Screen36", "Screen1"}));
    // Screen views are recorded in a list of their own and must not appear among the events as
    // well.
    EXPECT_TRUE(Sdks::Analytics().events.empty());
}

TEST_F(AnalyticsReportsTest, TheFirstLaunchDrawsTheGroupAndTheAdSample)
{
    struct Case
    {
        // The draws a, b and c and the configured percentage go in; the group, the sample flag and
        // the coins come out.
        int32_t a, b, c, percent;
        const char* group;
        int32_t sample;
        int32_t coins;
    };
    // The first two draws pick the group as 2a + b: 0 is A, 1 is B, 2 is C and 3 is D. Groups with
    // a = 1 get 50 coins. The sample flag is 1 when c is not below the percentage: 100 against 100
    // and 0 against 0 give 1, while 99 against 100 and 12 against 13 give 0.
    for (const Case& c : {Case{1, 0, 100, 100, "C", 1, 50}, Case{1, 0, 99, 100, "C", 0, 50},
                          Case{0, 1, 40, 100, "B", 0, 7}, Case{1, 1, 0, 0, "D", 1, 50},
                          Case{0, 0, 12, 13, "A", 0, 7}})
    {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.c));
        // Each round has to look like a first launch, so the keys stored by the round before are
        // removed.
        PlayerPrefs::DeleteAll();
        Sdks::Analytics().events.clear();
        // The record is shared by all rounds. Starting from 7 shows whether the coins were
        // replaced by 50 or left alone.
        record->set_Coins(7);
        auto* ads = New<AdsConfig>();
        ads->SamplePercent = c.percent;
        JsonFileStore::get_Instance()->set_AdsConfig(ads);
        // Set directly before the report, since a random draw in between would shift the sequence.
        DrawsWillBe(c.a, c.b, c.c);
        LevelReports::ReportFirstLaunch();
        EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(Names::kGroupKey), Str("-"))), c.group);
        // The default of -1 is neither flag value, so a key that was not written fails the check.
        EXPECT_EQ(PlayerPrefs::GetInt(Str(Names::kAdSampleKey), -1), c.sample);
        EXPECT_EQ(record->get_Coins(), c.coins);
        // Coins given are stored with the record at once.
        EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(kSaveRecordKey), Str(""))).empty(), c.a == 0);
        // The clock is not controlled here, so the test asks that the stored time can be read back
        // and not for a certain value.
        System::DateTime stored;
        EXPECT_TRUE(System::DateTime::TryParse(
            PlayerPrefs::GetString(Str(Names::kFirstLaunchTimeKey), Str("")), &stored));
        const Lines events = Events();
        ASSERT_EQ(events.size(), 2u);
        // The text is cut before the device model, which differs between machines. The screen size
        // is read from Screen for the same reason.
        EXPECT_EQ(events[0].substr(0, events[0].find("\"deviceModel\"")),
                  "FirstLaunch {\"screenSize\":\"" +
                      std::to_string(TavixEngine::Screen::get_width()) + "x" +
                      std::to_string(TavixEngine::Screen::get_height()) + "\",");
        // The closing brace in the searched text also pins Group as the last attribute.
        EXPECT_NE(events[0].find("\"Group\":\"" + std::string(c.group) + "\"}"), std::string::npos);
        // The count is 1 in each round because the stored keys were deleted at its start.
        EXPECT_EQ(events[1], "Launch {\"launchCount\":\"1\"}");
    }

    // Without the remote ads settings nothing is stored or sent.
    PlayerPrefs::DeleteAll();
    Sdks::Analytics().events.clear();
    // The keys were deleted above, so a key found after this call could come from nothing but the
    // report.
    JsonFileStore::get_Instance()->set_AdsConfig(nullptr);
    LevelReports::ReportFirstLaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Names::kGroupKey)));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Names::kAdSampleKey)));
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsReportsTest, ALevelStartCountsTheAttemptsOfTheNextLevelOrOfAPlayedOne)
{
    ResultsUpTo(4, 4);  // the next level is 5
    PlayerPrefs::SetString(Str(Names::kGroupKey), Str("B"));
    // Level 5 is the next level, and its three starts count 1, 2, 3.
    for (int32_t i = 0; i < 3; ++i)
        LevelReports::ReportLevelStart(5);
    // Level 2 has a stored result with 4 attempts, so this start is the fifth and a replay. Level
    // 9 is neither the next level nor a played one and reports 0 attempts with no replay.
    LevelReports::ReportLevelStart(2);
    LevelReports::ReportLevelStart(9);
    EXPECT_EQ(
        Events(Names::kStartAttemptsAttr),
        (Lines{"LevelStart 1", "LevelStart 2", "LevelStart 3", "LevelStart 5", "LevelStart 0"}));
    EXPECT_EQ(Events(Names::kReplayAttr),
              (Lines{"LevelStart False", "LevelStart False", "LevelStart False", "LevelStart True",
                     "LevelStart False"}));
    EXPECT_EQ(record->FindLevelResult(2)->Attempts, 5);  // in memory
    // Three and not five: the starts of levels 2 and 9 leave the next level's counter alone.
    EXPECT_EQ(registry->Context->attemptCounter->count, 3);
    // Compares the full text, so adding, renaming or reordering an attribute breaks the test.
    // Lives and coins are read from the managers because their starting values are not fixed here.
    EXPECT_EQ(Sdks::Analytics().events[0].attributes,
              "{\"level\":\"5\",\"moveAllowance\":\"0\",\"minutesPlayed\":\"0\","
              "\"hoursSinceFirstLaunch\":\"0\",\"lives\":\"" +
                  std::to_string(ProgressManager::get_Instance()->GetLives()) + "\",\"coins\":\"" +
                  std::to_string(record->get_Coins()) +
                  "\",\"attempt\":\"1\",\"replay\":\"False\",\"Group\":\"B\"}");
}

TEST_F(AnalyticsReportsTest, LevelOnesFirstStartIsReportedBeforeTheStart)
{
    // Stored as text that cannot be parsed, to reach the fallback for the launch time.
    PlayerPrefs::SetString(Str(Names::kFirstLaunchTimeKey), Str("not a date"));
    LevelReports::ReportLevelStart(1);
    LevelReports::ReportLevelStart(1);
    const Lines events = Events(Names::kSecondsSinceFirstLaunchAttr);
    // Two starts give three events, as the extra first-start event is sent once. ASSERT stops the
    // test here if the count is off, before the list is indexed.
    ASSERT_EQ(events.size(), 3u);
    // "FirstLevelStart " is 16 characters long, so the seconds begin at index 16.
    EXPECT_EQ(events[0].substr(0, 16), "FirstLevelStart ");
    // An unreadable launch time counts from the earliest date.
    EXPECT_GT(std::stod(events[0].substr(16)), 6.0e10);
    // LevelStart does not carry this attribute, hence the dash.
    EXPECT_EQ(events[1], "LevelStart -");
    EXPECT_EQ(events[2], "LevelStart -");
}

TEST_F(AnalyticsReportsTest, ALevelEndSendsTheFrontierOfAWonNextLevelAndTheOutcome)
{
    SwapController* controller = NewController();
    auto* goal = AddNew<ValueGoal>("Goal");
    controller->Goal = goal;
    ResultsUpTo(2);  // the next level is 3
    struct Case
    {
        int32_t level;
        const char* outcome;
        Lines events;
    };
    // Winning level 3, the next level, moves the frontier to 4. Winning level 2, which already has
    // a result, does not. A lost or quit level 3 sends just the end event, and an empty or unknown
    // outcome sends it without the outcome attribute.
    for (const Case& c : {Case{3, "won", {"FrontierLevel 4", "LevelEnd complete"}},
                          Case{2, "won", {"LevelEnd complete"}}, Case{3, "lost", {"LevelEnd fail"}},
                          Case{3, "quit", {"LevelEnd quit"}}, Case{3, "", {"LevelEnd -"}},
                          Case{3, "other", {"LevelEnd -"}}})
    {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.outcome);
        // Events and profile calls are both cleared, as the checks below count from the start of
        // the round.
        Sdks::Analytics().events.clear();
        Sdks::Analytics().profileCalls.clear();
        // The order matters: the attempt has to exist before the outcome is set on it, and
        // LevelFinished reports both and then resets them.
        registry->Context->StartAttempt(c.level);
        registry->SetLevelOutcome(Str(c.outcome));
        registry->LevelFinished(c.level);
        Lines seen;
        // The two events are told apart by different attributes: the level for the frontier event,
        // the outcome for the end event.
        for (const Sdks::TaggedEvent& event : Sdks::Analytics().events)
            seen.push_back(event.name + " " +
                           Attribute(event, event.name == "FrontierLevel" ? Names::kLevelAttr
                                                                          : Names::kOutcomeAttr));
        EXPECT_EQ(seen, c.events);
        // The end event is the last one sent. No result is added for level 3 between rounds, so it
        // remains a first play throughout.
        EXPECT_EQ(Attribute(Sdks::Analytics().events.back(), Names::kReplayAttr),
                  c.level == 3 ? "False" : "True");
        // The size is asserted first because index 2 is read next. The level sent to the profile
        // is one above the level finished, whatever the outcome: 3 gives "4" and 2 gives "3".
        ASSERT_EQ(Sdks::Analytics().profileCalls.size(), 6u);
        EXPECT_EQ(Sdks::Analytics().profileCalls[2].attribute, "level");
        EXPECT_EQ(Sdks::Analytics().profileCalls[2].valuesJson,
                  "[\"" + std::to_string(c.level + 1) + "\"]");
    }
    // The context was reset by the end: no outcome any more.
    EXPECT_EQ(Utf8(Attempt()->sourceText), "");
    EXPECT_EQ(Attribute(Sdks::Analytics().events.back(), Names::kBoardAttr), "no board");
}

TEST_F(AnalyticsReportsTest, PurchasesCarryTheirValueAndTheStorePurchaseSetsThePromptKey)
{
    // Three products for three paths: a plain coin product, a pack with a store text and a price
    // value, and a reward product whose excluded flag is set.
    auto* coins = New<StoreProductRecord>();
    coins->ProductId = Str("coins.small");
    coins->Quantity = 100;
    auto* pack = New<StoreProductWithTexts>();
    pack->ProductId = Str("pack");
    pack->FirstExtraText = Str("store.pack");
    pack->Quantity = 3;
    auto* reward = New<StoreProductRecord>();
    reward->ProductId = Str("reward");
    reward->ExcludedFlag = true;
    // Only the pack has a price value, so it alone can give a customer value.
    StoreManager::get_Instance()->StorePriceValues->set_Item(Str("pack"), 5);
    // Six results make 6 the current level in the purchase reports.
    ResultsUpTo(6);

    struct Case
    {
        StoreProductRecord* product;
        bool notAccepted;
        const char* name;
        std::optional<int64_t> value;
        int32_t promptDone;
    };
    // The coin purchase has no value and leaves the prompt key alone. The pack writes 0 to the key
    // when not accepted, and 1 with a value of 5 when accepted.
    for (const Case& c : {Case{coins, false, "PurchaseCoins", std::nullopt, -1},
                          Case{pack, true, "PurchaseStore", std::nullopt, 0},
                          Case{pack, false, "PurchaseStore", 5, 1}})
    {
        SCOPED_TRACE(c.name);
        // Without this, the value written for the pack in one round would still be there in the
        // next. After it, -1 means that this round wrote nothing.
        PlayerPrefs::DeleteKey(Str(Names::kPromptDoneKey));
        Sdks::Analytics().events.clear();
        // The report takes no product itself. It uses the one that BeginPurchase recorded, so the
        // two calls belong together in this order.
        StoreReports::BeginPurchase(c.product, false, false);
        StoreReports::ReportPurchase(c.notAccepted);
        ASSERT_EQ(Sdks::Analytics().events.size(), 1u);
        const Sdks::TaggedEvent& event = Sdks::Analytics().events[0];
        EXPECT_EQ(event.name, c.name);
        EXPECT_EQ(event.customerValue, c.value);
        EXPECT_EQ(PlayerPrefs::GetInt(Str(Names::kPromptDoneKey), -1), c.promptDone);
        EXPECT_EQ(Attribute(event, Names::kCurrentLevelAttr), "6");
    }
    // The list still holds the event of the last round, the accepted pack, because clearing
    // happens at the start of a round. Group is empty as no group was stored.
    EXPECT_EQ(Sdks::Analytics().events[0].attributes,
              "{\"storeId\":\"store.pack\",\"store store.pack\":\"6|store.pack|none\","
              "\"notAccepted\":\"False\",\"amount\":\"3\",\"productId\":\"none\","
              "\"currentLevel\":\"6\",\"summary\":\"6|none\",\"Group\":\"\"}");

    // The coin product's id, and a pending purchase names the store's.
    Sdks::Analytics().events.clear();
    // The same coin product as in the first round, now checked for its own id and not for the
    // event's name.
    StoreReports::BeginPurchase(coins, false, false);
    StoreReports::ReportPurchase(false);
    EXPECT_EQ(Events(Names::kProductIdAttr), (Lines{"PurchaseCoins coins.small"}));

    // The last product begun is reported; a reward-eligible one sends nothing.
    Sdks::Analytics().events.clear();
    StoreReports::BeginPurchase(reward, true, false);
    StoreReports::ReportPurchase(false);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(registry->Context->purchase->products->get_Count(), 2);
}

TEST_F(AnalyticsReportsTest, TheOfferBundlesPurchaseIsFollowedByTheOfferEvent)
{
    auto* offer = New<StoreProductRecord>();
    offer->ProductId = Str(kOfferProductId);
    // The choice is read from the stored preferences, so it is set before the purchase is
    // reported.
    PlayerPrefs::SetInt(Str(kOfferChoiceKey), 2);
    StoreReports::BeginPurchase(offer, false, false);
    StoreReports::ReportPurchase(false);
    // Two events from one report: the purchase comes first and lacks the choice attribute, and the
    // offer event follows with the stored 2.
    EXPECT_EQ(Events(Names::kOfferChoiceAttr), (Lines{"PurchaseCoins -", "OfferPurchase 2"}));
    // A report with no purchase begun in this run sends nothing.
    registry->Context->purchase = nullptr;
    // The list is not cleared in between, so a size still at 2 shows that this report added
    // nothing.
    StoreReports::ReportPurchase(true);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(AnalyticsReportsTest, BoosterReportsGiveTheMovesBeyondTheAllowance)
{
    SwapController* controller = NewController();
    controller->Goal = AddNew<ValueGoal>("Goal");
    LevelCatalog::get_Instance()->SelectLevel(4);
    registry->Context->StartAttempt(4);
    // The limit falls from 20 to 16, so 4 of the 7 moves made came out of the allowance. The other
    // 3 are the extra moves expected below.
    Attempt()->SetLimitStart(20.0f);
    Attempt()->movesMade = 7;
    Attempt()->limitLeft = 16;
    registry->CountBoosterUse();
    ServiceRegistry::ReportBoosterUseB(Str("bomb"));
    EXPECT_EQ(Attempt()->offersGranted, 1);
    // BoosterUse does not carry the extra moves, so it shows a dash.
    EXPECT_EQ(Events(Names::kExtraMovesAttr), (Lines{"BoosterMoves 3", "BoosterUse -"}));
    // Index 1 is the BoosterUse event. The booster's name comes after Group, so here Group is not
    // the last attribute.
    EXPECT_EQ(Sdks::Analytics().events[1].attributes,
              "{\"currentLevel\":\"4\",\"board\":\"\",\"movesLeft\":\"16\",\"movesMade\":\"7\","
              "\"Group\":\"\",\"booster\":\"bomb\"}");
}

TEST_F(AnalyticsReportsTest, TheSmallReportsSendTheirAttributesInOrder)
{
    // A stored group shows which reports add it: the user action and the reward claim do, the
    // other five do not.
    PlayerPrefs::SetString(Str(Names::kGroupKey), Str("D"));
    auto* product = New<StoreProductRecord>();
    product->ProductId = Str("chest");
    product->Quantity = 3;
    TimedRewardManager::get_Instance()->ClaimStreak = 2;
    // The counter is compared with its value at this point, so uploads made earlier do not matter.
    const int uploads = Sdks::Analytics().uploads;
    GeneralReports::ReportStep(Str("Welcome"));
    GeneralReports::ReportObjectName(Str("Chest"));
    GeneralReports::ReportPopupValue(Str("7"));
    GeneralReports::ReportPair(Str("a"), Str("b"));
    ServiceRegistry::UserReports::ReportUserAction(Str("Invite"));
    ServiceRegistry::ReportRewardClaim(product);
    // The first argument is sent as productId and the second as amount, while the event lists the
    // amount first.
    ServiceRegistry::ReportGrant(Str("0"), Str("10"));
    EXPECT_EQ(Events(),
              (Lines{
                  "StartupStep {\"step\":\"Welcome\"}",
                  "ObjectTapped {\"object\":\"Chest\"}",
                  "PopupValue {\"value\":\"7\"}",
                  "Pair {\"first\":\"a\",\"second\":\"b\"}",
                  "UserAction {\"action\":\"Invite\",\"Group\":\"D\"}",
                  "RewardClaim "
                  "{\"streak\":\"2\",\"amount\":\"3\",\"productId\":\"chest\",\"Group\":\"D\"}",
                  "Grant {\"amount\":\"10\",\"productId\":\"0\"}",
              }));
    // Each event asks the SDK to upload.
    EXPECT_EQ(Sdks::Analytics().uploads - uploads, 7);
}

TEST_F(AnalyticsReportsTest, AnAchievementWithoutANameSendsNothing)
{
    // The name is not one the report knows, and the check covers all events, not just those for
    // achievements.
    ServiceRegistry::ReportAchievement(Str("unknown"));
    EXPECT_TRUE(Events().empty());
}
}  // namespace
}  // namespace DataTests
