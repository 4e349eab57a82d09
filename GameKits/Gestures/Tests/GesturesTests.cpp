// The recognisers read the touch pool's snapshot on the frame loop of the
// script component scene, on its virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/EngineModules.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

// A renderer that draws nothing, a unit box around its object.
class BoxRenderer : public Renderer
{
public:
    using Super = Renderer;
    // Registration and the component lookups in the raycaster test both go by this ID, so it has
    // to be the same one RegisterBoxRenderer hands over.
    static constexpr int kClassID = kTestScriptRendererClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    BoxRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Renderer(kRendererMesh, label, mode)
    {
    }
    // Nothing is drawn because the raycaster tests go by world bounds alone, and those need no
    // mesh or material.
    void Render(int, const ChannelAssigns&) override {}
    void UpdateLocalAABB() override
    {
        // The second vector is the half size, so the box runs from -0.5 to 0.5 on each axis. An
        // object at z = -2 therefore spans -2.5 to -1.5 in the world, clear of its neighbours two
        // units away.
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    }

protected:
    // With a protected destructor a BoxRenderer can't live on the stack or be deleted from test
    // code; it is made through the registered producer function instead.
    ~BoxRenderer() override = default;
};

namespace
{
void RegisterBoxRenderer()
{
    // A class ID already registered is left alone, so a second call does nothing.
    if (Object::FindClassInfo(kTestScriptRendererClassID) != nullptr)
        return;
    // Renderer is given as the base class, which is how this type counts as a renderer in the
    // engine's class table. The size and the producer function must both name BoxRenderer, since
    // they describe the object that gets built.
    RegisterClassInfo(kTestScriptRendererClassID, ClassID(Renderer), "TestScriptRenderer",
                      sizeof(BoxRenderer), &ClassRegistrationDetail::ProduceObject<BoxRenderer>,
                      false);
}
const ClassRegistrationNode s_BoxRenderer(kTestScriptRendererClassID, kModuleCore,
                                          &RegisterBoxRenderer, nullptr, nullptr, nullptr);
}  // namespace

namespace GesturesTests
{
using namespace Tavix::Gestures;

// This list serves twice, inside the class to declare its members and again in the registration at
// the end of the file. A field or method left out here is missing from the managed class.
#define GESTURE_LOG_MEMBERS(X)                                                                     \
    X(Field, System::String*, lines, kScriptingFieldPublic)                                        \
    X(Field, Gesture*, last, kScriptingFieldPublic)                                                \
    X(Method, Heard)

// Writes each gesture it hears as "phase x,y" (its current position).
class GestureLog : public System::Object
{
    TAVIX_MANAGED_CLASS(GestureLog, System::Object)

    void Heard(Gesture* gesture)
    {
        // The phase value is used directly as the index, so the order must follow GesturePhase,
        // from None = 0 to Ended = 3. A new phase needs a new entry here.
        static const char* const kPhases[] = {"none", "started", "updated", "ended"};
        TavixEngine::Vector2 at = gesture->get_Position();
        // Coordinates are rounded to whole pixels, so the expected strings don't hang on float
        // formatting.
        std::string line = std::string(kPhases[static_cast<int32_t>(gesture->get_Phase())]) + " " +
                           std::to_string(std::lround(at.x)) + "," +
                           std::to_string(std::lround(at.y));
        lines = System::String::New((Text() + line + "; ").c_str());
        // Keeps the gesture object itself, not a copy of its values, so a test can read its start
        // position or see how it changes on a later frame.
        last = gesture;
    }
    std::string Text() { return lines == nullptr ? std::string() : lines->ToUTF8(); }
    // Reading also empties the log, so each expectation covers only what was heard since the
    // previous Take. The last gesture stays available.
    std::string Take()
    {
        std::string text = Text();
        lines = nullptr;
        return text;
    }
    GestureHandler* Handler() { return GestureHandler::Bind<&GestureLog::Heard>(this); }

