// The blit internal calls refuse a missing material with their messages and
// draw nothing.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"

namespace
{
TEST(GraphicsBlitCalls, AMissingMaterialIsReportedAndDrawsNothing)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);

    using namespace TavixEngine::GraphicsInternalCalls;
    TestLog::ExpectError("Graphics.Blit: material is null");
    Internal_BlitMaterial(nullptr, nullptr, nullptr, -1, true);
    TestLog::ExpectError("Graphics.BlitMultiTap: material is null");
    Internal_BlitMultiTap(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(device.GetCalls().empty());

    SetGfxDevice(previous);
}
}  // namespace
