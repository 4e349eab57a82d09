// The temporary render texture pool on a recording device: reuse by exact
// description in release order, camera-sized requests, refused requests,
// aging and the release check.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks how the pool hands out, takes back, ages and destroys temporary render textures, with a
// recording device in place of the real one. Tests request textures through the fixture's Get,
// release them, and compare pointers, generated names and the free and in-use counts to tell a
// reused texture from a new one. Whether a destroyed texture is gone is asked by instance ID,
// since its pointer may no longer be used. The colour space the engine sees comes from this
// variable, which tests set before a request.
int32_t s_ColorSpace = kGammaColorSpace;

class TempRenderTexturePoolTest : public CameraScene
{
protected:
    // Members are constructed before this body runs, so the recording device exists when it
    // becomes current, and the device to restore has been noted by then.
    TempRenderTexturePoolTest() : m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&m_Device);
        s_ColorSpace = kGammaColorSpace;
        // The hook is a lambda without captures that reads the file-level variable, so a test can
        // switch the colour space between two requests without installing it again.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
    }
    ~TempRenderTexturePoolTest() override
    {
        // The registry outlives the fixture, so it must let go of the test's camera.
        GetRenderRegistry().SetCurrentCamera(nullptr);
        // The textures go while the recording device is still current; the previous device returns
        // last, before m_Device is destroyed.
        m_Pool.DestroyAllTextures();
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
        SetGfxDevice(m_Previous);
    }

    // The argument order differs from GetTempBuffer, and depth is fixed at 0. Tests that vary the
    // depth call the pool directly.
    RenderTexture* Get(int width = 64, int height = 32, int flags = 0, int antiAliasing = 1,
                       int format = 0, int readWrite = 0)
    {
        return m_Pool.GetTempBuffer(width, height, 0, format, uint32_t(flags), readWrite,
                                    antiAliasing);
    }
    // A current camera over a window of 1024 x 768.
    void UseCamera()
    {
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        GetRenderRegistry().SetCurrentCamera(&NewCamera());
    }
    static bool Exists(int instanceID)
    {
        // Looks the object up by its ID, which gives null once it is destroyed, so no stale
        // pointer is followed.
        return static_cast<RenderTexture*>(PPtr<RenderTexture>(instanceID)) != nullptr;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous;
    TempRenderTexturePool m_Pool;
};

TEST_F(TempRenderTexturePoolTest, AReleasedTextureIsHandedOutAgainWithClampAndDefaultSampling)
{
    RenderTexture* first = Get();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 64x32");
    EXPECT_EQ(first->GetHideFlags(), int(kHideFlagHideAndDontSave));
    // All three settings are moved away from the values expected below, so the test shows that
    // handing the texture out again resets them.
    first->SetWrapMode(0);
    first->SetFilterMode(0);
    first->SetAnisoLevel(5);
    m_Pool.ReleaseTempBuffer(first);

    RenderTexture* again = Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetWrapMode(), 1);
    EXPECT_EQ(again->GetFilterMode(), 1);
    EXPECT_EQ(again->GetAnisoLevel(), 0);
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);
    EXPECT_EQ(m_Pool.GetInUseCount(), 1u);

    // Another description makes a new texture.
    RenderTexture* other = Get(64, 64);
    EXPECT_NE(other, first);
    // The number in the name counts textures made, not requests: the reuse above did not advance
    // it, so the third request gets 2.
    EXPECT_STREQ(other->GetName(), "TempBuffer 2 64x64");
}

TEST_F(TempRenderTexturePoolTest, TheTextureReleasedFirstIsHandedOutFirst)
{
    RenderTexture* a = Get();
    RenderTexture* b = Get();
    // Released in the opposite order to creation, which tells release order from creation order.
    m_Pool.ReleaseTempBuffer(b);
    m_Pool.ReleaseTempBuffer(a);
    EXPECT_EQ(Get(), b);
    EXPECT_EQ(Get(), a);
}

