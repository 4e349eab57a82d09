// Scripts with OnGUI: the engine's GUI passes through the managed GUI's entry
// points, controls driven by scripted events, and window functions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GUIWindows/GUIWindows.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ManagedGUI/GUISlider.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ManagedGUI/TextEditor.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace ScriptGUITests
{
#define PANEL_MEMBERS(X)                                                                           \
    X(Method, OnGUI, kScriptingMethodPrivate)                                                      \
    X(Method, Window)

// Runs the test's body in every pass.
class Panel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Panel, TavixEngine::MonoBehaviour)

    void OnGUI()
    {
        if (s_Body)
            s_Body(this);
    }
    void Window(int32_t id)
    {
        if (s_Window)
            s_Window(id);
    }

    // Static, so every Panel in the scene runs the same body; tests with several panels tell them
    // apart by the instance ID of the panel passed in.
    static inline std::function<void(Panel*)> s_Body;
    static inline std::function<void(int32_t)> s_Window;

    TAVIX_MANAGED_MEMBERS(PANEL_MEMBERS)
};
}  // namespace ScriptGUITests

TAVIX_MANAGED_CLASS_REGISTRATION(ScriptGUITests::Panel, "Assembly-Game", "Game", "Panel",
                                 PANEL_MEMBERS);

namespace
{
namespace TE = TavixEngine;
using ScriptGUITests::Panel;

// The layout calls take an array of options; this wraps a single one.
TE::GUILayoutOptions* Options(TE::GUILayoutOption* option)
{
    TE::GUILayoutOptions* options = TE::GUILayoutOptions::New(1);
    options->Data()[0] = option;
    return options;
}

TE::Rect R(float x, float y, float w, float h)
{
    TE::Rect r;
    r.ctor(x, y, w, h);
    return r;
}

// A null device while no test has set one, under the recording device.
struct BaseDevice
{
    // Remembers whether this object installed its device. Without that, the destructor would also
    // take away a device that somebody else had set.
    BaseDevice() : set(!IsGfxDevice())
    {
        if (set)
            SetGfxDevice(&device);
    }
    ~BaseDevice()
    {
        if (set)
            SetGfxDevice(nullptr);
    }
    // SetGfxDevice holds the address of the member device, so a copy would clear the global device
    // a second time and leave it pointing at the wrong object.
    BaseDevice(const BaseDevice&) = delete;
    BaseDevice& operator=(const BaseDevice&) = delete;

    NullGfxDevice device;
    bool set;
};

// Gives each test one Panel, a GUI manager and a screen manager. A test sets Panel::s_Body, sends
// events through Send or Repaint, and checks what the body recorded, since the body runs inside
// those calls.
class ScriptGUITest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            CreateScreenManager();
        m_OwnsManager = GetGUIManagerPtr() == nullptr;
        if (m_OwnsManager)
            GUIManager::Create();
        NewScript("panel", "Panel");
    }
    void TearDown() override
    {
        // The bodies capture locals of a test that has returned by now, so they're dropped before
        // anything below could run another pass.
        Panel::s_Body = nullptr;
        Panel::s_Window = nullptr;
        // The plain skin the controls fell back on is made again by the next test.
        if (TE::Object::op_Implicit(TE::GUI::s_PlainSkin))
            TE::Object::DestroyImmediate(TE::GUI::s_PlainSkin);
        TE::GUI::s_PlainSkin = nullptr;
        TE::GUISkin::current = nullptr;
        ScriptComponentTest::TearDown();
        GetGUIEventManager().ClearEvents();
        // The GUI manager goes before the screen manager, the reverse of the order in SetUp.
        if (m_OwnsManager)
            GUIManager::Destroy();
        if (m_OwnsScreen)
            ReleaseScreenManager();
    }

    // Sends one event and returns the type it has afterwards: kUsed when a control took it,
    // otherwise the type that was sent. The manager changes the record in place.
    static int Send(int type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetGUIManager().DoGUIEvent(event, true);
        return event.type;
    }

    bool m_OwnsScreen = false;
    bool m_OwnsManager = false;
    // The order of these two members matters: the base device is made before the recording device
    // and destroyed after it, so there is a device beneath it for its whole life.
    BaseDevice m_BaseDevice;
    LegacyGUITestDevice m_Device;  // the repaints draw on it
};

TEST_F(ScriptGUITest, OnGUIRunsOncePerEventBetweenTheEntryPoints)
{
    std::vector<int> types;
    // Starts at a value no pass produces, so a body that never ran would fail the check for 1.
    int depth = -1;
    Panel::s_Body = [&](Panel*)
    {
        types.push_back(TE::Event::get_current()->get_type());
        depth = GetGUIState().guiDepth;
        EXPECT_NE(TE::GUI::get_skin(), nullptr);
    };
    Send(InputEvent::kKeyDown);
    GetGUIManager().Repaint();
    // Two events give four passes, because each event is preceded by a layout pass of its own.
    EXPECT_EQ(types, (std::vector<int>{InputEvent::kLayout, InputEvent::kKeyDown,
                                       InputEvent::kLayout, InputEvent::kRepaint}));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(GetGUIState().guiDepth, 0);
}

// A behaviour destroyed during an event, by another behaviour's pass or by its
// own, is called no more for that event (nor in the Tab search), and the
// controls its own pass draws after that still have their state.
TEST_F(ScriptGUITest, ABehaviourDestroyedDuringAnEventIsCalledNoMore)
{
    // In the first round the fixture's own panel destroys the victim, in the second the victim
    // destroys itself.
    for (bool itself : {false, true})
    {
        SCOPED_TRACE(itself);
        const int victimID = NewScript("victim", "Panel").GetInstanceID();
        Panel* victim = nullptr;
        int victimCalls = 0;
        bool destroy = false;
        Panel::s_Body = [&](Panel* panel)
        {
            const bool isVictim = panel->GetInstanceID() == victimID;
            if (isVictim)
            {
                victim = panel;
                ++victimCalls;
            }
            // True in the first pass of the panel chosen for this round, which is a layout pass.
            // The flag is cleared before the destruction, so it happens once.
            if (destroy && isVictim == itself)
            {
                destroy = false;
                TE::Object::DestroyImmediate(victim);
            }
            // Both buttons come after the destruction. When the victim destroyed itself, its pass
            // is still running here and needs its control state for them.
            TE::GUI::Button(R(10, 10, 80, 20), System::String::New("Go"));
            TE::GUI::Button(R(10, 40, 80, 20), System::String::New("On"));
        };
        Send(InputEvent::kKeyDown);
        ASSERT_NE(victim, nullptr);
        EXPECT_EQ(victimCalls, 2);  // the layout and the key
        destroy = true;
        // Carrying the tab character takes the event through the Tab search too, a further path on
        // which a destroyed behaviour could still be called.
        InputEvent tab;
        tab.type = InputEvent::kKeyDown;
        tab.character = '\t';
        GetGUIManager().DoGUIEvent(tab, true);
        EXPECT_FALSE(destroy);
        EXPECT_EQ(Object::IDToPointer(victimID), nullptr);
        // The key before gave two calls. A victim destroying itself adds the layout pass it did so
        // in, which makes three; one destroyed by the other panel is gone before its turn and
        // stays at two.
        EXPECT_EQ(victimCalls, itself ? 3 : 2);  // the destroying layout pass only
        GetGUIManager().Repaint();
        Send(InputEvent::kKeyDown);
        EXPECT_EQ(victimCalls, itself ? 3 : 2);
        // The fixture's own panel is the one left in the list.
        EXPECT_EQ(GetGUIManager().GetSortedCount(), 1);
    }
}

