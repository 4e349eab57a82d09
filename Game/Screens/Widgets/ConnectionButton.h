#pragma once
// The behaviours that follow the device orientation and the player's social
// connection: OrientationCameraLayout gives the follow camera one view per
// orientation, ScreenOrientationLayout is the board's layout switcher as a
// component of screen prefabs, and SocialConnectButton, placed on several
// popups, shows whether the player is connected and starts the connect flow.

#include "Game/Board/View/BoardView.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class GameObject;
}  // namespace TavixEngine

namespace Game::Data
{
class AnimatedBehaviour;
}  // namespace Game::Data

namespace Game::Services
{
class ScreenBase;
}  // namespace Game::Services

namespace Game::Map
{
class LevelMapRoot;
}  // namespace Game::Map

namespace Game::Screens
{
#define CAMERA_VIEW_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TavixEngine::Vector3, BasePosition, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Vector3, Offset, kScriptingFieldPublic)                                  \
    X(Field, float, FieldOfView, kScriptingFieldPublic)                                            \
    X(Field, float, Distance, kScriptingFieldPublic)

// The follow camera's view in one orientation.
struct CameraView
{
    TAVIX_MANAGED_STRUCT(CameraView)

    TAVIX_MANAGED_MEMBERS(CAMERA_VIEW_MEMBERS)
};

#define ORIENTATION_CAMERA_LAYOUT_MEMBERS(X)                                                       \
    X(Field, CameraView, PortraitView, kScriptingFieldPublic)                                      \
    X(Field, CameraView, LandscapeView, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::GameObject*, Target, kScriptingFieldPublic)                              \
    X(Methods, OnEnable, OnDisable, Start, OnMapReady, OnOrientationChanged, ApplyCurrent, Apply)

class OrientationCameraLayout : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OrientationCameraLayout, TavixEngine::MonoBehaviour)

    // The watcher's changes and the map's ready event heard, and forgotten.
    void OnEnable();
    void OnDisable();
    void Start() { ApplyCurrent(); }
    void OnMapReady(Game::Map::LevelMapRoot*) { ApplyCurrent(); }
    void OnOrientationChanged(Game::Board::ScreenOrientationMode mode);
    void ApplyCurrent();
    // The target's follow camera configured with the orientation's view.
    void Apply(bool portrait);

    TAVIX_MANAGED_MEMBERS(ORIENTATION_CAMERA_LAYOUT_MEMBERS)
};

class ScreenOrientationLayout : public Game::Board::LayoutSwitcher
{
    TAVIX_MANAGED_CLASS(ScreenOrientationLayout, Game::Board::LayoutSwitcher)
};

#define SOCIAL_CONNECT_BUTTON_MEMBERS(X)                                                           \
    X(Field, TavixEngine::GameObject*, ConnectedObject, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::GameObject*, DisconnectedObject, kScriptingFieldPublic)                  \
    X(Field, bool, HideWhenRestricted, kScriptingFieldPublic)                                      \
    X(Field, Game::Services::ScreenBase*, OwnerScreen, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Animator*, OwnerAnimator, kScriptingFieldPublic)                         \
    X(Field, bool, oldEnough, kScriptingFieldPrivate)                                              \
    X(Constructor)                                                                                 \
    X(Methods, Bind, Refresh, OnTap, StartConnect, ShowNextAfterHide)

class SocialConnectButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SocialConnectButton, TavixEngine::MonoBehaviour)

    void ctor() { HideWhenRestricted = true; }

    void Bind(Game::Services::ScreenBase* owner, TavixEngine::Animator* animator);
    // The two objects by the connection; the button itself hidden in
    // restricted mode when asked. Nothing without a settings manager.
    void Refresh();
    // Invites friends when connected, else starts the connection.
    void OnTap();
    // The owner hidden, then the social connection (44/45) for a player old
    // enough, else the birth date (33/34); after the hide animation when the
    // owner has an animator.
    void StartConnect();
    void ShowNextAfterHide(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(SOCIAL_CONNECT_BUTTON_MEMBERS)

private:
    void ShowNext();
};
}  // namespace Game::Screens
