// The service registry: its adapters in key order 0, 4, 2, 5, started once and
// resumed only when started, walks ended by an adapter's exception, and the
// level figures it keeps from the level's limit and the moves counted.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
// The three fields steer one adapter: key names it in the log, starts decides whether Initialize
// enables it, and throws makes Resume fail.
#define RECORDING_ADAPTER_MEMBERS(X)                                                               \
    X(Field, int32_t, key, kScriptingFieldPublic)                                                  \
    X(Field, bool, starts, kScriptingFieldPublic)                                                  \
    X(Field, bool, throws, kScriptingFieldPublic)

// An adapter that writes each call into the shared log under its name.
class RecordingAdapter : public ServiceAdapter
{
    TAVIX_MANAGED_CLASS(RecordingAdapter, ServiceAdapter)

    void Initialize() override
    {
        Heard("initialize");
        // The registry resumes only adapters that are enabled, so an adapter with starts false is
        // initialised and then passed over.
        enabled = starts;
    }
    void Resume() override
    {
        // Written before the throw, so that the log also shows the call that failed.
        Heard("resume");
        if (throws)
            Throw(New<System::InvalidOperationException>(System::String::New("refused")));
    }

    void Heard(const char* call) { Log() += std::to_string(key) + " " + call + "; "; }
    static std::string& Log()
    {
        // Shared by all the adapters, because the tests check the order of calls across them. It
        // survives a test, so SetUp clears it.
        static std::string s_Log;
        return s_Log;
    }

    TAVIX_MANAGED_MEMBERS(RECORDING_ADAPTER_MEMBERS)
};

namespace
{
namespace Sdks = Tavix::ServiceSdks;

class ServiceRegistryTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        RecordingAdapter::Log().clear();
    }
    // The registry's adapters replaced by recording ones under the same keys.
    void RecordingAdapters(ServiceRegistry* registry, int32_t unstarted, int32_t throwing = -1)
    {
        // A fresh map takes the place of the one the registry filled when it awoke. The new
        // adapters have not been initialised, so a test calls InitialiseAdapters itself before it
        // resumes them.
        registry->Adapters = New<AdapterMap>();
        // The order of insertion is the order in which the registry walks the map, so the keys are
        // added as the registry has them, not sorted.
        for (int32_t key : {0, 4, 2, 5})
        {
            auto* adapter = New<RecordingAdapter>();
            adapter->key = key;
            // No adapter has the key -1, so passing it here means that all of them start; as the
            // default for throwing it means that none throws.
            adapter->starts = key != unstarted;
            adapter->throws = key == throwing;
            registry->Adapters->Add(static_cast<ServiceKey>(key), adapter);
        }
    }
    // A swap controller whose limit is a new component of class L.
    template <class L>
    L* LevelWithLimit()
    {
        // The new controller is the one SwapController::get_Instance returns afterwards, and the
        // registry takes the allowance from its limit. An earlier controller has to be destroyed
        // before a test sets up another.
        SwapController* controller = NewController();
        L* limit = AddNew<L>("Limit");
        controller->Limit = limit;
        return limit;
    }
};

TEST_F(ServiceRegistryTest, TheAdaptersAreMadeInKeyOrderAndStartedOnce)
{
    ServiceRegistry* registry = ServiceRegistry::get_Instance();  // awake: initialised
    ASSERT_NE(registry->Adapters, nullptr);
    std::string keys;
    // Walks the map itself rather than asking for each key, as only the walk shows the order.
    for (auto entry : *registry->Adapters)
        keys += std::to_string(static_cast<int32_t>(entry.key)) + " ";
    EXPECT_EQ(keys, "0 4 2 5 ");
    EXPECT_NE(As<SessionAnalyticsAdapter>(registry->Get(ServiceKey::SessionAnalytics)), nullptr);
    EXPECT_NE(As<AnalyticsService>(registry->Get(ServiceKey::Analytics)), nullptr);
    EXPECT_NE(As<SocialNetworkAdapter>(registry->Get(ServiceKey::SocialNetwork)), nullptr);
    EXPECT_NE(As<AdsAdapter>(registry->Get(ServiceKey::Ads)), nullptr);
    // The keys 1 and 3 have no adapter, and asking for them gives null instead of an exception.
    EXPECT_EQ(registry->Get(static_cast<ServiceKey>(1)), nullptr);
    EXPECT_EQ(registry->Get(static_cast<ServiceKey>(3)), nullptr);
    EXPECT_EQ(Sdks::SessionAnalytics().sessions.size(), 1u);
    EXPECT_EQ(Sdks::Analytics().sessionsOpened, 1);
    ASSERT_NE(registry->Context, nullptr);
    EXPECT_NE(registry->Context->attempt, nullptr);
    EXPECT_EQ(registry->Context->attemptCounter->count, 0);

    // Kept to compare by pointer: a repeated initialisation that built new records would lose the
    // figures counted so far.
    AnalyticsRecords* context = registry->Context;
    registry->Initialise();  // a second time: nothing
    EXPECT_EQ(registry->Context, context);
    EXPECT_EQ(Sdks::SessionAnalytics().sessions.size(), 1u);
    EXPECT_EQ(Sdks::Analytics().sessionsOpened, 1);
}

TEST_F(ServiceRegistryTest, OnlyStartedAdaptersResumeAndOnlyOnTheReturnFromAPause)
{
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    // The adapter under key 2 is the one that does not start: it shows up among the initialize
    // calls but in neither resume walk.
    RecordingAdapters(registry, 2);
    registry->InitialiseAdapters();
    registry->ResumeAdapters();
    EXPECT_EQ(RecordingAdapter::Log(), "0 initialize; 4 initialize; 2 initialize; 5 initialize; "
                                       "0 resume; 4 resume; 5 resume; ");
    RecordingAdapter::Log().clear();
    // Going into the pause calls no adapter; the return from it does the same walk as
    // ResumeAdapters.
    registry->OnApplicationPause(true);
    EXPECT_EQ(RecordingAdapter::Log(), "");
    registry->OnApplicationPause(false);
    EXPECT_EQ(RecordingAdapter::Log(), "0 resume; 4 resume; 5 resume; ");
}