// The control state a behaviour's passes made is freed with the behaviour,
// also when the GUI manager went first: destroying it frees more than
// destroying a behaviour that never had a pass.
TEST_F(ScriptGUITest, ABehaviourOutlivingTheGUIManagerFreesItsControlStateWhenDestroyed)
{
    MonoBehaviour& drawn = NewScript("drawn", "Panel");
    Panel::s_Body = [](Panel*) { TE::GUI::Button(R(10, 10, 80, 20), System::String::New("Go")); };
    Send(InputEvent::kKeyDown);
    ASSERT_NE(drawn.GUIStateSlot(), nullptr);
    MonoBehaviour& undrawn = NewScript("undrawn", "Panel");
    ASSERT_EQ(undrawn.GUIStateSlot(), nullptr);
    // The test destroys the manager itself, so it has to be the fixture's own. Clearing
    // m_OwnsManager afterwards keeps TearDown from destroying it a second time.
    ASSERT_TRUE(m_OwnsManager);
    GUIManager::Destroy();
    m_OwnsManager = false;

    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemManager);
    // Returns how many allocations the destruction gave back, as the drop in the allocator's live
    // count.
    const auto freedByDestroying = [&](MonoBehaviour& behaviour)
    {
        const int before = allocator->AllocationCount();
        DestroyObjectImmediate(&behaviour);
        return before - allocator->AllocationCount();
    };
    // The behaviour without a pass gives the baseline, what any Panel frees; whatever the drawn
    // one frees beyond that is its control state.
    const int withoutState = freedByDestroying(undrawn);
    EXPECT_GT(freedByDestroying(drawn), withoutState);
}

TEST_F(ScriptGUITest, ARepeatButtonFiresOnlyWhenReleasedOverIt)
{
    std::vector<bool> answers;
    Panel::s_Body = [&](Panel*)
    {
        // Run by hand, so that GUIContent::none has its value before it's read as a plain static
        // field.
        ScriptRuntimeRunClassInitializer(TE::GUIContent::GetScriptingClassStatic());
        const bool held = TE::GUI::RepeatButton(R(10, 10, 50, 20), TE::GUIContent::none,
                                                TE::GUI::get_skin()->get_button(), 0);
        // Layout and repaint passes are left out, so answers gets one entry for each mouse event
        // sent.
        const int type = TE::Event::get_current()->get_rawType();
        if (type != InputEvent::kLayout && type != InputEvent::kRepaint)
            answers.push_back(held);
    };
    // The button covers x 10 to 60 and y 10 to 30. The first release at x 200 is outside: the
    // button still uses the event because it was pressed, but answers false. The second release at
    // (30, 20) is inside and answers true.
    EXPECT_EQ(Send(InputEvent::kMouseDown, 20, 15), InputEvent::kUsed);
    EXPECT_EQ(Send(InputEvent::kMouseUp, 200, 15), InputEvent::kUsed);
    EXPECT_EQ(Send(InputEvent::kMouseDown, 20, 15), InputEvent::kUsed);
    EXPECT_EQ(Send(InputEvent::kMouseUp, 30, 20), InputEvent::kUsed);
    // The press and release events come back used, so the body saw them as 12.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(GetGUIState().idState->hotControl, 0);
}

TEST_F(ScriptGUITest, ABoxTakesNoInputAndAGroupOfNothingStillClips)
{
    size_t clipsInGroup = 0;
    Panel::s_Body = [&](Panel*)
    {
        TE::GUI::Box(R(0, 0, 100, 100), TE::GUIContent::Temp(System::String::New("box")),
                     TE::GUI::get_skin()->get_box());
        // Cleared first, so that the check after BeginGroup speaks for the group alone and not for
        // the box or an earlier pass.
        TE::GUIUtility::set_mouseUsed(false);
        TE::GUI::BeginGroup(R(10, 10, 50, 50));
        clipsInGroup = GetGUIState().clipState.GetStack().size();
        EXPECT_EQ(GetGUIState().mouseUsed, 0);
        TE::GUI::EndGroup();
    };
    // The point lies in the box and in the group, yet the event keeps its type, so neither took
    // it.
    EXPECT_EQ(Send(InputEvent::kMouseDown, 20, 20), InputEvent::kMouseDown);
    // The group's clip on top of the one that was already there.
    EXPECT_EQ(clipsInGroup, 2u);

    // Without a current event a box cannot tell the repaint.
    TE::Event* saved = TE::Event::s_Current;
    TE::Event::s_Current = nullptr;
    // This box is drawn outside any pass, so the test sets up the depth a pass would have. Both
    // the depth and the current event have to be put back, or later passes would start from a
    // wrong state.
    GetGUIState().guiDepth = 1;
    EXPECT_EQ(ScriptingAPITests::ThrownClass(
                  [] { TE::GUI::Box(R(0, 0, 1, 1), TE::GUIContent::none, nullptr); }),
              "System.NullReferenceException");
    GetGUIState().guiDepth = 0;
    TE::Event::s_Current = saved;
}

TEST_F(ScriptGUITest, AWindowFunctionRunsInTheLayoutPassAndTheEventAndItsClickReachesIt)
{
    std::vector<std::string> trace;
    int clicks = 0;
    Panel::s_Body = [&](Panel* panel)
    {
        auto* function = TE::GUI::WindowFunction::Bind<&Panel::Window>(panel);
        TE::GUI::Window(7, R(100, 100, 200, 100), function, System::String::New("Tools"));
    };
    Panel::s_Window = [&](int32_t id)
    {
        // Each entry is the window's ID and the raw event type, so "7:8" is window 7 in a layout
        // pass, "7:0" the press and "7:1" the release.
        trace.push_back(std::to_string(id) + ":" +
                        std::to_string(TE::Event::get_current()->get_rawType()));
        if (TE::GUI::Button(R(10, 10, 80, 20), System::String::New("Go")))
            ++clicks;
    };
    // Controls in a window are placed from its corner: the button at (10, 10) in a window at (100,
    // 100) covers x 110 to 190 and y 110 to 130 on the screen.
    Send(InputEvent::kMouseDown, 120, 115);
    Send(InputEvent::kMouseUp, 120, 115);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"7:8", "7:0", "7:8", "7:1"}));
}

