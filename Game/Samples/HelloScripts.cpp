/*
 * Holds small scripts that act on engine messages and report through Say, the shared way to the
 * log. Most work alone; Greeter also starts WaitOneSecond, which reads Greeter's position after
 * its wait and then asks for another level. Scripts that run every frame keep a counter, a flag or
 * the last seen value in a field, so that they log a few lines and not one per frame. ViewFrame
 * and DisplayWatcher also hook into static engine events, which call them outside their own
 * Update.
 */
#include "Game/Samples/HelloScripts.h"

#include <cstdio>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Display.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
using TavixEngine::Debug;
using TavixEngine::Vector3;

namespace
{
constexpr int32_t kLoggedUpdates = 3;
constexpr int32_t kShowPanelAtUpdate = 10;
// GrowingView multiplies its size by the factor at each Update: 0.3 * 1.25^16 is about 10.7 and
// 0.3 * 1.25^17 about 13.3, so the seventeenth Update is the first to pass the end.
constexpr float kGrowingViewStart = 0.3f;
constexpr float kGrowingViewFactor = 1.25f;
constexpr float kGrowingViewEnd = 12.0f;

void Say(const char* text)
{
    Debug::Log(System::String::New(text));
}

void SayQuit(const char* who)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s OnApplicationQuit at frame %d", who,
                  TavixEngine::Time::get_frameCount());
    Say(text);
}
void SayPanel(const char* verb, System::String* state)
{
    char text[96];
    // A null state prints as nothing. Any temporary that ToUTF8 returns lives until this whole
    // statement ends, so the pointer from c_str holds for the call but must not be kept. Text past
    // 95 characters is cut off.
    std::snprintf(text, sizeof text, "Panel %s %s at frame %d", verb,
                  state != nullptr ? state->ToUTF8().c_str() : "",
                  TavixEngine::Time::get_frameCount());
    Say(text);
}
}  // namespace

void Greeter::Awake()
{
    Say("Greeter Awake");
}

void Greeter::Start()
{
    Say("Greeter Start");
    // The routine keeps this Greeter as its owner, to read the position once the wait is over.
    StartCoroutine(New<WaitOneSecond>(this));
}

void Greeter::Update()
{
    TavixEngine::Transform* transform = get_transform();
    transform->Translate(Vector3{1.0f, 0.0f, 0.0f});
    // updates has not been raised yet for this call, so the test holds when it is 9, in the tenth
    // update. It must stay above the return below, which ends every update after the third. If the
    // object or its animator is not found, the trigger is not set and no later update tries again.
    if (updates + 1 == kShowPanelAtUpdate)
        if (TavixEngine::GameObject* screen =
                TavixEngine::GameObject::Find(System::String::New("Screen")))
            if (auto* panel = screen->GetComponent<TavixEngine::Animator>())
                panel->SetTrigger(System::String::New("Show"));
    if (++updates > kLoggedUpdates)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "Greeter Update %d x=%g", updates,
                  double(transform->get_position().x));
    Say(text);
}

void Greeter::OnApplicationPause(bool paused)
{
    Say(paused ? "Greeter OnApplicationPause True" : "Greeter OnApplicationPause False");
}

void Greeter::OnApplicationQuit()
{
    SayQuit("Greeter");
}

void PanelStateLogger::OnStateEnter(TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
{
    SayPanel("enters", stateName);
}

void PanelStateLogger::OnStateExit(TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
{
    SayPanel("leaves", stateName);
}

// The routine body that MoveNext drives. It hands out the wait object at co_yield and goes on
// below it when it is next resumed, so the position logged is the one after the wait, not the one
// at the start.
ManagedRoutine WaitOneSecond::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(1.0f);
    char text[64];
    std::snprintf(text, sizeof text, "Greeter waited one second at x=%g",
                  double(owner->get_transform()->get_position().x));
    Say(text);
    // The load is only asked for here; the routine ends without waiting for it.
    TavixEngine::Application::LoadLevelAsync(1);
}

void Spinner::Awake()
{
    Say("Spinner Awake");
}

void Spinner::Start()
{
    Say("Spinner Start");
}

void Spinner::Update()
{
    // Four updates make a full turn, 4 * 90 = 360 degrees.
    get_transform()->Rotate(Vector3{0.0f, 90.0f, 0.0f});
    // The count is raised before the test, so updates 1, 2 and 3 are logged and the fourth returns
    // here.
    if (++updates > kLoggedUpdates)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "Spinner Update %d", updates);
    Say(text);
}

void Spinner::OnApplicationQuit()
{
    SayQuit("Spinner");
}

void GrowingView::Start()
{
    // Seeds the growth: Update reads the size back from the camera and keeps none of its own. Both
    // methods need a Camera on the same game object.
    GetComponent<TavixEngine::Camera>()->set_orthographicSize(kGrowingViewStart);
}

