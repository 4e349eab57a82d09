#pragma once
// The in-level screen's portrait and landscape copies. InLevelScreen is so
// far the screen base with the level-ended flag that its pair carries over;
// InLevelScreenPair keeps one copy active, the one of the orientation, when
// play starts or continues and whenever the device turns.

#include "Game/Services/ScreenBase.h"

namespace Game::Screens
{
class InLevelScreen : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(InLevelScreen, Puzzle::ScreenBase)

    bool get_LevelEnded() { return LevelEnded; }
    void set_LevelEnded(bool value) { LevelEnded = value; }

    bool LevelEnded;
};

class InLevelScreenPair : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(InLevelScreenPair, TavixEngine::MonoBehaviour)

    // The watcher's changes and the swap controller's play start and
    // continuation heard, and forgotten.
    void OnEnable();
    void OnDisable();
    void ApplyCurrent();
    void OnOrientationChanged(Puzzle::ScreenOrientationMode mode);
    void ApplyMode(Puzzle::ScreenOrientationMode mode) { OnOrientationChanged(mode); }
    // The orientation's copy active and shown, with the other's level-ended flag.
    void Apply(bool portrait);

    InLevelScreen* PortraitScreen;
    InLevelScreen* LandscapeScreen;
};
}  // namespace Game::Screens