    TAVIX_MANAGED_MEMBERS(GESTURE_LOG_MEMBERS)
};

// The names OnDrag and OnPinch must match the messages the recognisers send, because they are
// found by name and no subscription ties them together.
#define GESTURE_LISTENER_MEMBERS(X)                                                                \
    X(Field, System::String*, lines, kScriptingFieldPublic)                                        \
    X(Methods, OnDrag, OnPinch)

// Writes each drag and pinch message its object hears as "kind phase state
// touches dx,dy" (the move delta), a pinch with its gap change.
class GestureListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureListener, TavixEngine::MonoBehaviour)

    void Write(const char* kind, Gesture* gesture, std::string extra)
    {
        TavixEngine::Vector2 d = gesture->get_MoveDelta();
        // Phase and state are written as their enum numbers. "drag 1 1 1 20,0" reads as phase
        // Started, state Started, one touch, moved 20 pixels right and none up.
        std::string line =
            std::string(kind) + " " + std::to_string(static_cast<int32_t>(gesture->get_Phase())) +
            " " + std::to_string(static_cast<int32_t>(gesture->get_State())) + " " +
            std::to_string(gesture->get_TouchCount()) + " " + std::to_string(std::lround(d.x)) +
            "," + std::to_string(std::lround(d.y)) + extra;
        std::string before = lines == nullptr ? std::string() : lines->ToUTF8();
        lines = System::String::New((before + line + "; ").c_str());
    }
    void OnDrag(Gesture* gesture) { Write("drag", gesture, ""); }
    void OnPinch(Gesture* gesture)
    {
        // The cast is unchecked and relies on OnPinch being sent only by the pinch recogniser,
        // whose gesture is a PinchGesture.
        auto* pinch = static_cast<PinchGesture*>(gesture);
        Write("pinch", gesture, " " + std::to_string(std::lround(pinch->get_Delta())));
    }
    std::string Take()
    {
        std::string text = lines == nullptr ? std::string() : lines->ToUTF8();
        lines = nullptr;
        return text;
    }

    TAVIX_MANAGED_MEMBERS(GESTURE_LISTENER_MEMBERS)
};

namespace
{
// One sixteenth of a second is exact in binary, so adding up frames brings no rounding error.
// Eight frames make the tap's default limit of 0.5 seconds.
constexpr double kStep = 0.0625;

// The screen is 100 x 200 pixels in a view of the same size in points; view
// points grow down from the top, screen pixels up from the bottom.
class GestureKitTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the frames run below and the managed log object need
        // the script scene it sets up.
        ScriptComponentTest::SetUp();
        SetTouchScreenSize(100, 200);
        // Touch input holds a pointer to this fixture's member, which is why TearDown sets it back
        // to null before the fixture goes away.
        SetTouchRenderingView(&m_View);
        ResetTouches();
        Frame(kStep);
        Frame(kStep);
        log = New<GestureLog>();
    }
    void TearDown() override
    {
        // The scene is taken down while touch input still exists; only then is touch input shut
        // down and the view pointer cleared.
        ScriptComponentTest::TearDown();
        Renderer::UpdateDirtyRenderers();
        ShutdownTouchInput();
        SetTouchRenderingView(nullptr);
    }

    template <class T>
    T* NewRecognizer()
    {
        GameObject& gameObject = NewGameObject("Gestures");
        EngineString error;
        Component* added = AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                                     T::GetScriptingClassStatic(), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        // The component added is the native MonoBehaviour; its managed instance is the recogniser.
        // The cast to T holds because the component was added with T's own scripting class.
        auto* recognizer = static_cast<T*>(
            static_cast<System::Object*>(static_cast<MonoBehaviour*>(added)->GetInstance()));
        // Each recogniser reports to the shared log, so a test that needs only the log can ignore
        // the returned pointer.
        recognizer->add_OnGesture(log->Handler());
        return recognizer;
    }

    GestureListener* NewListener(TavixEngine::MonoBehaviour* on)
    {
        EngineString error;
        // The listener goes on the recogniser's own object, because the drag and pinch messages
        // are sent to that object's behaviours only. The managed object is turned into its native
        // one to add the component.
        auto& native = TavixEngine::EngineSelf<::GameObject>(on->get_gameObject());
        Component* added =
            AddComponentWithoutChecks(native, ClassID(MonoBehaviour),
                                      GestureListener::GetScriptingClassStatic(), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        return static_cast<GestureListener*>(
            static_cast<System::Object*>(static_cast<MonoBehaviour*>(added)->GetInstance()));
    }

    // Fingers 1 and 2 at view points, each with its phase, then the frame.
    void TwoFingers(int32_t phase1, float x1, float y1, int32_t phase2, float x2, float y2)
    {
        // The same point is passed twice for a finger, so a single event carries no movement of
        // its own. The deltas the tests expect come from comparing it with the finger's previous
        // event.
        PlatformTouch touches[2] = {{1, &m_View, {x1, y1}, {x1, y1}, 0.0, 1, phase1},
                                    {2, &m_View, {x2, y2}, {x2, y2}, 0.0, 1, phase2}};
        // The fingers still down are passed as the first entries of the same array. When just one
        // finger lifts it must therefore be finger 2, and only kTouchEnded counts as lifting here.
        size_t down = (phase1 != kTouchEnded ? 1 : 0) + (phase2 != kTouchEnded ? 1 : 0);
        UpdateTouchesFromEvent(touches, 2, touches, down);
        Wait(1);
    }

    // One event of finger 1 at a view point, then the frame that reads it.
    void Touch(int32_t phase, float x, float y)
    {
        PlatformTouch touch = {1, &m_View, {x, y}, {x, y}, 0.0, 1, phase};
        // A cancelled finger is gone just like an ended one, so in both cases the list of fingers
        // still down is empty while the event itself still carries the touch.
        bool lifted = phase == kTouchEnded || phase == kTouchCanceled;
        UpdateTouchesFromEvent(&touch, 1, &touch, lifted ? 0 : 1);
        Wait(1);
    }
    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The touch frame advances before the script frame, so the recognisers' Update sees
            // the event just posted. Each pass also moves the clock on by kStep.
            AdvanceTouchFrame();
            Frame(kStep);
        }
    }

    // The view's 200 points match the screen's 200 pixels, so x carries over unchanged and y
    // becomes 200 - y: view point (10, 150) is pixel (10, 50).
    TouchView m_View = {{0.0f, 0.0f}, {100.0f, 200.0f}};
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    GestureLog* log = nullptr;
};

