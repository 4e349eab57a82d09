/*
 * Keeps one in-memory record for each outside service and turns each bridge call into a change of
 * that record. The accessors hand out function-local statics by reference, so the bridge functions
 * and whoever presets an answer or reads the counts share the same objects. Settings are
 * overwritten, while calls are counted or appended in call order. Nothing locks these records.
 */
#include "GameKits/ServiceSdks/ServiceSdks.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Tavix::ServiceSdks
{
namespace
{
// A preset failure text becomes a managed InvalidOperationException that carries it; an empty text
// lets the caller go on.
void RaiseIfSet(const std::string& error)
{
    if (!error.empty())
        Throw(New<System::InvalidOperationException>(System::String::New(error.c_str())));
}
}  // namespace

AnalyticsState& Analytics()
{
    // Built at the first call and kept until the program ends, so references to it stay valid
    // across resets.
    static AnalyticsState s_State;
    return s_State;
}

SessionAnalyticsState& SessionAnalytics()
{
    static SessionAnalyticsState s_State;
    return s_State;
}

AdsState& Ads()
{
    static AdsState s_State;
    return s_State;
}

SocialNetworkState& SocialNetwork()
{
    static SocialNetworkState s_State;
    return s_State;
}

GameCenterState& GameCenter()
{
    static GameCenterState s_State;
    return s_State;
}

void ResetServiceSdks()
{
    // Assigning {} restores the member defaults, so logging is true again and a preset
    // listenerError is gone.
    Analytics() = {};
    SessionAnalytics() = {};
    Ads() = {};
    SocialNetwork() = {};
    // Only the list is emptied, because assigning a whole new state would also drop the entry.
    GameCenter().reports.clear();
}

namespace AnalyticsBridge
{
void SetLogging(bool on)
{
    Analytics().logging = on;
}

void RegisterAnalyticsListener()
{
    // Raised before the count, so a failed registration leaves analyticsListeners unchanged.
    RaiseIfSet(Analytics().listenerError);
    ++Analytics().analyticsListeners;
}

void RegisterMessagingListener()
{
    RaiseIfSet(Analytics().listenerError);
    ++Analytics().messagingListeners;
}

void SetSessionTimeout(int seconds)
{
    Analytics().sessionTimeout = seconds;
}

void OpenSession()
{
    ++Analytics().sessionsOpened;
}

void Upload()
{
    ++Analytics().uploads;
}

void TagEvent(const std::string& name, const std::string& attributesJson,
              std::optional<int64_t> customerValue)
{
    // A value of 0 or -5 is recorded as no value and 1 is kept; the event itself is recorded
    // either way.
    if (customerValue && *customerValue < 1)
        customerValue.reset();
    Analytics().events.push_back({name, attributesJson, customerValue});
}

void TagScreen(const std::string& name)
{
    Analytics().screens.push_back(name);
}

void RemoveProfileValues(const std::string& attribute, const std::string& valuesJson, int scope)
{
    Analytics().profileCalls.push_back({attribute, valuesJson, scope});
}
}  // namespace AnalyticsBridge

namespace SessionAnalyticsBridge
{
void SetLogLevel(int level)
{
    SessionAnalytics().logLevel = level;
}

void SetDebugLog(bool on)
{
    SessionAnalytics().debugLog = on;
}

void FetchHostObject()
{
    SessionAnalytics().hostObject = true;
}

void StartSession(const std::string& applicationKey)
{
    SessionAnalytics().sessions.push_back(applicationKey);
}
}  // namespace SessionAnalyticsBridge

namespace AdsBridge
{
void CreateInterstitial(const std::string& adUnitId)
{
    Ads().interstitials.push_back(adUnitId);
    // A preset true belongs to the interstitial before this one. Load only counts, so loaded turns
    // true only when it is set through Ads().
    Ads().loaded = false;
}

void BuildRequest()
{
    ++Ads().requests;
}

void Load()
{
    ++Ads().loads;
}

bool IsLoaded()
{
    return Ads().loaded;
}

void Show()
{
    ++Ads().shows;
}
}  // namespace AdsBridge

namespace SocialNetworkBridge
{
bool IsInitialised()
{
    return SocialNetwork().initialised;
}

void ActivateApp()
{
    // A raised activation is not counted.
    RaiseIfSet(SocialNetwork().activationError);
    ++SocialNetwork().activations;
}
}  // namespace SocialNetworkBridge

namespace GameCenterBridge
{
void SetReportEntry(GameCenterReportEntry entry)
{
    GameCenter().entry = entry;
}

void ReportAchievement(const std::string& achievementId, float percent)
{
    // Recorded first, so the report is in the list before the entry runs.
    GameCenter().reports.push_back({achievementId, percent});
    if (GameCenter().entry != nullptr)
        GameCenter().entry(achievementId.c_str(), percent);
}
}  // namespace GameCenterBridge
}  // namespace Tavix::ServiceSdks
