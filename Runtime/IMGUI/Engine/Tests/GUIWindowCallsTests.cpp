#include <gtest/gtest.h>

#include "Runtime/IMGUI/Engine/GUIWindowCalls.h"

namespace
{
// The window code sits above the GUI engine and fills in its calls from a
// static constructor: linked without it, the first window a script declared
// would be run through an empty entry.
TEST(GUIWindowCalls, TheWindowCodeFillsEveryEntryAtStartUp)
{
    const GUIWindowCalls& calls = GetGUIWindowCalls();
    EXPECT_NE(calls.dispatchEvent, nullptr);
    EXPECT_NE(calls.repaintOrLayout, nullptr);
    EXPECT_NE(calls.paintModalWindow, nullptr);
    EXPECT_NE(calls.hasModalWindow, nullptr);
    EXPECT_NE(calls.focusedWindowState, nullptr);
    EXPECT_NE(calls.releaseScriptReferences, nullptr);
    EXPECT_NE(calls.deleteManager, nullptr);
}
}  // namespace
