/*
 * Takes the application from its first scene into the game. Start leads to Begin, which runs the
 * boot routine at once or, with waitForFileStore, after the file store has loaded and any update
 * notice has closed. The boot routine initialises the managers one frame at a time and ends in
 * WaitForUsers, which polls usersReady, set by the user registry's events, up to a fixed number of
 * passes. FinishStartup then enters the game, except on a first launch: there it shows the
 * first-launch screen, and the game is entered from OnScreenHidden once an age gate screen closes.
 */
#include "Game/Screens/Startup/StartupController.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Startup/StartupScreens.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Screens
{
// Steps reported on a first launch alone: FirstStart from Start, Welcome when the first-launch
// screen is shown and FirstGame when the game is entered.
const char* const kFirstStartStepName = "FirstStart";
const char* const kFirstGameStepName = "FirstGame";
const char* const kWelcomeStepName = "Welcome";
const char* const kBeginLabelText = "Startup: begin";
const char* const kEnterGameLabelText = "Startup: enter game";
const char* const kElapsedSeparatorText = " after ";
const char* const kElapsedUnitText = " ms";
const char* const kTotalTimeHeadText = "Startup: ";
const char* const kTotalTimeTailText = " ms in all";

// Both times are static, so they are shared by all instances. Begin sets startTime once, while
// lastTime moves on with each logged step.
System::DateTime StartupController::startTime;
System::DateTime StartupController::lastTime;

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Game::Services::JsonFileStore;
using Game::Services::ScreenBase;
using Game::Services::ScreenKind;
using Game::Services::ServiceRegistry;
using Game::Services::SettingsManager;
using Online::UserKind;
using Online::UserRegistry;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
String* Str(const char* text)
{
    return String::New(text);
}

int32_t StoredInt(const char* key, int32_t fallback)
{
    return PlayerPrefs::GetInt(Str(key), fallback);
}

// The clock gives seconds, so 0.25 seconds come back as 250.
double MillisecondsSince(const System::DateTime& earlier)
{
    return System::DateTime::get_Now().SecondsSince(earlier) * 1000.0;
}

// A null string becomes an empty one, so the log text can be joined without a check.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

void Say(const std::string& text)
{
    GameLog::LogWarning(String::New(text.c_str()));
}

// Reads the stored instance instead of calling get_Instance, so asking the question does not
// itself bring a watcher into being.
bool Watching()
{
    return Live(Game::Board::SingletonBehaviour<Game::Board::OrientationWatcher>::s_Instance);
}

// Adding and removing both build the handler here. A removal matches by target and method, so a
// freshly bound handler takes off the one bound earlier.
Game::Board::OrientationHandler* OrientationHandlerOf(StartupController* controller)
{
    return Game::Board::OrientationHandler::Bind<&StartupController::ApplyOrientation>(controller);
}
}  // namespace

void StartupController::OnEnable()
{
    // The current orientation is applied by hand because the watcher's event reports later changes
    // only.
    ApplyOrientation(Deref(Game::Board::OrientationWatcher::get_Instance())->get_Mode());
    Subscribe();
}

void StartupController::Start()
{
    // The launch still counts as the first here, since the key is not written until EnterGame.
    if (IsFirstLaunch())
        ServiceRegistry::GeneralReports::ReportStep(Str(kFirstStartStepName));
    Begin();
}

void StartupController::OnDisable()
{
    Unsubscribe();
}

bool StartupController::IsFirstLaunch()
{
    // An absent key reads as -1 and means a first launch. EnterGame stores 1, after which this is
    // false.
    return StoredInt(kFirstLaunchKey, -1) < 0;
}

void StartupController::Begin()
{
    // Set before the log call so that the first line measures about 0 ms instead of the time since
    // an unset date.
    lastTime = System::DateTime::get_Now();
    LogElapsed(Str(kBeginLabelText));
    // LogElapsed has just moved lastTime on, so the total runs from after the first log line.
    startTime = lastTime;
    usersReady = false;
    waitCount = 0;
    if (waitForFileStore)
    {
        // Attached before the routine starts, so the load cannot finish unheard. The boot routine
        // is started from that handler, not here.
        JsonFileStore::add_Loaded(
            Game::Services::FileStoreHandler::Bind<&StartupController::OnFileStoreLoaded>(this));
        auto* routine = New<FileStoreRoutine>();
        routine->controller = this;
        StartCoroutine(routine);
        return;
    }
    auto* boot = New<BootRoutine>();
    boot->controller = this;
    StartCoroutine(boot);
}

