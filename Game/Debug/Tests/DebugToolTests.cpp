// The testers' tools: the signature self-test, the timed-reward clock shift,
// the user registry loader and the lives shortcut.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Debug/DebugTools.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/MessageBanner.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/WebRequestManager.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/Text.h"

#define COUNTING_REGISTRY_MEMBERS(X) X(Field, int32_t, loads, kScriptingFieldPublic)

// A registry that counts its loads.
class CountingRegistry : public Game::Online::UserRegistry
{
    // Load replaces the base's work and leaves IsLoaded alone, so the flag keeps the value the
    // test gives it.
    TAVIX_MANAGED_CLASS(CountingRegistry, Game::Online::UserRegistry)

    void Load() override { ++loads; }

    TAVIX_MANAGED_MEMBERS(COUNTING_REGISTRY_MEMBERS)
};

#define FINISH_COUNTER_MEMBERS(X) X(Field, int32_t, finished, kScriptingFieldPublic)

// Counts the banner's finishes.
class FinishCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(FinishCounter, System::Object)

    void Finished() { ++finished; }

    TAVIX_MANAGED_MEMBERS(FINISH_COUNTER_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(FinishCounter, "Game.Debug.Tests", "", "FinishCounter",
                                 FINISH_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CountingRegistry, "Game.Debug.Tests", "", "CountingRegistry",
                                 COUNTING_REGISTRY_MEMBERS);

using namespace Game::Debug;

namespace BoardTests
{
using namespace Game::Board;
using namespace Game::Services;

namespace
{
using DebugToolTest = BoardScene;

// HMAC-SHA256 of RFC 4231's second case.
const char* const kCaseTwoDigest =
    "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";

TEST_F(DebugToolTest, TheSignatureSelfTestLogsTheKnownDigestThatThePurchaseReportsGiveToo)
{
    ASSERT_EQ(std::string(Game::Services::kHexStripText), "-");
    AddNew<Game::Debug::SignatureSelfTest>("SelfTest");
    Frame();
    int found = 0;
    for (const std::string& line : LogLines())
        found += line == std::string(Game::Debug::kSignatureCaption) + kCaseTwoDigest;
    EXPECT_EQ(found, 1);

    // The signing key is static and outlives the test, so it is saved and put back before the
    // result is examined.
    System::String* saved = Game::Services::WebRequestManager::PurchaseSigningKey;
    Game::Services::WebRequestManager::PurchaseSigningKey =
        System::String::New(Game::Debug::kSignatureTestKey);
    System::String* signature = Game::Services::WebRequestManager::SignPayload(
        System::String::New(Game::Debug::kSignatureTestText));
    Game::Services::WebRequestManager::PurchaseSigningKey = saved;
    EXPECT_EQ(Deref(signature)->ToUTF8(), kCaseTwoDigest);
}

TEST_F(DebugToolTest, TheClockShiftKeepsTheLastClaimThreeHoursBackInMemoryOnly)
{
    using Game::Services::TimedRewardManager;
    // These statics survive from test to test; cleared, they keep a manager of an earlier test out
    // of this one.
    SingletonBehaviour<TimedRewardManager>::s_Instance = nullptr;
    SingletonBehaviour<TimedRewardManager>::s_Quitting = false;
    // Emptied so that the HasKey check at the end speaks of this test alone.
    TavixEngine::PlayerPrefs::DeleteAll();
    // The expected claims are clock times as text, so the zone is fixed to UTC.
    HostSetTimeZone("UTC0");
    const double noon = 1781092800.0;  // 10 June 2026, 12:00
    HostSetWallClock(noon);
    AddNew<Game::Debug::TimedRewardDebug>("Shift");
    TimedRewardManager* rewards = TimedRewardManager::get_Instance();
    struct Case
    {
        double seconds;  // of frames from the start
        double clock;    // the wall clock meanwhile
        const char* claim;
    };
    // The shift runs 2 s after start and every 2 s after that.
    double played = 0.0;
    // Noon less three hours is 09:00. With the clock an hour on, the next shift gives 10:00, so
    // the claim follows the clock rather than moving back a further three hours.
    for (Case c :
         {Case{2.0, noon, "06/10/2026 09:00:00"}, {4.0, noon + 3600.0, "06/10/2026 10:00:00"}})
    {
        HostSetWallClock(c.clock);
        // played runs on across the cases: ten frames reach 2.5 s, eight more reach 4.5 s. The
        // half second carries each check past its shift and stops short of the next, and steps of
        // 0.25 add up without rounding.
        for (; played < c.seconds + 0.5; played += 0.25)
            Frame(0.25);
        EXPECT_EQ(rewards->GetLastClaimTime().ToString()->ToUTF8(), c.claim) << c.seconds;
    }
    EXPECT_FALSE(
        TavixEngine::PlayerPrefs::HasKey(System::String::New(Game::Services::kLastClaimTimeKey)));
    // Clock and zone are set for the whole host, so they are reset for later tests.
    HostSetWallClock(NAN);
    HostSetTimeZone(nullptr);
}

TEST_F(DebugToolTest, TheRegistryLoaderLoadsOnlyARegistryNotYetLoaded)
{
    for (bool loaded : {false, true})
    {
        // Reset on each pass, so that the loader meets this pass's registry and not the last
        // one's.
        SingletonBehaviour<Game::Online::UserRegistry>::s_Instance = nullptr;
        SingletonBehaviour<Game::Online::UserRegistry>::s_Quitting = false;
        auto* registry = AddNew<CountingRegistry>("Registry");
        registry->IsLoaded = loaded;
        AddNew<Game::Debug::UserRegistryLoader>("Loader");
        Frame();
        EXPECT_EQ(registry->loads, loaded ? 0 : 1) << loaded;
        // Immediate, because the next pass adds another registry without a frame between.
        TavixEngine::Object::DestroyImmediate(registry->get_gameObject());
    }
    SingletonBehaviour<Game::Online::UserRegistry>::s_Instance = nullptr;
}

TEST_F(DebugToolTest, TheBannerPanelShowsBothLinesInOrderAndHidesAfterTheSecond)
{
    using Game::Services::MessageBanner;
    // A tag manager of the test's own, since the banner tag must be known before SetTag uses it;
    // the previous one is put back at the end.
    auto* tags = static_cast<TagManager*>(
        CreateObjectFromClassID(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
    tags->SetDefaults();
    tags->AddTag(20000, Game::Services::kBannerTag);
    ::Object* previousTags = GetManagerPtrFromContext(kTagManagerSlot);
    SetManagerInContext(kTagManagerSlot, tags);
    MessageBanner::instance = nullptr;
    MessageBanner::quitting = false;
    GameObject& host = NewGameObject("Banner");
    host.SetTag(20000);
    GameObject& viewObject = NewGameObject("View");
    // Tagged host, then view, then panel with the label: the tree is complete before get_Instance
    // is called.
    Managed(viewObject)->get_transform()->SetParent(Managed(host)->get_transform());
    auto* view = AddScripted<Game::Services::MessageBannerView>(viewObject);
    view->Kind = 0;
    GameObject& panel = NewGameObject("Panel");
    Managed(panel)->get_transform()->SetParent(Managed(viewObject)->get_transform());
    view->Label = AddScripted<TavixEngine::UI::Text>(panel);
    MessageBanner* banner = MessageBanner::get_Instance();
    auto* counter = New<FinishCounter>();
    banner->add_Finished(System::Action::Bind<&FinishCounter::Finished>(counter));
    Frame(0.05);
    Frame(0.05);

    Game::Debug::MessageTestPanel::ShowTestLines(0);
    std::vector<std::pair<std::string, double>> shown;
    double finishedAt = -1.0;
    // Compared by pointer: a text is recorded in the frame where its string object first appears
    // and not again while it stays.
    System::String* last = nullptr;
    // 140 frames of 0.05 s are 7 s, enough for the 2 s between the lines and the 3 s after the
    // second.
    for (int frame = 1; frame <= 140; ++frame)
    {
        Frame(0.05);
        // The view clears its label each time it shows.
        if (System::String* text = view->Label->get_text(); text != last && text->get_Length() > 0)
            shown.push_back({(last = text)->ToUTF8(), frame * 0.05});
        if (counter->finished > 0 && finishedAt < 0.0)
            finishedAt = frame * 0.05;
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "Test message one");
    EXPECT_EQ(shown[1].first, "Test message two");
    // The margins are a little over one frame here and a little over two frames below, as times
    // are seen in steps of 0.05 s.
    EXPECT_NEAR(shown[1].second - shown[0].second, 2.0, 0.06);
    EXPECT_NEAR(finishedAt - shown[1].second, 3.0, 0.11);
    EXPECT_FALSE(view->IsShown);
    MessageBanner::instance = nullptr;
    // Put back before the test's manager is destroyed, so the context does not point at a dead
    // object.
    SetManagerInContext(kTagManagerSlot, previousTags);
    DestroySingleObject(tags);
}

TEST_F(DebugToolTest, SetOneLifeStoresOneLife)
{
    using Game::Services::ProgressManager;
    SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
    SingletonBehaviour<ProgressManager>::s_Quitting = false;
    // A fresh record handed straight to the manager, so the result can be read from it without
    // going through stored data.
    auto* record = New<Game::Data::PlayerSaveRecord>();
    record->Initialise();
    ProgressManager::get_Instance()->Record = record;
    Game::Debug::LivesDebug::SetOneLife();
    EXPECT_EQ(record->get_Counter(), 1);
    // Whatever the call stored is wiped for later tests.
    TavixEngine::PlayerPrefs::DeleteAll();
}
}  // namespace
}  // namespace BoardTests
