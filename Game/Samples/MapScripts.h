#pragma once
// The map sample's scripts (assembly Game.Samples): the player's progress
// the sample starts from, the map started in its scene, the taps of the
// gesture kit handed to the map controller while no screen is open, and a
// watch that shows the main map screen, starts the lives widget, opens the
// screens of the map's buttons, raises the dismiss of its back button and logs each screen shown
// over the map ("Map screen shown N") and each arrival of the avatar.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Puzzle
{
class LevelMapAvatar;
class LevelMapNode;
class ScreenBase;
}  // namespace Game::Puzzle

namespace Game::Samples
{
class MapProgress : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapProgress, TavixEngine::MonoBehaviour)

    // Levels 1 to completedLevels done with stars 3, 2, 1, 3, 2, 1, ...;
    // lives full at maxLives.
    void Awake();

    int32_t completedLevels;
    int32_t maxLives;
};

// Shows the scene's main map screen once the scene has started (the screen
// starts the map controller, which the game keeps across scene loads), and
// ticks its lives widget every second; the coins button opens the shop.
class MapStarter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapStarter, TavixEngine::MonoBehaviour)

    void Start();
    void OpenShop();

    Game::Puzzle::ScreenBase* mainScreen;
    TavixEngine::MonoBehaviour* livesWidget;
};

class MapTapForwarder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapTapForwarder, TavixEngine::MonoBehaviour)

    // Follows the tap recogniser of its object.
    void Start();
    // Handed to the map unless a screen is open over it.
    void OnTap(Tavix::Gestures::Gesture* tap);
};

class MapWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapWatch, TavixEngine::MonoBehaviour)

    // The screens followed; the main screen shown; the lives widget
    // refreshed, then ticked each second.
    void Start();
    void OnDestroy();
    void OnScreenShown(Game::Puzzle::ScreenBase* screen);
    // A button's screen, over the map.
    void OpenScreen(int32_t kind);
    // The back button: the dismiss every enabled screen answers.
    void Dismiss();
    // "Map avatar arrived at L in frame F".
    void OnAvatarArrived(Game::Puzzle::LevelMapAvatar* avatar, Game::Puzzle::LevelMapNode* node);

    TavixEngine::MonoBehaviour* livesWidget;
    TavixEngine::MonoBehaviour* mainScreen;
};
}  // namespace Game::Samples
