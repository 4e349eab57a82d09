// The service adapters over the SDK bridges' stand-ins: analytics events with
// and without a customer value, the analytics set-up past a listener that
// cannot register, one interstitial per load under its gate and preference,
// and the app activation of the social network adapter.

#include <gtest/gtest.h>

#include "Game/Data/Tests/DataScene.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/JsonFileStore.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;
using namespace Game::Services;

namespace
{
namespace Sdks = Tavix::ServiceSdks;

// The reports of the test naming the text.
int ReportsOf(const std::string& text)
{
    // Adds a bool per report, so a report holding the text twice still counts once.
    int count = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        count += report.message.find(text) != std::string::npos;
    return count;
}

// The bridges' records, the preferences and the singletons are global and outlive a test, so each
// test starts by clearing them. TearDown clears the SDK records and preferences again, before the
// base scene goes.
class ServiceAdaptersTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        Sdks::ResetServiceSdks();
        TavixEngine::PlayerPrefs::DeleteAll();
        // With the instances cleared, get_Instance can't hand a test the gate or file store left
        // by an earlier one.
        SingletonBehaviour<AdsGate>::s_Instance = nullptr;
        SingletonBehaviour<AdsGate>::s_Quitting = false;
        SingletonBehaviour<JsonFileStore>::s_Instance = nullptr;
        SingletonBehaviour<JsonFileStore>::s_Quitting = false;
    }
    void TearDown() override
    {
        Sdks::ResetServiceSdks();
        TavixEngine::PlayerPrefs::DeleteAll();
        DataScene::TearDown();
    }
    // Remote settings with ads switched on or off (none: no ads record).
    static void AdsSettings(std::optional<bool> enabled)
    {
        // The three inputs give three states: none stores a null record, false a record switched
        // off, and true a record switched on. The adapter must treat the first two alike.
        AdsConfig* config = nullptr;
        if (enabled)
        {
            config = New<AdsConfig>();
            config->Enabled = *enabled;
        }
        JsonFileStore::get_Instance()->set_AdsConfig(config);
    }
};

TEST_F(ServiceAdaptersTest, EventsCarryTheirAttributesAndAValueOnlyWhenAsked)
{
    auto* attributes = New<TextMap>();
    attributes->Add(Str("level"), Str("12"));
    AnalyticsService::TagEvent(Str("LevelWon"), attributes);
    // noValue wins over the 50 passed beside it.
    AnalyticsService::TagEventWithValue(Str("Bought"), nullptr, true, 50);
    AnalyticsService::TagEventWithValue(Str("Bought"), nullptr, false, 50);
    // The adapter passes this 0 on as a value, yet the recorded event is expected to have none, so
    // the dropping happens on the bridge's side.
    AnalyticsService::TagEventWithValue(Str("Bought"), nullptr, false, 0);  // not positive
    AnalyticsService::TagScreen(Str("Map"));

    const auto& events = Sdks::Analytics().events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "LevelWon");
    EXPECT_EQ(events[0].attributes, R"({"level":"12"})");
    EXPECT_FALSE(events[0].customerValue.has_value());
    EXPECT_FALSE(events[1].customerValue.has_value());
    EXPECT_EQ(events[2].customerValue, std::optional<int64_t>(50));
    EXPECT_FALSE(events[3].customerValue.has_value());
    EXPECT_EQ(Sdks::Analytics().screens, std::vector<std::string>{"Map"});
    // Four events and one screen view make five uploads.
    EXPECT_EQ(Sdks::Analytics().uploads, 5);  // one after each
}

TEST_F(ServiceAdaptersTest, AnalyticsSetUpGoesOnPastAListenerItCannotRegister)
{
    // The error stays set, so both registrations fail; that is why the same log line is expected
    // twice.
    Sdks::Analytics().listenerError = "no listener";
    TestLog::ExpectError("InvalidOperationException: no listener");
    TestLog::ExpectError("InvalidOperationException: no listener");
    auto* analytics = New<AnalyticsService>();
    analytics->Initialize();
    EXPECT_TRUE(analytics->enabled);
    EXPECT_FALSE(Sdks::Analytics().logging);
    EXPECT_EQ(Sdks::Analytics().sessionTimeout, 15);
    EXPECT_EQ(Sdks::Analytics().sessionsOpened, 1);
    // Set-up asks for a single upload, after the session opens, even though both listeners failed.
    EXPECT_EQ(Sdks::Analytics().uploads, 1);
    EXPECT_EQ(ReportsOf("no listener"), 2);  // each registration's error logged

    auto* session = New<SessionAnalyticsAdapter>();
    session->Initialize();
    EXPECT_TRUE(session->enabled);
    EXPECT_EQ(Sdks::SessionAnalytics().logLevel, 1);
    EXPECT_TRUE(Sdks::SessionAnalytics().debugLog);
    EXPECT_EQ(Sdks::SessionAnalytics().sessions, std::vector<std::string>{kSessionApplicationKey});
}

