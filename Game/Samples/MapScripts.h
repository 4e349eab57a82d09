#pragma once
// The map sample's scripts (assembly Game.Samples): the player's progress
// the sample starts from, the map started in its scene, the taps of the
// gesture kit handed to the map controller while no screen is open, and a
// watch that shows the main map screen, starts the lives widget, opens the
// screens of the map's buttons, raises the dismiss of its back button and logs each screen shown
// over the map ("Map screen shown N") and each arrival of the avatar.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Services
{
class ScreenBase;
}  // namespace Game::Services

namespace Game::Map
{
class LevelMapAvatar;
class LevelMapNode;
}  // namespace Game::Map

namespace Game::Samples
{
#define MAP_PROGRESS_MEMBERS(X)                                                                    \
    X(Field, int32_t, completedLevels, kScriptingFieldPublic)                                      \
    X(Field, int32_t, maxLives, kScriptingFieldPublic)                                             \
    X(Method, Awake)

class MapProgress : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapProgress, TavixEngine::MonoBehaviour)

    // Levels 1 to completedLevels done with stars 3, 2, 1, 3, 2, 1, ...;
    // lives full at maxLives.
    void Awake();

    TAVIX_MANAGED_MEMBERS(MAP_PROGRESS_MEMBERS)
};

#define MAP_STARTER_MEMBERS(X)                                                                     \
    X(Field, Game::Services::ScreenBase*, mainScreen, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::MonoBehaviour*, livesWidget, kScriptingFieldPublic)                      \
    X(Methods, Start, OpenShop)

// Shows the scene's main map screen once the scene has started (the screen
// starts the map controller, which the game keeps across scene loads), and
// ticks its lives widget every second; the coins button opens the shop.
class MapStarter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapStarter, TavixEngine::MonoBehaviour)

    void Start();
    void OpenShop();

    TAVIX_MANAGED_MEMBERS(MAP_STARTER_MEMBERS)
};

#define MAP_TAP_FORWARDER_MEMBERS(X) X(Methods, Start, OnTap)

class MapTapForwarder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapTapForwarder, TavixEngine::MonoBehaviour)

    // Follows the tap recogniser of its object.
    void Start();
    // Handed to the map unless a screen is open over it.
    void OnTap(Tavix::Gestures::Gesture* tap);

    TAVIX_MANAGED_MEMBERS(MAP_TAP_FORWARDER_MEMBERS)
};

#define MAP_WATCH_MEMBERS(X)                                                                       \
    X(Field, TavixEngine::MonoBehaviour*, livesWidget, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::MonoBehaviour*, mainScreen, kScriptingFieldPublic)                       \
    X(Methods, Start, OnDestroy, OnScreenShown, OpenScreen, Dismiss, OnAvatarArrived)

class MapWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapWatch, TavixEngine::MonoBehaviour)

    // The screens followed; the main screen shown; the lives widget
    // refreshed, then ticked each second.
    void Start();
    void OnDestroy();
    void OnScreenShown(Game::Services::ScreenBase* screen);
    // A button's screen, over the map.
    void OpenScreen(int32_t kind);
    // The back button: the dismiss every enabled screen answers.
    void Dismiss();
    // "Map avatar arrived at L in frame F".
    void OnAvatarArrived(Game::Map::LevelMapAvatar* avatar, Game::Map::LevelMapNode* node);

    TAVIX_MANAGED_MEMBERS(MAP_WATCH_MEMBERS)
};
}  // namespace Game::Samples
