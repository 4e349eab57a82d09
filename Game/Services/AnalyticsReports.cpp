/*
 * Turns moments of play, launching and buying into analytics events. A report reads figures from
 * the managers, the stored preferences and the registry's AnalyticsRecords, writes them as text
 * into a Table and hands that to AnalyticsService. The reports depend on each other through stored
 * state: ReportFirstLaunch writes the group and launch time that later reports read back, and
 * BeginPurchase leaves the product that ReportPurchase sends. The level reports also rely on the
 * current attempt record and on the next level number, so when they are called relative to
 * progress changes affects what they say.
 */
#include "Game/Services/AnalyticsReports.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Json/JsonNode.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::ServiceAdapters;
using namespace Game::Data;
using RecordJson::BooleanText;
using System::String;
using TavixEngine::PlayerPrefs;
using namespace AnalyticsNames;

using GeneralReports = ServiceRegistry::GeneralReports;
using UserReports = ServiceRegistry::UserReports;
using LevelReports = ServiceRegistry::LevelReports;
using StoreReports = ServiceRegistry::StoreReports;

namespace
{
String* Str(const char* text)
{
    return String::New(text);
}

// Goes through c_str(), so a text with an embedded NUL would be cut off there.
String* Str(const std::string& text)
{
    return String::New(text.c_str());
}

String* NumberText(int64_t value)
{
    return Str(std::to_string(value));
}

// Null becomes an empty text, which lets formats and log lines take missing values: a pair logged
// with a null second value simply ends after the separator.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// "{0}", "{1}", ... replaced by the arguments' texts.
String* Format(const char* format, std::initializer_list<String*> arguments)
{
    // Arguments fill the placeholders by position, so their order matters: level 12, store id S7
    // and label none give "12|S7|none" under kSummaryFormat.
    std::vector<TavixEngine::TextArgument> texts;
    for (String* argument : arguments)
        texts.emplace_back(Utf8(argument));
    return Str(TavixEngine::FormatValueText(format, texts));
}

// An attribute table filled in call order.
class Table
{
public:
    Table() : m_Map(New<TextMap>()) {}
    // Returns the same table so that calls can be chained on a temporary, which lives until the
    // end of the full expression and so outlasts the Send call it is passed to. A null value goes
    // to the map as null, unlike in Format, where it turns into empty text.
    Table& Add(const char* key, String* value)
    {
        m_Map->set_Item(Str(key), value);
        return *this;
    }
    TextMap* get() const { return m_Map; }

private:
    TextMap* m_Map;
};

void Send(const char* eventName, const Table& table)
{
    AnalyticsService::TagEvent(Str(eventName), table.get());
}

// A key that was never written reads as 0, so a report shows 0 for it and cannot tell the two
// cases apart.
int32_t StoredInt(const char* key)
{
    return PlayerPrefs::GetInt(Str(key), 0);
}

// No group is stored until ReportFirstLaunch has got past its check of the ads settings; reports
// sent before that carry no group letter.
String* StoredGroup()
{
    return PlayerPrefs::GetString(Str(kGroupKey), nullptr);
}

// The stored first-launch time is UTC, so the current time must be too. Local time would shift the
// elapsed figures by the zone's offset, two hours in a UTC+2 zone.
System::DateTime UtcNow()
{
    return System::DateTime::get_Now().ToUniversalTime();
}

// The stored first-launch time; the earliest date when it does not parse.
System::DateTime FirstLaunchTime()
{
    // With a missing or unreadable stored time, elapsed figures are counted from the earliest date
    // and come out enormous; no report is held back for it.
    System::DateTime time = System::DateTimeMinValue();
    if (!System::DateTime::TryParse(PlayerPrefs::GetString(Str(kFirstLaunchTimeKey), nullptr),
                                    &time))
        time = System::DateTimeMinValue();
    return time;
}

// Keeps the fraction: 5400 seconds give 1.5 hours.
double HoursSince(const System::DateTime& first)
{
    return UtcNow().SecondsSince(first) / 3600.0;
}

AnalyticsRecords* Records()
{
    return Deref(Deref(ServiceRegistry::get_Instance())->Context);
}

// Looked up again at each call instead of being cached, so a report sees whichever attempt the
// registry's records hold at that moment. The attempt must exist before a level or booster report
// runs.
LevelAttemptStats* Attempt()
{
    return Deref(Records()->attempt);
}

// The board text of the attempt's level (null without a level or board).
String* AttemptBoardText()
{
    LevelDefinition* level = Attempt()->level;
    return level != nullptr ? level->GetBoardName() : nullptr;
}

// The level controller's goal value; 0 outside a level (a screen may end
// the level's report after the board has gone).
int32_t GoalValue()
{
    // GetGoalCount is a static call that is handed no controller, so both the controller and its
    // goal are checked here before it is asked.
    SwapController* controller = SwapController::get_Instance();
    if (!Live(controller) || !Live(controller->get_Goal()))
        return 0;
    return LevelController::GetGoalCount();
}

int32_t CurrentLevelNumber()
{
    return Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
}

void SendProfileValue(const char* attribute, String* value)
{
    // The bridge takes its values as the JSON text of an array, so the single value is wrapped in
    // a list of one.
    auto* list = New<JsonArray>();
    list->Add(New<JsonValue>(value));
    Tavix::ServiceSdks::AnalyticsBridge::RemoveProfileValues(attribute, Utf8(list->ToText()), 0);
}
}  // namespace

