// What scripts read about the device: the front end's texts and counts, the
// capability record's graphics facts, and the render texture format check.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using TavixEngine::RenderTextureFormat;
using TavixEngine::SystemInfo;

// A capability record and front end of its own for each test.
class SystemInfoTest : public ::testing::Test
{
protected:
    // Copies the process-wide capability record and front-end table before the test body runs, so
    // a test may overwrite either of them freely.
    SystemInfoTest()
        : m_SavedCaps(GetGraphicsCaps()),
          m_SavedCalls(TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests())
    {
    }
    // Runs after a failed assertion as well, so altered values do not reach later tests.
    ~SystemInfoTest() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests() = m_SavedCalls;
    }

private:
    GraphicsCaps m_SavedCaps;
    TavixEngine::SystemInfoFrontEndCalls m_SavedCalls;
};

// The support header has a helper of the same name in ScriptingAPITests. That namespace is not
// opened here, so the two do not clash.
std::string Text(System::String* text)
{
    return TavixEngine::ToUTF8(text);
}

TEST_F(SystemInfoTest, TextsAndCountsComeFromTheFrontEnd)
{
    TavixEngine::SystemInfoFrontEndCalls& calls =
        TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests();
    // Clears the table through the reference, so the properties meet missing entries: texts then
    // read as empty and counts as 0.
    calls = {};
    EXPECT_EQ(Text(SystemInfo::get_operatingSystem()), "");
    EXPECT_EQ(SystemInfo::get_processorCount(), 0);
    EXPECT_EQ(Text(SystemInfo::get_deviceUniqueIdentifier()), "");

    // This lambda returns a pointer, so the text has to outlive the call, as a string literal
    // does. The other text entries return a std::string by value.
    calls.deviceUniqueIdentifier = [] { return "6F1C-22"; };
    calls.operatingSystem = [] { return std::string("Linux 6.1.0"); };
    calls.processorType = [] { return std::string("x86_64"); };
    calls.processorCount = [] { return 8; };
    calls.systemMemorySize = [] { return 23040; };
    calls.deviceModel = [] { return std::string("Linux"); };
    EXPECT_EQ(Text(SystemInfo::get_operatingSystem()), "Linux 6.1.0");
    EXPECT_EQ(Text(SystemInfo::get_processorType()), "x86_64");
    EXPECT_EQ(SystemInfo::get_processorCount(), 8);
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), 23040);
    EXPECT_EQ(Text(SystemInfo::get_deviceModel()), "Linux");
    EXPECT_EQ(Text(SystemInfo::get_deviceUniqueIdentifier()), "6F1C-22");
}

TEST_F(SystemInfoTest, GraphicsFactsComeFromTheCapabilityRecord)
{
    // A reference, not a copy: the writes below go to the very record that the properties read.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "llvmpipe";
    caps.deviceVendor = "Mesa";
    caps.deviceVersion = "OpenGL ES 3.2";
    caps.deviceID = 7;
    caps.vendorID = 0x10de;
    caps.shaderLevel = 30;
    // The fraction is close to the next integer to tell truncation (1535) from rounding (1536).
    caps.graphicsMemoryMB = 1535.9f;
    caps.supports3DTextures = true;
    caps.supportsComputeShaders = false;
    EXPECT_EQ(Text(SystemInfo::get_graphicsDeviceName()), "llvmpipe");
    EXPECT_EQ(Text(SystemInfo::get_graphicsDeviceVendor()), "Mesa");
    EXPECT_EQ(Text(SystemInfo::get_graphicsDeviceVersion()), "OpenGL ES 3.2");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceID(), 7);
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendorID(), 0x10de);
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 30);
    EXPECT_EQ(SystemInfo::get_graphicsMemorySize(), 1535);  // truncated
    EXPECT_TRUE(SystemInfo::get_supports3DTextures());
    EXPECT_FALSE(SystemInfo::get_supportsComputeShaders());
}

TEST_F(SystemInfoTest, ImageEffectsNeedRenderTexturesOfAnySize)
{
    // Image effects need both render textures and a non-zero npotRenderTextures level. The first
    // case fails on level 0, the last on missing render textures despite level 2.
    struct Case
    {
        bool renderTextures;
        int npotRenderTextures;
        bool imageEffects;
    } cases[] = {
        {true, 0, false},
        {true, 1, true},
        {true, 2, true},
        {false, 2, false},
    };
    for (const Case& c : cases)
    {
        // Both fields are set anew for each case, so no case depends on the one before it.
        GetGraphicsCaps().supportsRenderToTexture = c.renderTextures;
        GetGraphicsCaps().npotRenderTextureSupport = c.npotRenderTextures;
        EXPECT_EQ(SystemInfo::get_supportsRenderTextures(), c.renderTextures);
        EXPECT_EQ(SystemInfo::get_supportsImageEffects(), c.imageEffects)
            << c.renderTextures << " " << c.npotRenderTextures;
    }
}

TEST_F(SystemInfoTest, RenderTextureFormatsAnswerFromTheTableAndOthersRaise)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    // Iterates by reference, since a copy would leave the table unchanged. Afterwards only the
    // entries set below are true.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[21] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(0)));
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(21)));
    // The neighbour of a supported format shows that the number itself picks the table entry.
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(20)));
    // Entry 21 stays true in the table, yet the answer turns false: without render textures no
    // format is supported.
    caps.supportsRenderToTexture = false;
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(21)));
    // 22 is the first value past the last accepted one, 21. Render textures are still switched off
    // here, so an invalid format raises even when valid ones would just answer false.
    for (int32_t format : {22, -1, INT32_MAX})
    {
        const auto thrown = ScriptingAPITests::ThrownWithMessage(
            [&] { SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(format)); });
        // ThrownWithMessage returns the class name without its namespace, hence no "System." in
        // front.
        EXPECT_EQ(thrown.first, "ArgumentException") << format;
        EXPECT_EQ(thrown.second,
                  "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    }
}
}  // namespace