TEST_F(ScriptGUITest, AnExceptionInOnGUIIsReportedUnlessItEndsTheGUI)
{
    Panel::s_Body = [](Panel*)
    { Throw(New<System::InvalidOperationException>(System::String::New("broken"))); };
    // Expected twice, because the body throws in the layout pass and again in the pass for the
    // key.
    TestLog::ExpectError("InvalidOperationException: broken");
    TestLog::ExpectError("InvalidOperationException: broken");
    Send(InputEvent::kKeyDown);

    // Here the exit exception is only the inner one of an ordinary exception. No error is
    // expected, so the chain must be searched and nothing logged.
    Panel::s_Body = [](Panel*)
    { Throw(New<System::Exception>(System::String::New("outer"), New<TE::ExitGUIException>())); };
    Send(InputEvent::kKeyDown);
    EXPECT_TRUE(TE::GUIUtility::EndGUIFromException(New<TE::ExitGUIException>()));
    EXPECT_FALSE(TE::GUIUtility::EndGUIFromException(New<System::Exception>()));
    EXPECT_FALSE(TE::GUIUtility::EndGUIFromException(nullptr));
}

TEST_F(ScriptGUITest, LayoutControlsTakeTheRectanglesTheLayoutEventRecorded)
{
    std::vector<TE::Rect> spaces;
    int clicks = 0;
    Panel::s_Body = [&](Panel*)
    {
        TE::GUILayout::BeginArea(R(10, 20, 200, 300));
        TE::GUILayout::Space(10);
        if (TE::GUILayout::Button(System::String::New("Press"), Options(TE::GUILayout::Height(20))))
            ++clicks;
        TE::GUILayout::BeginHorizontal(nullptr);
        TE::GUILayout::Space(7);
        TE::GUILayout::Label(System::String::New("right of a space"), nullptr);
        TE::GUILayout::EndHorizontal();
        TE::GUILayout::EndArea();
        // An area isn't part of the top level group: it's found in the windows list of the current
        // layout cache. Its entries follow the calls: the space, the button, then the row.
        TE::GUILayoutGroup* area = static_cast<TE::GUILayoutGroup*>(
            TE::GUILayoutUtility::current->windows->entries->get_Item(0));
        // During the layout pass the entries exist but their rectangles aren't worked out yet.
        if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
        {
            TE::GUILayoutEntry* space = area->entries->get_Item(0);
            spaces.push_back(space->rect);
            auto* row = static_cast<TE::GUILayoutGroup*>(area->entries->get_Item(2));
            spaces.push_back(row->entries->get_Item(0)->rect);
        }
    };
    // The button lies 10 below the area's top: (10, 30) in the screen.
    Send(InputEvent::kMouseDown, 15, 35);
    Send(InputEvent::kMouseUp, 15, 35);
    EXPECT_EQ(clicks, 1);
    ASSERT_GE(spaces.size(), 2u);
    // A space takes room only along its group's direction: 10 high and 0 wide in the area's
    // column, but 7 wide in the row.
    EXPECT_EQ(spaces[0].m_Height, 10.0f);
    EXPECT_EQ(spaces[0].m_Width, 0.0f);
    EXPECT_EQ(spaces[1].m_Width, 7.0f);
}

TEST_F(ScriptGUITest, AnEventAskingForMoreEntriesThanTheLayoutRecordedIsReported)
{
    Panel::s_Body = [&](Panel*)
    {
        TE::GUILayout::Label(System::String::New("always"), nullptr);
        if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
            TE::GUILayout::Label(System::String::New("only later"), nullptr);
    };
    // The layout pass recorded one label, so position 1, asked for by the second label, is past
    // the end. The 4 is the type of the key event sent below.
    TestLog::ExpectError(
        "ArgumentException: Getting control 1's position in a group with only 1 controls when "
        "doing 4");
    Send(InputEvent::kKeyDown);
}

// A later event that opens a group where the layout event recorded a plain
// entry is reported; any group class, a scroll view's included, is a group.
TEST_F(ScriptGUITest, AGroupWhereTheLayoutRecordedAnEntryIsReported)
{
    bool scrollView = false;
    bool opened = false;
    Panel::s_Body = [&](Panel*)
    {
        const bool layout = TE::Event::get_current()->get_rawType() == InputEvent::kLayout;
        // The layout pass records a plain label in the first round and a scroll view in the
        // second; the later pass opens a row in both.
        if (layout && scrollView)
        {
            TE::GUILayout::BeginScrollView(TE::Vector2{0, 0}, nullptr);
            TE::GUILayout::EndScrollView();
        }
        else if (layout)
            TE::GUILayout::Label(System::String::New("entry"), nullptr);
        else
        {
            TE::GUILayout::BeginHorizontal(nullptr);
            opened = true;
            TE::GUILayout::EndHorizontal();
        }
    };
    TestLog::ExpectError("ArgumentException: GUILayout: Mismatched LayoutGroup.4");
    Send(InputEvent::kKeyDown);
    // BeginHorizontal threw before the flag was set. In the second round the recorded scroll group
    // is accepted, so the row opens.
    EXPECT_FALSE(opened);
    scrollView = true;
    Send(InputEvent::kKeyDown);
    EXPECT_TRUE(opened);
}

TEST_F(ScriptGUITest, ALayoutWindowLaysOutItsLabelAndButton)
{
    int clicks = 0;
    TE::Rect button{};
    Panel::s_Body = [&](Panel* panel)
    {
        TE::GUILayout::Window(3, R(50, 50, 150, 80),
                              TE::GUI::WindowFunction::Bind<&Panel::Window>(panel),
                              System::String::New("Layout"), nullptr);
    };
    Panel::s_Window = [&](int32_t)
    {
        TE::GUILayout::Label(System::String::New("Hello"), nullptr);
        if (TE::GUILayout::Button(System::String::New("Go"), Options(TE::GUILayout::Height(20))))
            ++clicks;
        // Inside the window function the current cache is the window's own, so the label is entry
        // 0 and the button entry 1.
        TE::GUILayoutGroup* top = TE::GUILayoutUtility::current->topLevel;
        if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
            button = top->entries->get_Item(1)->rect;
    };
    // The window's contents are placed from its own corner: the label has no
    // height without the text module, so the button starts at the top.
    Send(InputEvent::kKeyDown);
    // The window stands at (50, 50) and its button fills the top 20 pixels, so this press lands at
    // (10, 1) inside the button.
    Send(InputEvent::kMouseDown, 60, 51);
    Send(InputEvent::kMouseUp, 60, 51);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.m_XMin, 0.0f);
    EXPECT_EQ(button.m_YMin, 0.0f);
    EXPECT_EQ(button.m_Width, 150.0f);
    EXPECT_EQ(button.m_Height, 20.0f);
}

