// Volume textures as scripts make them: creation, level 0 from colours,
// apply, and parameters the engine refuses.

#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture3D.h"

namespace
{
using ScriptingAPITests::ThrownClass;

// Runs each test on a recording device with volume textures switched on. A test that creates a
// texture leaves it in m_Texture, and TearDown destroys it and then puts the caps and the device
// back.
class Texture3DBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_Saved3D = GetGraphicsCaps().supports3DTextures;
        GetGraphicsCaps().supports3DTextures = true;
    }
    void TearDown() override
    {
        // The conversion is false once the engine texture is gone, so a texture that a test
        // destroyed itself isn't destroyed twice. This comes before the device is switched back.
        if (m_Texture != nullptr && TavixEngine::Object::op_Implicit(m_Texture))
            DestroySingleObject(&Engine(m_Texture));
        GetGraphicsCaps().supports3DTextures = m_Saved3D;
        SetGfxDevice(m_Previous);
        ScriptComponentTest::TearDown();
    }
    // Dereferences without a check, so the texture's engine object must still exist.
    static ::Texture3D& Engine(TavixEngine::Texture3D* texture)
    {
        return *static_cast<::Texture3D*>(ScriptingObjectGetEnginePtr(texture));
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    bool m_Saved3D = false;
    TavixEngine::Texture3D* m_Texture = nullptr;
};

TEST_F(Texture3DBindingTest, ScriptsFillAndApplyVolumes)
{
    m_Texture = New<TavixEngine::Texture3D>(2, 2, 2, TavixEngine::TextureFormat::RGBA32, false);
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(m_Texture));
    EXPECT_EQ(m_Texture->get_width(), 2);
    EXPECT_EQ(m_Texture->get_height(), 2);
    ::Texture3D& engine = Engine(m_Texture);
    EXPECT_EQ(engine.GetDepth(), 2);
    EXPECT_TRUE(engine.IsUploaded());  // the after-load step of creation

    auto* colors = System::ArrayOf<TavixEngine::Color>::New(8);
    // 2 * 2 * 2 = 8 colours fill the volume. Red is i/255, which the conversion to bytes turns
    // back into i, so the red byte at i * 4 identifies its pixel.
    for (int i = 0; i < 8; ++i)
        colors->Data()[i] = {float(i) / 255.0f, 0.0f, 1.0f, 1.0f};
    m_Texture->SetPixels(colors);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(engine.GetData()[i * 4], i) << i;
    // Creation has already uploaded the texture; clearing the record leaves only the upload made
    // by Apply to be counted.
    m_Device.ClearCalls();
    m_Texture->Apply();
    EXPECT_EQ(m_Device.GetCalls("UploadTexture3D").size(), 1u);

    // Fewer colours than the level has pixels are refused.
    auto* few = System::ArrayOf<TavixEngine::Color>::New(3);
    // This refusal is a logged error and not an exception, so it is announced before the call.
    TestLog::ExpectError("Array size must be at least width*height");
    m_Texture->SetPixels(few);
}

TEST_F(Texture3DBindingTest, InvalidParametersRaiseAndLeaveNoTexture)
{
    // The count is taken before the attempt: an engine texture left behind by the failed
    // constructor would raise it by one.
    const int before = Object::GetLoadedObjectCount();
    TestLog::ExpectError("Texture3D has non-power of two size");
    EXPECT_EQ(
        ThrownClass(
            [&]
            { New<TavixEngine::Texture3D>(32, 32, 3, TavixEngine::TextureFormat::RGBA32, false); }),
        "TavixEngine.TavixException");
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}
}  // namespace