// A drag starts only once the finger leaves the tolerance, follows each move
// and ends when it lifts; its start stays where the finger went down.
TEST_F(GestureKitTest, ADragStartsPastTheToleranceFollowsAndEnds)
{
    NewRecognizer<DragRecognizer>();
    Touch(kTouchBegan, 10, 150);
    // Three pixels from the start is within the default tolerance of 5, so nothing is raised yet.
    Touch(kTouchMoved, 13, 150);
    EXPECT_EQ(log->Take(), "");
    // Now 20 pixels from where the finger went down. The tolerance is measured from that point,
    // not from the previous move.
    Touch(kTouchMoved, 30, 150);
    EXPECT_EQ(log->Take(), "started 30,50; ");
    EXPECT_EQ(log->last->get_StartPosition().x, 10.0f);
    EXPECT_EQ(log->last->get_StartPosition().y, 50.0f);
    // View y 120 is pixel y 80, hence the "30,80" in both of the lines expected below.
    Touch(kTouchMoved, 30, 120);
    Touch(kTouchEnded, 30, 120);
    EXPECT_EQ(log->Take(), "updated 30,80; ended 30,80; ");
    // A finger that never leaves the tolerance drags nothing.
    Touch(kTouchBegan, 50, 50);
    Touch(kTouchEnded, 52, 50);
    EXPECT_EQ(log->Take(), "");
}

TEST_F(GestureKitTest, ATapIsAFingerLiftedInPlaceAndInTime)
{
    NewRecognizer<TapRecognizer>();
    struct Case
    {
        const char* what;
        float liftX;
        int waitFrames;
        const char* heard;
    };
    // The lift comes waitFrames + 1 steps after the touch. Two waits give 3 x 0.0625 = 0.1875
    // seconds, inside the limit of 0.5; ten give 0.6875, past it. Lifting at 12 is 2 pixels off
    // and allowed, while 40 is 30 pixels off.
    const Case cases[] = {
        {"in place", 12, 2, "ended 12,150; "},
        {"moved away", 40, 2, ""},
        {"held too long", 10, 10, ""},
    };
    for (const Case& c : cases)
    {
        Touch(kTouchBegan, 10, 50);
        Wait(c.waitFrames);
        Touch(kTouchEnded, c.liftX, 50);
        // A finished gesture has its touches counted off on the following update, so one more
        // frame passes before the next case puts a finger down.
        Wait(1);
        EXPECT_EQ(log->Take(), c.heard) << c.what;
    }
}

