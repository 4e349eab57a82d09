#pragma once
// The game's adapters to its outside services, each over its SDK's bridge
// (GameKits/ServiceSdks): ServiceAdapter, the base the service registry
// keeps under its keys (0 session analytics, 2 social network, 4 analytics,
// 5 ads); AnalyticsService, through which every analytics event, screen view
// and customer value goes; SessionAnalyticsAdapter, which starts the SDK's
// session; AdsAdapter, which loads one interstitial at set-up and shows it at
// most once when its gate, the gating preference and the SDK agree; and
// SocialNetworkAdapter, which sends the app-activation event on each resume.
// AdsGate is the singleton that may forbid interstitials.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemArray.h"

namespace Game::Json
{
class JsonNode;
}  // namespace Game::Json

namespace Game::ServiceAdapters
{
using TextMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

// The registry's keys.
enum class ServiceKey : int32_t
{
    SessionAnalytics = 0,
    SocialNetwork = 2,
    Analytics = 4,
    Ads = 5,
};
TAVIX_MANAGED_ENUM(ServiceKey);

// The settings of the services: the session SDK's application key, the text
// that picks the first ad unit when the device model holds it, the two ad
// units, the integer preference that lets interstitials show (1), and the
// separator of JoinTexts.
extern const char* const kSessionApplicationKey;
extern const char* const kLargeDeviceModelText;
extern const char* const kLargeDeviceAdUnitId;
extern const char* const kDefaultAdUnitId;
extern const char* const kInterstitialPrefKey;
extern const char* const kJoinTextsSeparator;

#define SERVICE_ADAPTER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, int32_t, unusedValue, kScriptingFieldPublic)                                          \
    /* Set once the adapter's service has started. */                                              \
    X(Field, bool, enabled, kScriptingFieldPublic)                                                 \
    X(Methods, Initialize, Refresh, Reset, OnRefresh, ApplyConfig, Resume, Notify, NotifyWithAmount)

class ServiceAdapter : public System::Object
{
    TAVIX_MANAGED_CLASS(ServiceAdapter, System::Object)

    // Virtual operations, in their slot order; the adapters implement the
    // abstract ones (the class is abstract to scripts).
    virtual void Initialize() {}
    virtual void Refresh() { OnRefresh(); }
    virtual void Reset() {}
    virtual void OnRefresh() {}
    virtual void ApplyConfig(Game::Json::JsonNode*) {}
    // Called on every enabled adapter after set-up and after each pause.
    virtual void Resume() {}
    virtual void Notify(System::Object*, System::Object*) {}
    virtual void NotifyWithAmount(System::Object*, System::Object*, double) {}

    TAVIX_MANAGED_MEMBERS(SERVICE_ADAPTER_MEMBERS)
};

#define ANALYTICS_SERVICE_MEMBERS(X)                                                               \
    X(Methods, TagEvent, TagEventWithValue, TagScreen, OnEventTagged, OnSessionWillClose,          \
      OnSessionWillOpen, OnSessionDidOpen)

class AnalyticsService : public ServiceAdapter
{
    TAVIX_MANAGED_CLASS(AnalyticsService, ServiceAdapter)

    // The SDK's set-up; a listener it cannot register is logged and skipped.
    void Initialize() override;
    void Reset() override { OnRefresh(); }
    void ApplyConfig(Game::Json::JsonNode*) override {}
    void Resume() override {}
    void Notify(System::Object*, System::Object*) override {}
    void NotifyWithAmount(System::Object*, System::Object*, double) override {}

    // The event with its attributes (as JSON text) and no value, then an upload.
    static void TagEvent(System::String* name, TextMap* attributes);
    // The same with a customer value increase, none when noValue is set.
    static void TagEventWithValue(System::String* name, TextMap* attributes, bool noValue,
                                  int32_t value);
    static void TagScreen(System::String* name);

    // The SDK's listener calls: log lines only.
    static void OnEventTagged(System::String* name, TextMap* attributes, int64_t value);
    static void OnSessionWillClose();
    static void OnSessionWillOpen(bool first, bool second, bool third);
    static void OnSessionDidOpen(bool first, bool second, bool third);

    TAVIX_MANAGED_MEMBERS(ANALYTICS_SERVICE_MEMBERS)
};

#define SESSION_ANALYTICS_ADAPTER_MEMBERS(X) X(Method, JoinTexts)

class SessionAnalyticsAdapter : public ServiceAdapter
{
    TAVIX_MANAGED_CLASS(SessionAnalyticsAdapter, ServiceAdapter)

    void Initialize() override;
    void ApplyConfig(Game::Json::JsonNode*) override {}
    void Resume() override {}
    void Notify(System::Object*, System::Object*) override {}
    void NotifyWithAmount(System::Object*, System::Object*, double) override {}

    // The start text followed by the separator and each part in order; a
    // missing start or array gives the start as it is.
    static System::String* JoinTexts(System::String* start,
                                     System::ArrayOf<System::String*>* parts);

