#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIWindowCalls.h"

namespace
{
// The window code sits above the GUI engine and installs its calls from a
// static constructor, every entry filled (the install checks it): linked
// without it, the first window a script declared would stop on the
// uninstalled table.
TEST(GUIWindowCalls, TheWindowCodeFillsEveryEntryAtStartUp)
{
    EXPECT_STREQ(g_GUIWindowCalls.Installer(), "TavixGUIWindows");
}
}  // namespace