// The raycaster answers the nearest renderer under the point, passing over
// switched-off renderers, switched-off colliders and the layers it ignores.
TEST_F(GestureKitTest, TheRaycasterFindsTheNearestRendererItDoesNotIgnore)
{
    const char* cameraParts[] = {"Transform", "Camera"};
    ::GameObject& cameraObject = CreateGameObjectWithHideFlags("Camera", true, 0, cameraParts, 2);
    m_GameObjects.push_back(cameraObject.GetInstanceID());
    // Raycast works through the main camera and answers null without one, so the tag is needed for
    // any hit at all.
    cameraObject.SetTag(kMainCameraTag);
    cameraObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    auto* camera = TavixEngine::ManagedOf<TavixEngine::Camera>(
        cameraObject.QueryComponentExactClass(ClassID(Camera)));
    auto box = [&](const char* name, float z, int layer) -> ::GameObject&
    {
        ::GameObject& object = NewGameObject(name);
        object.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, z));
        object.SetLayer(layer);
        EngineString error;
        AddComponentWithoutChecks(object, kTestScriptRendererClassID, &error);
        EXPECT_TRUE(error.empty()) << error;
        return object;
    };
    // With the camera at z = -10 the boxes lie 12, 10 and 8 units away. They are made from far to
    // near, so taking the first renderer created would give the wrong answer.
    box("Far", 2.0f, 0);
    ::GameObject& middle = box("Middle", 0.0f, 0);
    ::GameObject& near = box("Near", -2.0f, 9);
    GameObject& raycasterObject = NewGameObject("Gestures");
    EngineString error;
    auto* raycaster = static_cast<ScreenRaycaster*>(static_cast<System::Object*>(
        static_cast<MonoBehaviour*>(
            AddComponentWithoutChecks(raycasterObject, ClassID(MonoBehaviour),
                                      ScreenRaycaster::GetScriptingClassStatic(), nullptr, &error))
            ->GetInstance()));
    // All three boxes sit on the camera's axis, so the pixel of the world origin has each of them
    // under it and only distance, layer and the switches decide the hit.
    TavixEngine::Vector3 at = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    TavixEngine::Vector2 point = {at.x, at.y};

    auto hit = [&] { return raycaster->Raycast(point); };
    auto managed = [](::GameObject& object)
    { return TavixEngine::ManagedOf<TavixEngine::GameObject>(&object); };
    EXPECT_EQ(hit(), managed(near));
    // Near is on layer 9, so setting bit 9 hides it while the other two, on layer 0, can still be
    // hit.
    raycaster->IgnoreLayerMask = 1 << 9;
    EXPECT_EQ(hit(), managed(middle));
    // Only the renderer is switched off; the object stays active. With Near still ignored by its
    // layer, Far is the one left.
    TavixEngine::ManagedOf<TavixEngine::Renderer>(
        middle.QueryComponentExactClass(kTestScriptRendererClassID))
        ->set_enabled(false);
    EXPECT_EQ(TavixEngine::ToUTF8(hit()->get_name()), "Far");
    EXPECT_EQ(raycaster->Raycast({at.x + 300.0f, at.y}), nullptr);  // nothing there

    // An object with a collider is hit only while its collider is on.
    raycaster->IgnoreLayerMask = 0;
    // The mask is back to 0, so Near can be hit again and from here its collider alone decides.
    auto* collider =
        static_cast<BoxCollider*>(AddComponentWithoutChecks(near, ClassID(BoxCollider), nullptr));
    EXPECT_EQ(hit(), managed(near));
    // Near's renderer is still on, yet the object is passed over because its collider is off.
    // Middle's renderer was switched off earlier, so the answer is Far.
    collider->SetEnabled(false);
    EXPECT_EQ(TavixEngine::ToUTF8(hit()->get_name()), "Far");
}

