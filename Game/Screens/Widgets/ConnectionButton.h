#pragma once
// The behaviours that follow the device orientation and the player's social
// connection: OrientationCameraLayout gives the follow camera one view per
// orientation, ScreenOrientationLayout is the board's layout switcher as a
// component of screen prefabs, and SocialConnectButton, placed on several
// popups, shows whether the player is connected and starts the connect flow.

#include "Game/Board/View/BoardView.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class GameObject;
}  // namespace TavixEngine

namespace Game::Puzzle
{
class AnimatedBehaviour;
class LevelMapRoot;
class ScreenBase;
}  // namespace Game::Puzzle

namespace Game::Screens
{
// The follow camera's view in one orientation.
struct CameraView
{
    TAVIX_MANAGED_STRUCT(CameraView)

    TavixEngine::Vector3 BasePosition;
    TavixEngine::Vector3 Offset;
    float FieldOfView;
    float Distance;
};

class OrientationCameraLayout : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OrientationCameraLayout, TavixEngine::MonoBehaviour)

    // The watcher's changes and the map's ready event heard, and forgotten.
    void OnEnable();
    void OnDisable();
    void Start() { ApplyCurrent(); }
    void OnMapReady(Puzzle::LevelMapRoot*) { ApplyCurrent(); }
    void OnOrientationChanged(Puzzle::ScreenOrientationMode mode);
    void ApplyCurrent();
    // The target's follow camera configured with the orientation's view.
    void Apply(bool portrait);

    CameraView PortraitView;
    CameraView LandscapeView;
    TavixEngine::GameObject* Target;
};

class ScreenOrientationLayout : public Puzzle::LayoutSwitcher
{
    TAVIX_MANAGED_CLASS(ScreenOrientationLayout, Puzzle::LayoutSwitcher)
};

class SocialConnectButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SocialConnectButton, TavixEngine::MonoBehaviour)

    void ctor() { HideWhenRestricted = true; }

    void Bind(Puzzle::ScreenBase* owner, TavixEngine::Animator* animator);
    // The two objects by the connection; the button itself hidden in
    // restricted mode when asked. Nothing without a settings manager.
    void Refresh();
    // Invites friends when connected, else starts the connection.
    void OnTap();
    // The owner hidden, then the social connection (44/45) for a player old
    // enough, else the birth date (33/34); after the hide animation when the
    // owner has an animator.
    void StartConnect();
    void ShowNextAfterHide(Puzzle::AnimatedBehaviour* behaviour);

    TavixEngine::GameObject* ConnectedObject;
    TavixEngine::GameObject* DisconnectedObject;
    bool HideWhenRestricted;
    Puzzle::ScreenBase* OwnerScreen;
    TavixEngine::Animator* OwnerAnimator;
    bool oldEnough;

private:
    void ShowNext();
};
}  // namespace Game::Screens
