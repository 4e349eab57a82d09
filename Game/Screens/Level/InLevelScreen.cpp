/*
 * Keeps one of two copies of the in-level screen active, chosen by the device's orientation. Start
 * and continuation of play lead through ApplyCurrent, which asks the watcher for the mode, while a
 * turn of the device brings the mode with it; both end in Apply. The pair listens only while it is
 * enabled, and the level-ended flag travels from copy to copy so that a turn does not lose it.
 */
#include "Game/Screens/Level/InLevelScreen.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
using Puzzle::Deref;
using Puzzle::Live;
using Puzzle::OrientationHandler;
using Puzzle::OrientationWatcher;
using Puzzle::ScreenOrientationMode;
using Puzzle::SwapController;

void InLevelScreenPair::OnEnable()
{
    Deref(OrientationWatcher::get_Instance())
        ->add_Changed(OrientationHandler::Bind<&InLevelScreenPair::OnOrientationChanged>(this));
    SwapController::add_PlayStarted(System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
    SwapController::add_PlayResumed(System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
}

void InLevelScreenPair::OnDisable()
{
    // The watcher may already be gone when the scene is torn down, so its absence is tolerated
    // here; the static play events are released either way.
    if (OrientationWatcher* watcher = OrientationWatcher::get_Instance())
        watcher->remove_Changed(
            OrientationHandler::Bind<&InLevelScreenPair::OnOrientationChanged>(this));
    SwapController::remove_PlayStarted(
        System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
    SwapController::remove_PlayResumed(
        System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
}

void InLevelScreenPair::ApplyCurrent()
{
    Apply(Deref(OrientationWatcher::get_Instance())->get_Mode() == ScreenOrientationMode::Portrait);
}

void InLevelScreenPair::OnOrientationChanged(ScreenOrientationMode mode)
{
    // Every mode other than Portrait selects the landscape copy.
    Apply(mode == ScreenOrientationMode::Portrait);
}

void InLevelScreenPair::Apply(bool portrait)
{
    // The copies are tested separately, so a missing one does not keep the other from being
    // switched.
    if (Live(PortraitScreen))
        PortraitScreen->get_gameObject()->SetActive(portrait);
    if (Live(LandscapeScreen))
        LandscapeScreen->get_gameObject()->SetActive(!portrait);
    InLevelScreen* shown = portrait ? PortraitScreen : LandscapeScreen;
    InLevelScreen* other = portrait ? LandscapeScreen : PortraitScreen;
    if (!Live(shown))
        return;
    shown->Show();
    // Taken from the copy that was just hidden: if the level ended in portrait, a turn makes the
    // landscape copy's flag true as well.
    if (Live(other))
        shown->LevelEnded = other->LevelEnded;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::InLevelScreen, "Game.Screens", "Game.Screens",
                             "InLevelScreen")
{
    using S = Game::Screens::InLevelScreen;
    b.Field("LevelEnded", &S::LevelEnded);
    b.Method("get_LevelEnded", &S::get_LevelEnded);
    b.Method("set_LevelEnded", &S::set_LevelEnded);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::InLevelScreenPair, "Game.Screens", "Game.Screens",
                             "InLevelScreenPair")
{
    using P = Game::Screens::InLevelScreenPair;
    b.Field("PortraitScreen", &P::PortraitScreen);
    b.Field("LandscapeScreen", &P::LandscapeScreen);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("OnDisable", &P::OnDisable);
    b.Method("ApplyCurrent", &P::ApplyCurrent);
    b.Method("OnOrientationChanged", &P::OnOrientationChanged);
    b.Method("ApplyMode", &P::ApplyMode);
    b.Method("Apply", &P::Apply);
}
