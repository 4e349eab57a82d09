#include <gtest/gtest.h>

#include "Runtime/Camera/CameraRenderCalls.h"

namespace
{
// The render loops sit above the graphics library and install a camera's
// render calls from their static constructors: linked without them, the
// reflection probes would render nothing and grab passes never grab in HDR.
TEST(CameraRenderCalls, TheRenderLoopsFillEveryEntryAtStartUp)
{
    EXPECT_STREQ(g_CameraRenderCalls.Installer(), "TavixRenderLoops");
    const CameraRenderCalls& calls = g_CameraRenderCalls.Get();
    EXPECT_NE(calls.standaloneRender, nullptr);
    EXPECT_NE(calls.renderToCubemap, nullptr);
    EXPECT_NE(calls.isHDREnabled, nullptr);
}
}  // namespace