TEST_F(ScriptGUITest, ARowOfTheNoneStyleTakesWhatThatStyleHoldsAtEachLayoutEvent)
{
    // A script changes the shared none style between frames; each frame's row
    // (the second and third made from the group of the frame before) reads
    // the style as it is then: margin, and stretch width through the flag.
    TE::GUIStyle* none = TE::GUIStyle::get_none();
    TE::RectOffset* margin = none->get_margin();
    // Equality is defaulted so that whole rows can be compared as vectors. The stretch flag is
    // kept as a number because the group stores it that way.
    struct Settings
    {
        int32_t left, right, top, bottom, stretchWidth;
        bool operator==(const Settings&) const = default;
    };
    auto set = [&](const Settings& s)
    {
        margin->set_left(s.left);
        margin->set_right(s.right);
        margin->set_top(s.top);
        margin->set_bottom(s.bottom);
        none->set_stretchWidth(s.stretchWidth != 0);
    };
    // What the shared style held before the test, kept so it can be put back: the style isn't made
    // for this test, and a changed margin would reach other ones.
    const Settings plain{margin->get_left(), margin->get_right(), margin->get_top(),
                         margin->get_bottom(), none->get_stretchWidth() ? 1 : 0};
    std::vector<Settings> rows;
    Panel::s_Body = [&](Panel*)
    {
        TE::GUILayout::BeginHorizontal(nullptr);
        TE::GUILayout::Label(System::String::New("row"), nullptr);
        TE::GUILayout::EndHorizontal();
        // Groups are built in the layout pass, so reading there gives one entry in rows for each
        // event sent.
        if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
            return;
        auto* row = static_cast<TE::GUILayoutGroup*>(
            TE::GUILayoutUtility::current->topLevel->entries->get_Item(0));
        TE::RectOffset* own = row->get_margin();
        rows.push_back({own->get_left(), own->get_right(), own->get_top(), own->get_bottom(),
                        row->stretchWidth});
    };
    const Settings changed{1, 2, 3, 4, 0};
    Send(InputEvent::kRepaint);
    set(changed);
    // The group for this row comes from the frame before, which had the plain values, so it fails
    // if a reused group keeps its old margin or stretch.
    Send(InputEvent::kRepaint);
    set(plain);
    // The style is plain again, both for the third row to follow and for the tests that run after
    // this one.
    Send(InputEvent::kRepaint);
    EXPECT_TRUE((rows == std::vector<Settings>{plain, changed, plain}));
}

// Every layout event builds its owner's and its windows' trees anew, from the
// groups and entries of the trees it replaces: no two trees share an object,
// and each later event reads the rectangles its own layout event recorded.
TEST_F(ScriptGUITest, TreesBuiltAgainAtEachLayoutEventShareNoObject)
{
    const int firstID = NewScript("first", "Panel").GetInstanceID();
    const int secondID = NewScript("second", "Panel").GetInstanceID();
    // The widths 10, 20, 30, 40, 70 and 80 are each used once over both panels and the window, so
    // a width identifies its rectangle and a full frame gives six.
    std::map<float, TE::Rect> rects;  // by width, read in the events after the layout
    auto rect = [&](float width)
    {
        const TE::Rect r = TE::GUILayoutUtility::GetRect(width, 5, TE::GUIStyle::get_none(),
                                                         Options(TE::GUILayout::Width(width)));
        if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
            rects[width] = r;
    };
    Panel::s_Body = [&](Panel* panel)
    {
        // The fixture's own panel has neither ID, so it draws nothing.
        if (panel->GetInstanceID() == firstID)
        {
            TE::GUILayout::BeginHorizontal(nullptr);
            for (int i = 1; i <= 3; ++i)
                rect(10.0f * float(i));
            TE::GUILayout::EndHorizontal();
            TE::GUILayout::Window(5, R(50, 50, 150, 80),
                                  TE::GUI::WindowFunction::Bind<&Panel::Window>(panel),
                                  System::String::New("Layout"), nullptr);
        }
        else if (panel->GetInstanceID() == secondID)
        {
            TE::GUILayout::BeginArea(R(0, 0, 60, 60));
            rect(40);
            TE::GUILayout::EndArea();
            TE::GUILayout::BeginVertical(nullptr);
            TE::GUILayout::Space(8);
            TE::GUILayout::EndVertical();
        }
    };
    Panel::s_Window = [&](int32_t)
    {
        rect(70);
        rect(80);
    };
    // Every object of the trees, once per place it takes.
    std::vector<void*> objects;
    // Walks a tree depth first, adding each group before its entries. An object that hangs in two
    // places is added twice, which the comparison with a set then shows.
    std::function<void(TE::GUILayoutGroup*)> collect = [&](TE::GUILayoutGroup* group)
    {
        objects.push_back(group);
        for (int32_t i = 0; i < group->entries->get_Count(); ++i)
        {
            TE::GUILayoutEntry* child = group->entries->get_Item(i);
            if (ScriptingClassIsSubclassOf(child->GetScriptingClass(),
                                           TE::GUILayoutGroup::GetScriptingClassStatic()))
                collect(static_cast<TE::GUILayoutGroup*>(child));
            else
                objects.push_back(child);
        }
    };
    std::map<float, TE::Rect> first;
    // The first frame gives the reference; the second and third are built from the objects of the
    // frame before, where sharing could appear.
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        // Without this, rectangles of the frame before would stand in for any this frame failed to
        // record.
        rects.clear();
        GetGUIManager().Repaint();
        objects.clear();
        // A panel's trees are stored under its instance ID, a window's under its window ID, in a
        // separate table.
        const struct
        {
            TE::GUILayoutUtility::Caches* caches;
            int32_t id;
        } owners[] = {{TE::GUILayoutUtility::s_StoredLayouts, firstID},
                      {TE::GUILayoutUtility::s_StoredLayouts, secondID},
                      {TE::GUILayoutUtility::s_StoredWindows, 5}};
        for (const auto& owner : owners)
        {
            TE::LayoutCache* cache = nullptr;
            ASSERT_TRUE(owner.caches->TryGetValue(owner.id, cache));
            collect(cache->topLevel);
            collect(cache->windows);
        }
        // The set drops repeats, so the sizes agree only if no object was met twice over all six
        // trees.
        EXPECT_EQ(std::set<void*>(objects.begin(), objects.end()).size(), objects.size());
        ASSERT_EQ(rects.size(), 6u);
        if (frame == 0)
        {
            first = rects;
            // Places in the row add up the widths before them: 0, then 10, then 10 + 20 = 30.
            EXPECT_EQ(rects[10].m_XMin, 0.0f);
            EXPECT_EQ(rects[20].m_XMin, 10.0f);
            EXPECT_EQ(rects[30].m_XMin, 30.0f);
            continue;
        }
        for (const auto& [width, r] : first)
        {
            EXPECT_EQ(rects[width].m_XMin, r.m_XMin) << width;
            EXPECT_EQ(rects[width].m_YMin, r.m_YMin) << width;
            EXPECT_EQ(rects[width].m_Width, width) << width;
        }
    }
}

