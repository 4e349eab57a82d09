/*
 * Checks render surfaces, framebuffers and texture uploads on a live GL device, by reading pixels
 * back, querying GL state and counting GL calls. Most render target tests make surfaces through
 * the first fixture, make them active, clear them to known colours and read them back; that
 * fixture keeps a list of the surfaces and destroys them after returning to the display. The
 * second fixture uploads textures and reads single texels through a temporary framebuffer of its
 * own. Call counters are installed only after the set-up that should not be counted, so the order
 * of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/Tests/RecordingVRDevice.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
constexpr int kTargetFormatARGB32 = 0;
// The value is also the index into the supportsRenderTextureFormat caps.
constexpr int kTargetFormatARGBHalf = 2;

// Surfaces made through Color and Depth are owned by the fixture. A test that destroys one itself
// must take it off the list, or TearDown destroys it a second time.
class RenderTargetGLESTest : public GfxDeviceGLESTest
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The display is made active first, because destroying an active surface logs an error
            // and switches targets by itself.
            device->SetRenderTargets(DisplaySetup());
            for (RenderSurfaceHandle surface : surfaces)
                device->DestroyRenderSurface(surface);
        }
        GfxDeviceGLESTest::TearDown();
    }

    // Without texture, the surface is created with texture id 0, so it can be drawn to and
    // resolved from but has no texture to sample or resolve into.
    RenderSurfaceHandle Color(int width, int height, int samples, bool texture,
                              int format = kTargetFormatARGB32, int dimension = kGLTexDim2D)
    {
        RenderSurfaceHandle surface =
            device->CreateRenderColorSurface(texture ? device->CreateTextureID() : 0, width, height,
                                             samples, 1, dimension, format, 0);
        surfaces.push_back(surface);
        return surface;
    }
    RenderSurfaceHandle Depth(int width, int height, int samples)
    {
        RenderSurfaceHandle surface = device->CreateRenderDepthSurface(
            0, width, height, samples, kGLTexDim2D, kDepthFormatDepthStencil, 0);
        surfaces.push_back(surface);
        return surface;
    }
    static RenderTargetSetup Setup(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        // A null colour gives a count of 0, which makes a depth-only target.
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        return setup;
    }
    RenderTargetSetup DisplaySetup()
    {
        return Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    }
    // The active target's pixels, row 0 at the bottom.
    std::vector<uint32_t> Read(int width, int height)
    {
        // The buffer starts at zero, so a failed readback shows up as transparent black as well as
        // through the expectation. Rows are packed, 4 bytes a pixel.
        std::vector<uint32_t> pixels(size_t(width) * height, 0);
        ImageReference image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, width, height, 0, 0));
        return pixels;
    }
    // Clears colour, depth and stencil together; a test that wants only a part cleared calls Clear
    // itself.
    void ClearTo(const ColorRGBA& color) { device->Clear(kGfxClearAll, color, 1.0f, 0); }

    std::vector<RenderSurfaceHandle> surfaces;
};

TEST_F(RenderTargetGLESTest, RenderTextureTakesItsOwnPixels)
{
    // The display is painted blue before the texture is touched, so a clear that went to the wrong
    // framebuffer would show in the last check.
    ClearTo(ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    RenderSurfaceHandle color = Color(4, 2, 1, true);
    RenderSurfaceHandle depth = Depth(4, 2, 1);
    ASSERT_NE(device->GetNativeTexturePointer(color->textureID), nullptr);
    device->SetRenderTargets(Setup(color, depth));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), depth);
    ClearTo(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // 4 x 2 gives the 8 pixels expected here.
    EXPECT_EQ(Read(4, 2), std::vector<uint32_t>(8, RGBA(255, 0, 0, 255)));

    // The display kept its own.
    device->SetRenderTargets(DisplaySetup());
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 0, 255, 255)));
}

TEST_F(RenderTargetGLESTest, SettingTheSameTargetsAgainTouchesNothing)
{
    RenderSurfaceHandle color = Color(4, 2, 1, true);
    device->SetRenderTargets(Setup(color, nullptr));
    // Clearing once puts the target to real use before the counters go in, so its first
    // framebuffer and bind are not counted.
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    int& binds = CountCalls<&GLEntryPoints::glBindFramebuffer>(device->GL().gl);
    int& made = CountCalls<&GLEntryPoints::glGenFramebuffers>(device->GL().gl);
    device->GetFrameStats().Reset();
    // Setting an equal setup must be recognised as no change, even though it is a new
    // RenderTargetSetup object.
    device->SetRenderTargets(Setup(color, nullptr));
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(binds, 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 0u);

    // Back and forth reuses the framebuffers made the first time.
    device->SetRenderTargets(DisplaySetup());
    device->SetRenderTargets(Setup(color, nullptr));
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(made, 0);
    // To the display and back again makes two changes; the repeated set before them added none.
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 2u);
}

// GetFramebuffer hands out one framebuffer for each distinct setup. The load hints must not split
// that lookup, or the same attachments would get several framebuffers; the mip level must, because
// it selects another image to attach.
TEST_F(RenderTargetGLESTest, FramebufferKeysIgnoreLoadHintsButNotFaces)
{
    FramebufferManagerGLES& framebuffers = device->Framebuffers();
    auto* color = static_cast<RenderSurfaceGLES*>(Color(4, 4, 1, true));
    FramebufferSetupGLES plain = FramebufferSetupGLES::Make();
    plain.color[0] = color;
    plain.colorCount = 1;
    FramebufferSetupGLES hinted = plain;
    // Only the hints differ from the plain setup, so the same framebuffer has to come back.
    hinted.colorLoadHint = hinted.depthLoadHint = 2;
    EXPECT_EQ(framebuffers.GetFramebuffer(plain), framebuffers.GetFramebuffer(hinted));
    FramebufferSetupGLES mip = plain;
    mip.mipLevel = 1;
    EXPECT_NE(framebuffers.GetFramebuffer(plain), framebuffers.GetFramebuffer(mip));
}

TEST_F(RenderTargetGLESTest, CubeFacesAttachTheirTargetAndFaceSevenIsNegativeZ)
{
    auto* cube =
        static_cast<RenderSurfaceGLES*>(Color(4, 4, 1, true, kTargetFormatARGB32, kGLTexDimCube));
    FramebufferManagerGLES& framebuffers = device->Framebuffers();
    GLCalls& gl = device->GL();
    struct Case
    {
        int face;
        GLenum attached;
    };
    // Faces 0 to 5 follow GL's order, so 2 is POSITIVE_X + 2, which is POSITIVE_Y. The values
    // outside that range are covered too: -1 attaches the first face, and 7 attaches the same face
    // as 5.
    const Case cases[] = {{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
                          {2, GL_TEXTURE_CUBE_MAP_POSITIVE_Y},
                          {5, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
                          {7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}};
    for (const Case& c : cases)
    {
        FramebufferSetupGLES setup = FramebufferSetupGLES::Make();
        setup.color[0] = cube;
        setup.colorCount = 1;
        setup.cubeFace = c.face;
        gl.BindFramebuffer(0, framebuffers.GetFramebuffer(setup));
        GLint face = 0;
        // The attached face is asked of GL itself, so the check does not rest on what the manager
        // remembers.
        gl.gl.glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                    GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE,
                                                    &face);
        EXPECT_EQ(GLenum(face), c.attached) << c.face;
    }
    gl.BindFramebuffer(0, 0);
}

// A surface with the VR storage flag asks the VR device first: storage the
// device says it supplied is not allocated again (this one supplies none, so
// the framebuffer lacks its attachment); without the flag, with a device that
// declines, or without a device the surface gets its own.
TEST_F(RenderTargetGLESTest, VRStorageSurfacesAskTheVRDeviceFirst)
{
    // The first two flags set up the VR device; asked and complete are the results to expect,
    // namely whether the surface is offered to the device and whether the framebuffer ends up with
    // usable storage.
    struct Case
    {
        const char* name;
        bool device, supplies;
        uint32_t flags;
        bool asked, complete;
    };
    const Case cases[] = {
        {"a device that supplies it", true, true, kSurfaceVRStorage, true, false},
        {"a device that declines", true, false, kSurfaceVRStorage, true, true},
        {"no device", false, false, kSurfaceVRStorage, false, true},
        {"no flag", true, true, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The object is handed to nothing, so constructing it is what makes it the current VR
        // device. It lives for one pass of the loop, which leaves the "no device" case without
        // one.
        std::optional<RecordingVRDevice> vr;
        if (c.device)
        {
            vr.emplace();
            vr->suppliesTextures = c.supplies;
        }
        const TextureID texture = device->CreateTextureID();
        RenderSurfaceHandle surface = device->CreateRenderColorSurface(
            texture, 8, 4, 1, 1, kGLTexDim2D, kTargetFormatARGB32, c.flags);
        surfaces.push_back(surface);
        if (vr)
        {
            // An unflagged surface must leave the list empty even though a device is present and
            // would supply storage.
            ASSERT_EQ(vr->textures.size(), c.asked ? 1u : 0u);
            if (c.asked)
            {
                EXPECT_EQ(vr->textures[0].texture, texture);
                EXPECT_EQ(vr->textures[0].width, 8);
                EXPECT_EQ(vr->textures[0].height, 4);
                EXPECT_EQ(vr->textures[0].dimension, kGLTexDim2D);
                EXPECT_EQ(vr->textures[0].flags, c.flags);
            }
        }
        FramebufferSetupGLES setup = FramebufferSetupGLES::Make();
        setup.color[0] = static_cast<RenderSurfaceGLES*>(surface);
        setup.colorCount = 1;
        GLCalls& gl = device->GL();
        gl.BindFramebuffer(0, device->Framebuffers().GetFramebuffer(setup));
        // An attachment without storage makes a framebuffer incomplete, so completeness tells
        // whether the surface allocated its own.
        EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                  c.complete);
        gl.BindFramebuffer(0, 0);
    }
}

TEST_F(RenderTargetGLESTest, MakingATargetLeavesTheUnitsTextureBoundOnItsOwnTarget)
{
    GLCalls& gl = device->GL();
    const struct
    {
        // Both orders are tried, since GL rejects binding a texture to a target other than the one
        // it was first bound to. Putting the old texture back with the new surface's dimension
        // would raise an error.
        int bound, made;
    } cases[] = {{kGLTexDim2D, kGLTexDimCube}, {kGLTexDimCube, kGLTexDim2D}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", made " << c.made);
        uint32_t texture = gl.GenTexture(c.bound);
        gl.BindTexture(texture, c.bound);
        // Older errors are drained first, so that the check after the surface is made reports only
        // what making it caused.
        while (gl.gl.glGetError() != GL_NO_ERROR)
        {
        }
        Color(4, 4, 1, true, kTargetFormatARGB32, c.made);
        EXPECT_EQ(gl.gl.glGetError(), GLenum(GL_NO_ERROR));
        // The wrapper's record of the unit and GL's real binding are both checked; if the two
        // disagreed, a later bind could be skipped wrongly.
        EXPECT_EQ(gl.UnitTexture(gl.ActiveUnit()), texture);
        EXPECT_EQ(gl.UnitTextureDimension(gl.ActiveUnit()), c.bound);
        GLint binding = 0;
        gl.gl.glGetIntegerv(c.bound == kGLTexDimCube ? GL_TEXTURE_BINDING_CUBE_MAP
                                                     : GL_TEXTURE_BINDING_2D,
                            &binding);
        EXPECT_EQ(GLuint(binding), texture);
        // The texture is unbound through the wrapper before it is deleted, so the next case does
        // not start with a dead name on the unit.
        gl.BindTexture(0, c.bound);
        gl.DeleteTexture(texture);
    }
}

TEST_F(RenderTargetGLESTest, DepthOnlyTargetHasNoColourAttachment)
{
    RenderSurfaceHandle depth = Depth(4, 4, 1);
    device->SetRenderTargets(Setup(nullptr, depth));
    // The clear puts the target to use, so that the queries below see its framebuffer bound for
    // drawing.
    device->Clear(kGfxClearDepth, ColorRGBA(0, 0, 0, 0), 0.5f, 0);
    GLCalls& gl = device->GL();
    // Starting from -1 means that GL_NONE, which is 0, can only come from the query.
    GLint colorType = -1, depthType = -1;
    gl.gl.glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &colorType);
    gl.gl.glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    EXPECT_EQ(colorType, GL_NONE);
    // Depth passes texture id 0, and such a surface is backed by a renderbuffer.
    EXPECT_EQ(depthType, GL_RENDERBUFFER);
    EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 0);
}

TEST_F(RenderTargetGLESTest, DestroyingTheActiveTargetFallsBackToTheDisplay)
{
    RenderSurfaceHandle color = Color(4, 2, 1, true);
    device->SetRenderTargets(Setup(color, nullptr));
    ClearTo(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // The expected message has to be announced before the call that logs it.
    TestLog::ExpectError(
        "RenderTexture warning: Destroying active render texture. Switching to main context.");
    device->DestroyRenderSurface(color);
    // The surface is already destroyed, so it is dropped from the list that TearDown walks.
    surfaces.clear();
    FramebufferManagerGLES& framebuffers = device->Framebuffers();
    // Both the pending target and the framebuffer bound in GL must have moved to the display, and
    // the clear below shows that drawing really lands there.
    EXPECT_EQ(framebuffers.PendingColor(0), framebuffers.DefaultColor());
    EXPECT_EQ(device->GL().GetFramebufferBinding(0), framebuffers.DefaultFramebuffer());
    ClearTo(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 255, 0, 255)));
}

TEST_F(RenderTargetGLESTest, SampleCountsAreClampedToTheDevice)
{
    // A context that reports 0 samples still counts as 1. With a maximum of 4, the requests 1, 2,
    // 4, 8 and 64 give 1, 2, 4, 4 and 4.
    int maxSamples = std::max(device->GL().Caps().gles.maxSamples, 1);
    for (int requested : {1, 2, 4, 8, 64})
    {
        RenderSurfaceHandle color = Color(4, 4, requested, false);
        EXPECT_EQ(color->samples, std::min(requested, maxSamples)) << requested;
    }
}

TEST_F(RenderTargetGLESTest, MultisampledTargetResolvesIntoATexture)
{
    if (device->GL().Caps().gles.maxSamples < 4)
        GTEST_SKIP() << "the context has no 4x multisampling";
    RenderSurfaceHandle msaa = Color(8, 4, 4, false);
    RenderSurfaceHandle resolved = Color(8, 4, 1, true);
    ASSERT_EQ(msaa->samples, 4);
    device->SetRenderTargets(Setup(msaa, Depth(8, 4, 4)));
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    // The scissored clear turns columns 0 to 2 yellow and leaves columns 3 to 7 black. The edge
    // falls between pixels, so resolving blends no colours and exact comparison works.
    device->SetScissorRect({0, 0, 3, 4});
    device->Clear(kGfxClearColor, ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device->DisableScissor();

    // Read straight from the multisampled target: through a resolved copy.
    std::vector<uint32_t> direct = Read(8, 4);
    // The explicit resolve must give the same pixels as the direct read, which went through a
    // copy.
    device->ResolveColorSurface(msaa, resolved);
    device->SetRenderTargets(Setup(resolved, nullptr));
    std::vector<uint32_t> pixels = Read(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], x < 3 ? RGBA(255, 255, 0, 255) : RGBA(0, 0, 0, 255))
                << x << "," << y;
    EXPECT_EQ(direct, pixels);

    // Resolving what cannot be resolved is refused with a warning.
    TestLog::ExpectWarning("RenderTexture: Resolving non-color surfaces.");
    // Element 2 is the depth surface, the third one made: it was created inside the
    // SetRenderTargets call, after the two colour surfaces.
    device->ResolveColorSurface(surfaces[2], resolved);
    TestLog::ExpectWarning("RenderTexture: Resolving NULL buffers.");
    // Here the destination is the multisampled surface, which was made without a texture to
    // resolve into.
    device->ResolveColorSurface(resolved, msaa);
}

TEST_F(RenderTargetGLESTest, GrabbingAWholeMultisampledTargetResolvesWithoutACopy)
{
    if (device->GL().Caps().gles.maxSamples < 4)
        GTEST_SKIP() << "the context has no 4x multisampling";
    RenderSurfaceHandle msaa = Color(4, 2, 4, false);
    RenderSurfaceHandle grabbed = Color(4, 2, 1, true);
    RenderSurfaceHandle part = Color(2, 2, 1, true);
    device->SetRenderTargets(Setup(msaa, nullptr));
    ClearTo(ColorRGBA(0.0f, 1.0f, 1.0f, 1.0f));
    GLEntryPoints& gl = device->GL().gl;
    // The counters are installed after the clear and are not reset between the two grabs, so the
    // later expectations are running totals.
    int& blits = CountCalls<&GLEntryPoints::glBlitFramebuffer>(gl);
    int& copies = CountCalls<&GLEntryPoints::glCopyTexSubImage2D>(gl);
    // The rectangle covers the whole 4 x 2 source and the destination has the same size, so a
    // single resolving blit does the job.
    device->GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 4, 2);
    EXPECT_EQ(blits, 1);
    EXPECT_EQ(copies, 0);
    // Part of it: resolved into a temporary first, then copied.
    device->GrabIntoRenderTexture(part, nullptr, 1, 0, 2, 2);
    EXPECT_EQ(blits, 2);
    EXPECT_EQ(copies, 1);

    // The counts alone would not show a wrong result, so both destinations are read back as well.
    device->SetRenderTargets(Setup(grabbed, nullptr));
    EXPECT_EQ(Read(4, 2), std::vector<uint32_t>(8, RGBA(0, 255, 255, 255)));
    device->SetRenderTargets(Setup(part, nullptr));
    EXPECT_EQ(Read(2, 2), std::vector<uint32_t>(4, RGBA(0, 255, 255, 255)));
}

TEST_F(RenderTargetGLESTest, DiscardMarksOnlyActiveSurfacesForInvalidation)
{
    RenderSurfaceHandle active = Color(4, 2, 1, true);
    RenderSurfaceHandle idle = Color(4, 2, 1, true);
    device->SetRenderTargets(Setup(active, nullptr));
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    // Both surfaces are told to forget their contents, but only the active one has a framebuffer
    // in use that could be invalidated on the way out.
    device->DiscardContents(idle);
    device->DiscardContents(active);
    auto* idleGLES = static_cast<RenderSurfaceGLES*>(idle);
    auto* activeGLES = static_cast<RenderSurfaceGLES*>(active);
    EXPECT_EQ(idleGLES->loadAction, 2);
    EXPECT_EQ(idleGLES->discardPending, 0);
    EXPECT_EQ(activeGLES->loadAction, 2);
    // Without glInvalidateFramebuffer the discard still sets the load action, but nothing is left
    // pending.
    bool invalidates = device->GL().Caps().gles.supportsInvalidateFramebuffer;
    EXPECT_EQ(activeGLES->discardPending, invalidates ? 1 : 0);

    // Leaving the target invalidates its colour once.
    int& invalidations = CountCalls<&GLEntryPoints::glInvalidateFramebuffer>(device->GL().gl);
    // The invalidation happens when the target is left and not in DiscardContents, so the counter
    // goes in just before the switch. The pending mark must be cleared, or the surface would be
    // invalidated again later.
    device->SetRenderTargets(DisplaySetup());
    EXPECT_EQ(invalidations, invalidates ? 1 : 0);
    EXPECT_EQ(activeGLES->discardPending, 0);
}

TEST_F(RenderTargetGLESTest, HalfFloatTargetReadsBackAsHalvesAndBytes)
{
    if (!device->GL().Caps().supportsRenderTextureFormat[kTargetFormatARGBHalf])
        GTEST_SKIP() << "the context cannot render to half floats";
    RenderSurfaceHandle color = Color(2, 2, 1, true, kTargetFormatARGBHalf);
    device->SetRenderTargets(Setup(color, nullptr));
    // All four values are exactly representable as halves, so they can be compared without a
    // tolerance. The 2.0 lies above the byte range, which the second read relies on.
    ClearTo(ColorRGBA(0.25f, 0.5f, 2.0f, 1.0f));

    uint16_t halves[2 * 2 * 4] = {};
    // A row is 2 pixels of 4 halves at 2 bytes each, which makes 16 bytes.
    ImageReference halfImage(2, 2, 16, kTexFormatRGBAHalf, halves);
    ASSERT_TRUE(device->ReadbackImage(halfImage, 0, 0, 2, 2, 0, 0));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(HalfToFloatValue(halves[i * 4 + 0]), 0.25f) << i;
        EXPECT_EQ(HalfToFloatValue(halves[i * 4 + 1]), 0.5f) << i;
        EXPECT_EQ(HalfToFloatValue(halves[i * 4 + 2]), 2.0f) << i;
        EXPECT_EQ(HalfToFloatValue(halves[i * 4 + 3]), 1.0f) << i;
    }
    std::vector<uint32_t> bytes = Read(2, 2);
    // Converting to bytes rounds and clamps: 0.25 * 255 = 63.75 gives 64, 0.5 * 255 = 127.5 gives
    // 128, and 2.0 is cut to 255.
    EXPECT_EQ(bytes, std::vector<uint32_t>(4, RGBA(64, 128, 255, 255)));
}

TEST_F(RenderTargetGLESTest, GrabCopiesARegionOfTheTarget)
{
    ClearTo(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    // Magenta fills columns 2 and 3 of rows 1 and 2, exactly the region grabbed next. A grab that
    // was off by one would bring in black.
    device->SetScissorRect({2, 1, 2, 2});
    device->Clear(kGfxClearColor, ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    device->DisableScissor();
    RenderSurfaceHandle grabbed = Color(2, 2, 1, true);
    device->GrabIntoRenderTexture(grabbed, nullptr, 2, 1, 2, 2);
    // A rectangle reaching past the source copies what lies inside it only.
    RenderSurfaceHandle edge = Color(2, 2, 1, true);
    device->SetRenderTargets(Setup(edge, nullptr));
    // The destination is painted green beforehand, so pixels the grab does not write can be told
    // from copied ones.
    ClearTo(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    device->SetRenderTargets(DisplaySetup());
    // The display is 8 x 4, so only its last pixel, (7, 3), lies inside this rectangle.
    device->GrabIntoRenderTexture(edge, nullptr, 7, 3, 100, 100);

    device->SetRenderTargets(Setup(grabbed, nullptr));
    EXPECT_EQ(Read(2, 2), std::vector<uint32_t>(4, RGBA(255, 0, 255, 255)));
    device->SetRenderTargets(Setup(edge, nullptr));
    // That one black pixel lands at (0, 0) of the destination, and the other three stay green.
    EXPECT_EQ(Read(2, 2), (std::vector<uint32_t>{RGBA(0, 0, 0, 255), RGBA(0, 255, 0, 255),
                                                 RGBA(0, 255, 0, 255), RGBA(0, 255, 0, 255)}));
}

// Uploads read back through a framebuffer on the texture.
class TextureUploadDeviceTest : public GfxDeviceGLESTest
{
protected:
    // Attaches mip 0 of the texture to a throwaway framebuffer and reads one pixel. The layer is
    // used only for 3D textures; a cube face is chosen by passing its own target. The pixel starts
    // at 0, so a read that fails gives 0.
    uint32_t ReadTexel(uint32_t texture, GLenum target, int layer, int x, int y)
    {
        GLCalls& gl = device->GL();
        GLuint framebuffer = 0;
        gl.gl.glGenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(0, framebuffer);
        gl.BindFramebuffer(1, framebuffer);
        if (target == GL_TEXTURE_3D)
            ::glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0,
                                        layer);
        else
            gl.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture,
                                         0);
        uint32_t pixel = 0;
        gl.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        // Both binding points are released before the framebuffer is deleted. The manager's cache
        // is then invalidated, because this framebuffer was made and bound without its knowledge.
        gl.BindFramebuffer(0, 0);
        gl.BindFramebuffer(1, 0);
        gl.DeleteFramebuffer(framebuffer);
        device->Framebuffers().InvalidateCache();
        return pixel;
    }
    uint32_t Name(TextureID texture)
    {
        // The native pointer carries the GL texture name as an integer, not an address to read
        // from. It is 0 once the texture has been deleted.
        return uint32_t(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(texture)));
    }
};

TEST_F(TextureUploadDeviceTest, CubeFacesReadTheirOwnStretchOfData)
{
    // Six 2 x 2 faces, face i filled with the value 40 * (i + 1), each face
    // followed by 4 bytes the upload must skip.
    const int faceStride = 2 * 2 * 4 + 4;
    // Each face takes 16 bytes of pixels and 4 of padding, so face 1 starts at byte 20. The
    // padding is 0xEE, a value no face uses, so an upload that ignored the stride would read wrong
    // texels.
    std::vector<uint8_t> data(size_t(faceStride) * 6, 0xEE);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 16; ++i)
            data[size_t(face) * faceStride + i] = uint8_t(40 * (face + 1));
    TextureID texture = device->CreateTextureID();
    device->UploadTextureCube(texture, data.data(), faceStride, 2, kTexFormatRGBA32, 1, 0, 0);
    for (int face = 0; face < 6; ++face)
    {
        uint8_t value = uint8_t(40 * (face + 1));
        // The texel at (1, 1) is the last one of its face, the first to go wrong if the face's
        // data started too late.
        EXPECT_EQ(ReadTexel(Name(texture), GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 1, 1),
                  RGBA(value, value, value, value))
            << face;
    }
    device->DeleteTexture(texture);
    EXPECT_EQ(Name(texture), 0u);
}

TEST_F(TextureUploadDeviceTest, VolumeSlicesAndSubRegionsLandWhereTheyBelong)
{
    std::vector<uint32_t> volume(2 * 2 * 3);
    // The slices get red values of 0, 100 and 200, so a slice that landed in the wrong layer would
    // be noticed.
    for (int slice = 0; slice < 3; ++slice)
        for (int i = 0; i < 4; ++i)
            volume[slice * 4 + i] = RGBA(uint8_t(slice * 100), 0, 0, 255);
    TextureID texture3D = device->CreateTextureID();
    device->UploadTexture3D(texture3D, reinterpret_cast<const uint8_t*>(volume.data()), 2, 2, 3,
                            kTexFormatRGBA32, 1, 0);
    for (int slice = 0; slice < 3; ++slice)
        EXPECT_EQ(ReadTexel(Name(texture3D), GL_TEXTURE_3D, slice, 0, 1),
                  RGBA(uint8_t(slice * 100), 0, 0, 255))
            << slice;
    device->DeleteTexture(texture3D);

    // A 2 x 1 region at (1, 2) of a 4 x 4 texture; ARGB32 converted on the way.
    std::vector<uint32_t> blue(16, RGBA(0, 0, 255, 255));
    TextureID texture = device->CreateTextureID();
    device->UploadTexture2D(texture, kGLTexDim2D, reinterpret_cast<const uint8_t*>(blue.data()), 64,
                            4, 4, kTexFormatRGBA32, 1, 0, 0);
    // Alpha comes first in memory here. Copied without conversion, the texel would read red 255,
    // green 10, blue 20 and alpha 30.
    const uint8_t argb[8] = {255, 10, 20, 30, 255, 10, 20, 30};
    device->UploadTextureSubData2D(texture, argb, 0, {1, 2, 2, 1}, kTexFormatARGB32, 0);
    // All 16 texels are checked, so a region that was shifted or too large fails as well as one
    // that was not written. Only (1, 2) and (2, 2) may change.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ReadTexel(Name(texture), GL_TEXTURE_2D, 0, x, y),
                      y == 2 && (x == 1 || x == 2) ? RGBA(10, 20, 30, 255) : RGBA(0, 0, 255, 255))
                << x << "," << y;
    device->DeleteTexture(texture);
}
}  // namespace