// GeneralReports

void GeneralReports::ReportStep(String* step)
{
    Send(kStepEventName, Table().Add(kStepAttr, step));
}

String* GeneralReports::ScreenName(ScreenKind kind)
{
    // The number comes straight from the enum: kind 12 gives "Screen12". Renumbering ScreenKind
    // would therefore change the names under which screens are reported.
    return Str(std::string(kScreenNameHead) + std::to_string(int32_t(kind)));
}

void GeneralReports::ReportScreenView(ScreenKind kind)
{
    // The silent kinds are matched by number, so a renumbered ScreenKind needs this list updated
    // with it, or other screens would drop out of the reports.
    switch (int32_t(kind))
    {
        case 15:
        case 16:
        case 17:
        case 18:
        case 35:
        case 71:
        case 75:
            return;
        default:
            AnalyticsService::TagScreen(ScreenName(kind));
    }
}

void GeneralReports::ReportObjectName(String* name)
{
    Send(AnalyticsNames::kObjectEventName, Table().Add(kObjectNameAttr, name));
}

void GeneralReports::ReportPopupValue(String* value)
{
    Send(kPopupValueEventName, Table().Add(kPopupValueAttr, value));
}

void GeneralReports::ReportPair(String* first, String* second)
{
    GameLog::Log(Str(std::string(kPairLogHead) + Utf8(first) + kPairLogMiddle + Utf8(second)));
    Send(kPairEventName, Table().Add(kPairFirstAttr, first).Add(kPairSecondAttr, second));
}

// UserReports

void UserReports::ReportUserAction(String* action)
{
    Send(kUserActionEventName, Table().Add(kUserActionAttr, action).Add(kGroupKey, StoredGroup()));
}

// LevelReports

void LevelReports::ReportFirstLaunch()
{
    const int32_t a = TavixEngine::Random::Range(0, 2);
    const int32_t b = TavixEngine::Random::Range(0, 2);
    const int32_t c = TavixEngine::Random::Range(0, 101);
    AdsConfig* ads = Deref(JsonFileStore::get_Instance())->get_AdsConfig();
    // Leaves before anything is stored or sent: no group, no launch time, no coins and no events.
    // The three random numbers have been drawn by then.
    if (ads == nullptr)
        return;
    const bool sample = float(ads->SamplePercent) <= float(c);
    // The first draw picks the pair of groups and the second the letter within it: 0 and 1 give B,
    // 1 and 0 give C.
    const char* group =
        a == 0 ? (b == 0 ? kGroupTextA : kGroupTextB) : (b == 0 ? kGroupTextC : kGroupTextD);
    // The same draw that leads to C or D, so this test must stay in step with the choice of group
    // above. The 50 replaces the balance and is not added to it, and the save follows at once.
    if (a == 1)
    {
        ProgressManager* progress = Deref(ProgressManager::get_Instance());
        Deref(progress->GetSaveRecord())->set_Coins(50);
        progress->Save(true);
    }
    // These values must be stored before the events below are built, because StoredGroup() reads
    // the group back from the preferences. The launch time written here is what FirstLaunchTime()
    // parses later.
    PlayerPrefs::SetInt(Str(kAdSampleKey), sample ? 1 : 0);
    PlayerPrefs::SetString(Str(kGroupKey), Str(group));
    PlayerPrefs::SetString(Str(kFirstLaunchTimeKey),
                           UtcNow().ToString(Str(kFirstLaunchTimeFormat)));
    // Width first, then height: a screen of 1080 by 1920 is sent as "1080x1920".
    const std::string size = std::to_string(TavixEngine::Screen::get_width()) +
                             kScreenSizeSeparator +
                             std::to_string(TavixEngine::Screen::get_height());
    Send(kFirstLaunchEventName,
         Table()
             .Add(kScreenSizeAttr, Str(size))
             .Add(kDeviceModelAttr, TavixEngine::SystemInfo::get_deviceModel())
             .Add(kMemoryAttr, NumberText(TavixEngine::SystemInfo::get_systemMemorySize()))
             .Add(kOperatingSystemAttr, TavixEngine::SystemInfo::get_operatingSystem())
             .Add(kGroupKey, StoredGroup()));
    Send(kLaunchEventName, Table().Add(kLaunchCountAttribute, Str(kReportModeText1)));
}