// A layout window without a style fails at each layout event; its cache still
// holds no group that the recycler may hand to the owner's tree, whose groups
// keep their entries and rectangles frame after frame.
TEST_F(ScriptGUITest, AWindowWhoseLayoutFailsKeepsNoGroupItGaveBack)
{
    std::vector<TE::Rect> rects;
    Panel::s_Body = [&](Panel* panel)
    {
        for (int group = 0; group < 2; ++group)
        {
            TE::GUILayout::BeginHorizontal(nullptr);
            for (float width : {10.0f, 20.0f})
            {
                const TE::Rect r = TE::GUILayoutUtility::GetRect(
                    width, 5, TE::GUIStyle::get_none(), Options(TE::GUILayout::Width(width)));
                if (TE::Event::get_current()->get_rawType() != InputEvent::kLayout)
                    rects.push_back(r);
            }
            TE::GUILayout::EndHorizontal();
        }
        // The null style makes the window's layout throw in the layout pass. The rows above are
        // already closed by then, so the panel's own tree is complete.
        TE::GUILayout::DoWindow(
            5, R(50, 50, 150, 80), TE::GUI::WindowFunction::Bind<&Panel::Window>(panel),
            TE::GUIContent::Temp(System::String::New("Unstyled")), nullptr, nullptr);
    };
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        rects.clear();
        // One error per frame, although a repaint runs two passes: the failure belongs to the
        // layout pass.
        TestLog::ExpectError("NullReferenceException");
        GetGUIManager().Repaint();
        TE::LayoutCache* window = nullptr;
        ASSERT_TRUE(TE::GUILayoutUtility::s_StoredWindows->TryGetValue(5, window));
        auto* kept = TE::GUILayoutRecycler::s_Groups;
        // A group both held by the window and on the recycler's list could be handed to the
        // panel's tree, and the two would then overwrite each other's entries.
        for (TE::GUILayoutGroup* held : {window->topLevel, window->windows})
            EXPECT_FALSE(kept->Contains(held));
        // A group given back twice would be on the list twice and later be handed out to two
        // owners.
        std::set<void*> distinct;
        for (int32_t i = 0; i < kept->get_Count(); ++i)
            distinct.insert(kept->get_Item(i));
        EXPECT_EQ(distinct.size(), size_t(kept->get_Count()));
        ASSERT_EQ(rects.size(), 4u);
        // Two rows of two: an even index is the first in its row, at 0 and 10 wide, an odd one the
        // second, at 10 and 20 wide.
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_EQ(rects[i].m_XMin, i % 2 == 0 ? 0.0f : 10.0f) << i;
            EXPECT_EQ(rects[i].m_Width, i % 2 == 0 ? 10.0f : 20.0f) << i;
        }
    }
}

// Event equality and hashes.
TEST_F(ScriptGUITest, EventsCompareByTypeModifiersAndPositionOrKey)
{
    // Writes straight into the native record behind the managed event. The y position is 5
    // throughout, so mouse events differ in x alone.
    auto make = [](int type, float x, int modifiers, int key)
    {
        TE::Event* event = New<TE::Event>();
        InputEvent& record = *static_cast<InputEvent*>(event->m_Ptr);
        record.type = type;
        record.mousePosition = Vector2f(x, 5);
        record.modifiers = modifiers;
        record.keyCode = uint16_t(key);
        return event;
    };
    struct Case
    {
        TE::Event* a;
        TE::Event* b;
        bool equal;
    };
    // Positions are compared with a tolerance: 0.000001 apart is equal, 0.01 is not. For keys one
    // modifier bit, 0x20, is left out of the comparison and another counts. Events of the last
    // type are unequal even with the same contents.
    for (const Case& c : {Case{make(2, 1.0f, 0, 0), make(2, 1.000001f, 0, 0), true},
                          Case{make(2, 1.0f, 0, 0), make(2, 1.01f, 0, 0), false},
                          Case{make(4, 0, 0x20, 97), make(4, 0, 0, 97), true},
                          Case{make(4, 0, 1, 97), make(4, 0, 0, 97), false},
                          Case{make(4, 0, 0, 97), make(4, 0, 0, 98), false},
                          Case{make(7, 0, 0, 0), make(7, 0, 0, 0), false}})
        EXPECT_EQ(c.a->Equals(c.b), c.equal);
    // A key event hashes its key code, a mouse event its position.
    EXPECT_EQ(make(4, 0, 2, 97)->GetHashCode(), 97 * 37 | 2);
    // The key codes 0 and 9 differ but the hash doesn't, as a key code plays no part for a mouse
    // event.
    EXPECT_EQ(make(2, 3.0f, 0, 0)->GetHashCode(), make(2, 3.0f, 0, 9)->GetHashCode());
    GetGUIState().enabled = 1;
    EXPECT_FALSE(make(4, 0, 0, 0)->get_isMouse());
    EXPECT_FALSE(make(-1, 0, 0, 0)->get_isMouse());
    EXPECT_TRUE(make(3, 0, 0, 0)->get_isMouse());
    // The near edges belong to the rectangle and the far ones don't: from (1, 2) with size 3 by 4
    // it ends at (4, 6), which is outside.
    EXPECT_TRUE(R(1, 2, 3, 4).Contains(TE::Vector2{1, 2}));
    EXPECT_FALSE(R(1, 2, 3, 4).Contains(TE::Vector2{4, 6}));
}
}  // namespace

namespace
{
// The slider handler under scripted events and a clock the test sets.
int64_t s_ClockMs = 0;
System::DateTime TestClock()
{
    System::DateTime time;
    // A tick is 100 nanoseconds, so a millisecond is 10000 of them. The fixed base merely makes it
    // an ordinary date; the tests depend on differences.
    time.ctor(int64_t(630000000000000000) + s_ClockMs * 10000, System::DateTimeKind::Local);
    return time;
}

// Draws one horizontal slider per pass and stores the result back in value, as a script would, so
// value can be checked after every Send.
class GUISliderTest : public ScriptGUITest
{
protected:
    void SetUp() override
    {
        ScriptGUITest::SetUp();
        s_ClockMs = 0;
        // The source is global, so TearDown has to take it back, or later tests would run on a
        // clock that stands still.
        TE::ScriptClock::SetSource(&TestClock);
        track = New<TE::GUIStyle>();
        thumb = New<TE::GUIStyle>();
        // A fixed thumb makes the numbers simple: the 120 pixel track less the 20 pixel thumb
        // leaves 100 pixels for the values 0 to 100.
        static_cast<::GUIStyle*>(thumb->m_Ptr)->m_FixedWidth = 20;
        Panel::s_Body = [this](Panel*)
        {
            ScriptRuntimeRunClassInitializer(TE::GUI::GetScriptingClassStatic());
            const int32_t id = TE::GUIUtility::GetControlID(TE::GUI::s_SliderHash, 0, position);
            value = TE::GUI::Slider(position, value, size, start, end, track, thumb, true, id);
        };
    }
    void TearDown() override
    {
        TE::ScriptClock::SetSource(nullptr);
        ScriptGUITest::TearDown();
    }

    TE::Rect position = R(0, 0, 120, 20);
    float value = 0;
    float size = 0;
    float start = 0;
    float end = 100;
    TE::GUIStyle* track = nullptr;
    TE::GUIStyle* thumb = nullptr;
};
}  // namespace