    TAVIX_MANAGED_MEMBERS(SESSION_ANALYTICS_ADAPTER_MEMBERS)
};

#define INTERSTITIAL_AD_MEMBERS(X)                                                                 \
    X(Field, System::String*, AdUnitId, kScriptingFieldPublic)                                     \
    X(Constructor)                                                                                 \
    X(Methods, LoadRequest, IsLoaded, Show)

// The ads SDK's interstitial, over its bridge.
class InterstitialAd : public System::Object
{
    TAVIX_MANAGED_CLASS(InterstitialAd, System::Object)

    void ctor(System::String* adUnitId);
    void LoadRequest();
    bool IsLoaded();
    void Show();

    TAVIX_MANAGED_MEMBERS(INTERSTITIAL_AD_MEMBERS)
};

#define ADS_ADAPTER_MEMBERS(X)                                                                     \
    X(Field, InterstitialAd*, interstitial, kScriptingFieldPublic)                                 \
    X(Field, bool, interstitialShown, kScriptingFieldPublic)                                       \
    X(Methods, PrepareInterstitial, ShowInterstitial, JoinTexts)

class AdsAdapter : public ServiceAdapter
{
    TAVIX_MANAGED_CLASS(AdsAdapter, ServiceAdapter)

    void Initialize() override;
    void ApplyConfig(Game::Json::JsonNode*) override {}
    void Resume() override {}
    void Notify(System::Object*, System::Object*) override {}
    void NotifyWithAmount(System::Object*, System::Object*, double) override {}

    // Makes and loads the interstitial, unless the remote settings have no
    // ads record or switch ads off.
    void PrepareInterstitial();
    // Shows the loaded interstitial once, when the gate says yes and the
    // gating preference is 1.
    void ShowInterstitial();
    static System::String* JoinTexts(System::String* start, System::ArrayOf<System::String*>* parts)
    {
        return SessionAnalyticsAdapter::JoinTexts(start, parts);
    }

    TAVIX_MANAGED_MEMBERS(ADS_ADAPTER_MEMBERS)
};

#define SOCIAL_NETWORK_ADAPTER_MEMBERS(X)                                                          \
    X(Methods, SubscribeUserState, UnsubscribeUserState, OnUserStateChanged)

class SocialNetworkAdapter : public ServiceAdapter
{
    TAVIX_MANAGED_CLASS(SocialNetworkAdapter, ServiceAdapter)

    void Initialize() override { enabled = true; }
    void Reset() override
    {
        OnRefresh();
        Refresh();
    }
    void ApplyConfig(Game::Json::JsonNode*) override {}
    // The app-activation event when the SDK is initialised; an error sending
    // it is logged.
    void Resume() override;
    void Notify(System::Object*, System::Object*) override {}
    void NotifyWithAmount(System::Object*, System::Object*, double) override {}

    // OnUserStateChanged on, or off, the user registry's state event.
    void SubscribeUserState();
    void UnsubscribeUserState();
    // The user registry's state: the first state (0) resumes.
    void OnUserStateChanged(int32_t state);

    TAVIX_MANAGED_MEMBERS(SOCIAL_NETWORK_ADAPTER_MEMBERS)
};

// The user registry's class-wide state event (Game/Online, above this layer),
// whose add and remove the registry (TavixGameOnline) installs at start-up;
// empty entries without it.
struct UserStateCalls
{
    void (*add)(Game::Board::CountHandler* handler);
    void (*remove)(Game::Board::CountHandler* handler);
};
extern constinit CallTable<UserStateCalls> g_UserStateCalls;

// The analytics events of the game's objects, over AnalyticsService.
extern const char* const kObjectEventName;
extern const char* const kObjectEventNameKey;
extern const char* const kObjectEventTextKey;

#define ANALYTICS_EVENTS_MEMBERS(X) X(Method, TagObjectEvent)

class AnalyticsEvents : public System::Object
{
    TAVIX_MANAGED_CLASS(AnalyticsEvents, System::Object)

    // The object event with its two texts.
    static void TagObjectEvent(System::String* name, System::String* text);

    TAVIX_MANAGED_MEMBERS(ANALYTICS_EVENTS_MEMBERS)
};

#define ADS_GATE_MEMBERS(X)                                                                        \
    X(Field, bool, Refused, kScriptingFieldPublic)                                                 \
    X(Method, AllowsAds)

class AdsGate : public Game::Board::SingletonBehaviour<AdsGate>
{
    TAVIX_MANAGED_CLASS(AdsGate, Game::Board::SingletonBehaviour<AdsGate>)

    // Yes unless ads are refused.
    virtual bool AllowsAds() { return !Refused; }

    TAVIX_MANAGED_MEMBERS(ADS_GATE_MEMBERS)
};
}  // namespace Game::ServiceAdapters
