// Grab passes on a recording device that makes render textures: the copy per
// name or per use, the size of the target, the published global texture.

#include <gtest/gtest.h>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/GrabPass.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Replaces the global device and graphics capabilities for one test, with a window of 320 by 200
// as the target unless a test sets another.
class GrabPassTest : public CameraScene
{
protected:
    // Both globals are saved in the initializer list, before the body changes them.
    GrabPassTest() : m_SavedCaps(GetGraphicsCaps()), m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&m_Device);
        AllowRenderTextures();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 200.0f));
    }
    // The order matters: the grab textures go back to the pool, the pool destroys them, and the
    // active target is cleared, all while the recording device is still the current one. Only then
    // do the previous device and capabilities return.
    ~GrabPassTest() override
    {
        GrabPass::ReleaseGrabTextures();
        GetTempRenderTexturePool()->DestroyAllTextures();
        GetRenderRegistry().SetCurrentCamera(nullptr);
        m_Device.SetActiveRenderTexture(nullptr);
        SetGfxDevice(m_Previous);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // A grab pass of the name (-1: unnamed) applied as a material would.
    void ApplyGrab(int name)
    {
        Shadron::Pass pass(Shadron::kPassKindGrab);
        pass.grabTextureName = name;
        // A grab pass does its work and returns null.
        EXPECT_EQ(pass.ApplyPass(0, nullptr, nullptr, nullptr), nullptr);
    }
    Camera& UseCamera()
    {
        Camera& camera = NewCamera();
        GetRenderRegistry().SetCurrentCamera(&camera);
        return camera;
    }
    // Looks up a texture in the global shader properties; null if the name has none.
    static Texture* Global(const char* name)
    {
        const Shadron::TexEnv* slot =
            GetShaderGlobalState().globalProperties.FindTexEnv(FastPropertyName::NameToIndex(name));
        return slot != nullptr ? slot->texture : nullptr;
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous;
    RecordingGfxDevice m_Device;
};

// The window alone is not enough: without a current camera no texture is made and no copy
// recorded.
TEST_F(GrabPassTest, WithoutACameraNothingHappens)
{
    ApplyGrab(-1);
    EXPECT_EQ(GrabPass::GetUnnamedTexture(), nullptr);
    EXPECT_EQ(m_Device.GetGrabCount(), 0u);
}

// The second use of a name finds the texture of the first, so two applies record one copy.
TEST_F(GrabPassTest, ANamedGrabCopiesOncePerName)
{
    UseCamera();
    const int name = FastPropertyName::NameToIndex("_Behind");
    ApplyGrab(name);
    ApplyGrab(name);
    EXPECT_EQ(m_Device.GetGrabCount(), 1u);
    RenderTexture* texture = GrabPass::GetNamedTexture(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "GrabPass Temp");
    EXPECT_EQ(texture->GetFilterMode(), 1);
    EXPECT_EQ(Global("_Behind"), texture);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthBuffer24);

    // Another name grabs again; after the release both copy again.
    ApplyGrab(FastPropertyName::NameToIndex("_Other"));
    EXPECT_EQ(m_Device.GetGrabCount(), 2u);
    GrabPass::ReleaseGrabTextures();
    // The release returns both textures to the pool and forgets their names, so the next apply
    // counts as a first use.
    EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), 0u);
    ApplyGrab(name);
    EXPECT_EQ(m_Device.GetGrabCount(), 3u);
}

// Unlike a named grab, two applies record two copies. Since the old texture is returned before the
// new request, a single texture serves them all and the in-use count stays at 1.
TEST_F(GrabPassTest, AnUnnamedGrabCopiesEveryTimeAndGivesTheLastTextureBackFirst)
{
    UseCamera();
    ApplyGrab(-1);
    RenderTexture* first = GrabPass::GetUnnamedTexture();
    ASSERT_NE(first, nullptr);
    ApplyGrab(-1);
    EXPECT_EQ(m_Device.GetGrabCount(), 2u);
    // The first went back to the pool before the second request, which found it.
    EXPECT_EQ(GrabPass::GetUnnamedTexture(), first);
    EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), 1u);
    EXPECT_EQ(Global("_GrabTexture"), first);
    EXPECT_EQ(first->GetFilterMode(), 1);
}

// Sizes go to the nearest whole number: 799.6 becomes 800 and 600.2 becomes 600.
TEST_F(GrabPassTest, TheSizeIsTheTargetsRounded)
{
    Camera& camera = UseCamera();
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 799.6f, 600.2f));
    ApplyGrab(-1);
    RenderTexture* grabbed = GrabPass::GetUnnamedTexture();
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->GetWidth(), 800);
    EXPECT_EQ(grabbed->GetHeight(), 600);

    // Into a render texture: its size; an HDR camera grabs in the HDR format.
    auto* target = static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(64);
    target->SetHeight(32);
    // The window is still about 800 by 600, so a result of 64 by 32 can come only from the active
    // target.
    RenderTexture::SetActive(target);
    camera.SetHDR(true);
    ApplyGrab(-1);
    grabbed = GrabPass::GetUnnamedTexture();
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->GetWidth(), 64);
    EXPECT_EQ(grabbed->GetHeight(), 32);
    EXPECT_EQ(grabbed->GetColorFormat(), m_Device.GetDefaultHDRRTFormat());
    // The target must no longer be active when it is destroyed.
    RenderTexture::SetActive(nullptr);
    DestroySingleObject(target);
}
}  // namespace