namespace
{
TEST_F(GUISliderTest, AnEmptySliderDrawsItsTroughAndIgnoresTheMouse)
{
    // Start and end are equal, so there is no range to drag over: the press in the middle isn't
    // taken, and no control becomes hot.
    start = end = 5;
    value = 5;
    EXPECT_EQ(Send(InputEvent::kMouseDown, 60, 10), InputEvent::kMouseDown);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(GetGUIState().idState->hotControl, 0);
}

TEST_F(GUISliderTest, APressBesideAThinThumbWithinTwelvePixelsDragsIt)
{
    static_cast<::GUIStyle*>(thumb->m_Ptr)->m_FixedWidth = 4;
    // The thumb covers x 0 to 4; its hit rectangle x -4 to 8.
    Send(InputEvent::kMouseDown, 7, 10);
    // The press at 7 misses the thumb itself but is inside the hit rectangle, so it grabs the
    // thumb without moving it.
    EXPECT_EQ(value, 0.0f);
    // The drag counts from the press, not from the thumb's middle: 27 - 7 = 20 pixels, about 17.2
    // in value.
    Send(InputEvent::kMouseDrag, 27, 10);
    // 116 pixels for 100 values.
    EXPECT_NEAR(value, 20.0f * 100.0f / 116.0f, 1e-4);
    Send(InputEvent::kMouseUp, 27, 10);

    // Further along the trough the value jumps to the mouse and drags from there.
    value = 0;
    Send(InputEvent::kMouseDown, 60, 10);
    // The thumb's middle goes to the mouse, hence the 2 for half its width: 58 of 116 pixels gives
    // 50.
    EXPECT_NEAR(value, (60.0f - 2.0f) * 100.0f / 116.0f, 1e-4);
    Send(InputEvent::kMouseDrag, 70, 10);
    EXPECT_NEAR(value, (70.0f - 2.0f) * 100.0f / 116.0f, 1e-4);
    Send(InputEvent::kMouseUp, 70, 10);
    EXPECT_EQ(GetGUIState().idState->hotControl, 0);
}

TEST_F(GUISliderTest, ATroughPressPagesAtOnceAndRepeatsEveryThirtyMillisecondsFrom250)
{
    size = 10;
    Send(InputEvent::kMouseDown, 100, 10);
    // A page is nine tenths of the size: 10 gives 9. The press itself pages, before any time has
    // passed.
    EXPECT_FLOAT_EQ(value, 9.0f);
    struct Step
    {
        int64_t ms;
        float value;
    };
    // After the delay of 250 the pages come at 280 and 310. The times between, 249, 270 and 300,
    // check that none comes early.
    for (const Step& step : {Step{100, 9}, Step{249, 9}, Step{250, 18}, Step{270, 18},
                             Step{280, 27}, Step{300, 27}, Step{310, 36}})
    {
        s_ClockMs = step.ms;
        // The mouse is held still; it's the repaints that notice the time and page on.
        Send(InputEvent::kRepaint, 100, 10);
        EXPECT_FLOAT_EQ(value, step.value) << step.ms;
    }
}

TEST_F(GUISliderTest, AReversedSliderPagesTheOtherWay)
{
    size = 10;
    start = 100;
    end = 0;
    value = 50;
    // The thumb lies left of x 100, so the press is beyond it.
    Send(InputEvent::kMouseDown, 115, 10);
    // A press beyond the thumb still pages towards the end, which is the lower side here, so 50
    // drops by 9.
    EXPECT_FLOAT_EQ(value, 41.0f);
    EXPECT_LT(TE::GUISliderHandler(
                  TE::GUISliderRecord{position, value, size, start, end, track, thumb, true, 1})
                  .GetPixelsPerValue(),
              0.0f);
}

TEST_F(GUISliderTest, ATrackAsWideAsItsThumbKeepsAFiniteValue)
{
    // The 20 pixel thumb fills the track and leaves 0 pixels for the range. Dividing the drag by
    // that would give a value that isn't finite.
    position = R(0, 0, 20, 20);
    value = 30;
    Send(InputEvent::kMouseDown, 10, 10);
    Send(InputEvent::kMouseDrag, 10, 10);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, 30.0f);
    Send(InputEvent::kMouseUp, 10, 10);
}
}  // namespace

namespace
{
// Reuses the slider fixture's clock, track and thumb, but its SetUp puts a scrollbar in place of
// the slider body, after the base has set its own.
class GUIScrollbarTest : public GUISliderTest
{
protected:
    void SetUp() override
    {
        GUISliderTest::SetUp();
        left = New<TE::GUIStyle>();
        right = New<TE::GUIStyle>();
        static_cast<::GUIStyle*>(left->m_Ptr)->m_FixedWidth = 15;
        static_cast<::GUIStyle*>(right->m_Ptr)->m_FixedWidth = 15;
        // With a size of 10 the value can go from 0 to 90, because the visible part has to stay
        // within the 100.
        size = 10;
        value = 50;
        Panel::s_Body = [this](Panel*) {
            value = TE::GUI::Scrollbar(position, value, size, start, end, track, thumb, left, right,
                                       true);
        };
    }

    TE::GUIStyle* left = nullptr;
    TE::GUIStyle* right = nullptr;
};

TEST_F(GUIScrollbarTest, AHeldArrowStepsOnceThenFrom250MillisecondsEvery30)
{
    // The increment arrow covers x 105 to 120.
    Send(InputEvent::kMouseDown, 110, 10);
    // The press just arms the arrow; the first step comes with the repaint at time 0.
    EXPECT_EQ(value, 50.0f);
    struct Step
    {
        int64_t ms;
        float value;
    };
    // One step of 10 at once, the next after 250, then one every 30: at 260 only 10 have passed
    // since the last step, at 280 the full 30.
    for (const Step& step :
         {Step{0, 60}, Step{100, 60}, Step{249, 60}, Step{250, 70}, Step{260, 70}, Step{280, 80}})
    {
        s_ClockMs = step.ms;
        Send(InputEvent::kRepaint, 110, 10);
        EXPECT_FLOAT_EQ(value, step.value) << step.ms;
    }
    Send(InputEvent::kMouseUp, 110, 10);
    EXPECT_EQ(TE::GUI::s_ScrollControlID, 0);
}

TEST_F(GUIScrollbarTest, AReversedRangeStepsDownOnTheIncrementArrowAndStaysWithinIt)
{
    start = 100;
    end = 0;
    value = 5;
    Send(InputEvent::kMouseDown, 110, 10);
    Send(InputEvent::kRepaint, 110, 10);
    EXPECT_FLOAT_EQ(value, 0.0f);  // 5 - 10, clamped to [0, 90]
    Send(InputEvent::kMouseUp, 110, 10);
    value = 95;
    // Away from the bar and with no arrow held, nothing steps, so this shows the clamp alone: 95
    // is over the limit of 100 - 10.
    Send(InputEvent::kRepaint, 300, 300);
    EXPECT_FLOAT_EQ(value, 90.0f);
}
}  // namespace

