// Fingers on the screen become UI events through the touch module: records per
// finger, enter and exit, press and click, drag and drop, and the selection.

#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Tests/World/PointerInputFixture.h"

namespace TouchInputModuleTests
{
using namespace TavixEngine::UI;
using PointerScripts::Clickable;
using PointerScripts::Draggable;
using PointerScripts::DropTarget;
using PointerScripts::Hoverable;
using PointerScripts::Navigable;

// A test lays out rectangles, starts the event system and plays timed steps, each naming the
// finger changes of a frame and the event lines expected from it. Because the lines are compared
// in order, a test fixes the sequence of events as well as their presence.
class TouchInputTest : public PointerInputTest
{
protected:
    // The touch module made current by a first frame without fingers.
    TouchInputModule* Start()
    {
        NewEventSystem({"TestTouchInputModule"});
        // This frame only makes the module current, so the steps of a test start later than 0.0
        // and their first touch is processed in its own frame.
        FrameAt(0.0);
        EXPECT_EQ(m_System->get_currentInputModule(), Module<TouchInputModule>());
        return Module<TouchInputModule>();
    }
    ManagedObject* Button(const char* name, float x, float y, ManagedObject* parent = nullptr)
    {
        // A button placed at 100, 100 covers 100 to 200 on both axes, which is why the tests touch
        // it at 150, 150.
        ManagedObject* button = Rect(name, x, y, 100.0f, 100.0f, parent);
        Add<Clickable>(button, "Clickable");
        return button;
    }
    // One record is held per finger that is down. The lookup takes the first module, so this
    // serves event systems in which the touch module has no other before it.
    int32_t Records() { return Module<TouchInputModule>()->m_PointerData->get_Count(); }
};

TEST_F(TouchInputTest, ATapEntersPressesClicksAndExitsItsObject)
{
    Button("Button", 100, 100);
    Start();
    // A cancelled touch ends as a lifted one does.
    double offset = 0.0;
    for (const char* end : {"up 1", "cancel 1"})
    {
        SCOPED_TRACE(end);
        // The empty step at 0.2 shows that a resting finger sends nothing, and the one at 0.4 that
        // nothing trails after the release.
        Play({{0.1, "down 1 150 150", {"Button enter", "Button down"}},
              {0.2, "", {}},
              {0.3, end, {"Button up", "Button click 1", "Button exit"}},
              {0.4, "", {}}},
             offset);
        EXPECT_EQ(Records(), 0);
        // The second pass plays from 1.1 to 1.4 on the same event system, so time keeps rising
        // between the two taps.
        offset += 1.0;
    }
}

// A finger that is already over when first processed must still pass through the press before its
// release, so all five events arrive in one frame and in the usual order.
TEST_F(TouchInputTest, AFingerFirstSeenEndedIsPressedAndReleasedInOneFrame)
{
    Button("Button", 100, 100);
    NewEventSystem({"TestTouchInputModule"});
    // The frame that makes the module current processes nothing; the finger
    // has ended by the next.
    Play({{0.0, "down 1 150 150; up 1", {}},
          {0.1, "", {"Button enter", "Button down", "Button up", "Button click 1", "Button exit"}},
          {0.2, "", {}}});
    // The record was made and removed within that single frame.
    EXPECT_EQ(Records(), 0);
}

// The click count belongs to the finger's record, and the record goes when the finger lifts. The
// second tap comes only 0.02 seconds after the first ends, at the same place, and still reports
// click 1 instead of a double click.
TEST_F(TouchInputTest, EveryTapStartsFromANewRecord)
{
    Button("Button", 100, 100);
    Start();
    Play({{0.10, "down 1 150 150", {"Button enter", "Button down"}},
          {0.12, "up 1", {"Button up", "Button click 1", "Button exit"}},
          {0.14, "down 2 150 150", {"Button enter", "Button down"}},
          {0.16, "up 2", {"Button up", "Button click 1", "Button exit"}}});
    EXPECT_EQ(Records(), 0);
}

// The release goes to the object that was pressed, but a click also needs the finger to be over
// that object still.
TEST_F(TouchInputTest, ReleasingOverAnotherObjectDoesNotClick)
{
    Button("A", 100, 100);
    Button("B", 300, 100);
    Start();
    // Enter and exit follow the finger from A to B while the press stays with A. At the end A gets
    // its up without a click, and B, never pressed, gets only the exit.
    Play({{0.1, "down 1 150 150", {"A enter", "A down"}},
          {0.2, "move 1 350 150", {"A exit", "B enter"}},
          {0.3, "up 1", {"A up", "B exit"}}});
}

TEST_F(TouchInputTest, ADraggedObjectIsDroppedOnWhatLiesUnderTheFinger)
{
    ManagedObject* card = Button("Card", 100, 100);
    Add<Draggable>(card, "Draggable");
    // The tray handles nothing but drops, so it adds no enter or exit lines when the finger
    // reaches it.
    Add<DropTarget>(Rect("Tray", 300, 100, 100, 100), "DropTarget");
    Start();
    // The move handles the exit before the drag begins. On release the drop reaches the tray
    // before the card hears that its drag has ended, and there is no click because the card is no
    // longer under the finger.
    Play({{0.1, "down 1 150 150", {"Card enter", "Card down", "Card potential"}},
          {0.2, "move 1 350 150", {"Card exit", "Card begin", "Card drag"}},
          {0.3, "up 1", {"Card up", "Tray drop", "Card end"}}});
}

// With the parameter, the drag handler turns the threshold off when the drag may begin.
class DragThresholdTest : public TouchInputTest, public ::testing::WithParamInterface<bool>
{
};

// The moves end 3 and then 5 pixels from the press. With the threshold on, 3 is too near and 5 is
// enough, and the drag sends begin and its first drag line in the same frame.
TEST_P(DragThresholdTest, ADragBeginsOnceTheFingerIsTheThresholdAway)
{
    const bool noThreshold = GetParam();
    ManagedObject* card = Button("Card", 100, 100);
    Add<Draggable>(card, "Draggable")->noThreshold = noThreshold;
    Start();
    // Without a threshold the drag has already begun at 3 pixels, so the step to 5 adds only
    // another drag line.
    const Lines atThree = noThreshold ? Lines{"Card begin", "Card drag"} : Lines{};
    const Lines atFive = noThreshold ? Lines{"Card drag"} : Lines{"Card begin", "Card drag"};
    // The resting step at 0.3 sends no drag line even while a drag is running. The card still
    // clicks at the end because the dragged and the pressed object are the same, so the drag does
    // not cancel the press.
    Play({{0.1, "down 1 150 150", {"Card enter", "Card down", "Card potential"}},
          {0.2, "move 1 153 150", atThree},
          {0.3, "", {}},
          {0.4, "move 1 155 150", atFive},
          {0.5, "up 1", {"Card up", "Card click 1", "Card end", "Card exit"}}});
}

// Runs the test twice, with the threshold on (false) and off (true).
INSTANTIATE_TEST_SUITE_P(Threshold, DragThresholdTest, ::testing::Bool());

// The item takes the press while the panel, its parent, takes the drag. When the drag begins the
// item gets an early up and loses its click, so lifting the finger only ends the drag and exits
// the item.
TEST_F(TouchInputTest, ADragHandlerAboveThePressedObjectTakesThePressAway)
{
    ManagedObject* panel = Rect("Panel", 0, 0, 500, 500);
    Add<Draggable>(panel, "Draggable");
    Button("Item", 100, 100, panel);
    Start();
    Play({{0.1, "down 1 150 150", {"Item enter", "Item down", "Panel potential"}},
          {0.2, "move 1 160 150", {"Panel begin", "Item up", "Panel drag"}},
          {0.3, "up 1", {"Panel end", "Item exit"}}});
}

// Each finger has its own record, so neither press disturbs the other. Within a frame the fingers
// are handled one after another: the first finishes its up, click and exit before the second
// starts.
TEST_F(TouchInputTest, TwoFingersEachClickTheirOwnObject)
{
    Button("A", 100, 100);
    Button("B", 300, 100);
    Start();
    Play({{0.1, "down 1 150 150; down 2 350 150", {"A enter", "A down", "B enter", "B down"}}});
    EXPECT_EQ(Records(), 2);
    Play({{0.2, "up 1; up 2", {"A up", "A click 1", "A exit", "B up", "B click 1", "B exit"}}});
    EXPECT_EQ(Records(), 0);
}

// A press looks for the select handler at or above the object it hits and clears the selection
// when that is not the selected object. The deselect comes with the press at 600, 600, not with
// the release.
TEST_F(TouchInputTest, PressingOutsideTheSelectionsHandlerClearsIt)
{
    ManagedObject* field = Rect("Field", 100, 100, 200, 200);
    Add<Navigable>(field, "Navigable");
    Rect("Label", 150, 150, 50, 50, field);
    Start();
    m_System->SetSelectedGameObject(field);
    EXPECT_EQ(TakeEvents(), Lines{"Field select"});
    // The label's select handler is the field: the selection stays.
    Play({{0.1, "down 1 160 160", {}}, {0.2, "up 1", {}}});
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), field);
    Play({{0.3, "down 1 600 600", {"Field deselect"}}, {0.4, "up 1", {}}});
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), nullptr);
}

