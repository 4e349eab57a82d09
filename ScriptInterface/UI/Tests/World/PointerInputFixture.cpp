/*
 * Feeds scripted mouse, key, joystick and finger input to a small UI scene and collects what its
 * handlers report. Finger calls all end in Send, which updates the list of fingers that are down
 * and reports the change to the touch pool; mouse, key and joystick calls go straight to the input
 * manager. FrameAt then runs one frame, in which the raycaster tests the pointer against the
 * listed rectangles and the handlers append lines to g_Events. TakeEvents empties that list. Input
 * must be fed before the frame that is meant to see it.
 */
#include "ScriptInterface/UI/Tests/World/PointerInputFixture.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace PointerScripts
{
std::vector<std::string> g_Events;

// A Clickable on an object named "A" thus logs "A click 1" for a first click.
void LoggingBehaviour::Log(const std::string& what)
{
    g_Events.push_back(TavixEngine::ToUTF8(get_gameObject()->get_name()) + " " + what);
}

// Walks targets and rects in step, so entry i of one must belong to entry i of the other. The left
// and bottom edges count as inside, the right and top ones do not: with x 0 and width 100, a
// pointer at 0 hits and one at 100 misses, so rectangles that share an edge never both hit there.
void RectRaycaster::Raycast(PointerEventData* eventData,
                            System::Collections::Generic::List<RaycastResult>* results)
{
    const TavixEngine::Vector2 p = eventData->position;
    for (int32_t i = 0; i < rects->get_Count(); ++i)
    {
        const Vector4 r = rects->get_Item(i);
        if (p.x < r.x || p.y < r.y || p.x >= r.x + r.z || p.y >= r.y + r.w)
            continue;
        RaycastResult hit{};
        hit.Clear();
        hit.gameObject = targets->get_Item(i);
        hit.module = this;
        // The list position serves as depth, so a rectangle added later gets the greater depth.
        hit.depth = i;
        // Read before the Add, so the first hit put into an empty list gets index 0.
        hit.index = float(results->get_Count());
        results->Add(hit);
    }
}

void Navigable::OnMove(MoveEventData* eventData)
{
    // Indexed by the direction's numeric value, so the names must keep the enum's order.
    static const char* const kDirections[] = {"Left", "Up", "Right", "Down", "None"};
    Log(std::string("move ") + kDirections[int(eventData->get_moveDir())]);
}
}  // namespace PointerScripts

using namespace PointerScripts;
using TavixEngine::UI::EventSystem;
using TavixEngine::UI::RaycasterRegistry;

void PointerInputTest::SetUp()
{
    ScriptComponentTest::SetUp();
    SetTouchScreenSize(int(kScreenSize), int(kScreenSize));
    SetTouchRenderingView(&m_View);
    ResetTouches();
    g_Events.clear();
    m_Raycaster = Add<RectRaycaster>(Managed(NewGameObject("Canvas")), "RectRaycaster");
    // Rect appends to both lists and Raycast reads them, so they must exist before either runs.
    m_Raycaster->targets = New<System::Collections::Generic::List<ManagedObject*>>();
    m_Raycaster->rects = New<System::Collections::Generic::List<Vector4>>();
}

// The base fixture tears down first and the log is cleared last, so lines logged during the
// teardown do not reach the next test.
void PointerInputTest::TearDown()
{
    ScriptComponentTest::TearDown();
    EventSystem::set_current(nullptr);
    RaycasterRegistry::Get()->Clear();
    ShutdownTouchInput();
    // m_View is a member of the fixture, so the touch code must let go of its address before the
    // fixture is destroyed.
    SetTouchRenderingView(nullptr);
    g_Events.clear();
}

PointerInputTest::ManagedObject* PointerInputTest::Managed(GameObject& gameObject)
{
    return TavixEngine::ManagedOf<ManagedObject>(&gameObject);
}

// Modules go on the event system's own object and are appended to m_Modules in the order given,
// which is the order Module(index) counts in. Module casts without a check, so its type must fit
// the name passed here.
void PointerInputTest::NewEventSystem(std::initializer_list<const char*> modules)
{
    ManagedObject* gameObject = Managed(NewGameObject("EventSystem"));
    m_System = Add<EventSystem>(gameObject, "TestEventSystem");
    for (const char* module : modules)
        m_Modules.push_back(Add<InputModule>(gameObject, module));
}

PointerInputTest::ManagedObject* PointerInputTest::Rect(const char* name, float x, float y,
                                                        float width, float height,
                                                        ManagedObject* parent)
{
    ManagedObject* gameObject = Managed(NewGameObject(name));
    // The parent changes only the hierarchy; x and y stay absolute and are not offset by the
    // parent's rectangle.
    if (parent != nullptr)
        gameObject->get_transform()->SetParent(parent->get_transform());
    m_Raycaster->targets->Add(gameObject);
    m_Raycaster->rects->Add(Vector4{x, y, width, height});
    return gameObject;
}