void GrowingView::Update()
{
    TavixEngine::Camera* camera = GetComponent<TavixEngine::Camera>();
    const float size = camera->get_orthographicSize() * kGrowingViewFactor;
    camera->set_orthographicSize(size);
    if (size <= kGrowingViewEnd)
        return;
    // The last size is already set on the camera at this point. Disabling the script as well stops
    // its updates, so the line below is not logged again in the next frame.
    camera->set_enabled(false);
    set_enabled(false);
    char text[64];
    std::snprintf(text, sizeof text, "GrowingView done at frame %d",
                  TavixEngine::Time::get_frameCount());
    Say(text);
}

void ScreenWatcher::Update()
{
    const int32_t w = TavixEngine::Screen::get_width();
    const int32_t h = TavixEngine::Screen::get_height();
    // The fields hold the last size logged. Both are compared, so a change of the width or the
    // height alone is logged too.
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    char text[64];
    std::snprintf(text, sizeof text, "ScreenWatcher %dx%d at frame %d", w, h,
                  TavixEngine::Time::get_frameCount());
    Say(text);
}
void DisplayWatcher::Awake()
{
    // The handler is bound without an object, since OnDisplaysUpdated is static and uses no field.
    // Its lines are independent of the count that Update watches.
    TavixEngine::Display::add_onDisplaysUpdated(
        TavixEngine::Display::DisplaysUpdatedDelegate::Bind<&DisplayWatcher::OnDisplaysUpdated>());
}

void DisplayWatcher::Update()
{
    const int32_t displays = TavixEngine::Display::displays->get_Length();
    // Only the number is compared: one display replaced by another leaves it equal and logs
    // nothing here.
    if (displays == count)
        return;
    count = displays;
    char text[64];
    std::snprintf(text, sizeof text, "DisplayWatcher %d displays at frame %d", displays,
                  TavixEngine::Time::get_frameCount());
    Say(text);
}

void DisplayWatcher::OnDisplaysUpdated()
{
    char text[64];
    std::snprintf(text, sizeof text, "DisplayWatcher displays updated at frame %d",
                  TavixEngine::Time::get_frameCount());
    Say(text);
}
void CanvasQuad::Start()
{
    using TavixEngine::UIVertex;
    auto* renderer = GetComponent<TavixEngine::CanvasRenderer>();
    renderer->SetMaterial(TavixEngine::Canvas::GetDefaultCanvasMaterial(), nullptr);
    auto* quad = New<System::Collections::Generic::List<UIVertex>>(4);
    // The corners go round the edge: bottom left, top left, top right, bottom right. An order that
    // crosses over would twist the quad.
    const float corners[4][2] = {{-100, -100}, {-100, 100}, {100, 100}, {100, -100}};
    for (const auto& corner : corners)
    {
        // Starting from the default vertex gives a value to the members that are not set below.
        UIVertex vertex = UIVertex::defaultVertex;
        vertex.position = Vector3{corner[0], corner[1], 0.0f};
        vertex.color = TavixEngine::Color32{255, 128, 0, 255};
        quad->Add(vertex);
    }
    renderer->SetVertices(quad);
}

void LitQuad::Start()
{
    auto* vertices = System::ArrayOf<Vector3>::New(4);
    auto* normals = System::ArrayOf<Vector3>::New(4);
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        vertices->Data()[i] = Vector3{corners[i][0], corners[i][1], 0.0f};
        normals->Data()[i] = Vector3{0.0f, 0.0f, -1.0f};
    }
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    // Both triangles share the diagonal from corner 0 to corner 2. With x to the right and y up
    // they run clockwise, which makes the side towards -z the front, in line with the normals.
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        triangles->Data()[i] = indices[i];
    auto* mesh = New<TavixEngine::Mesh>();
    // The vertices go in before the triangles, whose indices refer to them, and the bounds are
    // computed once the positions are there.
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    GetComponent<TavixEngine::MeshFilter>()->set_sharedMesh(mesh);
    char text[48];
    std::snprintf(text, sizeof text, "LitQuad built %d vertices", vertices->get_Length());
    Say(text);
}