TEST_F(TouchInputTest, WithBothModulesTouchesGoToTheTouchModule)
{
    Button("Button", 100, 100);
    // The standalone module is listed first but is not supported here, so the choice falls to the
    // touch module behind it.
    NewEventSystem({"TestStandaloneInputModule", "TestTouchInputModule"});
    EXPECT_FALSE(Module<StandaloneInputModule>()->IsModuleSupported());
    // The first frame makes the module current and processes nothing.
    Play({{0.0, "down 1 150 150", {}}});
    EXPECT_EQ(m_System->get_currentInputModule(), Module<TouchInputModule>(1));
    // The finger went down in the frame that was not processed, yet its press is not lost: it is
    // delivered in the next one.
    Play({{0.1, "", {"Button enter", "Button down"}},
          {0.2, "up 1", {"Button up", "Button click 1", "Button exit"}}});
}

TEST_F(TouchInputTest, DisablingTheEventSystemExitsItsPointersAndClearsTheSelection)
{
    Button("Button", 100, 100);
    ManagedObject* field = Rect("Field", 600, 600, 100, 100);
    Add<Navigable>(field, "Navigable");
    Start();
    m_System->SetSelectedGameObject(field);
    EXPECT_EQ(TakeEvents(), Lines{"Field select"});
    // The touch starts on the field because a press on the button would clear the selection.
    // Sliding onto the button then enters it without pressing it, which leaves one hovered object
    // and one selected object to clean up.
    Play({{0.1, "down 1 650 650", {}}, {0.2, "move 1 150 150", {"Button enter"}}});
    EXPECT_EQ(Records(), 1);

    m_System->set_enabled(false);
    // The hovered object is exited first and the selection cleared after it.
    EXPECT_EQ(TakeEvents(), (Lines{"Button exit", "Field deselect"}));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), nullptr);
    EXPECT_EQ(m_System->get_currentInputModule(), nullptr);
    EXPECT_EQ(Records(), 0);
}

