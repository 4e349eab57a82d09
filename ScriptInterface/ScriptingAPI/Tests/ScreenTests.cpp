// The script screen: what the screen manager answers, and full-screen requests
// that are left only where they change something.

#include <gtest/gtest.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"

namespace
{
// A full-screen manager with a fixed size and density.
class FixedScreenManager : public ScreenManager
{
public:
    FixedScreenManager() { SetScreenSize(800.0f, 600.0f); }
    float GetDPI() const override { return 326.0f; }
    bool IsFullScreen() const override { return true; }
};

class ScriptScreen : public ::testing::Test
{
protected:
    ScriptScreen()
    {
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = []() -> ScreenManager*
        { return TAVIX_NEW(FixedScreenManager, kMemManager)(); };
        CreateScreenManager();
    }
    ~ScriptScreen() override
    {
        ReleaseScreenManager();
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
    }
};

using TavixEngine::Screen;

TEST_F(ScriptScreen, ReadsTheScreenManager)
{
    EXPECT_EQ(Screen::get_width(), 800);
    EXPECT_EQ(Screen::get_height(), 600);
    EXPECT_EQ(Screen::get_dpi(), 326.0f);
    EXPECT_TRUE(Screen::get_fullScreen());
}

TEST_F(ScriptScreen, FullScreenRequestsAreLeftOnlyWhenTheyChangeTheEffectiveState)
{
    struct Case
    {
        bool values[2];
        int count;
        int request;
    };
    const Case cases[] = {
        {{true, true}, 1, -1},   // the current state: no request
        {{false, false}, 1, 0},  // a change
        {{false, true}, 2, 1},   // the second of two opposite values in one frame
        {{false, false}, 2, 0},  // equal to the pending request: kept once
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.count; ++i)
            Screen::set_fullScreen(c.values[i]);
        EXPECT_EQ(GetScreenManager().GetRequestedFullScreen(), c.request)
            << c.values[0] << " " << c.values[1] << " x" << c.count;
        GetScreenManager().ApplyRequestedResolution();
    }
}
}  // namespace