void ViewFrame::OnEnable()
{
    // OnEnable runs again each time the script is re-enabled; the mesh is built once and kept in
    // quad.
    if (quad == nullptr)
    {
        // A quad in the middle of the view's unit square, facing the camera.
        auto* vertices = System::ArrayOf<Vector3>::New(4);
        // The quad spans 0.2 by 0.5 of the view around its middle, (0.5, 0.5).
        const float corners[4][2] = {{0.4f, 0.25f}, {0.4f, 0.75f}, {0.6f, 0.75f}, {0.6f, 0.25f}};
        for (int32_t i = 0; i < 4; ++i)
            vertices->Data()[i] = Vector3{corners[i][0], corners[i][1], 0.0f};
        auto* triangles = System::ArrayOf<int32_t>::New(6);
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int32_t i = 0; i < 6; ++i)
            triangles->Data()[i] = indices[i];
        quad = New<TavixEngine::Mesh>();
        quad->set_vertices(vertices);
        quad->set_triangles(triangles);
        quad->RecalculateBounds();
    }
    using Callback = TavixEngine::Camera::CameraCallback;
    // The delegate is kept in handler so that OnDisable can remove the very one that was added.
    // Combine returns the joined list, so the result has to be assigned back to the event.
    handler = Callback::Bind<&ViewFrame::DrawOver>(this);
    TavixEngine::Camera::onPostRender =
        Callback::Combine(TavixEngine::Camera::onPostRender, handler);
}

void ViewFrame::OnDisable()
{
    using Callback = TavixEngine::Camera::CameraCallback;
    // Takes out only this script's handler and leaves those of others in place. Without this step
    // the event would go on calling DrawOver while the script is disabled.
    TavixEngine::Camera::onPostRender =
        Callback::Remove(TavixEngine::Camera::onPostRender, handler);
    handler = nullptr;
}

void ViewFrame::DrawOver(TavixEngine::Camera* camera)
{
    // Every camera raises the event: draw only over this one's view.
    if (camera != GetComponent<TavixEngine::Camera>() || material == nullptr)
        return;
    using TavixEngine::GL;
    // With its shader unsupported (no graphics device) the material has no
    // passes: nothing to draw, and SetPass would log its error every frame.
    const int32_t passes = material->get_passCount();
    // LoadOrtho replaces the current matrices, so they are saved first and restored by PopMatrix
    // for whatever draws next. Both calls stand outside the pass tests, which keeps them paired
    // when nothing is drawn.
    GL::PushMatrix();
    GL::LoadOrtho();
    if (passes > 0 && material->SetPass(0))
    {
        const float inset = 0.05f;
        // The fifth corner repeats the first, so the loop can read i + 1 without wrapping: at i =
        // 3 it joins (0.05, 0.95) to (0.05, 0.05). Lines take two vertices each, eight in all.
        const float corners[5][2] = {{inset, inset},
                                     {1 - inset, inset},
                                     {1 - inset, 1 - inset},
                                     {inset, 1 - inset},
                                     {inset, inset}};
        GL::Begin(GL::LINES);
        for (int i = 0; i < 4; ++i)
        {
            GL::Vertex3(corners[i][0], corners[i][1], 0.0f);
            GL::Vertex3(corners[i + 1][0], corners[i + 1][1], 0.0f);
        }
        GL::End();
    }
    if (passes > 1 && material->SetPass(1))
        TavixEngine::Graphics::DrawMeshNow(quad, TavixEngine::Matrix4x4::get_identity());
    GL::PopMatrix();
    // Stands outside the pass tests, so a run without a graphics device logs the line too.
    if (!drawn)
    {
        drawn = true;
        char text[48];
        std::snprintf(text, sizeof text, "ViewFrame drawn at frame %d",
                      TavixEngine::Time::get_frameCount());
        Say(text);
    }
}

void CanvasQuad::Update()
{
    // The canvas numbers its renderers when it first draws, after the first update.
    if (++updates != 2)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "CanvasQuad drawn at depth %d",
                  GetComponent<TavixEngine::CanvasRenderer>()->get_absoluteDepth());
    Say(text);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::Greeter, "Game.Samples", "Game.Samples", "Greeter",
                                 GREETER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::PanelStateLogger, "Game.Samples", "Game.Samples",
                                 "PanelStateLogger", PANEL_STATE_LOGGER_MEMBERS);

// Registered like the scripts, though it is a plain object and no behaviour: Greeter creates it
// with New and hands it to StartCoroutine.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::WaitOneSecond, "Game.Samples", "Game.Samples",
                                 "WaitOneSecond", WAIT_ONE_SECOND_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::Spinner, "Game.Samples", "Game.Samples", "Spinner",
                                 GAME_SAMPLES_SPINNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::GrowingView, "Game.Samples", "Game.Samples",
                                 "GrowingView", GROWING_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::ScreenWatcher, "Game.Samples", "Game.Samples",
                                 "ScreenWatcher", SCREEN_WATCHER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::DisplayWatcher, "Game.Samples", "Game.Samples",
                                 "DisplayWatcher", DISPLAY_WATCHER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::LitQuad, "Game.Samples", "Game.Samples", "LitQuad",
                                 LIT_QUAD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::ViewFrame, "Game.Samples", "Game.Samples",
                                 "ViewFrame", VIEW_FRAME_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::CanvasQuad, "Game.Samples", "Game.Samples",
                                 "CanvasQuad", CANVAS_QUAD_MEMBERS);