void PointerInputTest::Send(uint64_t id, TouchPhase phase, Vector2f location)
{
    auto live = std::find_if(m_Live.begin(), m_Live.end(),
                             [&](const PlatformTouch& touch) { return touch.id == id; });
    // A finger must be new exactly when its phase is began. A second "down" for a live id, or a
    // move for an unknown one, fails here before any state changes.
    ASSERT_EQ(live == m_Live.end(), phase == kTouchBegan) << "finger " << id;
    if (live == m_Live.end())
        live = m_Live.insert(m_Live.end(),
                             PlatformTouch{id, &m_View, location, location, 0.0, 1, kTouchBegan});
    // A new finger was inserted with both locations equal, so its first report shows no movement.
    live->previousLocation = live->location;
    live->location = location;
    // This is the time of the last frame run, since FrameAt moves m_Seconds on only later. With
    // steps at 0.0 and 0.5 s, the second step's touches are stamped 0.0.
    live->timestamp = m_Seconds;
    live->phase = phase;
    const PlatformTouch changed = *live;
    UpdateTouchesFromEvent(&changed, 1, m_Live.data(), m_Live.size());
    // Erased only after the report, so the live list passed above still holds the ending finger;
    // afterwards the id can go down again.
    if (phase == kTouchEnded || phase == kTouchCanceled)
        m_Live.erase(live);
}

// View points run from the top left.
void PointerInputTest::Down(uint64_t id, float x, float y)
{
    // Tests count y from the bottom, so y 100 on the 1024 high screen becomes 924.
    Send(id, kTouchBegan, Vector2f(x, kScreenSize - y));
}

void PointerInputTest::Move(uint64_t id, float x, float y)
{
    Send(id, kTouchMoved, Vector2f(x, kScreenSize - y));
}

void PointerInputTest::Up(uint64_t id)
{
    Lift(id, kTouchEnded);
}

void PointerInputTest::Cancel(uint64_t id)
{
    Lift(id, kTouchCanceled);
}

// The finger ends where it last was.
void PointerInputTest::Lift(uint64_t id, TouchPhase phase)
{
    // The stored location is already in view points and must not be flipped again. Send erases the
    // finger from m_Live, so the loop has to be left at once.
    for (const PlatformTouch& touch : m_Live)
        if (touch.id == id)
            return Send(id, phase, touch.location);
    ADD_FAILURE() << "finger " << id << " is not down";
}

void PointerInputTest::Touches(const std::string& events)
{
    std::istringstream script(events);
    std::string event;
    while (std::getline(script, event, ';'))
    {
        std::istringstream line(event);
        std::string name;
        uint64_t id = 0;
        float x = 0.0f;
        float y = 0.0f;
        // Skips blank pieces, such as an empty script or the space after a last ';'.
        if (!(line >> name))
            continue;
        // "up" and "cancel" carry no coordinates; reading x and y then fails, which does no harm
        // as neither is used for them.
        line >> id >> x >> y;
        if (name == "down")
            Down(id, x, y);
        else if (name == "move")
            Move(id, x, y);
        else if (name == "up")
            Up(id);
        else if (name == "cancel")
            Cancel(id);
        else
            ADD_FAILURE() << "no finger event " << name;
    }
}

void PointerInputTest::MouseAt(float x, float y)
{
    m_Input->SetMousePosition(Vector2f(x, y));
}

void PointerInputTest::MouseButton(int button, bool down)
{
    m_Input->SetKeyState(kMouseButtonKeyCode + button, down);
}

void PointerInputTest::Key(const char* name, bool down)
{
    m_Input->SetKeyState(StringToKey(name), down);
}

void PointerInputTest::JoystickX(float value)
{
    m_Input->SetJoystickAxis(1, 0, value);
}

// Takes the log after each frame, so a step is compared with its own events only. A mismatch does
// not stop the later steps.
void PointerInputTest::Play(const std::vector<TouchStep>& steps, double offset)
{
    for (const TouchStep& step : steps)
    {
        Touches(step.touches);
        FrameAt(offset + step.time);
        EXPECT_EQ(TakeEvents(), step.events) << "at " << step.time << " s";
    }
}

void PointerInputTest::FrameAt(double seconds)
{
    // Time may stand still, giving a frame of length zero, but not run backwards.
    ASSERT_GE(seconds, m_Seconds);
    AdvanceTouchFrame();
    m_Input->ProcessInput();
    // The frame gets the difference, so going from 1.0 to 1.25 s runs 0.25 s; m_Seconds must keep
    // its old value until then.
    Frame(seconds - m_Seconds);
    m_Seconds = seconds;
    m_Input->NextFrame();
}

PointerInputTest::Lines PointerInputTest::TakeEvents()
{
    return std::exchange(g_Events, {});
}

TAVIX_MANAGED_CLASS_REGISTRATION(LoggingBehaviour, "Assembly-Game", "Game", "LoggingBehaviour",
                                 LOGGING_BEHAVIOUR_MEMBERS);

// The last string is the name SetUp hands to Add for this class, so the two must agree.
TAVIX_MANAGED_CLASS_REGISTRATION(RectRaycaster, "Assembly-Game", "Game", "RectRaycaster",
                                 RECT_RAYCASTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Hoverable, "Assembly-Game", "Game", "Hoverable",
                                 HOVERABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Clickable, "Assembly-Game", "Game", "Clickable",
                                 CLICKABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Draggable, "Assembly-Game", "Game", "Draggable",
                                 DRAGGABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DropTarget, "Assembly-Game", "Game", "DropTarget",
                                 DROP_TARGET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Scrollable, "Assembly-Game", "Game", "Scrollable",
                                 SCROLLABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Navigable, "Assembly-Game", "Game", "Navigable",
                                 NAVIGABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TestTouchInputModule, "Assembly-Game", "Game",
                                 "TestTouchInputModule", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TestStandaloneInputModule, "Assembly-Game", "Game",
                                 "TestStandaloneInputModule", TAVIX_NO_MEMBERS);
