/*
 * Runs a screen whose show animation has two further steps, and a panel that can be laid over it.
 * Show starts the second trigger, and the end of that animation leads to OnShowEnded, which fires
 * the third. Opening and closing the panel switch the camera follower off and on, with IsOpen and
 * CameraFitter as the state shared between them.
 */
#include "Game/Screens/Popups/OverlayPanelScreen.h"

#include <cstdio>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Services/CameraFollow.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Screens
{
const char* const kOverlaySecondTrigger = "ShowMore";
const char* const kOverlayThirdTrigger = "ShowAll";
const char* const kOverlayPanelTrigger = "OpenPanel";
const char* const kOverlayOpenLogText = "Overlay panel: open";
const char* const kOverlayCloseLogText = "Overlay panel: closed";
const char* const kOverlayValueLogFormat = "Overlay panel: value %d";

using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::AnimatedBehaviourCallback;
using System::String;
using TavixEngine::Object;

void OverlayPanelScreen::Show()
{
    ScreenBase::Show();
    CameraFitter = Object::FindObjectOfType<Game::Services::CameraFollow>();
    PlayShowTrigger();
    screenAnimator = GetComponent<TavixEngine::Animator>();
}

void OverlayPanelScreen::PlayShowTrigger()
{
    if (Live(screenAnimator))
        screenAnimator->SetTrigger(String::New(kOverlaySecondTrigger));
    // In place of the base's end, which would let the animator go.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&OverlayPanelScreen::OnShowEnded>(this);
}

// Sets no further callback, so the chain of triggers ends here.
void OverlayPanelScreen::OnShowEnded(Game::Data::AnimatedBehaviour*)
{
    if (Live(screenAnimator))
        screenAnimator->SetTrigger(String::New(kOverlayThirdTrigger));
}

// Looks the follower up again, so that OpenPanel switches off the one now in the scene. A request
// while the panel is open goes no further than that.
void OverlayPanelScreen::RequestOpen()
{
    CameraFitter = Object::FindObjectOfType<Game::Services::CameraFollow>();
    if (!IsOpen)
        OpenPanel();
}

void OverlayPanelScreen::OpenPanel()
{
    GameLog::Log(kOverlayOpenLogText);
    // Without a panel the camera keeps following and IsOpen stays as it was; only the log line is
    // written.
    if (!Live(Panel))
        return;
    Panel->get_gameObject()->SetActive(true);
    if (Live(screenAnimator))
        screenAnimator->SetTrigger(String::New(kOverlayPanelTrigger));
    if (Live(CameraFitter))
        CameraFitter->set_enabled(false);
    IsOpen = true;
}

// Does not test IsOpen: a close request on a closed panel still switches the panel off and the
// follower on.
void OverlayPanelScreen::ClosePanel()
{
    GameLog::Log(kOverlayCloseLogText);
    if (!Live(Panel))
        return;
    Panel->get_gameObject()->SetActive(false);
    if (Live(CameraFitter))
        CameraFitter->set_enabled(true);
    IsOpen = false;
}

void OverlayPanelScreen::LogValue(int32_t value)
{
    // Room to spare: the fixed text takes 21 characters and the longest value, -2147483648, takes
    // 11, so 33 bytes with the terminator.
    char text[64];
    std::snprintf(text, sizeof text, kOverlayValueLogFormat, value);
    GameLog::Log(text);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::OverlayPanelScreen, "Game.Screens", "Game.Screens",
                                 "OverlayPanelScreen", OVERLAY_PANEL_SCREEN_MEMBERS);