void LevelReports::ReportLevelStart(int32_t level)
{
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    const int32_t lives = progress->GetLives();
    const int32_t coins = progress->GetCoins();
    const int32_t next = progress->GetNextLevelNumber();
    const float allowance = Attempt()->limitStart;
    const int32_t minutes = StoredInt(kPlayMinutesKey);
    const int32_t aux = StoredInt(kAuxIntKey);
    int32_t attempts = 0;
    bool replay = false;
    // Only one of the two counters moves at a start. A level that is neither the next one nor has
    // a result leaves attempts at 0 and replay false, and the start is still sent.
    if (level == next)
        attempts = Deref(Records()->attemptCounter)->Increment();
    else if (LevelResultRecord* result = progress->GetLevelResult(level))
    {
        // Incremented before it is read, so the figure includes the attempt now starting: a result
        // with 2 attempts is reported as 3. The result itself is changed, but this method does not
        // save it.
        attempts = ++result->Attempts;
        replay = true;
    }
    // Runs after the counting above, since it depends on the new figure. An attempts value of 0
    // passes as well, which happens when level 1 is not the next level and has no result.
    if (level == 1 && attempts <= 1)
        ReportFirstLevelStart();
    Send(kLevelStartEventName, Table()
                                   .Add(kLevelAttr, NumberText(level))
                                   .Add(kMoveAllowanceAttr, System::SingleToText(allowance))
                                   .Add(kStartPlayMinutesAttr, NumberText(minutes))
                                   .Add(kHoursSinceFirstLaunchAttr, NumberText(aux))
                                   .Add(kLivesAttr, NumberText(lives))
                                   .Add(kCoinsAttr, NumberText(coins))
                                   .Add(kStartAttemptsAttr, NumberText(attempts))
                                   .Add(kReplayAttr, BooleanText(replay))
                                   .Add(kGroupKey, StoredGroup()));
}

void LevelReports::ReportFirstLevelStart()
{
    // Measured from the time ReportFirstLaunch stored, in seconds with their fraction, while the
    // level end report uses hours.
    const double seconds = UtcNow().SecondsSince(FirstLaunchTime());
    Send(kFirstLevelStartEventName,
         Table()
             .Add(kSecondsSinceFirstLaunchAttr, System::DoubleToText(seconds))
             .Add(kGroupKey, StoredGroup()));
}

