/*
 * Adapts the game's analytics, ads and social network calls to the static bridges of the SDKs,
 * turning managed strings and dictionaries into plain and JSON text on the way. An adapter's
 * Initialize must come first: it sets the enabled flag and, for analytics and ads, opens the
 * session or loads the interstitial. Later calls build on state kept in the bridges and in the
 * adapter's own fields. Two questions go to higher layers through call tables that those layers
 * fill: whether ads are allowed, and who reports user state changes.
 */
#include "Game/ServiceAdapters/ServiceAdapters.h"

#include <string>

#include "Game/Json/JsonNode.h"
#include "Game/ServiceAdapters/RemoteAdsCalls.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ServiceAdapters
{
using namespace Game::Board;
using namespace Game::Json;

const char* const kSessionApplicationKey = "tavix-session-analytics";
// Matched as a case-sensitive substring, so a model such as "iPad7,5" picks the large ad unit.
const char* const kLargeDeviceModelText = "iPad";
const char* const kLargeDeviceAdUnitId = "tavix-interstitial-large";
const char* const kDefaultAdUnitId = "tavix-interstitial";
const char* const kInterstitialPrefKey = "InterstitialsAllowed";
const char* const kJoinTextsSeparator = "/";
const char* const kObjectEventName = "ObjectEvent";
const char* const kObjectEventNameKey = "name";
const char* const kObjectEventTextKey = "text";

using System::String;
namespace Sdks = Tavix::ServiceSdks;

namespace
{
// A null string becomes empty text, so the SDK can't tell a missing name from an empty one.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// Null attributes give empty text, not an empty JSON object. A map holding level = 12 gives
// {"level":"12"}: the values stay strings, even when they look like numbers.
std::string AttributesJson(TextMap* attributes)
{
    if (attributes == nullptr)
        return std::string();
    auto* object = New<JsonObject>();
    for (auto entry : *attributes)
        object->set_Item(entry.key, New<JsonValue>(entry.value));
    return Text(object->ToText());
}

void LogLine(const std::string& text)
{
    GameLog::Log(String::New(text.c_str()));
}

const char* FlagText(bool value)
{
    return value ? "True" : "False";
}
}  // namespace

// constinit sets the table up before any dynamic initialiser runs, so a static constructor in
// another source file can install its entry whatever the initialisation order.
constinit CallTable<RemoteAdsCalls> g_RemoteAdsCalls{"RemoteAdsCalls"};

// The timeout and both listener registrations come before OpenSession, so they are in place when
// the session opens.
void AnalyticsService::Initialize()
{
    GameLog::Log("AnalyticsService: starting the analytics session");
    enabled = true;
    Sdks::AnalyticsBridge::SetLogging(false);
    // Each registration has its own try block, so a failure of the first still lets the second
    // run, and neither stops the session from opening. Only script exceptions are caught.
    try
    {
        Sdks::AnalyticsBridge::RegisterAnalyticsListener();
    }
    catch (const ScriptingThrownException& e)
    {
        GameLog::LogException(e.GetException());
    }
    try
    {
        Sdks::AnalyticsBridge::RegisterMessagingListener();
    }
    catch (const ScriptingThrownException& e)
    {
        GameLog::LogException(e.GetException());
    }
    Sdks::AnalyticsBridge::SetSessionTimeout(15);
    Sdks::AnalyticsBridge::OpenSession();
    Sdks::AnalyticsBridge::Upload();
}

// Each tag is followed by its own upload request, so events aren't gathered into batches here.
void AnalyticsService::TagEvent(String* name, TextMap* attributes)
{
    Sdks::AnalyticsBridge::TagEvent(Text(name), AttributesJson(attributes), std::nullopt);
    Sdks::AnalyticsBridge::Upload();
}

void AnalyticsService::TagEventWithValue(String* name, TextMap* attributes, bool noValue,
                                         int32_t value)
{
    // An empty optional means no customer value, which differs from a value of 0: with noValue
    // false, 0 is still handed to the bridge. The trip through text keeps the number (50 becomes
    // "50", then the 64-bit 50), and any int32_t fits, so the parse can't overflow.
    std::optional<int64_t> increase;
    if (!noValue)
        increase = std::stoll(std::to_string(value));
    Sdks::AnalyticsBridge::TagEvent(Text(name), AttributesJson(attributes), increase);
    Sdks::AnalyticsBridge::Upload();
}

void AnalyticsService::TagScreen(String* name)
{
    Sdks::AnalyticsBridge::TagScreen(Text(name));
    Sdks::AnalyticsBridge::Upload();
}

void AnalyticsService::OnEventTagged(String* name, TextMap* attributes, int64_t value)
{
    LogLine("AnalyticsService: event " + Text(name) + " with " +
            std::to_string(attributes != nullptr ? attributes->get_Count() : 0) +
            " attributes and value " + std::to_string(value));
}

void AnalyticsService::OnSessionWillClose()
{
    GameLog::Log("AnalyticsService: the session will close");
}

void AnalyticsService::OnSessionWillOpen(bool first, bool second, bool third)
{
    LogLine(std::string("AnalyticsService: the session will open ") + FlagText(first) + " " +
            FlagText(second) + " " + FlagText(third));
}

void AnalyticsService::OnSessionDidOpen(bool first, bool second, bool third)
{
    LogLine(std::string("AnalyticsService: the session opened ") + FlagText(first) + " " +
            FlagText(second) + " " + FlagText(third));
}

void SessionAnalyticsAdapter::Initialize()
{
    enabled = true;
    Sdks::SessionAnalyticsBridge::SetLogLevel(1);
    Sdks::SessionAnalyticsBridge::SetDebugLog(true);
    Sdks::SessionAnalyticsBridge::FetchHostObject();
    Sdks::SessionAnalyticsBridge::StartSession(kSessionApplicationKey);
}

// With start "a" and parts "b" and "c", the loop builds "a/b" and then "a/b/c". An empty array
// gives start back without a separator.
String* SessionAnalyticsAdapter::JoinTexts(String* start, System::ArrayOf<String*>* parts)
{
    if (start == nullptr || parts == nullptr)
        return start;
    String* separator = String::New(kJoinTextsSeparator);
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        start = String::Concat(String::Concat(start, separator), (*parts)[i]);
    return start;
}

// The bridge hands back no handle, so the later load, loaded and show calls name no ad; AdUnitId
// is only this object's record of the unit it asked for.
void InterstitialAd::ctor(String* adUnitId)
{
    AdUnitId = adUnitId;
    Sdks::AdsBridge::CreateInterstitial(Text(adUnitId));
}

void InterstitialAd::LoadRequest()
{
    // The request has to be built before Load, which receives no request as an argument.
    Sdks::AdsBridge::BuildRequest();
    Sdks::AdsBridge::Load();
}

bool InterstitialAd::IsLoaded()
{
    return Sdks::AdsBridge::IsLoaded();
}

void InterstitialAd::Show()
{
    Sdks::AdsBridge::Show();
}

void AdsAdapter::Initialize()
{
    enabled = true;
    PrepareInterstitial();
}

// Run again, this replaces the interstitial and allows one more showing. When ads are off it
// returns before touching the fields, so an earlier interstitial and its shown flag stay as they
// were.
void AdsAdapter::PrepareInterstitial()
{
    const bool large =
        Text(TavixEngine::SystemInfo::get_deviceModel()).find(kLargeDeviceModelText) !=
        std::string::npos;
    String* adUnit = String::New(large ? kLargeDeviceAdUnitId : kDefaultAdUnitId);
    if (!TAVIX_REQUIRED_CALL(g_RemoteAdsCalls, adsEnabled)())
        return;
    interstitial = New<InterstitialAd>(adUnit);
    interstitialShown = false;
    interstitial->LoadRequest();
}

void AdsAdapter::ShowInterstitial()
{
    AdsGate* gate = AdsGate::get_Instance();
    if (gate == nullptr || !gate->AllowsAds())
        return;
    // The default of 0 makes an absent preference refuse, just like any stored value other than 1.
    if (TavixEngine::PlayerPrefs::GetInt(String::New(kInterstitialPrefKey), 0) != 1)
        return;
    // The null test covers a set-up that ended early because ads were off. An ad that is still
    // loading is skipped without setting the flag, so a later call can show it.
    if (interstitial == nullptr || !interstitial->IsLoaded() || interstitialShown)
        return;
    interstitial->Show();
    // Stays set until PrepareInterstitial makes a new ad; nothing here loads one after a showing.
    interstitialShown = true;
}

void SocialNetworkAdapter::Resume()
{
    if (!Sdks::SocialNetworkBridge::IsInitialised())
        return;
    try
    {
        Sdks::SocialNetworkBridge::ActivateApp();
    }
    catch (const ScriptingThrownException& e)
    {
        GameLog::LogException(e.GetException());
    }
}

// Sends one fixed event name and carries the two texts as attributes, so objects are told apart by
// the "name" attribute and not by the event's own name.
void AnalyticsEvents::TagObjectEvent(String* name, String* text)
{
    auto* attributes = New<TextMap>();
    attributes->set_Item(String::New(kObjectEventNameKey), name);
    attributes->set_Item(String::New(kObjectEventTextKey), text);
    AnalyticsService::TagEvent(String::New(kObjectEventName), attributes);
}

constinit CallTable<UserStateCalls> g_UserStateCalls{"UserStateCalls"};

// An empty entry makes this a no-op, unlike the ads entry, which is called without such a test.
// Nothing here guards against subscribing twice.
void SocialNetworkAdapter::SubscribeUserState()
{
    if (auto add = g_UserStateCalls->add)
        add(CountHandler::Bind<&SocialNetworkAdapter::OnUserStateChanged>(this));
}

void SocialNetworkAdapter::UnsubscribeUserState()
{
    // The adapter keeps no handler from SubscribeUserState, so it binds the same method and object
    // again; remove has to recognise the handler by those.
    if (auto remove = g_UserStateCalls->remove)
        remove(CountHandler::Bind<&SocialNetworkAdapter::OnUserStateChanged>(this));
}

void SocialNetworkAdapter::OnUserStateChanged(int32_t state)
{
    if (state == 0)
        Resume();
}

TAVIX_MANAGED_ENUM_METADATA(ServiceKey, "Game.Data", "Game.Puzzle", "ServiceKey");
}  // namespace Game::ServiceAdapters