namespace
{
// Draws one scroll view per pass, returns its position to scroll, and keeps the view's state and
// clip offset for the checks.
class GUIScrollViewTest : public ScriptGUITest
{
protected:
    void SetUp() override
    {
        ScriptGUITest::SetUp();
        Panel::s_Body = [this](Panel*)
        {
            ScriptRuntimeRunClassInitializer(TE::GUI::GetScriptingClassStatic());
            // The skin's bars, 10 pixels thick, find their thumbs and arrows by name.
            TE::GUISkin* skin = TE::GUI::get_skin();
            for (TE::GUIStyle* style :
                 {skin->get_horizontalScrollbar(), skin->get_verticalScrollbar()})
            {
                static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedWidth = 10;
                static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedHeight = 10;
            }
            TE::GUIStyle* h = noneBars ? TE::GUIStyle::get_none() : skin->get_horizontalScrollbar();
            TE::GUIStyle* v = noneBars ? TE::GUIStyle::get_none() : skin->get_verticalScrollbar();
            scroll = TE::GUI::BeginScrollView(position, scroll, view, false, false, h, v,
                                              TE::GUIStyle::get_none());
            // Read between begin and end, while the view's state is on top of the stack and its
            // clip is the last one.
            state = static_cast<TE::ScrollViewState*>(TE::GUI::s_ScrollViewStates->Peek());
            offset = GetGUIState().clipState.GetStack().back().scrollOffset;
            TE::GUI::EndScrollView();
        };
    }

    void TearDown() override
    {
        // The plain skin lives for the run: its bars get their sizes back.
        if (TE::GUISkin* skin = TE::GUI::s_PlainSkin)
            for (TE::GUIStyle* style :
                 {skin->get_horizontalScrollbar(), skin->get_verticalScrollbar()})
            {
                static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedWidth = 0;
                static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedHeight = 0;
            }
        // The base TearDown destroys the plain skin and clears the pointer, so the loop over its
        // bars has to come first.
        ScriptGUITest::TearDown();
    }

    bool noneBars = false;
    TE::Rect position = R(0, 0, 100, 100);
    TE::Rect view = R(0, 0, 50, 50);
    TE::Vector2 scroll{0, 0};
    TE::ScrollViewState* state = nullptr;
    Vector2f offset;
};

TEST_F(GUIScrollViewTest, ScrollPositionsFollowTheBarsTheContentNeeds)
{
    struct Case
    {
        const char* name;
        bool noneBars;
        TE::Rect view;
        TE::Vector2 scroll;
        TE::Vector2 result;
        float visibleWidth;
        float visibleHeight;
    };
    // In the second case the overflow is 300 - 100 = 200 across and 0 down, so (500, 7) becomes
    // (200, 0). In the third, 150 of height needs the vertical bar; that leaves 90 for a width of
    // 95, so the horizontal bar follows and both sides shrink to 90.
    const Case cases[] = {
        // Smaller than the viewport: real bars force the position to 0.
        {"small", false, R(0, 0, 50, 50), {5, 5}, {0, 0}, 100, 100},
        // Without bars the position stays, clamped to the overflow.
        {"no bars", true, R(0, 0, 300, 100), {500, 7}, {200, 0}, 100, 100},
        // A vertical bar narrowing the clip below the content's width turns on
        // the horizontal one.
        {"both", false, R(0, 0, 95, 150), {0, 0}, {0, 0}, 90, 90},
    };
    for (const Case& c : cases)
    {
        noneBars = c.noneBars;
        view = c.view;
        scroll = c.scroll;
        Send(InputEvent::kKeyDown);
        EXPECT_EQ(scroll.x, c.result.x) << c.name;
        EXPECT_EQ(scroll.y, c.result.y) << c.name;
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->visibleRect.m_Width, c.visibleWidth) << c.name;
        EXPECT_EQ(state->visibleRect.m_Height, c.visibleHeight) << c.name;
    }
}

TEST_F(GUIScrollViewTest, TheWheelScrollsInsideTheViewIntoTheNextBegin)
{
    noneBars = true;
    view = R(0, 0, 100, 300);
    InputEvent wheel;
    wheel.type = InputEvent::kScrollWheel;
    // Outside the view first: the event must stay unused and the state must not ask for a new
    // position.
    wheel.mousePosition = Vector2f(300, 300);
    wheel.delta = Vector2f(0, 1);
    GetGUIManager().DoGUIEvent(wheel, true);
    EXPECT_EQ(wheel.type, InputEvent::kScrollWheel);
    EXPECT_FALSE(state->apply);

    // The manager writes the type back into this same record, so it's set again before the second
    // event.
    wheel.type = InputEvent::kScrollWheel;
    wheel.mousePosition = Vector2f(50, 50);
    GetGUIManager().DoGUIEvent(wheel, true);
    EXPECT_EQ(wheel.type, InputEvent::kUsed);
    EXPECT_TRUE(state->apply);
    // The wheel is handled after this pass's position was already returned, so the new one waits
    // in the state. The next begin must prefer it to the caller's old value.
    scroll = TE::Vector2{0, 0};  // the caller's old position
    Send(InputEvent::kKeyDown);
    // One unit of the wheel moves the view by 20, well inside the overflow of 200.
    EXPECT_EQ(scroll.y, 20.0f);
}

TEST_F(GUIScrollViewTest, TheClipOffsetRoundsHalvesAwayFromZero)
{
    noneBars = true;
    view = R(0, 0, 300, 300);
    scroll = TE::Vector2{2.5f, 0};
    Send(InputEvent::kKeyDown);
    // The offset is the negated scroll less the view's origin. Here -2.5 must become -3; with the
    // origin at -5 below it's -2.5 + 5 = 2.5, which must become 3. Rounding halves up would give
    // -2 for the first.
    EXPECT_EQ(offset.x, -3.0f);
    view = R(-5, 0, 300, 300);
    scroll = TE::Vector2{2.5f, 0};
    Send(InputEvent::kKeyDown);
    EXPECT_EQ(offset.x, 3.0f);
}
}  // namespace

namespace
{
TEST_F(ScriptGUITest, ALayoutScrollViewLaysItsContentOutAtItsFullHeight)
{
    TE::GUIScrollGroup* group = nullptr;
    Panel::s_Body = [&](Panel*)
    {
        TE::GUILayout::BeginArea(R(0, 0, 120, 100));
        TE::GUILayout::BeginScrollView(TE::Vector2{0, 0}, nullptr);
        for (int i = 0; i < 20; ++i)
            TE::GUILayout::Label(System::String::New("row"), Options(TE::GUILayout::Height(20)));
        TE::GUILayout::EndScrollView();
        TE::GUILayout::EndArea();
        auto* area = static_cast<TE::GUILayoutGroup*>(
            TE::GUILayoutUtility::current->windows->entries->get_Item(0));
        group = static_cast<TE::GUIScrollGroup*>(area->entries->get_Item(0));
    };
    Send(InputEvent::kKeyDown);
    ASSERT_NE(group, nullptr);
    // Twenty rows of 20 make 400 for the content, while the group itself is held to the 100 of its
    // area.
    EXPECT_EQ(group->clientHeight, 400.0f);
    EXPECT_EQ(group->rect.m_Height, 100.0f);
}
}  // namespace