TEST_F(TempRenderTexturePoolTest, EveryPartOfTheDescriptionMustMatch)
{
    struct Case
    {
        const char* name;
        int width, height, depth, format, flags, readWrite, antiAliasing;
    };
    // Each row differs from the default 64 x 32 request in a single field, so a match that ignored
    // that field would return the base texture.
    const Case cases[] = {
        {"width", 32, 32, 0, 0, 0, 0, 1}, {"height", 64, 64, 0, 0, 0, 0, 1},
        {"depth", 64, 32, 2, 0, 0, 0, 1}, {"format", 64, 32, 0, 2, 0, 0, 1},
        {"sRGB", 64, 32, 0, 0, 0, 1, 1},  {"samples", 64, 32, 0, 0, 0, 0, 2},
    };
    // In gamma space neither read-write mode 0 nor mode 1 gives an sRGB texture, so the sRGB row
    // would match the base texture. Linear space makes the two differ.
    s_ColorSpace = kLinearColorSpace;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture* base = Get();
        // The base texture must be free before the second request, or it could not be handed out
        // and the comparison would prove nothing.
        m_Pool.ReleaseTempBuffer(base);
        RenderTexture* other = m_Pool.GetTempBuffer(c.width, c.height, c.depth, c.format,
                                                    uint32_t(c.flags), c.readWrite, c.antiAliasing);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, base);
        m_Pool.ReleaseTempBuffer(other);
    }
}

TEST_F(TempRenderTexturePoolTest, SizesBelowOneComeFromTheCurrentCamera)
{
    EXPECT_EQ(Get(-2, -2), nullptr);  // no camera
    UseCamera();
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // Zero takes the camera's full size and a negative value divides it: -2 gives 1024 / 2 = 512
    // and -3 gives 768 / 3 = 256. One size below 1 is enough for both to come from the camera, so
    // the 100 in the last row is ignored.
    const Case cases[] = {
        {-2, -2, 512, 384},
        {0, 0, 1024, 768},
        {-1, -3, 1024, 256},
        {0, 100, 1024, 768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        RenderTexture* texture = Get(c.width, c.height);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
    }
    // A cube map needs a size of its own.
    EXPECT_EQ(Get(0, 0, TempRenderTexturePool::kFlagCubeMap), nullptr);
}

TEST_F(TempRenderTexturePoolTest, UnusableRequestsGiveNullWithoutAMessage)
{
    struct Case
    {
        int width, height, flags, antiAliasing;
        bool made;
    };
    // Sample counts of 1, 2, 4 and 8 are accepted. Cube maps must be square, and 48 x 48 is
    // refused although it is square, as 48 is not a power of two.
    const Case cases[] = {
        {64, 64, 0, 0, false},
        {64, 64, 0, 3, false},
        {64, 64, 0, 16, false},
        {64, 64, 0, 1, true},
        {64, 64, 0, 2, true},
        {64, 64, 0, 4, true},
        {64, 64, 0, 8, true},
        {64, 32, TempRenderTexturePool::kFlagCubeMap, 1, false},
        {48, 48, TempRenderTexturePool::kFlagCubeMap, 1, false},
        {64, 64, TempRenderTexturePool::kFlagCubeMap, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " flags " << c.flags
                                        << " samples " << c.antiAliasing);
        RenderTexture* texture = Get(c.width, c.height, c.flags, c.antiAliasing);
        EXPECT_EQ(texture != nullptr, c.made);
        if (texture != nullptr)
        {
            EXPECT_EQ(texture->GetAntiAliasing(), c.antiAliasing);
            // The cube map flag is the only one used in these rows, so nonzero flags mean a cube.
            EXPECT_EQ(texture->GetDimension(), c.flags != 0 ? kTexDimCube : kTexDim2D);
        }
    }
    // Callers learn of a refusal from the null result alone.
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(TempRenderTexturePoolTest, DefaultFormatsAndTheSRGBRule)
{
    // The recording device's defaults: 0 for format 7, 2 for format 9.
    struct Case
    {
        int format, readWrite;
        int32_t colorSpace;
        int expectedFormat;
        bool sRGB;
    };
    // Mode 0 follows the colour space, 1 turns sRGB off and 2 asks for it. A request for sRGB is
    // dropped when the resolved format is 2, as the rows with formats 9 and 2 show.
    const Case cases[] = {
        {7, 0, kGammaColorSpace, 0, false},
        {7, 0, kLinearColorSpace, 0, true},
        {7, 1, kLinearColorSpace, 0, false},
        {7, 2, kLinearColorSpace, 0, true},
        {9, 2, kLinearColorSpace, 2, false},
        {9, 0, kLinearColorSpace, 2, false},
        {2, 2, kLinearColorSpace, 2, false},
        {0, 2, kLinearColorSpace, 0, true},
        // Render textures keep sRGB only in linear space.
        {7, 2, kGammaColorSpace, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " mode " << c.readWrite
                                        << " space " << c.colorSpace);
        s_ColorSpace = c.colorSpace;
        RenderTexture* texture = Get(16, 16, 0, 1, c.format, c.readWrite);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetColorFormat(), c.expectedFormat);
        EXPECT_EQ(texture->GetSRGBReadWrite(), c.sRGB);
        // The same request finds the released texture again.
        m_Pool.ReleaseTempBuffer(texture);
        // The search must use the resolved format: a request for 7 has to find a texture stored
        // with format 0. This second request also leaves the texture in use, so a later row cannot
        // receive it.
        EXPECT_EQ(Get(16, 16, 0, 1, c.format, c.readWrite), texture);
    }
}

TEST_F(TempRenderTexturePoolTest, AFreeTextureIsDestroyedByTheSixteenthAgingPass)
{
    RenderTexture* texture = Get();
    // Taken while the texture is alive, as the pointer cannot be asked afterwards.
    const int id = texture->GetInstanceID();
    m_Pool.ReleaseTempBuffer(texture);
    // With a limit of 15 a free texture survives fifteen passes and goes on the next. By the same
    // count a limit of 0 destroys it on the first pass.
    for (int pass = 1; pass <= 15; ++pass)
    {
        m_Pool.Update(15);
        ASSERT_TRUE(Exists(id)) << "pass " << pass;
    }
    m_Pool.Update(15);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);

    // A texture in use does not age; age 0 destroys every free texture.
    RenderTexture* used = Get();
    // Both requests are made before either release, so they give two different textures.
    RenderTexture* freed = Get();
    const int usedID = used->GetInstanceID(), freedID = freed->GetInstanceID();
    m_Pool.ReleaseTempBuffer(freed);
    m_Pool.Update(0);
    EXPECT_TRUE(Exists(usedID));
    EXPECT_FALSE(Exists(freedID));
}