void StartupController::OnFileStoreLoaded(JsonFileStore* store)
{
    // Taken off first, so that a later load of the store does not start a second boot routine.
    JsonFileStore::remove_Loaded(
        Game::Services::FileStoreHandler::Bind<&StartupController::OnFileStoreLoaded>(this));
    // The notice, when it is due, holds the start until its screen hides.
    if (Deref(store)->ShowUpdateNoticeIfNeeded())
        return;
    auto* boot = New<BootRoutine>();
    boot->controller = this;
    StartCoroutine(boot);
}

// The registry's handlers are static and shared, so each one is combined with what is already
// there; a plain assignment would drop the other listeners. Unsubscribe must mirror this list
// entry by entry.
void StartupController::Subscribe()
{
    Game::Services::UIRoot::add_ScreenHidden(
        Game::Services::ScreenHandler::Bind<&StartupController::OnScreenHidden>(this));
    UserRegistry::SocialReady = Online::KindHandler::Combine(
        UserRegistry::SocialReady,
        Online::KindHandler::Bind<&StartupController::OnSocialReady>(this));
    UserRegistry::LoginFailed = Online::KindTextHandler::Combine(
        UserRegistry::LoginFailed,
        Online::KindTextHandler::Bind<&StartupController::OnLoginFailed>(this));
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Combine(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&StartupController::OnFriendsLoaded>(this));
    UserRegistry::FriendsFailed = Online::KindTextHandler::Combine(
        UserRegistry::FriendsFailed,
        Online::KindTextHandler::Bind<&StartupController::OnFriendsFailed>(this));
    // Without a live watcher the orientation applied in OnEnable simply stays.
    if (Watching())
        Game::Board::OrientationWatcher::get_Instance()->add_Changed(OrientationHandlerOf(this));
}

void StartupController::Unsubscribe()
{
    Game::Services::UIRoot::remove_ScreenHidden(
        Game::Services::ScreenHandler::Bind<&StartupController::OnScreenHidden>(this));
    UserRegistry::SocialReady = Online::KindHandler::Remove(
        UserRegistry::SocialReady,
        Online::KindHandler::Bind<&StartupController::OnSocialReady>(this));
    UserRegistry::LoginFailed = Online::KindTextHandler::Remove(
        UserRegistry::LoginFailed,
        Online::KindTextHandler::Bind<&StartupController::OnLoginFailed>(this));
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Remove(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&StartupController::OnFriendsLoaded>(this));
    UserRegistry::FriendsFailed = Online::KindTextHandler::Remove(
        UserRegistry::FriendsFailed,
        Online::KindTextHandler::Bind<&StartupController::OnFriendsFailed>(this));
    // The watcher may already be gone when this object is disabled, for instance while the
    // application closes.
    if (Watching())
        Game::Board::OrientationWatcher::get_Instance()->remove_Changed(OrientationHandlerOf(this));
}

// Exactly one of the two backgrounds is meant to be on. A background that is not set is skipped,
// and the other is still switched.
void StartupController::ApplyOrientation(Game::Board::ScreenOrientationMode mode)
{
    const bool landscape = mode == Game::Board::ScreenOrientationMode::Landscape;
    if (Live(landscapeBackground))
        landscapeBackground->SetActive(landscape);
    if (Live(portraitBackground))
        portraitBackground->SetActive(!landscape);
}

void StartupController::EnsurePersistentObject()
{
    if (!Live(persistentPrefab))
        return;
    // An object of the prefab's name means the copy was already made, so calling this from both
    // the boot routine and the age gate gives one copy.
    String* name = persistentPrefab->get_name();
    if (Live(TavixEngine::GameObject::Find(name)))
        return;
    auto* instance = TavixEngine::Object::Instantiate(persistentPrefab);
    // Instantiate names the copy "X(Clone)". Giving it the prefab's own name is what lets the
    // search above find it next time.
    instance->set_name(name);
}

// Counts its own calls and re-invokes itself until the users are ready or the passes run out. If
// kUserWaitPasses were 3, calls 1 and 2 would wait one interval each and call 3 would go on
// regardless, so an unanswered login cannot hold the start for good.
void StartupController::WaitForUsers()
{
    ++waitCount;
    if (!usersReady && waitCount < kUserWaitPasses)
    {
        // The method is invoked by name, so this text has to change along with the method.
        Invoke(Str("WaitForUsers"), kUserWaitInterval);
        return;
    }
    FinishStartup();
}

