// TavixEngine.Display as scripts reach it: the list the engine hands over by
// name, the displays-updated event, and what each member passes to the front
// end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EntryPoints/PlatformEvents.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "ScriptInterface/ScriptingAPI/Display.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using TavixEngine::Display;
using TavixEngine::RenderBuffer;
using TavixEngine::Vector3;

// Drives the managed Display class from both sides: the engine hands over lists of handles through
// UpdateScriptDisplayList, and the script side reads members and subscribes handlers. The handlers
// and the recording platform table append short texts to s_Calls, and the tests compare that list
// in order. The list and the statics of Display outlive a single test, so the fixture clears and
// resets them around each one.
std::vector<std::string> s_Calls;

void First()
{
    s_Calls.push_back("first");
}

void Second()
{
    s_Calls.push_back("second");
}

// A front end that records what it is passed and answers fixed values.
char s_Screen;
// Only the addresses count: they serve as recognisable buffer pointers.
char s_Color, s_Depth;

// The table is filled by position, so the entries must keep the order of the fields: size,
// buffers, resolution, activate, params, mouse.
TavixEngine::DisplayPlatformCalls RecordingPlatform()
{
    return {
        [](const void* display, int* width, int* height)
        {
            // The handle is compared with s_Screen, so a call made for the wrong display shows up
            // as a different text in the list.
            s_Calls.push_back(display == &s_Screen ? "size" : "size of another");
            *width = 1920;
            *height = 1080;
        },
        [](const void*, void** color, void** depth)
        {
            *color = &s_Color;
            *depth = &s_Depth;
        },
        [](const void*, int width, int height) {
            s_Calls.push_back("resolution " + std::to_string(width) + "x" + std::to_string(height));
        },
        [](void*, int width, int height, int refreshRate)
        {
            s_Calls.push_back("activate " + std::to_string(width) + " " + std::to_string(height) +
                              " " + std::to_string(refreshRate));
            return 0;
        },
        [](void*, int width, int height, int x, int y)
        {
            s_Calls.push_back("params " + std::to_string(width) + " " + std::to_string(height) +
                              " " + std::to_string(x) + " " + std::to_string(y));
            return 0;
        },
        [](int x, int y, int* relativeX, int* relativeY)
        {
            s_Calls.push_back("mouse " + std::to_string(x) + " " + std::to_string(y));
            *relativeX = 4;
            *relativeY = 5;
            // This 1 comes back to the script as z of RelativeMouseAt, next to the 4 and 5 as x
            // and y.
            return 1;
        },
    };
}

class DisplayBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the Display statics are reset
        // while it is still in place.
        ScriptComponentTest::SetUp();
        s_Calls.clear();
        // The state of the class before the engine's first list.
        Display::cctor();
        CommonScriptingClasses& common = TestWorld::Manager().GetCommonClasses();
        ScriptingClassPtr display = Display::GetScriptingClassStatic();
        // Both methods are looked up by name, so renaming either one in the class has to be
        // matched here.
        common.displayRecreateDisplayList = FindMethodByName(display, "RecreateDisplayList", 0);
        common.displayFireDisplaysUpdated = FindMethodByName(display, "FireDisplaysUpdated", 0);
    }
    void TearDown() override
    {
        // An empty table takes the recording front end away again, so the next test starts with
        // answers of zero.
        TavixEngine::GetDisplayPlatformCalls() = {};
        // Puts back the single display of handle zero; the handles a test has set can point at its
        // own locals, which are gone by now.
        Display::cctor();
        ScriptComponentTest::TearDown();
    }

    // Reads the handles in list order, so that a test can compare the whole list at once.
    static std::vector<const void*> Handles()
    {
        std::vector<const void*> handles;
        for (Display* display : *Display::displays)
            handles.push_back(display->nativeDisplay);
        return handles;
    }
};

TEST_F(DisplayBindingTest, TheEnginesListGivesEachDisplayItsHandleAndFiresInTheNextFrame)
{
    // Before any list: one display of handle zero, which is the main one.
    ASSERT_NE(Display::get_main(), nullptr);
    EXPECT_EQ(Display::get_main()->nativeDisplay, nullptr);
    EXPECT_EQ(Handles(), std::vector<const void*>{nullptr});

    Display::add_onDisplaysUpdated(Display::DisplaysUpdatedDelegate::Bind<&First>());
    // The ints stay uninitialised because only their addresses are used, as two distinct handles.
    int screens[2];
    const void* handles[] = {&screens[0], &screens[1]};
    UpdateScriptDisplayList(handles, 2);
    EXPECT_EQ(Handles(), (std::vector<const void*>{&screens[0], &screens[1]}));
    // The main display follows the list: it is now the first entry and no longer the display of
    // handle zero.
    EXPECT_EQ(Display::get_main(), (*Display::displays)[0]);
    // The list is replaced at once, but the event waits for the next delivery. The second delivery
    // below finds nothing pending, so "first" stays the only entry.
    EXPECT_TRUE(s_Calls.empty());
    DeliverPendingPlatformEvents();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"first"});
    DeliverPendingPlatformEvents();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"first"});
}

