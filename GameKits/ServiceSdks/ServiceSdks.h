#pragma once
// Stand-ins for the outside services' native bridges that the game's service
// adapters call: the analytics and in-app messaging SDK, the session-analytics
// SDK, the ads SDK and the social network SDK; and the game-center plug-in's
// report entry, which reaches the local game service once the front end
// installs it. Each only records what it is
// sent; nothing leaves the machine. A test sets a bridge's answers (an ad
// loaded, the social SDK initialised) and a failure a call raises as a
// managed exception. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tavix::ServiceSdks
{
struct TaggedEvent
{
    std::string name;
    std::string attributes;                // the attributes as JSON text ("" for none)
    std::optional<int64_t> customerValue;  // sent only when 1 or more
};

// A profile attribute call: the values (a JSON list of texts) taken out of
// the named set-valued attribute, in the scope.
struct ProfileCall
{
    std::string attribute;
    std::string valuesJson;
    int scope = 0;
};

struct AnalyticsState
{
    bool logging = true;
    int analyticsListeners = 0;
    int messagingListeners = 0;
    int sessionTimeout = 0;  // seconds
    int sessionsOpened = 0;
    int uploads = 0;
    std::vector<TaggedEvent> events;
    std::vector<std::string> screens;
    std::vector<ProfileCall> profileCalls;
    // A registration of either listener raises this text (empty: none).
    std::string listenerError;
};

struct SessionAnalyticsState
{
    int logLevel = 0;
    bool debugLog = false;
    bool hostObject = false;
    std::vector<std::string> sessions;  // the application key of each start
};

struct AdsState
{
    std::vector<std::string> interstitials;  // the ad unit id of each one made
    int requests = 0;
    int loads = 0;
    bool loaded = false;  // the SDK's answer: the current interstitial has loaded
    int shows = 0;
};

struct GameCenterReport
{
    std::string achievementId;
    float percent;
};

// The native game-center plug-in's report entry, which the front end installs
// (the local game service's reporter); without one a report is only recorded.
using GameCenterReportEntry = void (*)(const char* achievementId, float percent);

struct GameCenterState
{
    std::vector<GameCenterReport> reports;
    GameCenterReportEntry entry = nullptr;
};

struct SocialNetworkState
{
    bool initialised = false;
    int activations = 0;
    // The app-activation event raises this text (empty: none).
    std::string activationError;
};

AnalyticsState& Analytics();
SessionAnalyticsState& SessionAnalytics();
AdsState& Ads();
SocialNetworkState& SocialNetwork();
GameCenterState& GameCenter();
// Every bridge back to its first state (the installed report entry stays).
void ResetServiceSdks();

namespace AnalyticsBridge
{
void SetLogging(bool on);
void RegisterAnalyticsListener();
void RegisterMessagingListener();
void SetSessionTimeout(int seconds);
void OpenSession();
void Upload();
// The value is dropped unless it is 1 or more.
void TagEvent(const std::string& name, const std::string& attributesJson,
              std::optional<int64_t> customerValue);
void TagScreen(const std::string& name);
void RemoveProfileValues(const std::string& attribute, const std::string& valuesJson, int scope);
}  // namespace AnalyticsBridge

namespace SessionAnalyticsBridge
{
void SetLogLevel(int level);
void SetDebugLog(bool on);
void FetchHostObject();
void StartSession(const std::string& applicationKey);
}  // namespace SessionAnalyticsBridge

namespace AdsBridge
{
// A new interstitial for the ad unit; it has not loaded.
void CreateInterstitial(const std::string& adUnitId);
void BuildRequest();
void Load();
bool IsLoaded();
void Show();
}  // namespace AdsBridge

namespace SocialNetworkBridge
{
bool IsInitialised();
void ActivateApp();
}  // namespace SocialNetworkBridge

namespace GameCenterBridge
{
void SetReportEntry(GameCenterReportEntry entry);
// Recorded, then handed to the installed entry.
void ReportAchievement(const std::string& achievementId, float percent);
}  // namespace GameCenterBridge
}  // namespace Tavix::ServiceSdks