void StartupController::OnScreenHidden(ScreenBase* screen)
{
    const bool live = Live(screen);
    // A null or destroyed screen counts as kind 0.
    const int32_t kind = live ? int32_t(screen->ScreenIndex) : 0;
    // This resumes the start that OnFileStoreLoaded held back while the update notice was showing.
    if (live && kind == Game::Services::kUpdateNoticeScreen && waitForFileStore)
    {
        auto* boot = New<BootRoutine>();
        boot->controller = this;
        StartCoroutine(boot);
    }
    const bool flagA =
        Deref(Deref(Game::Services::ProgressManager::get_Instance())->GetSaveRecord())->FlagD;
    // Until the save record's FlagD is set, a closing screen leads no further than this.
    if (!flagA)
        return;
    if (kind == kFirstLaunchPortraitScreen || kind == kFirstLaunchLandscapeScreen)
        return;
    // From here on the closed screen is one of the two age gates.
    if (kind != kAgeGatePortraitScreen && kind != kAgeGateLandscapeScreen)
        return;
    SettingsManager* settings = Deref(SettingsManager::get_Instance());
    // The two checks are independent. A player who entered a birth date in this run but is not old
    // enough still goes into the game, just without the persistent object being made here.
    if (settings->get_IsOldEnough())
        EnsurePersistentObject();
    if (settings->get_BirthDateEnteredThisRun())
        EnterGame();
}

void StartupController::OnSocialReady(UserKind kind)
{
    // A social network that was connected before still has its friends to fetch, so readiness is
    // left to the friends' events or a failed login. Any other kind, or a network not stored as
    // connected, is ready at once.
    if (kind != UserKind::SocialNetwork ||
        StoredInt(Online::OnlineTexts::kSocialConnectedKey, 0) != 1)
        usersReady = true;
}

void StartupController::OnLoginFailed(UserKind, String*)
{
    // A failure ends the wait too, as there is nothing more to wait for.
    usersReady = true;
}

void StartupController::OnFriendsLoaded(UserKind kind, Online::UserList*)
{
    // Set before the progress is synchronised, so the poll can go on at its next pass.
    usersReady = true;
    Deref(UserRegistry::get_Instance())->SyncProgress(kind);
}

void StartupController::OnFriendsFailed(UserKind, String*)
{
    usersReady = true;
}

// Writes the label and the time since the previous step, for example "Startup: begin after 0 ms",
// and then restarts the measurement for the next step.
void StartupController::LogElapsed(String* label)
{
    Say(Utf8(label) + kElapsedSeparatorText +
        Utf8(System::DoubleToText(MillisecondsSince(lastTime))) + kElapsedUnitText);
    lastTime = System::DateTime::get_Now();
}

void StartupController::EnterGame()
{
    LogElapsed(Str(kEnterGameLabelText));
    // LogElapsed has just set lastTime to now, so this difference is the whole time since Begin.
    Say(kTotalTimeHeadText + Utf8(System::DoubleToText(lastTime.SecondsSince(startTime) * 1000.0)) +
        kTotalTimeTailText);
    Game::Services::SceneTransitionManager* transitions =
        Deref(Game::Services::SceneTransitionManager::get_Instance());
    if (IsFirstLaunch())
    {
        ServiceRegistry::GeneralReports::ReportStep(Str(kFirstGameStepName));
        // The first game skips the main scene and goes straight to level 1, which is selected
        // before the level scene is loaded.
        Deref(Game::Data::LevelCatalog::get_Instance())->SelectLevel(1);
        transitions->LoadLevel(kLevelScene, false);
        // Written here and not earlier, so a player who leaves during the first-launch screens
        // gets them again at the next start.
        PlayerPrefs::SetInt(Str(kFirstLaunchKey), 1);
        return;
    }
    transitions->LoadLevel(kMainScene, false);
}