TEST_F(DisplayBindingTest, AnEmptyListRaisesAfterReplacingTheList)
{
    auto* none = System::ArrayOf<void*>::New(0);
    EXPECT_EQ(
        ScriptingAPITests::ThrownWithMessage([&] { Display::RecreateDisplayList(none); }).first,
        "IndexOutOfRangeException");
    // The exception does not undo the change: the empty array has already replaced the list, which
    // held one display before.
    EXPECT_EQ(Display::displays->get_Length(), 0);
}

TEST_F(DisplayBindingTest, HandlersAreCombinedInOrderAndRemoved)
{
    // Firing without a handler is allowed and calls nothing.
    Display::FireDisplaysUpdated();
    EXPECT_TRUE(s_Calls.empty());
    auto* first = Display::DisplaysUpdatedDelegate::Bind<&First>();
    auto* second = Display::DisplaysUpdatedDelegate::Bind<&Second>();
    Display::add_onDisplaysUpdated(first);
    Display::add_onDisplaysUpdated(second);
    Display::FireDisplaysUpdated();
    Display::remove_onDisplaysUpdated(first);
    Display::FireDisplaysUpdated();
    Display::remove_onDisplaysUpdated(second);
    Display::FireDisplaysUpdated();
    // The first round runs both handlers, the next one only the second, and the last one none,
    // which gives three entries.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(DisplayBindingTest, MembersPassTheirHandleAndArgumentsToTheFrontEnd)
{
    Display* display = Display::get_main();
    // Without a front end every answer is zero.
    EXPECT_EQ(display->get_systemWidth(), 0);
    const Vector3 nowhere = Display::RelativeMouseAt(Vector3{10.7f, -3.9f, 5.0f});
    EXPECT_EQ((std::vector<float>{nowhere.x, nowhere.y, nowhere.z}), (std::vector<float>{0, 0, 0}));

    // Assigned through the returned reference, the table answers the Display calls from here until
    // TearDown empties it.
    TavixEngine::GetDisplayPlatformCalls() = RecordingPlatform();
    const void* handles[] = {&s_Screen};
    UpdateScriptDisplayList(handles, 1);
    display = Display::get_main();
    EXPECT_EQ(display->get_systemWidth(), 1920);
    EXPECT_EQ(display->get_systemHeight(), 1080);
    EXPECT_EQ(display->get_renderingWidth(), 1920);
    EXPECT_EQ(display->get_renderingHeight(), 1080);
    // Without arguments the platform receives 0 by 0 at a refresh rate of 60.
    display->Activate();
    display->Activate(800, 600, 30);
    display->SetParams(1, 2, 3, 4);
    display->SetRenderingResolution(960, 540);
    // The coordinates are cut toward zero on their way to the platform: 10.7 becomes 10 and -3.9
    // becomes -3, where rounding down would give -4.
    const Vector3 relative = Display::RelativeMouseAt(Vector3{10.7f, -3.9f, 5.0f});
    EXPECT_EQ((std::vector<float>{relative.x, relative.y, relative.z}),
              (std::vector<float>{4, 5, 1}));
    // There are four "size" entries because each width or height getter makes its own platform
    // call and uses one of the two values. The rendering size comes from the same call as the
    // system size.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"size", "size", "size", "size", "activate 0 0 60",
                                                 "activate 800 600 30", "params 1 2 3 4",
                                                 "resolution 960x540", "mouse 10 -3"}));

    // The buffers go into the pointer field; the instance ID stays zero.
    const RenderBuffer color = display->get_colorBuffer();
    const RenderBuffer depth = display->get_depthBuffer();
    EXPECT_EQ(color.m_RenderTextureInstanceID, 0);
    EXPECT_EQ(color.m_BufferPtr, reinterpret_cast<intptr_t>(&s_Color));
    EXPECT_EQ(depth.m_BufferPtr, reinterpret_cast<intptr_t>(&s_Depth));
}
}  // namespace