// --- Operations of the module base ---

TEST_F(TouchInputTest, MoveDirectionsHaveADeadZoneAndFavourTheVertical)
{
    struct Case
    {
        float x, y;
        MoveDirection expected;
    };
    // The squared length is compared with the squared dead zone: 0.61 squared is 0.3721, just over
    // 0.36, so that input moves.
    const Case cases[] = {
        {0.5f, 0.3f, MoveDirection::None},  // 0.34 < 0.36
        {0.7f, 0.7f, MoveDirection::Up},    // |x| is not greater than |y|
        {-0.7f, 0.2f, MoveDirection::Left},  {0.2f, -0.7f, MoveDirection::Down},
        {0.61f, 0.0f, MoveDirection::Right}, {0.0f, 0.0f, MoveDirection::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputModule::DetermineMoveDirection(c.x, c.y), c.expected) << c.x << ", " << c.y;
    // A smaller dead zone can be passed in: 0.09 is above 0.04, though it would be inside the
    // default 0.36.
    EXPECT_EQ(InputModule::DetermineMoveDirection(0.3f, 0.0f, 0.2f), MoveDirection::Right);
}

TEST_F(TouchInputTest, HoverMovesBetweenSiblingsWithoutLeavingTheParent)
{
    ManagedObject* parent = Rect("Parent", 0, 0, 500, 500);
    ManagedObject* a = Rect("A", 100, 100, 100, 100, parent);
    ManagedObject* b = Rect("B", 300, 100, 100, 100, parent);
    for (ManagedObject* gameObject : {parent, a, b})
        Add<Hoverable>(gameObject, "Hoverable");
    TouchInputModule* module = Start();
    // A pointer made by hand lets the test drive the hover logic directly, without fingers or
    // frames.
    auto* pointer = New<PointerEventData>(m_System);

    module->HandlePointerExitAndEnter(pointer, a);
    EXPECT_EQ(TakeEvents(), (Lines{"A enter", "Parent enter"}));
    // The parent is common to both siblings, so the walk stops below it and it receives neither
    // exit nor enter. It stays in the hovered list, ahead of the newly added B.
    module->HandlePointerExitAndEnter(pointer, b);
    EXPECT_EQ(TakeEvents(), (Lines{"A exit", "B enter"}));
    ASSERT_EQ(pointer->hovered->get_Count(), 2);
    EXPECT_EQ(pointer->hovered->get_Item(0), parent);
    EXPECT_EQ(pointer->hovered->get_Item(1), b);
    EXPECT_EQ(pointer->pointerEnter, b);

    // Moving to null leaves everything. The exits follow the hovered list, so the parent goes
    // before B, the reverse of the order in which A and its parent were entered.
    module->HandlePointerExitAndEnter(pointer, nullptr);
    EXPECT_EQ(TakeEvents(), (Lines{"Parent exit", "B exit"}));
    EXPECT_EQ(pointer->hovered->get_Count(), 0);
    EXPECT_EQ(pointer->pointerEnter, nullptr);
}

// An object counts as its own ancestor, so a leaf and its parent share that parent. Objects in
// separate trees, or a null argument, share nothing.
TEST_F(TouchInputTest, CommonRootsAndFirstHits)
{
    ManagedObject* root = Rect("Root", 0, 0, 10, 10);
    ManagedObject* a = Rect("A", 0, 0, 10, 10, root);
    ManagedObject* leaf = Rect("Leaf", 0, 0, 10, 10, a);
    ManagedObject* b = Rect("B", 0, 0, 10, 10, root);
    ManagedObject* other = Rect("Other", 0, 0, 10, 10);
    EXPECT_EQ(InputModule::FindCommonRoot(leaf, b), root);
    EXPECT_EQ(InputModule::FindCommonRoot(leaf, a), a);
    EXPECT_EQ(InputModule::FindCommonRoot(a, a), a);
    EXPECT_EQ(InputModule::FindCommonRoot(leaf, other), nullptr);
    EXPECT_EQ(InputModule::FindCommonRoot(nullptr, a), nullptr);

    auto* hits = New<System::Collections::Generic::List<RaycastResult>>();
    RaycastResult empty{};
    empty.Clear();
    // The depth marks this entry: if the search returned it, 7 would come back instead of 0.
    empty.depth = 7;
    hits->Add(empty);
    RaycastResult none = InputModule::FindFirstRaycast(hits);
    EXPECT_EQ(none.depth, 0);
    EXPECT_EQ(none.worldNormal.y, 0.0f);  // all zero, not a cleared hit
    RaycastResult hit = empty;
    hit.gameObject = b;
    // The copy differs only in having an object, and it comes second, so finding it shows that
    // entries without one are skipped.
    hits->Add(hit);
    EXPECT_EQ(InputModule::FindFirstRaycast(hits).gameObject, b);
}

TEST_F(TouchInputTest, IsPointerOverGameObjectMakesNoRecord)
{
    Button("Button", 100, 100);
    TouchInputModule* module = Start();
    // Asking about an unknown pointer must answer false without creating a record for it as a side
    // effect.
    EXPECT_FALSE(module->IsPointerOverGameObject(5));
    EXPECT_FALSE(m_System->IsPointerOverGameObject(5));
    EXPECT_EQ(Records(), 0);
    Play({{0.1, "down 1 150 150", {"Button enter", "Button down"}}});
    // The first finger takes the touch pool's first slot.
    EXPECT_TRUE(m_System->IsPointerOverGameObject(0));
    // The finger is still down, so its record stays although nothing lies under it.
    Play({{0.2, "move 1 600 600", {"Button exit"}}});
    EXPECT_FALSE(m_System->IsPointerOverGameObject(0));
    EXPECT_EQ(Records(), 1);
}
}  // namespace TouchInputModuleTests

