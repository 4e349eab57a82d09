/*
 * Fits the follow camera to the screen orientation, and drives a button that either invites
 * friends or leads to the connect screens. OrientationCameraLayout reapplies its view at start, on
 * every orientation change it hears and when the map is ready, all through Apply.
 * SocialConnectButton goes from OnTap to StartConnect, which hides the owner screen and reaches
 * ShowNext either at once or through the owner's exit callback. Both the button's look and its tap
 * depend on the connection state held by UserRegistry.
 */
#include "Game/Screens/Widgets/ConnectionButton.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/CameraFollow.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Screens
{
using Game::Board::Deref;
using Game::Board::Live;
using Game::Board::OrientationHandler;
using Game::Board::OrientationWatcher;
using Game::Board::ScreenOrientationMode;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Services::ScreenKind;
using Game::Services::SettingsManager;
using Online::UserKind;
using Online::UserRegistry;

namespace
{
// These are the portrait numbers. ShowNext takes the landscape screen as the number plus one, so
// each pair has to stay adjacent.
constexpr int32_t kSocialConnectScreen = 44;
constexpr int32_t kBirthDateScreen = 33;

bool WatcherIsPortrait()
{
    return Deref(OrientationWatcher::get_Instance())->get_Mode() == ScreenOrientationMode::Portrait;
}
}  // namespace

void OrientationCameraLayout::OnEnable()
{
    Deref(OrientationWatcher::get_Instance())
        ->add_Changed(
            OrientationHandler::Bind<&OrientationCameraLayout::OnOrientationChanged>(this));
    Game::Map::LevelMapRoot::add_MapReady(
        Game::Map::MapReadyHandler::Bind<&OrientationCameraLayout::OnMapReady>(this));
}

void OrientationCameraLayout::OnDisable()
{
    // The watcher may already be gone when this runs, so it is checked here, while OnEnable
    // requires it. The handlers name the same methods and object as in OnEnable; a subscription
    // added there needs its removal here.
    if (OrientationWatcher* watcher = OrientationWatcher::get_Instance())
        watcher->remove_Changed(
            OrientationHandler::Bind<&OrientationCameraLayout::OnOrientationChanged>(this));
    Game::Map::LevelMapRoot::remove_MapReady(
        Game::Map::MapReadyHandler::Bind<&OrientationCameraLayout::OnMapReady>(this));
}

void OrientationCameraLayout::OnOrientationChanged(ScreenOrientationMode mode)
{
    Apply(mode == ScreenOrientationMode::Portrait);
}

// Reads the orientation instead of waiting for an event: the watcher reports changes, so the first
// view and the one for a new map have to be asked for.
void OrientationCameraLayout::ApplyCurrent()
{
    Apply(WatcherIsPortrait());
}

void OrientationCameraLayout::Apply(bool portrait)
{
    if (!Live(Target))
        return;
    auto* camera = Target->GetComponent<Game::Services::CameraFollow>();
    if (!Live(camera))
        return;
    const CameraView& view = portrait ? PortraitView : LandscapeView;
    camera->Configure(view.BasePosition, view.Offset, view.Distance, view.FieldOfView);
}

void SocialConnectButton::Bind(Game::Services::ScreenBase* owner, TavixEngine::Animator* animator)
{
    OwnerScreen = owner;
    OwnerAnimator = animator;
    Refresh();
}

void SocialConnectButton::Refresh()
{
    if (SettingsManager::get_Instance() == nullptr)
        return;
    const bool restricted = SettingsManager::IsRestrictedMode();
    // The registry is left alone when the button is about to be hidden. With HideWhenRestricted
    // off, the two objects are updated and the button stays visible even in restricted mode.
    if (!restricted || !HideWhenRestricted)
    {
        const bool connected =
            Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork);
        if (Live(ConnectedObject))
            ConnectedObject->SetActive(connected);
        if (Live(DisconnectedObject))
            DisconnectedObject->SetActive(!connected);
    }
    get_gameObject()->SetActive(HideWhenRestricted ? !restricted : true);
}

void SocialConnectButton::OnTap()
{
    UserRegistry* registry = Deref(UserRegistry::get_Instance());
    if (registry->IsConnected(UserKind::SocialNetwork))
        return registry->Invite(UserKind::SocialNetwork);
    Refresh();
    StartConnect();
}

// It can be entered without OnTap, so it checks the connection itself. An existing one is handed
// back to OnTap, which then invites and returns, so the two don't keep calling each other.
void SocialConnectButton::StartConnect()
{
    if (Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork))
    {
        Refresh();
        return OnTap();
    }
    // Kept in a field because ShowNext may run only after the hide animation, from a callback that
    // carries no age information.
    oldEnough = Deref(SettingsManager::get_Instance())->get_IsOldEnough();
    if (Live(OwnerScreen))
        OwnerScreen->Hide();
    // Without an animator there is no hide animation to wait for, so the next screen is shown
    // right away.
    if (!Live(OwnerAnimator))
        return ShowNext();
    if (Live(OwnerScreen))
        OwnerScreen->nextExitCallback =
            AnimatedBehaviourCallback::Bind<&SocialConnectButton::ShowNextAfterHide>(this);
}

void SocialConnectButton::ShowNextAfterHide(AnimatedBehaviour*)
{
    // On the animated path the owner is switched off only now, since doing so earlier would cut
    // its hide animation short.
    if (Live(OwnerScreen))
        OwnerScreen->get_gameObject()->SetActive(false);
    ShowNext();
}

void SocialConnectButton::ShowNext()
{
    // A player who isn't old enough gets 33 in portrait or 34 in landscape; one who is gets 44 or
    // 45.
    const int32_t portrait = oldEnough ? kSocialConnectScreen : kBirthDateScreen;
    Game::Services::ScreenBase::ShowForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1),
                                                   false);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CameraView, "Game.Screens", "Game.Screens",
                                 "CameraView", CAMERA_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::OrientationCameraLayout, "Game.Screens",
                                 "Game.Screens", "OrientationCameraLayout",
                                 ORIENTATION_CAMERA_LAYOUT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ScreenOrientationLayout, "Game.Screens",
                                 "Game.Screens", "ScreenOrientationLayout", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SocialConnectButton, "Game.Screens", "Game.Screens",
                                 "SocialConnectButton", SOCIAL_CONNECT_BUTTON_MEMBERS);