TEST_F(TempRenderTexturePoolTest, ATextureDestroyedElsewhereIsSkippedAndDropped)
{
    RenderTexture* texture = Get();
    m_Pool.ReleaseTempBuffer(texture);
    // Destroyed behind the pool's back, which leaves a free entry without an object. The next
    // request must pass over it and make texture number 2.
    DestroySingleObject(texture);
    RenderTexture* fresh = Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->GetName(), "TempBuffer 2 64x32");
    // The fresh texture is in use, so a free count of zero after this pass means that the dead
    // entry is gone.
    m_Pool.Update(0);
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);
}

TEST_F(TempRenderTexturePoolTest, ReleasingATextureNotHandedOutIsReported)
{
    RenderTexture* texture = Get();
    m_Pool.ReleaseTempBuffer(texture);
    TestLog::ExpectError(
        "Attempting to release RenderTexture that were not gotten as a temp buffer");
    m_Pool.ReleaseTempBuffer(texture);
    // The second release must not add another entry, or two later requests would share one
    // texture.
    EXPECT_EQ(m_Pool.GetFreeCount(), 1u);
    m_Pool.ReleaseTempBuffer(nullptr);
    EXPECT_EQ(m_Pool.GetFreeCount(), 1u);
}

TEST_F(TempRenderTexturePoolTest, DestroyAllTexturesTakesFreeAndUsedOnes)
{
    RenderTexture* used = Get();
    RenderTexture* freed = Get();
    const int usedID = used->GetInstanceID(), freedID = freed->GetInstanceID();
    m_Pool.ReleaseTempBuffer(freed);
    // Unlike aging, this takes textures still in use, so pointers held by callers are invalid
    // afterwards.
    m_Pool.DestroyAllTextures();
    EXPECT_FALSE(Exists(usedID));
    EXPECT_FALSE(Exists(freedID));
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);
    EXPECT_EQ(m_Pool.GetInUseCount(), 0u);
}

TEST_F(TempRenderTexturePoolTest, TheProcessPoolIsAgedByTheFrameHook)
{
    // This pool is separate from m_Pool and the fixture does not empty it; the aging below removes
    // the test's texture.
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(GetFrameStep(FrameStep::TempRenderTexturesUpdate), nullptr);
    RenderTexture* texture = pool->GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    const int id = texture->GetInstanceID();
    pool->ReleaseTempBuffer(texture);
    // Sixteen calls are enough only if the hook ages with a limit of at most 15, as in the aging
    // test above.
    for (int frame = 0; frame < 16; ++frame)
        GetFrameStep(FrameStep::TempRenderTexturesUpdate)();
    EXPECT_FALSE(Exists(id));
}
}  // namespace