// Walks a table in which the first row meets every condition and each later row breaks one of
// them, so a wrong count points to the check that failed.
TEST_F(ServiceAdaptersTest, AnInterstitialShowsOncePerLoadWhenGateAndPreferenceAgree)
{
    struct Case
    {
        const char* name;
        std::optional<bool> adsEnabled;
        std::optional<int32_t> preference;  // none: absent
        bool gateRefuses;
        bool loaded;
        // Ads made and ads shown are counted apart: the gate, the preference and the loaded state
        // only stop the showing, while the remote settings stop the ad from being made at all.
        int interstitials, shows;
    };
    const Case cases[] = {
        {"all agree", true, 1, false, true, 1, 1},
        {"preference 0", true, 0, false, true, 1, 0},
        {"preference absent", true, std::nullopt, false, true, 1, 0},
        {"gate refuses", true, 1, true, true, 1, 0},
        {"not loaded", true, 1, false, false, 1, 0},
        {"ads switched off", false, 1, false, true, 0, 0},
        {"no ads settings", std::nullopt, 1, false, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        // SetUp runs once for the whole table, so each row has to clear the counters and
        // preferences itself.
        Sdks::ResetServiceSdks();
        TavixEngine::PlayerPrefs::DeleteAll();
        if (c.preference)
            TavixEngine::PlayerPrefs::SetInt(Str(kInterstitialPrefKey), *c.preference);
        AdsSettings(c.adsEnabled);
        // The gate is the same singleton for all rows, so Refused is assigned every time;
        // otherwise the "gate refuses" row would affect those after it.
        AdsGate::get_Instance()->Refused = c.gateRefuses;
        auto* ads = New<AdsAdapter>();
        ads->Initialize();
        EXPECT_TRUE(ads->enabled) << c.name;
        // Set after Initialize because ShowInterstitial asks the bridge at the moment of showing,
        // not when the load is requested.
        Sdks::Ads().loaded = c.loaded;
        ads->ShowInterstitial();
        // The second call must add nothing: in the "all agree" row the first call sets
        // interstitialShown, so shows stays at 1.
        ads->ShowInterstitial();
        EXPECT_EQ(static_cast<int>(Sdks::Ads().interstitials.size()), c.interstitials) << c.name;
        // Every interstitial made is loaded exactly once, so loads has to equal the number made.
        EXPECT_EQ(Sdks::Ads().loads, c.interstitials) << c.name;
        EXPECT_EQ(Sdks::Ads().shows, c.shows) << c.name;
    }
}

TEST_F(ServiceAdaptersTest, OnlyTheFirstUserStateSendsTheAppActivation)
{
    auto* social = New<SocialNetworkAdapter>();
    social->Initialize();
    EXPECT_TRUE(social->enabled);
    social->OnUserStateChanged(0);
    // State 0 does reach Resume, which stops at its IsInitialised check.
    EXPECT_EQ(Sdks::SocialNetwork().activations, 0);  // the SDK is not initialised yet

    Sdks::SocialNetwork().initialised = true;
    // The SDK is ready now, so only the state test in OnUserStateChanged can hold these back.
    for (int32_t state : {1, 2, 3})
        social->OnUserStateChanged(state);
    EXPECT_EQ(Sdks::SocialNetwork().activations, 0);
    social->OnUserStateChanged(0);
    EXPECT_EQ(Sdks::SocialNetwork().activations, 1);

    Sdks::SocialNetwork().activationError = "offline";
    TestLog::ExpectError("InvalidOperationException: offline");
    social->Resume();  // logged, not raised
    // Still 1 from the earlier success: the failed activation isn't counted.
    EXPECT_EQ(Sdks::SocialNetwork().activations, 1);
    EXPECT_EQ(ReportsOf("offline"), 1);
}

// Covers the plain join and both null cases, and checks that the ads adapter's JoinTexts forwards
// to the same code.
TEST_F(ServiceAdaptersTest, JoinTextsPutsTheSeparatorBeforeEachPart)
{
    auto* parts = System::ArrayOf<System::String*>::New(2);
    (*parts)[0] = Str("b");
    (*parts)[1] = Str("c");
    const std::string sep = kJoinTextsSeparator;
    EXPECT_EQ(Utf8(SessionAnalyticsAdapter::JoinTexts(Str("a"), parts)),
              "a" + sep + "b" + sep + "c");
    EXPECT_EQ(Utf8(AdsAdapter::JoinTexts(Str("a"), nullptr)), "a");
    // Compares pointers: a null start comes back as null, not as an empty string, even though
    // there are parts to join.
    EXPECT_EQ(SessionAnalyticsAdapter::JoinTexts(nullptr, parts), nullptr);
}
}  // namespace
}  // namespace DataTests
