#pragma once
// The board's view. BoardCamera fits the orthographic camera to the screen
// (ten world units across the shorter side) and glides it to the window of
// rows in play whenever the board's current row changes, raising RowReached
// once it arrives. BoardFrame builds the frame's edges once the camera first
// arrives, and moves the window: after each settled pass it counts the
// emptied rows at the top and advances the current row, and when a turn's
// passes end without matches it collects the pieces of the top row in play.
// OrientationWatcher tells portrait from landscape by the screen's size;
// LayoutSwitcher applies the layout of the orientation to the camera and the
// frame; RenderTextureCamera mirrors the camera into its texture for a while
// after the board is built or the layout switched, then hides and says so.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::Board
{
class Board;
class BoardBuilder;
class BoardCell;

enum class ScreenOrientationMode : int32_t
{
    Unknown = 0,
    Portrait = 1,
    Landscape = 2,
};
TAVIX_MANAGED_ENUM(ScreenOrientationMode);

#define ORIENTATION_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class OrientationHandler final
    : public System::TypedDelegate<OrientationHandler, void(ScreenOrientationMode)>
{
    TAVIX_MANAGED_CLASS(OrientationHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ORIENTATION_HANDLER_MEMBERS)
};

#define SCREEN_LAYOUT_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, Zoom, kScriptingFieldPublic)                                                   \
    X(Field, TavixEngine::Vector3, CameraOffset, kScriptingFieldPublic)                            \
    X(Field, float, FollowSpeed, kScriptingFieldPublic)                                            \
    X(Field, float, FollowDelay, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::Transform*, FrameObject, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Vector3, BottomOffset, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Vector3, TopOffset, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Vector2, EdgeScale, kScriptingFieldPublic)

// The settings of one orientation: the camera part, then the frame part.
struct ScreenLayout
{
    TAVIX_MANAGED_STRUCT(ScreenLayout)

    TAVIX_MANAGED_MEMBERS(SCREEN_LAYOUT_MEMBERS)
};

#define BOARD_CAMERA_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::Camera*, ViewCamera, kScriptingFieldPublic)                              \
    X(Field, float, Zoom, kScriptingFieldPublic)                                                   \
    X(Field, TavixEngine::Vector3, CameraOffset, kScriptingFieldPublic)                            \
    X(Field, float, FollowSpeed, kScriptingFieldPublic)                                            \
    X(Field, float, FollowDelay, kScriptingFieldPublic)                                            \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, int32_t, Spare1, kScriptingFieldPrivate)                                              \
    X(Field, float, ScreenRatio, kScriptingFieldPrivate)                                           \
    X(Field, TavixEngine::Vector3, TopLeft, kScriptingFieldPrivate)                                \
    X(Field, TavixEngine::Vector3, BottomRight, kScriptingFieldPrivate)                            \
    X(Field, TavixEngine::Vector3, Target, kScriptingFieldPrivate)                                 \
    X(Field, bool, Following, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, LastRow, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, Spare2, kScriptingFieldPrivate)                                              \
    X(Static, System::Action*, RowReached, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable)                                                                \
    X(Method, OnBoardBuilt, kScriptingMethodPrivate)                                               \
    X(Method, OnSnapshotHidden, kScriptingMethodPrivate)                                           \
    X(Methods, ApplyLayout, Refit, StartFollowing, RecordRow, ComputeOrthographicSize,             \
      PlaceCamera, Update, GetBoardScreenRect)                                                     \
    X(Event, RowReached)

