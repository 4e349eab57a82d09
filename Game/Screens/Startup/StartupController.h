#pragma once
// StartupController: the start scene's behaviour that brings the game up. It
// may first wait for the remote settings (the file store's load, and the
// update notice when one is due), then creates and initialises the game's
// managers one per frame in a fixed order, waits up to 20 passes a second
// apart for the social layer to answer, and leaves the start scene: on the
// very first launch through the first-launch screens (66 and 67; the game is
// entered once screen 33 or 34 closes after the birth date was entered),
// otherwise into the main scene with the launch counted and reported. It
// shows the background of the device's orientation meanwhile and logs the
// time each phase took.

#include <cstdint>

#include "Game/Board/View/BoardView.h"
#include "Game/Online/Users/UserRecords.h"
#include "Game/Services/AnalyticsNames.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Services
{
class JsonFileStore;
class ScreenBase;
}  // namespace Game::Services

namespace Tavix::Localisation
{
class LanguageManager;
}

namespace Game::Screens
{
// The stored keys (AnalyticsNames.h): FirstLaunchKey reads below 0 until the
// first game entry writes 1; LaunchCountKey counts the later launches.
using Game::Services::AnalyticsNames::kFirstLaunchKey;
using Game::Services::AnalyticsNames::kLaunchCountKey;
// The start-up steps reported, and the timing log's texts.
extern const char* const kFirstStartStepName;
extern const char* const kFirstGameStepName;
extern const char* const kWelcomeStepName;
extern const char* const kBeginLabelText;
extern const char* const kEnterGameLabelText;
extern const char* const kElapsedSeparatorText;
extern const char* const kElapsedUnitText;
extern const char* const kTotalTimeHeadText;
extern const char* const kTotalTimeTailText;
// The passes of the wait for the social layer, a second apart.
constexpr int32_t kUserWaitPasses = 20;
constexpr float kUserWaitInterval = 1.0f;
// The screens the start-up opens and waits for.
constexpr int32_t kFirstLaunchPortraitScreen = 66;
constexpr int32_t kFirstLaunchLandscapeScreen = 67;
constexpr int32_t kAgeGatePortraitScreen = 33;
constexpr int32_t kAgeGateLandscapeScreen = 34;
// The scenes entered: the main scene on a later launch, the level scene on
// the first.
constexpr int32_t kMainScene = 1;
constexpr int32_t kLevelScene = 2;

#define STARTUP_CONTROLLER_MEMBERS(X)                                                              \
    X(Field, bool, usersReady, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, waitCount, kScriptingFieldPrivate)                                           \
    X(Field, TavixEngine::GameObject*, portraitBackground, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::GameObject*, landscapeBackground, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, persistentPrefab, kScriptingFieldPublic)                    \
    X(Field, bool, waitForFileStore, kScriptingFieldPublic)                                        \
    X(Static, System::DateTime, startTime, kScriptingFieldPublic)                                  \
    X(Static, System::DateTime, lastTime, kScriptingFieldPublic)                                   \
    X(Methods, OnEnable, Start, OnDisable, Begin, OnFileStoreLoaded, Subscribe, Unsubscribe,       \
      ApplyOrientation, EnsurePersistentObject, WaitForUsers, OnScreenHidden, OnSocialReady,       \
      OnLoginFailed, OnFriendsLoaded, OnFriendsFailed, LogElapsed, EnterGame, FinishStartup)

class StartupController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StartupController, TavixEngine::MonoBehaviour)

    class BootRoutine;
    class FileStoreRoutine;

    void OnEnable();
    // The first start is reported, then Begin.
    void Start();
    void OnDisable();

    // The timing started; the file store's wait or the boot routine.
    void Begin();
    void OnFileStoreLoaded(Game::Services::JsonFileStore* store);
    void Subscribe();
    void Unsubscribe();
    // The landscape background for mode 2, the portrait one otherwise.
    void ApplyOrientation(Game::Board::ScreenOrientationMode mode);
    // The persistent prefab made once, under its own name.
    void EnsurePersistentObject();
    // One pass of the wait for the social layer; FinishStartup once it
    // answered or after the last pass.
    void WaitForUsers();
    void OnScreenHidden(Game::Services::ScreenBase* screen);
    void OnSocialReady(Online::UserKind kind);
    void OnLoginFailed(Online::UserKind kind, System::String* message);
    void OnFriendsLoaded(Online::UserKind kind, Online::UserList* users);
    void OnFriendsFailed(Online::UserKind kind, System::String* message);

    // The label and the milliseconds since the last call, as a warning.
    static void LogElapsed(System::String* label);
    // The first launch's level 1 in the level scene, or the main scene.
    static void EnterGame();
    // The first-launch screens, or the game entered and the launch counted.
    static void FinishStartup();
    static bool IsFirstLaunch();

    TAVIX_MANAGED_MEMBERS(STARTUP_CONTROLLER_MEMBERS)
};

#define STARTUP_CONTROLLER_BOOT_ROUTINE_MEMBERS(X)                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, StartupController*, controller, kScriptingFieldPrivate)                               \
    X(Field, Tavix::Localisation::LanguageManager*, languages, kScriptingFieldPrivate)             \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)
// One step a frame, each followed by the end of the frame: the age gate and
// the persistent object, the start overlay's flag and the screen-open
// notifier, the level catalogue, progress, store, lives, the timed reward,
// the localisation kit, the reminders, the age gate again, achievements, the
// service registry, the user registry, then the wait for the social layer.
class StartupController::BootRoutine : public System::Object,
                                       public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(BootRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(STARTUP_CONTROLLER_BOOT_ROUTINE_MEMBERS)
};

#define STARTUP_CONTROLLER_FILE_STORE_ROUTINE_MEMBERS(X)                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, StartupController*, controller, kScriptingFieldPrivate)                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)
// The file store reset and its load waited for, then one more frame.
class StartupController::FileStoreRoutine : public System::Object,
                                            public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(FileStoreRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(STARTUP_CONTROLLER_FILE_STORE_ROUTINE_MEMBERS)
};
}  // namespace Game::Screens
