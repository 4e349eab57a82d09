/*
 * Follows the start-up from scene to scene through two static events, the end of a transition and
 * the showing of a screen, and logs a line for each. Awake subscribes, and OnDestroy unsubscribes
 * with the same methods and object. Update acts in one chosen frame at most, to get past the age
 * gate. The stored launch values are read afresh wherever a test or a line needs them.
 */
#include "Game/Samples/StartupScripts.h"

#include <cstdio>
#include <string>

#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Samples
{
using Game::Board::CountHandler;
using Game::Services::SceneTransitionManager;

namespace
{
void Say(const std::string& line)
{
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}

// The age gate's screen, in portrait.
constexpr int32_t kAgeGateScreen = 33;

// A missing key gives -1, which keeps it apart from a stored 0: Update takes 0 or more as a first
// launch already recorded, and OnFinished prints the -1 as it is.
int32_t Stored(const char* key)
{
    return TavixEngine::PlayerPrefs::GetInt(System::String::New(key), -1);
}
}  // namespace

void StartupWatch::Awake()
{
    // Without this the object would go with its scene, and the later changes would not be logged.
    Object::DontDestroyOnLoad(get_gameObject());
    SceneTransitionManager::add_TransitionFinished(
        CountHandler::Bind<&StartupWatch::OnFinished>(this));
    Game::Services::UIRoot::add_ScreenShown(
        Game::Services::ScreenHandler::Bind<&StartupWatch::OnScreenShown>(this));
}

void StartupWatch::OnDestroy()
{
    SceneTransitionManager::remove_TransitionFinished(
        CountHandler::Bind<&StartupWatch::OnFinished>(this));
    Game::Services::UIRoot::remove_ScreenShown(
        Game::Services::ScreenHandler::Bind<&StartupWatch::OnScreenShown>(this));
}

void StartupWatch::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    // The age gate comes only on the first launch.
    if (ageGateFrame <= 0 || frame != ageGateFrame ||
        Stored(Game::Services::AnalyticsNames::kFirstLaunchKey) >= 0)
        return;
    Game::Services::SettingsManager::get_Instance()->set_BirthDateEnteredThisRun(true);
    Game::Services::UIRoot* root = Game::Services::UIRoot::get_Instance();
    Game::Services::ScreenBase* screen =
        root->ShowScreen(Game::Services::ScreenKind(kAgeGateScreen), false);
    Say("Startup " + std::to_string(frame) + " age gate closed");
    root->HideScreen(screen, false);
}

void StartupWatch::OnScreenShown(Game::Services::ScreenBase* screen)
{
    // A null screen is logged as 0.
    Say("Startup " + std::to_string(TavixEngine::Time::get_frameCount()) + " shown screen " +
        std::to_string(screen != nullptr ? int32_t(screen->ScreenIndex) : 0));
}

void StartupWatch::OnFinished(int32_t scene)
{
    char line[160];
    // A line longer than 159 characters is cut by snprintf and still terminated.
    std::snprintf(line, sizeof line,
                  "Startup %d entered scene %d at %.2f first %d launches %d level %d",
                  TavixEngine::Time::get_frameCount(), scene, double(TavixEngine::Time::get_time()),
                  Stored(Game::Services::AnalyticsNames::kFirstLaunchKey),
                  Stored(Game::Services::AnalyticsNames::kLaunchCountKey),
                  Game::Data::LevelCatalog::get_Instance()->get_CurrentLevel());
    Say(line);
    const auto& events = Tavix::ServiceSdks::Analytics().events;
    // eventsLogged stays between calls as the index of the next event: with 3 logged and 5 in the
    // list, indices 3 and 4 are written now. This holds only while the list grows at its end.
    for (; eventsLogged < int32_t(events.size()); ++eventsLogged)
        Say("Startup event " + events[size_t(eventsLogged)].name + " " +
            events[size_t(eventsLogged)].attributes);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::StartupWatch, "Game.Samples", "Game.Samples",
                                 "StartupWatch", STARTUP_WATCH_MEMBERS);