TEST_F(ServiceRegistryTest, AnAdaptersExceptionEndsTheWalkAndReachesTheCaller)
{
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    // All four start and the one under key 4 throws. It is second in the walk, so the log ends
    // with its call, and 2 and 5 are not reached.
    RecordingAdapters(registry, -1, 4);
    registry->InitialiseAdapters();
    // Removes the initialize lines, leaving just the walk that is cut short.
    RecordingAdapter::Log().clear();
    BoardTests::ExpectManagedException(
        [&] { registry->ResumeAdapters(); },
        System::InvalidOperationException::GetScriptingClassStatic());
    EXPECT_EQ(RecordingAdapter::Log(), "0 resume; 4 resume; ");
}

TEST_F(ServiceRegistryTest, ALevelStartTakesTheLimitsAllowanceAndMovesAreCountedWhileInputIsFree)
{
    CatalogWith(NewTable({{1, {5}}}));
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    // The registry fills and clears this one object in place, so the pointer stays good for
    // reading from the first start to the finish.
    LevelAttemptStats* attempt = registry->Context->attempt;

    // A time limit gives no moves to count, so both the start and what is left are 0.
    auto* time = LevelWithLimit<TimeLimit>();
    registry->LevelStarted(2);
    EXPECT_EQ(attempt->level, LevelCatalog::get_Instance()->GetLevel(2));
    EXPECT_EQ(attempt->limitStart, 0.0f);
    EXPECT_EQ(attempt->limitLeft, 0);
    // Controller and limit go before the next pair is made, so that the second start reads the
    // move limit.
    TavixEngine::Object::DestroyImmediate(SwapController::get_Instance()->get_gameObject());
    TavixEngine::Object::DestroyImmediate(time->get_gameObject());

    auto* moves = LevelWithLimit<MoveLimit>();
    moves->Allowance = 25.0f;
    SwapController::get_Instance()->Goal = AddNew<ValueGoal>("Goal");  // the end report's
    // Taken in UTC, like the start time, and before the level starts, so it is a lower bound for
    // the stamp.
    const int64_t before = System::DateTime::get_Now().ToUniversalTime().get_Ticks();
    registry->LevelStarted(3);
    EXPECT_EQ(attempt->limitStart, 25.0f);
    EXPECT_EQ(attempt->limitLeft, 25);
    EXPECT_EQ(attempt->startTime.get_Kind(), System::DateTimeKind::Utc);
    EXPECT_GE(attempt->startTime.get_Ticks(), before);

    // The argument is what is left, not the number of moves made: each call adds one move and
    // stores 24 as the remainder.
    BoardReports::CountMove(24);  // the limits' report reaches the registry
    EXPECT_EQ(attempt->movesMade, 1);
    EXPECT_EQ(attempt->limitLeft, 24);
    // A negative remainder stands for an unknown one: the move is added, 1 to 2, and the 24 stays.
    registry->CountMove(-1);  // counted, what is left kept
    EXPECT_EQ(attempt->movesMade, 2);
    EXPECT_EQ(attempt->limitLeft, 24);
    // While input is locked a report is dropped whole: neither the moves nor the 10 given as the
    // remainder are taken.
    SwapController::get_Instance()->InputLocked = true;
    registry->CountMove(10);
    EXPECT_EQ(attempt->movesMade, 2);
    EXPECT_EQ(attempt->limitLeft, 24);

    // The outcome is set before the finish, which reports the attempt and then clears its level,
    // moves and text for the next one.
    registry->SetLevelOutcome(Str("won"));
    registry->LevelFinished(3);
    EXPECT_EQ(attempt->level, nullptr);
    EXPECT_EQ(attempt->movesMade, 0);
    EXPECT_EQ(Utf8(attempt->sourceText), "");

    TavixEngine::Object::DestroyImmediate(registry->get_gameObject());
    // Destroying the registry takes its handler out of the static reports, so a later move must
    // pass without a call into the dead object.
    BoardReports::CountMove(5);  // no registry: the report goes nowhere
    EXPECT_EQ(BoardReports::MoveCounter, nullptr);
}

TEST_F(ServiceRegistryTest, StampedAttemptsAreTheCountOrOneAndRestartTheCount)
{
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    // A null result is handed back as null.
    EXPECT_EQ(registry->StampAttempts(nullptr), nullptr);
    for (int32_t starts : {3, 0})
    {
        AttemptCounter* counter = registry->Context->attemptCounter;
        // Three starts are stamped as 3. With none counted the stamp is 1, so a result never shows
        // zero attempts.
        for (int32_t i = 0; i < starts; ++i)
            counter->Increment();
        auto* result = New<LevelResultRecord>();
        EXPECT_EQ(registry->StampAttempts(result), result);
        EXPECT_EQ(result->Attempts, starts == 0 ? 1 : starts) << starts;
        // The counter is replaced by a new object rather than set to zero, so a pointer taken
        // before the stamp still points to the old count.
        EXPECT_NE(registry->Context->attemptCounter, counter);
        EXPECT_EQ(registry->Context->attemptCounter->count, 0);
    }
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::RecordingAdapter, "Game.Data.Tests", "DataTests",
                                 "RecordingAdapter", RECORDING_ADAPTER_MEMBERS);