void LevelReports::ReportLevelEnd(int32_t level)
{
    GameLog::Log(Format(kLevelEndLogFormat, {NumberText(level)}));
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    // This report has to run before progress moves past the level. When level 12 is won while the
    // next level is 12, replay is false and the frontier event is sent with 13; were the next
    // level already 13, replay would be true and the frontier event would be skipped.
    const int32_t next = progress->GetNextLevelNumber();
    LevelAttemptStats* attempt = Attempt();
    String* outcome = attempt->sourceText;
    const System::DateTime first = FirstLaunchTime();
    LevelResultRecord* result = progress->GetLevelResult(level);
    const int32_t attempts = result != nullptr ? result->Attempts : 1;
    const bool replay = next != level;
    // Subtracted from the current UTC time, so startTime has to be UTC for the duration in seconds
    // to be right.
    const float duration = float(UtcNow().SecondsSince(attempt->startTime));
    const int32_t lives = progress->GetLives();
    const int32_t coins = progress->GetCoins();
    String* boardText = attempt->level != nullptr ? attempt->level->GetBoardName() : nullptr;
    String* board =
        boardText != nullptr ? Format(kBoardTextFormat, {boardText}) : Str(kNoBoardText);

    String* device = TavixEngine::SystemInfo::get_deviceModel();
    SendProfileValue(kDeviceProfileAttr, device);
    SendProfileValue(kDeviceModelProfileAttr, device);
    SendProfileValue(kLevelAttr, NumberText(level + 1));
    SendProfileValue(kPlayMinutesProfileAttr, NumberText(StoredInt(kPlayMinutesKey)));
    SendProfileValue(kAuxProfileAttr, NumberText(StoredInt(kAuxIntKey)));
    SendProfileValue(kAppVersionProfileAttr, TavixEngine::Application::get_version());

    // A named table, because the outcome is added only after the common attributes, and the
    // frontier event, when there is one, goes out before this table is sent.
    Table table;
    table.Add(kLevelAttr, NumberText(level))
        .Add(kMovesMadeAttr, NumberText(attempt->movesMade))
        .Add(kMoveAllowanceAttr, System::SingleToText(attempt->limitStart))
        .Add(kMovesLeftAttr, NumberText(attempt->limitLeft))
        .Add(kScoreAttr, System::SingleToText(attempt->extraValue))
        .Add(kBoostersUsedAttr, NumberText(attempt->offersGranted))
        .Add(kBoardAttr, board)
        .Add(kDurationAttr, System::SingleToText(duration))
        .Add(kLivesAttr, NumberText(lives))
        .Add(kCoinsAttr, NumberText(coins))
        .Add(kReplayAttr, BooleanText(replay))
        .Add(kAttemptsAttr, NumberText(attempts))
        .Add(kHoursSinceFirstLaunchAttr, System::DoubleToText(HoursSince(first)))
        .Add(kPlayMinutesAttr, NumberText(StoredInt(kPlayMinutesKey)))
        .Add(kGoalValueAttr, NumberText(GoalValue()))
        .Add(kGroupKey, StoredGroup());
    // A null outcome becomes empty text here and matches none of the three. The texts differ, so
    // at most one branch adds the attribute: "won" is sent as "complete", "lost" as "fail" and
    // "quit" unchanged. Any other text leaves the attribute out, and the end event is still sent.
    const std::string ended = Utf8(outcome);
    if (ended == kOutcomeTextA)
    {
        table.Add(kOutcomeAttr, Str(kOutcomeReportA));
        if (level == progress->GetNextLevelNumber())
            Send(kFrontierLevelEventName,
                 Table()
                     .Add(kLevelAttr, NumberText(level + 1))
                     .Add(kPlayMinutesAttr, NumberText(StoredInt(kPlayMinutesKey)))
                     .Add(kHoursSinceFirstLaunchAttr, System::DoubleToText(HoursSince(first)))
                     .Add(kLivesAttr, NumberText(lives))
                     .Add(kCoinsAttr, NumberText(coins))
                     .Add(kGroupKey, StoredGroup()));
    }
    if (ended == kOutcomeTextB)
        table.Add(kOutcomeAttr, Str(kOutcomeReportB));
    if (ended == kOutcomeTextC)
        table.Add(kOutcomeAttr, Str(kOutcomeTextC));
    Send(kLevelEndEventName, table);
}

// StoreReports

void StoreReports::BeginPurchase(StoreProductRecord* product, bool callerFlag, bool reportFlag)
{
    AnalyticsRecords* records = Records();
    if (callerFlag)
    {
        // A caller's product before any purchase began starts the records.
        if (records->purchase == nullptr)
            records->purchase = New<PurchaseFlowStats>();
        // Appending puts this product last in the list, and the last one is what ReportPurchase
        // picks up.
        records->AddPurchase(product);
    }
    else
        records->StartPurchase(product);
    // The product itself is read here only without reportFlag, when the value is derived from its
    // id.
    if (reportFlag)
        records->SetPurchaseValue(1);
    else
        records->SetPurchaseValueFromProduct(Deref(product)->ProductId);
    records->SetPurchaseAppended(callerFlag);
}