namespace TouchInputModuleTests
{
// Fake input is not chosen by the module itself here, so the test feeds the input by hand and
// calls FakeTouches directly.
TEST_F(TouchInputTest, WithoutTouchTheMousePlaysOneFinger)
{
    Button("Button", 100, 100);
    TouchInputModule* module = Start();
    EXPECT_FALSE(module->UseFakeInput());
    MouseAt(150, 150);
    MouseButton(0, true);
    m_Input->ProcessInput();
    module->FakeTouches();
    EXPECT_EQ(TakeEvents(), (Lines{"Button enter", "Button down"}));
    // Keeps the press and the release in different input frames, so each is seen as a change of
    // its own.
    m_Input->NextFrame();
    MouseButton(0, false);
    module->FakeTouches();
    EXPECT_EQ(TakeEvents(), (Lines{"Button up", "Button click 1", "Button exit"}));
}

TEST_F(TouchInputTest, DiagnosticTexts)
{
    Button("Button", 100, 100);
    NewEventSystem({"TestTouchInputModule"});
    EXPECT_EQ(TavixEngine::ToUTF8(m_System->ToString()), "Selected: null\n\nNo input module");
    Play({{0.0, "", {}}, {0.1, "down 1 150 150", {"Button enter", "Button down"}}});
    // The text is read while the finger is down: the click is still possible, and there is no drag
    // object because the button handles no drags.
    EXPECT_EQ(TavixEngine::ToUTF8(m_System->ToString()),
              "Selected: null\n\n"
              "Pointer input module Game.TestTouchInputModule\n"
              "Pointer 0:\n"
              "Position: (150.0, 150.0)\n"
              "delta: (0.0, 0.0)\n"
              "eligibleForClick: True\n"
              "pointerEnter: Button (TavixEngine.GameObject)\n"
              "pointerPress: Button (TavixEngine.GameObject)\n"
              "lastPointerPress: null\n"
              "pointerDrag: null\n"
              "Use Drag Threshold: True\n"
              "Current Raycast:\n"
              "Name: Button (TavixEngine.GameObject)\n"
              "module: Canvas (Game.RectRaycaster)\n"
              "distance: 0\nindex: 0\ndepth: 0\nsortingLayer: 0\nsortingOrder: 0\n"
              "worldPosition: (0.0, 0.0, 0.0)\n"
              "worldNormal: (0.0, 1.0, 0.0)\n"
              "screenPosition: (0.0, 0.0)\n");
    RaycastResult invalid{};
    EXPECT_EQ(TavixEngine::ToUTF8(invalid.ToString()), "");
}
}  // namespace TouchInputModuleTests

namespace TouchInputModuleTests
{
// The object holds only the module, so switching it off and on must work while its event system is
// null.
TEST_F(TouchInputTest, AModuleWithoutAnEventSystemBesideItIsLeftAlone)
{
    ManagedObject* lonely = Managed(NewGameObject("Lonely"));
    auto* module = Add<TouchInputModule>(lonely, "TestTouchInputModule");
    EXPECT_EQ(module->get_eventSystem(), nullptr);
    module->set_enabled(false);
    module->set_enabled(true);
    EXPECT_EQ(module->get_eventSystem(), nullptr);
}
}  // namespace TouchInputModuleTests
