#pragma once
// UIRoot: the game's screens and popups at run time. A screen is known by its
// ScreenKind, the index of its prefab's resource path in ScreenPaths; the
// root makes a screen from its prefab on first use, caches it under one
// parent object, shows it (raycaster, camera, activation, history), hides it
// and goes back to the previous one, and trims the cache from eleven screens.
// ScreenOpenNotifier tells every listener whether a screen is open.

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
class Camera;
class Component;
}  // namespace TavixEngine

namespace Game::Services
{
class ScreenBase;

// The game's screens and popups; portrait and landscape variants are
// adjacent kinds, portrait first. 0 is none.
enum class ScreenKind : int32_t
{
    None = 0,
    Last = 79,
};
TAVIX_MANAGED_ENUM(ScreenKind);

constexpr int32_t kScreenKindCount = 80;
// The resource paths of the screens' prefabs, by kind.
extern const char* const kScreenPaths[kScreenKindCount];
// The parent object of every cached screen.
extern const char* const kScreensRootName;

#define SCREEN_HANDLER_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ScreenHandler final : public System::TypedDelegate<ScreenHandler, void(ScreenBase*)>
{
    TAVIX_MANAGED_CLASS(ScreenHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SCREEN_HANDLER_MEMBERS)
};

// Marks the camera that the screens' canvases render with.
class UICameraMarker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UICameraMarker, TavixEngine::MonoBehaviour)
};

using ScreenList = System::Collections::Generic::List<ScreenBase*>;
using ScreenCache = System::Collections::Generic::Dictionary<ScreenKind, ScreenBase*>;

#define UI_ROOT_MEMBERS(X)                                                                         \
    X(Field, ScreenList*, History, kScriptingFieldPublic)                                          \
    X(Field, ScreenCache*, Cache, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Camera*, UICamera, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::GameObject*, ScreensRoot, kScriptingFieldPublic)                         \
    X(Static, ScreenHandler*, ScreenShown, kScriptingFieldPublic)                                  \
    X(Static, ScreenHandler*, ScreenHidden, kScriptingFieldPublic)                                 \
    X(Static, System::ArrayOf<System::String*>*, ScreenPaths, kScriptingFieldPrivate)              \
    X(ClassInitializer, &UIRoot::cctor)                                                            \
    X(Methods, Start, Initialise, ShowScreen, ShowOrientedScreen, PreloadScreen, CloseScreen,      \
      CloseAll, HideScreen, GetScreen, get_CurrentScreen, AttachCamera, SetRaycasterEnabled,       \
      AddToCache, ClearCache, TrimCache, PushHistory, RemoveFromHistory, HideAllScreens)           \
    X(Events, ScreenShown, ScreenHidden)

class UIRoot : public Game::Board::SingletonBehaviour<UIRoot>
{
    TAVIX_MANAGED_CLASS(UIRoot, Game::Board::SingletonBehaviour<UIRoot>)

    // Fills ScreenPaths once.
    static void cctor();
    void Start() { Initialise(); }
    // Empty history and cache, where they are missing.
    void Initialise();

    // The kind's screen shown (the current one hidden first with hideCurrent);
    // null, with nothing changed, when the kind has no screen.
    ScreenBase* ShowScreen(ScreenKind kind, bool hideCurrent);
    // Kind 8 in landscape, 7 in portrait.
    void ShowOrientedScreen(bool hideCurrent);
    // The kind's screen made or taken, inactive and cached, not shown;
    // nothing when the kind has no screen.
    void PreloadScreen(ScreenKind kind);
    // Hides the screen and shows the last of the history again (as the
    // orientation picks it); with clearHistory hides every screen, shows none.
    ScreenBase* CloseScreen(ScreenBase* screen, bool clearHistory);
    // The oldest screen of the history closes itself with clear-history.
    void CloseAll();
    void HideScreen(ScreenBase* screen, bool clearHistory);
    // The live cached screen of the kind (marked reused), else a new instance
    // of its prefab when the prefab has a ScreenBase, else null. Kind 0 is no
    // screen; a prefab that does not load is logged as an error.
    ScreenBase* GetScreen(ScreenKind kind);
    ScreenBase* get_CurrentScreen();
    // The screen's first active canvas renders with the UI camera.
    void AttachCamera(ScreenBase* screen);
    static void SetRaycasterEnabled(TavixEngine::Component* component, bool enabled);
    void AddToCache(ScreenBase* screen);
    // Forgets every cached screen without destroying it.
    void ClearCache();
    // From eleven cached screens, destroys those not in the history.
    void TrimCache();
    void PushHistory(ScreenBase* screen);
    void RemoveFromHistory(ScreenBase* screen);
    // Deactivates every live screen of the history and empties it, raising nothing.
    void HideAllScreens();

    static void add_ScreenShown(ScreenHandler* handler);
    static void remove_ScreenShown(ScreenHandler* handler);
    static void add_ScreenHidden(ScreenHandler* handler);
    static void remove_ScreenHidden(ScreenHandler* handler);

    TAVIX_MANAGED_MEMBERS(UI_ROOT_MEMBERS)
};

#define SCREEN_OPEN_NOTIFIER_MEMBERS(X)                                                            \
    X(Static, Game::Board::FlagHandler*, ScreenOpenChanged, kScriptingFieldPrivate)                \
    X(Event, ScreenOpenChanged)                                                                    \
    X(Method, AnnounceScreenOpen)

class ScreenOpenNotifier : public Game::Board::SingletonBehaviour<ScreenOpenNotifier>
{
    TAVIX_MANAGED_CLASS(ScreenOpenNotifier, Game::Board::SingletonBehaviour<ScreenOpenNotifier>)

    static void add_ScreenOpenChanged(Game::Board::FlagHandler* handler);
    static void remove_ScreenOpenChanged(Game::Board::FlagHandler* handler);
    // ScreenOpenChanged with whether the UI root has a current screen.
    static void AnnounceScreenOpen();

    TAVIX_MANAGED_MEMBERS(SCREEN_OPEN_NOTIFIER_MEMBERS)
};
}  // namespace Game::Services