class BoardCamera : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardCamera, TavixEngine::MonoBehaviour)

    void ctor()
    {
        Zoom = 1.0f;
        FollowSpeed = 3.0f;
        FollowDelay = 1.0f;
        LastRow = -1;
    }
    void OnEnable();
    void OnDisable();
    void OnBoardBuilt(BoardBuilder*) {}
    void OnSnapshotHidden() { Refit(); }
    // Takes the camera part of the layout and refits.
    void ApplyLayout(ScreenLayout layout);
    // The controller's board; the camera on its last window at the size of
    // the screen; following starts FollowDelay seconds later.
    void Refit();
    void StartFollowing() { Following = true; }
    void RecordRow();
    // 5 h / f, f the shorter side with the other one zoomed: ten world units
    // across the shorter side at Zoom 1.
    float ComputeOrthographicSize();
    void PlaceCamera();
    void Update();
    // The window's size on the screen, from the origin.
    TavixEngine::Rect GetBoardScreenRect();

    static void add_RowReached(System::Action* handler);
    static void remove_RowReached(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(BOARD_CAMERA_MEMBERS)

private:
    // Aims at the window from the first to the last row, plus the offset.
    void AimAt(int32_t firstRow, int32_t lastRow);
};

#define BOARD_FRAME_MEMBERS(X)                                                                     \
    X(Static, BoardFrame*, Instance, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::Transform*, FrameObject, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Vector3, BottomOffset, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Vector3, TopOffset, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Vector2, EdgeScale, kScriptingFieldPublic)                               \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, TavixEngine::Transform*, BottomEdge, kScriptingFieldPrivate)                          \
    X(Field, bool, Built, kScriptingFieldPrivate)                                                  \
    X(Field, int32_t, Spare, kScriptingFieldPrivate)                                               \
    X(Field, System::String*, EdgeResourcePath, kScriptingFieldPublic)                             \
    /* Matches were resolved since the last collection. */                                         \
    X(Field, bool, TurnMatched, kScriptingFieldPrivate)                                            \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnEnable, OnDisable)                                                         \
    X(Method, OnCameraRowReached, kScriptingMethodPrivate)                                         \
    X(Methods, ApplyLayout, Build, SpawnEdge)                                                      \
    X(Method, OnBoardSettled, kScriptingMethodPrivate)                                             \
    X(Method, UpdateClearedRows)                                                                   \
    X(Method, OnNoMatchesLeft, kScriptingMethodPrivate)                                            \
    X(Method, OnMatchesResolved, kScriptingMethodPrivate)                                          \
    X(Method, CollectCellPiece, kScriptingMethodPrivate)

class BoardFrame : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardFrame, TavixEngine::MonoBehaviour)

    void ctor();
    void Awake() { Instance = this; }
    void OnEnable();
    void OnDisable();
    void OnCameraRowReached();
    // Takes the frame part of the layout.
    void ApplyLayout(ScreenLayout layout);
    // The bottom edge, the top one unless the board's layout flag is set, and
    // the frame object on the bottom edge.
    void Build();
    void SpawnEdge(BoardCell* cell, bool top);
    // The emptied rows at the top, then the window's new last row.
    void OnBoardSettled();
    void UpdateClearedRows();
    // Collects the pieces of the top row in play, unless the window is at the
    // bottom: once a turn, at the first pass without matches after a pass
    // that resolved some (a collection makes a pass of its own, which would
    // otherwise take the next row, and so on down to the bottom).
    void OnNoMatchesLeft();
    void OnMatchesResolved() { TurnMatched = true; }
    static void CollectCellPiece(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(BOARD_FRAME_MEMBERS)
};

// The resource path of the frame's edge template, and the prefix of the edges' names.
extern const char* const kFrameEdgePath;
extern const char* const kFrameEdgeName;

#define ORIENTATION_WATCHER_MEMBERS(X)                                                             \
    X(Field, ScreenOrientationMode, Mode, kScriptingFieldPublic)                                   \
    X(Field, OrientationHandler*, Changed, kScriptingFieldPrivate)                                 \
    X(Methods, SetMode, UpdateFromScreen, InitFromScreen, Poll, Awake, Start, OnApplicationFocus)  \
    X(Event, Changed)                                                                              \
    X(Method, get_Mode)

