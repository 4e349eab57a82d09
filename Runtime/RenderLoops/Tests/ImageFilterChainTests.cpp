// A camera's image filter chains as a render runs them, on a device that
// makes programs from any text: each filter's source and destination, the
// ping-pong between the camera texture and one temporary, the copy of an
// empty final chain, the switch to LDR textures, the stage between the two
// chains, and every texture back in the pool after the final chain.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Runs image filter chains with callbacks that record their textures instead of drawing, then
// compares the record and the number of pool textures in use. Callbacks are plain function
// pointers, so they report through these file-level variables; the fixture's constructor resets
// the calls, names and counter. Filters are added first, then Prepare makes the camera texture,
// then DoRender runs a chain. The final chain gives the textures back, so another render needs
// another Prepare.
std::vector<std::string> s_Calls;
std::map<const Object*, std::string> s_Names;
int s_Temporaries = 0;
// Each filter call overwrites this, so after a render it holds the count seen by the last filter.
size_t s_InUseDuringCall = 0;

std::string NameOf(const Object* texture)
{
    if (texture == nullptr)
        return "screen";
    auto found = s_Names.find(texture);
    if (found != s_Names.end())
        return found->second;
    // A texture nobody named must be a temporary of the chain. It gets T1, T2 and so on when first
    // seen and keeps that name, so a reused temporary shows up as the same one.
    return s_Names[texture] = "T" + std::to_string(++s_Temporaries);
}

// The number is a template argument so that each filter is a separate function, and the record
// shows which one ran.
template <int N>
void Filter(Behaviour*, Object* source, Object* destination)
{
    s_InUseDuringCall = GetTempRenderTexturePool()->GetInUseCount();
    s_Calls.push_back("F" + std::to_string(N) + " " + NameOf(source) + " -> " +
                      NameOf(destination));
}

// The surfaces a blit inside the filter's call would draw into its
// destination with.
struct BlitSurfaces
{
    bool ownColor = false;
    bool sourceDepth = false;
};
BlitSurfaces s_Probed;
// The chain that ProbeBlitSurfaces runs inside its own call, or null for none.
ImageFilters* s_Nested = nullptr;

// Both textures must be non-null here. A failed ASSERT returns early and leaves s_Probed as the
// test reset it, so the test's ownColor check fails too. The nested chain runs before the surfaces
// are read, to show that the outer call's state survives it.
void ProbeBlitSurfaces(Behaviour*, Object* source, Object* destination)
{
    // A filter may render another camera, whose chain runs inside this call.
    if (s_Nested != nullptr)
        s_Nested->DoRender(nullptr, true, false, false, false);
    auto* target = static_cast<RenderTexture*>(destination);
    auto* camera = static_cast<RenderTexture*>(source);
    ASSERT_TRUE(camera->Create());  // the camera has rendered into it
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    ASSERT_TRUE(GetBlitSurfaces(target, color, depth));
    const RenderSurfaceHandle sourceDepth = camera->GetDepthSurfaceHandle();
    ASSERT_NE(sourceDepth, nullptr);
    s_Probed = {color == target->GetColorSurfaceHandle(), depth == sourceDepth};
}

const std::string kCopyShader =
    "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
    "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 copy\" } } "
    "Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 copy\" } } } } }";