// The drag's message reaches the behaviours of its object with the frame's
// move delta, one touch until the frame after it ended, and the kit's state.
TEST_F(GestureKitTest, TheDragMessageCarriesTheMoveTouchesAndState)
{
    auto* listener = NewListener(NewRecognizer<DragRecognizer>());
    Touch(kTouchBegan, 10, 150);
    Touch(kTouchMoved, 30, 150);
    // The finger stays where it was, and a running drag still reports it as Updated with a delta
    // of 0,0.
    Touch(kTouchMoved, 30, 150);
    Touch(kTouchMoved, 34, 140);
    Touch(kTouchEnded, 36, 140);
    // View y falls from 150 to 140, which is 10 pixels up on the screen, hence "4,10". The lift at
    // 36 adds its own last 2 pixels, and the Ended message still counts one touch.
    EXPECT_EQ(listener->Take(),
              "drag 1 1 1 20,0; drag 2 2 1 0,0; drag 2 2 1 4,10; drag 3 4 1 2,0; ");
    Gesture* ended = log->last;
    // The ended gesture is changed in place on the next update, so the pointer kept above shows
    // the touch count and the delta going to 0.
    Wait(1);
    EXPECT_EQ(ended->get_TouchCount(), 0);
    EXPECT_EQ(ended->get_MoveDelta().x, 0.0f);
    // 160 pixels are an inch, 2.54 centimetres.
    EXPECT_FLOAT_EQ(ConvertDistance(80.0f, DistanceUnit::Centimeters), 1.27f);
    EXPECT_FLOAT_EQ(ConvertDistance(80.0f, DistanceUnit::Inches), 0.5f);
    EXPECT_FLOAT_EQ(ConvertDistance(80.0f, DistanceUnit::Pixels), 80.0f);
}

// A pinch starts once the gap of two fingers changes past the tolerance,
// reports each change and ends when a finger lifts; one finger pinches nothing.
TEST_F(GestureKitTest, APinchFollowsTheGapOfTwoFingers)
{
    auto* pinch = NewRecognizer<PinchRecognizer>();
    auto* listener = NewListener(pinch);
    Touch(kTouchBegan, 10, 100);
    // A single finger moving 30 pixels is far past the tolerance but has no gap to measure, so no
    // pinch message comes.
    Touch(kTouchMoved, 40, 100);
    EXPECT_EQ(listener->Take(), "");
    // The second finger goes down here, and the gap of 60 - 40 = 20 pixels is what later gaps are
    // held against.
    TwoFingers(kTouchMoved, 40, 100, kTouchBegan, 60, 100);
    TwoFingers(kTouchMoved, 38, 100, kTouchMoved, 62, 100);  // 4 pixels: in the tolerance
    EXPECT_EQ(listener->Take(), "");
    // The gap is now 40, 20 more than at the start, so the pinch begins. Its Delta counts from the
    // previous frame's 24 and is 16.
    TwoFingers(kTouchMoved, 30, 100, kTouchMoved, 70, 100);
    // Closing to a gap of 35 gives -5. The move delta follows the point midway between the
    // fingers, from 50 to 52.5, and 2.5 is rounded to 3.
    TwoFingers(kTouchMoved, 35, 100, kTouchMoved, 70, 100);
    TwoFingers(kTouchMoved, 35, 100, kTouchEnded, 70, 100);
    // Unlike a drag, the pinch's Ended message already counts 0 touches, and its gap change is 0.
    EXPECT_EQ(listener->Take(), "pinch 1 1 2 0,0 16; pinch 2 2 2 3,0 -5; pinch 3 4 0 0,0 0; ");
}

// A recogniser that is switched off while a finger is down forgets it.
TEST_F(GestureKitTest, ASwitchedOffRecognizerForgetsTheFinger)
{
    auto* drag = NewRecognizer<DragRecognizer>();
    Touch(kTouchBegan, 10, 150);
    // Deactivating the object runs OnDisable, which drops the followed gesture without raising an
    // Ended phase.
    drag->get_gameObject()->SetActive(false);
    Touch(kTouchMoved, 40, 150);
    drag->get_gameObject()->SetActive(true);
    // The finger is 50 pixels from its start, but it never went down again after the switch, and a
    // recogniser takes up a finger only when it goes down. The log stays empty through the lift.
    Touch(kTouchMoved, 60, 150);
    Touch(kTouchEnded, 60, 150);
    EXPECT_EQ(log->Take(), "");
}
}  // namespace
}  // namespace GesturesTests

// The member list must be the one used inside the class, so that the registered fields and methods
// match the ones declared there.
TAVIX_MANAGED_CLASS_REGISTRATION(GesturesTests::GestureLog, "Tavix.Gestures.Tests",
                                 "Tavix.Gestures.Tests", "GestureLog", GESTURE_LOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GesturesTests::GestureListener, "Tavix.Gestures.Tests",
                                 "Tavix.Gestures.Tests", "GestureListener",
                                 GESTURE_LISTENER_MEMBERS);