namespace
{
TEST_F(ScriptGUITest, TouchTextFieldsCutTheirTextOpenTheKeyboardAndHandItOver)
{
    struct Field
    {
        TE::Rect rect;
        TE::GUIContent* content;
        int32_t maxLength;
        System::String* secure;
        int32_t id;
    };
    // A maximum length of -1 leaves the text whole and 0 cuts all of it. The third field hands
    // over a secure text as well, and its content still comes back as "hello".
    std::vector<Field> fields = {
        {R(0, 0, 100, 20), nullptr, -1, nullptr, 0},
        {R(0, 40, 100, 20), nullptr, 0, nullptr, 0},
        {R(0, 80, 100, 20), nullptr, -1, System::String::New("hunter"), 0},
    };
    std::vector<std::string> texts;
    Panel::s_Body = [&](Panel*)
    {
        // Emptied in each pass, so after a Send the list holds the texts of the last pass alone.
        texts.clear();
        for (Field& field : fields)
        {
            field.content = TE::GUIContent::Temp(System::String::New("hello"));
            field.id = TE::GUIUtility::GetControlID(0, 1);
            TE::GUI::TextField(field.rect, field.id, field.content, false, field.maxLength,
                               TE::GUI::get_skin()->get_textField(), field.secure, u'*');
            texts.push_back(TE::ToUTF8(field.content->m_Text));
        }
    };
    Send(InputEvent::kRepaint, 300, 300);
    EXPECT_EQ(texts, (std::vector<std::string>{"hello", "", "hello"}));

    // Asks the state cache for the editor the field with this ID uses, so its keyboard can be
    // checked from outside.
    auto editorOf = [](int32_t id)
    {
        return static_cast<TE::TextEditor*>(
            TE::GUIUtility::GetStateObject(System::TypeOf<TE::TextEditor>(), id));
    };
    Send(InputEvent::kMouseDown, 10, 10);
    EXPECT_EQ(TE::GUI::s_HotTextField, fields[0].id);
    EXPECT_EQ(GetGUIState().keyboardControl, fields[0].id);
    EXPECT_NE(editorOf(fields[0].id)->keyboardOnScreen, nullptr);
    Send(InputEvent::kMouseUp, 10, 10);
    // The point (10, 90) is in the third field, at y 80 to 100. Its press must drop the first
    // field's keyboard, so that two fields never share the screen.
    Send(InputEvent::kMouseDown, 10, 90);
    EXPECT_EQ(TE::GUI::s_HotTextField, fields[2].id);
    EXPECT_EQ(editorOf(fields[0].id)->keyboardOnScreen, nullptr);
    EXPECT_NE(editorOf(fields[2].id)->keyboardOnScreen, nullptr);
    Send(InputEvent::kMouseUp, 10, 90);
    // A static, so it would carry this field's ID into the next test.
    TE::GUI::s_HotTextField = -1;
}
}  // namespace

namespace
{
// The front end's keyboard for the field below: one record, its text,
// whether Done was pressed, and the keyboards opened.
struct FakeKeyboard
{
    std::string text;
    bool done = false;
    int opened = 0;
} s_Keyboard;

// Puts fakes in place of the calls to the keyboard's front end. The old table is saved in the
// initializer, before the body overwrites it, and comes back in the destructor, which gtest runs
// after TearDown.
class TouchTextFieldKeyboardTest : public ScriptGUITest
{
protected:
    TouchTextFieldKeyboardTest() : m_Saved(TE::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests())
    {
        s_Keyboard = FakeKeyboard();
        TE::TouchScreenKeyboardFrontEndCalls& calls =
            TE::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests();
        // Clears the whole table first, so that no real call stays mixed in among the fakes set
        // below.
        calls = {};
        calls.create = [](const std::string& text, int32_t, bool, bool, bool, bool,
                          const std::string&) -> void*
        {
            ++s_Keyboard.opened;
            s_Keyboard.text = text;
            // The handle is the address of the one static record. The other fakes ignore it and
            // read that record directly, since lambdas used as plain calls can't capture.
            return &s_Keyboard;
        };
        calls.getText = [](void*) { return s_Keyboard.text; };
        calls.isActive = [](void*) { return !s_Keyboard.done; };
        calls.isDone = [](void*) { return s_Keyboard.done; };
    }
    ~TouchTextFieldKeyboardTest() override
    {
        TE::GUI::s_HotTextField = -1;
        TE::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests() = m_Saved;
    }

private:
    TE::TouchScreenKeyboardFrontEndCalls m_Saved;
};

// A press opens one keyboard; while it is up each repaint shows its text and
// leaves changed alone; Done hands over the last text, sets changed and drops
// the keyboard, so that later typing no longer reaches the field.
TEST_F(TouchTextFieldKeyboardTest, DoneEndsTheEditingAndSetsChanged)
{
    System::String* text = System::String::New("Ann");
    std::vector<std::string> shown;
    std::vector<bool> changed;
    TE::TextEditor* editor = nullptr;
    Panel::s_Body = [&](Panel*)
    {
        // Cleared at the start of each pass, so what is recorded below was set by this field in
        // this pass.
        TE::GUI::set_changed(false);
        TE::GUIContent* content = TE::GUIContent::Temp(text);
        const int32_t id = TE::GUIUtility::GetControlID(0, 1);
        TE::GUI::TextField(R(0, 0, 100, 20), id, content, false, -1,
                           TE::GUI::get_skin()->get_textField(), nullptr, u'*');
        // Fed back like a script's own variable, so the next pass starts from the text the field
        // returned.
        text = content->m_Text;
        editor = static_cast<TE::TextEditor*>(
            TE::GUIUtility::GetStateObject(System::TypeOf<TE::TextEditor>(), id));
        if (TE::Event::get_current()->get_type() == InputEvent::kRepaint)
        {
            shown.push_back(TE::ToUTF8(text));
            changed.push_back(GetGUIState().changed != 0);
        }
    };
    Send(InputEvent::kMouseDown, 10, 10);
    Send(InputEvent::kMouseUp, 10, 10);
    EXPECT_EQ(s_Keyboard.opened, 1);
    EXPECT_EQ(s_Keyboard.text, "Ann");
    s_Keyboard.text = "Bob";
    Send(InputEvent::kRepaint, 300, 300);
    // The text and Done change together before one repaint, which must still pick up the last text
    // before it lets go of the keyboard.
    s_Keyboard.text = "Bobby";
    s_Keyboard.done = true;
    Send(InputEvent::kRepaint, 300, 300);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->keyboardOnScreen, nullptr);
    // The keyboard is already dropped, so this must not show up: the third repaint still gives
    // "Bobby".
    s_Keyboard.text = "Zed";
    Send(InputEvent::kRepaint, 300, 300);
    EXPECT_EQ(shown, (std::vector<std::string>{"Bob", "Bobby", "Bobby"}));
    // The first repaint shows "Bob" instead of "Ann" and still reports no change; it's the one
    // with Done that does.
    EXPECT_EQ(changed, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s_Keyboard.opened, 1);
}
}  // namespace