class ImageFilterChainTest : public CameraScene
{
protected:
    ImageFilterChainTest()
    {
        AllowRenderTextures();
        m_Scope.Add(kCopyShader);
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
        GetRenderRegistry().SetCurrentCamera(&NewCamera());
        // These outlive a test, and a stale name could match a new texture allocated at an old
        // address.
        s_Calls.clear();
        s_Names.clear();
        s_Temporaries = 0;
    }
    ~ImageFilterChainTest() override
    {
        // The active target and current camera are let go before the textures are destroyed. The
        // copy material is forgotten here, while m_Scope still exists, since members are destroyed
        // after this body.
        RenderTexture::SetActive(nullptr);
        GetRenderRegistry().SetCurrentCamera(nullptr);
        GetTempRenderTexturePool()->DestroyAllTextures();
        ForgetBlitCopyMaterial();
        for (Object* texture : m_Targets)
            DestroySingleObject(texture);
    }
    static ImageFilter Entry(ImageFilterCallback callback, bool toLDR = false,
                             bool beforeTransparent = false)
    {
        return ImageFilter{nullptr, callback, toLDR, beforeTransparent};
    }
    // The camera's texture prepared (and named) for a render.
    void Prepare(bool usesIntermediate = true, bool hdr = false)
    {
        m_Filters.Prepare(usesIntermediate, hdr, 1);
        ASSERT_NE(m_Filters.GetTargetTexture(), nullptr);
        s_Names[m_Filters.GetTargetTexture()] = "camera";
        // The stage texture is named only when there is a filter for before the transparent
        // objects, so filters must be added before this call.
        if (!m_Filters.GetBeforeTransparentFilters().empty())
            s_Names[m_Filters.GetTargetForPass(true, false)] = "stage";
    }
    // The default size is that of the window rectangle. The fixture owns the texture until its
    // destructor, and every destination shares the name dst.
    RenderTexture* NewDestination(int width = 64, int height = 32)
    {
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        m_Targets.push_back(texture);
        s_Names[texture] = "dst";
        return texture;
    }
    size_t InUse() const { return GetTempRenderTexturePool()->GetInUseCount(); }

    // Members are destroyed in reverse order, so the device outlives the shaders and filters
    // declared after it.
    PassTestDevice m_Device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Scope;
    ImageFilters m_Filters;
    std::vector<Object*> m_Targets;
};

TEST_F(ImageFilterChainTest, OneFilterDrawsFromTheCameraTextureStraightIntoTheDestination)
{
    m_Filters.AddImageFilter(Entry(&Filter<0>));
    Prepare();
    RenderTexture* destination = NewDestination();
    m_Filters.DoRender(destination, true, false, false, false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"F0 camera -> dst"}));
    // A single filter needs no texture between source and destination, so no unnamed one was seen.
    EXPECT_EQ(s_Temporaries, 0);
    EXPECT_EQ(InUse(), 0u);  // the camera and stage textures went back
    EXPECT_EQ(m_Filters.GetTargetTexture(), nullptr);
}