void StoreReports::ReportPurchase(bool notAccepted)
{
    // A store purchase reported back in a run that did not begin it (one the
    // store finished at start-up) has no product here.
    PurchaseFlowStats* purchase = Records()->purchase;
    StoreProductList* products = purchase != nullptr ? purchase->products : nullptr;
    if (products == nullptr || products->get_Count() == 0)
        return;
    // With three products begun, this takes index 2. The list is not shortened here, so a second
    // call without a new purchase would report the same product.
    StoreProductRecord* product = Deref(products->get_Item(products->get_Count() - 1));
    String* level = NumberText(Deref(ProgressManager::get_Instance())->GetLastResultLevel());
    // Returns before the preferences are touched, so PromptDoneKey keeps its earlier value for
    // such a product.
    if (product->get_RewardEligible())
        return;
    Table table;
    std::string name = kPurchaseEventPrefix;
    String* idText = nullptr;
    int32_t value = 0;
    if (product->get_IsSpecial())
    {
        // The cast is unchecked: it relies on get_IsSpecial() being true only for products that
        // really are StoreProductWithTexts.
        auto* storeProduct = static_cast<StoreProductWithTexts*>(product);
        name += kStorePurchaseSuffix;
        // The pending purchase's text is sent as the product id of a store purchase, so that key
        // must still hold it when this runs; an empty or missing text is sent as "none".
        String* label = PlayerPrefs::GetString(Str(kPendingPurchaseKey), nullptr);
        if (label == nullptr || label->get_Length() == 0)
            label = Str(kNoPendingPurchaseText);
        idText = label;
        String* storeId = storeProduct->get_StoreId();
        table.Add(kStoreIdAttr, storeId);
        // The attribute's name is itself built from the store id: S7 at level 12 without a pending
        // text gives the key "store S7" with the value "12|S7|none".
        table.Add(Utf8(Format(kStoreKeyFormat, {storeId})).c_str(),
                  Format(kSummaryFormat, {level, storeId, label}));
        table.Add(kNotAcceptedAttr, BooleanText(notAccepted));
        // Looked up by ProductId, not by the label. For a coin purchase the value stays 0.
        value = Deref(StoreManager::get_Instance())->GetStorePriceValue(product->ProductId);
        PlayerPrefs::SetInt(Str(kPromptDoneKey), notAccepted ? 0 : 1);
    }
    else
    {
        name += kCoinPurchaseSuffix;
        idText = product->ProductId;
    }
    // Common to both kinds, but idText differs: the pending label for a store purchase, ProductId
    // for a coin purchase. The summary follows it, for example "12|none".
    table.Add(kAmountAttr, NumberText(product->Quantity))
        .Add(kProductIdAttr, idText)
        .Add(kCurrentLevelAttr, level)
        .Add(kPurchaseSummaryAttr, Format(kPurchaseSummaryFormat, {level, idText}))
        .Add(kGroupKey, StoredGroup());
    AnalyticsService::TagEventWithValue(Str(name), table.get(), notAccepted, value);
    // Compares ProductId, since idText may hold the pending label instead. The offer event comes
    // in addition to the purchase event and carries the next level number, where the purchase
    // event carries the last result's level.
    if (Utf8(product->ProductId) == kOfferProductId)
        Send(kOfferPurchaseEventName,
             Table()
                 .Add(kCurrentLevelAttr,
                      NumberText(Deref(ProgressManager::get_Instance())->GetNextLevelNumber()))
                 .Add(kStartPlayMinutesAttr, NumberText(StoredInt(kPlayMinutesKey)))
                 .Add(kOfferAuxAttr, NumberText(StoredInt(kAuxIntKey)))
                 .Add(kOfferChoiceAttr, NumberText(StoredInt(kOfferChoiceKey))));
}

// Sends the attempt's counters as they stand at the call, so whether the booster's effect is
// included depends on when the caller reports it.
void StoreReports::ReportBoosterUse(String* boosterId)
{
    LevelAttemptStats* attempt = Attempt();
    Send(kBoosterUseEventName, Table()
                                   .Add(kCurrentLevelAttr, NumberText(CurrentLevelNumber()))
                                   .Add(kBoardAttr, AttemptBoardText())
                                   .Add(kBoosterMovesLeftAttr, NumberText(attempt->limitLeft))
                                   .Add(kBoosterMovesMadeAttr, NumberText(attempt->movesMade))
                                   .Add(kGroupKey, StoredGroup())
                                   .Add(kBoosterIdAttr, boosterId));
}