void StartupController::FinishStartup()
{
    if (IsFirstLaunch())
    {
        // A first launch stops after showing its screen; EnterGame is called later, from
        // OnScreenHidden. The launch count below is not touched either.
        StartupSwitch::Enabled = true;
        ScreenBase::ShowForOrientation(ScreenKind(kFirstLaunchPortraitScreen),
                                       ScreenKind(kFirstLaunchLandscapeScreen), true);
        ServiceRegistry::GeneralReports::ReportStep(Str(kWelcomeStepName));
        ServiceRegistry::LevelReports::ReportFirstLaunch();
        return;
    }
    EnterGame();
    // The fallback of 1 stands for the first launch, which was not counted. The second launch
    // therefore stores 2 and the third 3.
    const int32_t count = StoredInt(kLaunchCountKey, 1);
    PlayerPrefs::SetInt(Str(kLaunchCountKey), count + 1);
    auto* attributes = New<Game::ServiceAdapters::TextMap>();
    // Reads the value back after the increment, so the second launch is reported as 2.
    attributes->set_Item(Str(Game::Services::AnalyticsNames::kLaunchCountAttribute),
                         String::New(std::to_string(StoredInt(kLaunchCountKey, 0)).c_str()));
    // The event is sent only when an analytics service is registered; the count is stored either
    // way.
    if (Deref(ServiceRegistry::get_Instance())->Get(Game::ServiceAdapters::ServiceKey::Analytics) !=
        nullptr)
        Game::ServiceAdapters::AnalyticsService::TagEvent(
            Str(Game::Services::AnalyticsNames::kLaunchEventName), attributes);
}

// The boot routine

ManagedRoutine StartupController::BootRoutine::Steps()
{
    // One start-up step a frame, each ending at the end of its frame.
    co_yield nullptr;
    // Uses the settings already known at this point. A player who passes the age gate later gets
    // the object from OnScreenHidden instead.
    if (Deref(SettingsManager::get_Instance())->PassesAgeTest())
        controller->EnsurePersistentObject();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    StartOverlayManager::get_Instance();
    StartOverlayManager::SetShown(0);
    // Called for its effect alone; the result is not used.
    Game::Services::ScreenOpenNotifier::get_Instance();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    // Loaded ahead of the managers that follow, and long before EnterGame may select a level from
    // it.
    Deref(Game::Data::LevelCatalog::get_Instance())->EnsureLoaded();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(Game::Services::ProgressManager::get_Instance())->Initialise();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(Game::Services::StoreManager::get_Instance())->Initialise();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(Game::Services::LivesManager::get_Instance())->Initialise();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Game::Services::TimedRewardManager* reward =
        Deref(Game::Services::TimedRewardManager::get_Instance());
    reward->LoadRewardList();
    reward->LoadLastClaimTime();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    languages = Tavix::Localisation::LanguageManager::get_Instance();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(Game::Services::NotificationScheduler::get_Instance())->RegisterAndReset();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(SettingsManager::get_Instance())->ResetEntryFlag();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    Deref(Game::Data::AchievementManager::get_Instance())->Initialize();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    // The services are initialised a step before the user registry loads its users.
    Deref(ServiceRegistry::get_Instance())->Initialise();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    // The controller attached its handlers in OnEnable, before this routine could start, so no
    // answer from the registry is missed.
    Deref(UserRegistry::get_Instance())->Load();
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    // The last step hands control back to the controller, which goes on polling after this routine
    // has ended.
    controller->WaitForUsers();
    co_yield nullptr;
    current = nullptr;
}

// The routine runs once; a new start creates a new routine object, so rewinding is refused.
void StartupController::BootRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

// The file store's wait

ManagedRoutine StartupController::FileStoreRoutine::Steps()
{
    JsonFileStore* store = Deref(JsonFileStore::get_Instance());
    // The store is reset before each load.
    store->Reset();
    // Yielding the inner coroutine keeps this routine waiting until the load has ended. The boot
    // routine is not started here but by the store's Loaded event.
    co_yield controller->StartCoroutine(store->Load(JsonFileStore::ConfigUrl));
    co_yield nullptr;
    current = nullptr;
}

void StartupController::FileStoreRoutine::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StartupController, "Game.Screens", "Game.Screens",
                                 "StartupController", STARTUP_CONTROLLER_MEMBERS);

// A nested class is registered under its outer class's name, a slash and its own name.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StartupController::BootRoutine, "Game.Screens",
                                 "Game.Screens", "StartupController/BootRoutine",
                                 STARTUP_CONTROLLER_BOOT_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StartupController::FileStoreRoutine, "Game.Screens",
                                 "Game.Screens", "StartupController/FileStoreRoutine",
                                 STARTUP_CONTROLLER_FILE_STORE_ROUTINE_MEMBERS);