TEST_F(ImageFilterChainTest, ThreeFiltersPingPongBetweenTheCameraTextureAndOneTemporary)
{
    m_Filters.AddImageFilter(Entry(&Filter<0>));
    m_Filters.AddImageFilter(Entry(&Filter<1>));
    m_Filters.AddImageFilter(Entry(&Filter<2>));
    Prepare();
    m_Filters.DoRender(nullptr, true, false, false, false);
    // Each call's source is free once the call ends and becomes the next destination: F0 fills T1,
    // F1 writes back over the camera texture, F2 reads that. More filters would still need just
    // T1.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"F0 camera -> T1", "F1 T1 -> camera",
                                                 "F2 camera -> screen"}));
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(ImageFilterChainTest, AnEmptyFinalChainCopiesTheCameraTextureIntoTheDestination)
{
    Prepare();
    RenderTexture* destination = NewDestination();
    m_Filters.DoRender(destination, true, false, false, false);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(RenderTexture::GetActive(), destination);  // the copy's target
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(ImageFilterChainTest, AFilterTurningTheChainToLDRGivesTheHDRSourceBackAtOnce)
{
    m_Filters.AddImageFilter(Entry(&Filter<0>, true));
    m_Filters.AddImageFilter(Entry(&Filter<1>));
    m_Filters.AddImageFilter(Entry(&Filter<2>));
    Prepare(true, true);
    // Read before DoRender, because the final chain leaves no target texture to ask.
    const int hdrFormat = m_Filters.GetTargetTexture()->GetColorFormat();
    ASSERT_EQ(hdrFormat, m_Device.GetDefaultHDRRTFormat());
    m_Filters.DoRender(nullptr, true, false, false, true);
    // F0 switches to LDR, so the HDR camera texture can't be F1's destination as in the ping-pong
    // above, and a second temporary, T2, appears.
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"F0 camera -> T1", "F1 T1 -> T2", "F2 T2 -> screen"}));
    // During the last call: T1, T2 and the stage texture (the camera's is back).
    EXPECT_EQ(s_InUseDuringCall, 3u);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(ImageFilterChainTest, TheOpaqueChainEndsInTheStageTextureThatTheFinalChainReads)
{
    m_Filters.AddImageFilter(Entry(&Filter<0>, false, true));
    m_Filters.AddImageFilter(Entry(&Filter<1>));
    Prepare();
    // The third argument selects the opaque chain, which ends in the stage texture even though the
    // destination passed is null.
    m_Filters.DoRender(nullptr, true, true, false, false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"F0 camera -> stage"}));
    EXPECT_EQ(m_Filters.GetOpaqueStageTexture(), m_Filters.GetTargetForPass(true, false));
    EXPECT_EQ(InUse(), 2u);  // both stay for the final chain
    m_Filters.DoRender(nullptr, true, false, false, false);
    EXPECT_EQ(s_Calls.back(), "F1 stage -> screen");
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(ImageFilterChainTest, ABlitIntoTheDestinationOfTheSourcesSizeDrawsWithTheCamerasDepth)
{
    struct Case
    {
        int width, height;
        bool nested;
        bool sourceDepth;
    };
    // The 32 x 32 and 64 x 16 cases each differ from the camera texture in one dimension, and
    // either is enough to lose the camera's depth.
    const Case cases[] = {
        {64, 32, false, true},  // the camera texture's size
        {32, 32, false, false},
        {64, 16, false, false},
        {64, 32, true, true},  // after another camera's chain ran inside the call
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " nested " << c.nested);
        ImageFilters other;
        other.AddImageFilter(Entry(&Filter<1>));
        other.Prepare(true, false, 1);
        s_Nested = c.nested ? &other : nullptr;
        ImageFilters filters;
        filters.AddImageFilter(Entry(&ProbeBlitSurfaces));
        filters.Prepare(true, false, 1);
        // Cleared for each case, so a probe that never ran can't pass on the previous case's
        // result.
        s_Probed = {};
        filters.DoRender(NewDestination(c.width, c.height), true, false, false, false);
        // The chain it points to dies at the end of this iteration.
        s_Nested = nullptr;
        EXPECT_TRUE(s_Probed.ownColor);
        EXPECT_EQ(s_Probed.sourceDepth, c.sourceDepth);
        // The other chain was prepared in every case. If it did not run nested, it runs here to
        // give its textures back, or the last InUse check would count them.
        if (!c.nested)
            other.DoRender(nullptr, true, false, false, false);
        // Outside a filter's call the destination has its own depth again.
        RenderTexture* destination = static_cast<RenderTexture*>(m_Targets.back());
        RenderSurfaceHandle color = nullptr, depth = nullptr;
        ASSERT_TRUE(GetBlitSurfaces(destination, color, depth));
        EXPECT_EQ(depth, destination->GetDepthSurfaceHandle());
        EXPECT_FALSE(GetImageFilterChainContext().insideFilterCall);
    }
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(ImageFilterChainTest, WithoutRenderTexturesOfAnySizeNothingIsPreparedAndNothingRuns)
{
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    m_Filters.AddImageFilter(Entry(&Filter<0>));
    // The expectation has to be set before Prepare logs the error.
    TestLog::ExpectError(
        "can't use image filters (npot-RT are not supported or RT are disabled completely)");
    // Called directly, because the fixture's Prepare asserts that there is a target texture.
    m_Filters.Prepare(true, false, 1);
    EXPECT_EQ(m_Filters.GetTargetTexture(), nullptr);
    m_Filters.DoRender(nullptr, true, false, false, false);
    EXPECT_TRUE(s_Calls.empty());
}
}  // namespace
