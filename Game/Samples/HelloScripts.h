#pragma once
// The hello sample's scripts (assembly Game.Samples): a greeter in the first
// scene and a spinner in the second. Each logs its messages, so a run of the
// player shows the order in which the engine sends them. The first scene's
// panel is played by an animator whose states log their own.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"

namespace Game::Samples
{
#define GREETER_MEMBERS(X)                                                                         \
    X(Field, int32_t, updates, kScriptingFieldPrivate)                                             \
    X(Methods, Awake, Start, Update, OnApplicationPause, OnApplicationQuit)

// Walks one unit along x every frame; logs Awake, Start, its first three
// updates, application pauses and the frame the application quits in; waits
// one second in a coroutine started by Start, then asks for the second scene.
// At its tenth update it sets the trigger "Show" of the animator on the game object "Screen".
class Greeter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Greeter, TavixEngine::MonoBehaviour)

    void Awake();
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    TAVIX_MANAGED_MEMBERS(GREETER_MEMBERS)
};

#define PANEL_STATE_LOGGER_MEMBERS(X)                                                              \
    X(Field, System::String*, stateName, kScriptingFieldPublic)                                    \
    X(Methods, OnStateEnter, OnStateExit)

// On a state of the panel's controller: logs the state's enter and exit
// with the frame, naming the state by its stored stateName.
class PanelStateLogger : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(PanelStateLogger, TavixEngine::StateMachineBehaviour)

    void OnStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                      int32_t layerIndex) override;
    void OnStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                     int32_t layerIndex) override;

    TAVIX_MANAGED_MEMBERS(PANEL_STATE_LOGGER_MEMBERS)
};

#define WAIT_ONE_SECOND_MEMBERS(X)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Greeter*, owner, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Greeter's coroutine: one second of game time, then the load of the next scene.
class WaitOneSecond : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(WaitOneSecond, System::Object)

    void ctor(Greeter* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();
    static int32_t& RoutineStep(WaitOneSecond& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(WAIT_ONE_SECOND_MEMBERS)
};

#define GAME_SAMPLES_SPINNER_MEMBERS(X)                                                            \
    X(Field, int32_t, updates, kScriptingFieldPrivate)                                             \
    X(Methods, Awake, Start, Update, OnApplicationQuit)

// Turns a quarter about y every frame; logs Awake, Start, its first three
// updates and the frame the application quits in.
class Spinner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Spinner, TavixEngine::MonoBehaviour)

    void Awake();
    void Start();
    void Update();
    void OnApplicationQuit();

    TAVIX_MANAGED_MEMBERS(GAME_SAMPLES_SPINNER_MEMBERS)
};

#define CANVAS_QUAD_MEMBERS(X)                                                                     \
    X(Field, int32_t, updates, kScriptingFieldPrivate)                                             \
    X(Methods, Start, Update)

// Sets one orange quad of 200 x 200 canvas units around its canvas's middle
// on its canvas renderer, drawn with the default UI material; logs the depth
// the canvas gave it when it first drew, at the second update.
class CanvasQuad : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CanvasQuad, TavixEngine::MonoBehaviour)

    void Start();
    void Update();

    TAVIX_MANAGED_MEMBERS(CANVAS_QUAD_MEMBERS)
};

#define LIT_QUAD_MEMBERS(X) X(Method, Start)

// Builds a unit quad facing -z (four vertices with their normals, two
// triangles) at its first frame and gives it to its game object's mesh
// filter; logs the vertex count it built.
class LitQuad : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LitQuad, TavixEngine::MonoBehaviour)

    void Start();

    TAVIX_MANAGED_MEMBERS(LIT_QUAD_MEMBERS)
};

#define GROWING_VIEW_MEMBERS(X) X(Methods, Start, Update)

// Grows its camera's orthographic size by a quarter each frame from 0.3, so
// that a LOD group in its view steps through its levels and then vanishes;
// once the size passes 12 it logs the frame and turns the camera and
// itself off.
class GrowingView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GrowingView, TavixEngine::MonoBehaviour)

    void Start();
    void Update();

    TAVIX_MANAGED_MEMBERS(GROWING_VIEW_MEMBERS)
};

#define VIEW_FRAME_MEMBERS(X)                                                                      \
    X(Field, TavixEngine::Material*, material, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Mesh*, quad, kScriptingFieldPrivate)                                     \
    X(Field, TavixEngine::Camera::CameraCallback*, handler, kScriptingFieldPrivate)                \
    X(Field, bool, drawn, kScriptingFieldPrivate)                                                  \
    X(Methods, OnEnable, OnDisable)                                                                \
    X(Method, DrawOver, kScriptingMethodPrivate)

// Draws over its camera's picture once the camera has rendered (the cameras'
// post-render event): a white frame of four lines around the view's unit
// square with pass 0 of its material, and inside it, with pass 1, a quad mesh
// that it builds (each pass only when the material has it); logs the frame
// it first drew in.
class ViewFrame : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ViewFrame, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    void DrawOver(TavixEngine::Camera* camera);

    TAVIX_MANAGED_MEMBERS(VIEW_FRAME_MEMBERS)
};

#define SCREEN_WATCHER_MEMBERS(X)                                                                  \
    X(Field, int32_t, width, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, height, kScriptingFieldPrivate)                                              \
    X(Method, Update)

// Logs the screen's size as scripts read it, at the first update and whenever
// it changes, with the frame.
class ScreenWatcher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenWatcher, TavixEngine::MonoBehaviour)

    void Update();

    TAVIX_MANAGED_MEMBERS(SCREEN_WATCHER_MEMBERS)
};

#define DISPLAY_WATCHER_MEMBERS(X)                                                                 \
    X(Field, int32_t, count, kScriptingFieldPrivate)                                               \
    X(Methods, Awake, Update)                                                                      \
    X(Method, OnDisplaysUpdated, kScriptingMethodPrivate)

// Logs the number of displays at the first update and whenever it changes,
// and each displays-updated event, with the frame.
class DisplayWatcher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DisplayWatcher, TavixEngine::MonoBehaviour)

    void Awake();
    void Update();
    static void OnDisplaysUpdated();

    TAVIX_MANAGED_MEMBERS(DISPLAY_WATCHER_MEMBERS)
};
}  // namespace Game::Samples