class OrientationWatcher : public SingletonBehaviour<OrientationWatcher>
{
    TAVIX_MANAGED_CLASS(OrientationWatcher, SingletonBehaviour<OrientationWatcher>)

    // Changed with the new mode, then the mode; nothing for the same one.
    void SetMode(ScreenOrientationMode mode);
    // Landscape for a wider screen, portrait for a taller one; a square one keeps the mode.
    void UpdateFromScreen();
    // The same test, stored without Changed; the polling stops.
    void InitFromScreen();
    // Tests the screen every 0.05 s.
    System::Collections::IEnumerator* Poll();
    void Awake() { InitFromScreen(); }
    void Start();
    void OnApplicationFocus(bool) { UpdateFromScreen(); }
    void add_Changed(OrientationHandler* handler);
    void remove_Changed(OrientationHandler* handler);
    ScreenOrientationMode get_Mode() { return Mode; }

    TAVIX_MANAGED_MEMBERS(ORIENTATION_WATCHER_MEMBERS)

private:
    // The mode of the screen's size; Unknown for a square screen.
    static ScreenOrientationMode ModeOfScreen();
};

class RenderTextureCamera;

#define LAYOUT_SWITCHER_MEMBERS(X)                                                                 \
    X(Field, RenderTextureCamera*, RenderCamera, kScriptingFieldPublic)                            \
    X(Field, BoardFrame*, Frame, kScriptingFieldPrivate)                                           \
    X(Field, Game::Board::BoardCamera*, BoardCamera, kScriptingFieldPrivate)                       \
    X(Field, ScreenLayout, LandscapeLayout, kScriptingFieldPublic)                                 \
    X(Field, ScreenLayout, PortraitLayout, kScriptingFieldPublic)                                  \
    X(Methods, OnOrientationChanged, Awake, OnDestroy)                                             \
    X(Method, OnBoardBuilt, kScriptingMethodPrivate)

class LayoutSwitcher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LayoutSwitcher, TavixEngine::MonoBehaviour)

    virtual void OnOrientationChanged(ScreenOrientationMode mode);
    void Awake();
    void OnDestroy();
    void OnBoardBuilt(BoardBuilder* builder);

    TAVIX_MANAGED_MEMBERS(LAYOUT_SWITCHER_MEMBERS)
};

#define RENDER_TEXTURE_CAMERA_MEMBERS(X)                                                           \
    X(Field, TavixEngine::Camera*, SourceCamera, kScriptingFieldPublic)                            \
    X(Field, float, ShowDuration, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Camera*, OwnCamera, kScriptingFieldPrivate)                              \
    X(Field, bool, Mirroring, kScriptingFieldPrivate)                                              \
    X(Field, System::ArrayOf<TavixEngine::GameObject*>*, TaggedObjects, kScriptingFieldPrivate)    \
    X(Static, System::Action*, Hidden, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnEnable, OnDisable, LateUpdate)                                             \
    X(Method, OnBoardBuilt, kScriptingMethodPrivate)                                               \
    X(Methods, Show, Hide, SetTaggedActive)                                                        \
    X(Event, Hidden)

class RenderTextureCamera : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RenderTextureCamera, TavixEngine::MonoBehaviour)

    void ctor()
    {
        ShowDuration = 1.5f;
        Mirroring = true;
    }
    void Awake();
    void OnEnable();
    void OnDisable();
    void LateUpdate();
    void OnBoardBuilt(BoardBuilder* builder);
    // Shows the tagged objects and mirrors for ShowDuration seconds.
    void Show();
    void Hide();
    void SetTaggedActive(bool active);

    static void add_Hidden(System::Action* handler);
    static void remove_Hidden(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(RENDER_TEXTURE_CAMERA_MEMBERS)
};

// The tag of the objects that the render-texture camera shows.
extern const char* const kSnapshotTag;
}  // namespace Game::Board