void StoreReports::ReportBoosterMoves()
{
    LevelAttemptStats* attempt = Attempt();
    // Moves made plus moves left, less the starting allowance: 18 made and 7 left on an allowance
    // of 20 give 5 extra. The allowance is a float, and its fraction is dropped before the
    // subtraction.
    const int32_t extra = attempt->movesMade + attempt->limitLeft -
                          static_cast<int32_t>(std::trunc(attempt->limitStart));
    String* current = NumberText(CurrentLevelNumber());
    // May be null. The board attribute then gets null, while the summary gets an empty middle
    // part: level 12 with goal 3 gives "12||3".
    String* board = AttemptBoardText();
    String* goal = NumberText(GoalValue());
    Send(kBoosterMovesEventName,
         Table()
             .Add(kExtraMovesAttr, NumberText(extra))
             .Add(kCurrentLevelAttr, current)
             .Add(kBoardAttr, board)
             .Add(kBoosterSummaryAttr, Format(kSummaryFormat, {current, board, goal}))
             .Add(kGroupKey, StoredGroup()));
}

void StoreReports::ReportRewardClaim(StoreProductRecord* product)
{
    // The streak is read at the moment of sending, so a caller that advances it first reports the
    // advanced number.
    Send(kRewardClaimEventName,
         Table()
             .Add(kClaimStreakAttr,
                  NumberText(Deref(TimedRewardManager::get_Instance())->ClaimStreak))
             .Add(kAmountAttr, NumberText(Deref(product)->Quantity))
             .Add(kProductIdAttr, product->ProductId)
             .Add(kGroupKey, StoredGroup()));
}

// The amount arrives as text and is sent unchanged. This event carries no group or level.
void StoreReports::ReportGrant(String* id, String* amount)
{
    Send(kGrantEventName, Table().Add(kAmountAttr, amount).Add(kProductIdAttr, id));
}

// The registry's report and forwarders.

void ServiceRegistry::ReportAchievement(String* achievementId)
{
    // Without a manager, or with no display name for the id, nothing is sent, so an event always
    // has a name that is not empty.
    AchievementManager* achievements = AchievementManager::get_Instance();
    String* name = achievements != nullptr ? achievements->GetDisplayName(achievementId) : nullptr;
    if (name == nullptr || name->get_Length() == 0)
        return;
    Send(kAchievementEventName,
         Table().Add(kAchievementIdAttr, achievementId).Add(kAchievementTitleAttr, name));
}

void ServiceRegistry::ReportBoosterUse(String* boosterId)
{
    StoreReports::ReportBoosterUse(boosterId);
}

// Ends in the same event as ReportBoosterUse, so reports from the two entries cannot be told
// apart.
void ServiceRegistry::ReportBoosterUseB(String* boosterId)
{
    StoreReports::ReportBoosterUseB(boosterId);
}

void ServiceRegistry::ReportRewardClaim(StoreProductRecord* product)
{
    StoreReports::ReportRewardClaim(product);
}

void ServiceRegistry::ReportGrant(String* id, String* amount)
{
    StoreReports::ReportGrant(id, amount);
}

void ServiceRegistry::BeginPurchase(StoreProductRecord* product, bool callerFlag, bool reportFlag)
{
    StoreReports::BeginPurchase(product, callerFlag, reportFlag);
}

// Progress is saved before the report is built, and a missing progress manager skips only the
// save. False is passed for notAccepted, so a store purchase reported from here sets PromptDoneKey
// to 1.
void ServiceRegistry::AfterPurchase()
{
    if (ProgressManager* progress = ProgressManager::get_Instance(); progress != nullptr)
        progress->Save(true);
    StoreReports::ReportPurchase(false);
}
}  // namespace Game::Services

// The class is registered under its nested name, with the members listed in the header's
// GENERAL_REPORTS_MEMBERS. ScreenName is not in that list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ServiceRegistry::GeneralReports, "Game.Data",
                                 "Game.Puzzle", "ServiceRegistry/GeneralReports",
                                 GENERAL_REPORTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ServiceRegistry::UserReports, "Game.Data",
                                 "Game.Puzzle", "ServiceRegistry/UserReports",
                                 USER_REPORTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ServiceRegistry::LevelReports, "Game.Data",
                                 "Game.Puzzle", "ServiceRegistry/LevelReports",
                                 LEVEL_REPORTS_MEMBERS);

// STORE_REPORTS_MEMBERS names ReportBoosterUse and ReportBoosterUseB separately, although the
// second only calls the first; removing or renaming either means changing the list too.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ServiceRegistry::StoreReports, "Game.Data",
                                 "Game.Puzzle", "ServiceRegistry/StoreReports",
                                 STORE_REPORTS_MEMBERS);