// The member list is the same macro the class body expands, so declaration and registration can't
// drift apart.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::ServiceAdapter, "Game.Data", "Game.Puzzle",
                                 "ServiceAdapter", SERVICE_ADAPTER_MEMBERS);

// Initialize and the other overrides are missing from the derived adapters' lists; they are named
// once, in the base class's list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::AnalyticsService, "Game.Data",
                                 "Game.Puzzle", "AnalyticsService", ANALYTICS_SERVICE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::SessionAnalyticsAdapter, "Game.Data",
                                 "Game.Puzzle", "SessionAnalyticsAdapter",
                                 SESSION_ANALYTICS_ADAPTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::InterstitialAd, "Game.Data", "Game.Puzzle",
                                 "InterstitialAd", INTERSTITIAL_AD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::AdsAdapter, "Game.Data", "Game.Puzzle",
                                 "AdsAdapter", ADS_ADAPTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::SocialNetworkAdapter, "Game.Data",
                                 "Game.Puzzle", "SocialNetworkAdapter",
                                 SOCIAL_NETWORK_ADAPTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::AnalyticsEvents, "Game.Data", "Game.Puzzle",
                                 "AnalyticsEvents", ANALYTICS_EVENTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ServiceAdapters::AdsGate, "Game.Data", "Game.Puzzle",
                                 "AdsGate", ADS_GATE_MEMBERS);
