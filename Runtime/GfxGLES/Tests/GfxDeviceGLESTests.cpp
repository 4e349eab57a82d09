/*
 * Runs a real GLES device on a headless context and checks it in two ways: by pixels and values
 * read back from it, and by counting the GL entry points it calls. Tests on the fixture start with
 * a new ES 3 device and an 8 x 4 display, while the plain tests make context and device themselves
 * because creation is what they examine. A context has to exist before the device is made, and the
 * device is deleted before its context. The selected API and the active device pointer outlive a
 * single test, so whatever changes them must put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/ScreenBlitProgram.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Both rows ask for the same default level, so the level and renderer that come out follow from
// the selected API and its context, not from the request.
TEST(GfxDeviceGLESCreation, LevelAndRendererFollowTheSelectedAPI)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << reason;
    struct Case
    {
        int api;
        EAGLRenderingAPI context;
        int level;
        int renderer;
        const char* line;
    };
    // The line is searched for as a substring: the ES 3 text stops after the dot, so any minor
    // version matches, and the ES 2 text stops before the number.
    const Case cases[] = {
        {kRenderingAPIOpenGLES3, kEAGLRenderingAPIOpenGLES3, kGLContextLevelES30,
         kGfxRendererOpenGLES3x, "OPENGL LOG: Creating OpenGL ES 3."},
        {kRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES2, kGLContextLevelES20,
         kGfxRendererOpenGLES20, "OPENGL LOG: Creating OpenGL ES "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        ASSERT_TRUE(CreateHeadlessMainGLESContext(c.context));
        SetTavixSelectedRenderingAPI(c.api);
        std::string text;
        GfxDeviceGLES* device = CreateDeviceCapturingConsole(text);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), c.renderer);
        EXPECT_EQ(device->GL().GetContextLevel(), c.level);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_TRUE(device->UsesOpenGLConventions());
        EXPECT_EQ(ActiveDeviceStateGLES, device);
        // Deletion comes before the context is destroyed, and it must also clear the active device
        // pointer, or the next row would start with a dangling one.
        TAVIX_DELETE(device, kMemGfxDevice);
        EXPECT_EQ(ActiveDeviceStateGLES, nullptr);
        DestroyMainGLESContext();
    }
    // The last row selected ES 2 and the selection outlives the device, so ES 3 is put back, as
    // the fixture's teardown does.
    SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
}

// A failed creation must give null, say why on the console and leave no active device behind.
// Nothing here needs an EGL display, so there is no skip.
TEST(GfxDeviceGLESCreation, NoContextFailsInit)
{
    // Removes a context that an earlier test may have left, which would let the creation succeed.
    DestroyMainGLESContext();
    std::string text;
    GfxDeviceGLES* device = CreateDeviceCapturingConsole(text);
    EXPECT_EQ(device, nullptr);
    EXPECT_NE(text.find("no OpenGL ES context"), std::string::npos);
    EXPECT_EQ(ActiveDeviceStateGLES, nullptr);
}

TEST_F(GfxDeviceGLESTest, ClearThenReadBackGivesExactColours)
{
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 0, 0, 255)));

    // A scissored clear touches only its rectangle.
    device->SetScissorRect({2, 1, 3, 2});
    // An alpha of 0.5 is 127.5 in 8 bits and is expected back as 128. Depth is not in the clear
    // flags, so the depth argument has no effect here.
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 1.0f, 0.0f, 0.5f), 1.0f, 0);
    device->DisableScissor();
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The rectangle {2, 1, 3, 2} is an origin and a size: x 2 to 4 and y 1 to 2, six
            // pixels of the 32, with y counted from the bottom.
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(pixels[y * 8 + x], inside ? RGBA(0, 255, 0, 128) : RGBA(255, 0, 0, 255))
                << x << "," << y;
        }
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
}

// glClear obeys the colour mask, so with a mask of zero a bare clear would change nothing. The
// device has to open the mask first, and the state current afterwards is one with all four mask
// bits set, not the one set here.
TEST_F(GfxDeviceGLESTest, ColourClearWritesThroughAColourMaskOfZero)
{
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    device->SetBlendState(device->CreateBlendState(noColor), 0.0f);
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 0, 255, 255)));
    EXPECT_EQ(device->CurrentBlendState()->sourceState.renderTargetWriteMask, 15);
}

TEST_F(GfxDeviceGLESTest, ReadbackConvertsAndClipsRectangles)
{
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);

    // RGB24 through the conversion.
    uint8_t rgb[3 * 4 * 2] = {};
    // The third argument is the row size in bytes: 4 pixels of 3 bytes make 12. The images below
    // follow the same rule, 4 pixels of 4 bytes making 16.
    ImageReference image(4, 2, 12, kTexFormatRGB24, rgb);
    ASSERT_TRUE(device->ReadbackImage(image, 1, 1, 4, 2, 0, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rgb[i * 3 + 1], 255) << i;

    // Rectangles past the surface or the image are cut; nothing outside is written.
    struct Case
    {
        int x, y, width, height, destX, destY;
        bool read;
    };
    // Cutting the source's left or bottom edge moves the destination by the same amount. For {-2,
    // -1, 4, 3} a 2 x 2 block remains and lands at (2, 1), just inside the 4 x 3 image; for {-5,
    // -5, 7, 7} a 2 x 2 block remains too, but lands at (5, 5), outside it. From offset (2, 1) an
    // 8 x 4 request shrinks to 2 x 2. The last row's width times height overflows 32 bits, so
    // clipping has to come before any size is computed.
    const Case cases[] = {
        {6, 2, 100, 100, 0, 0, true},  // past the surface's corner
        {-2, -1, 4, 3, 0, 0, true},    // before its origin
        {-5, -5, 7, 7, 0, 0, false},   // what is left lands outside the image
        {0, 0, 8, 4, 2, 1, true},      // past the image from an offset
        {0, 0, 4, 4, 9, 0, false},     // destination outside the image
        {8, 0, 4, 4, 0, 0, false},     // source outside the surface
        {0, 0, 0, 4, 0, 0, false},     // empty
        {0, 0, 1 << 30, 1 << 30, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        std::vector<uint32_t> buffer(4 * 3 + 1, 0xDEADBEEF);  // a guard word at the end
        ImageReference target(4, 3, 16, kTexFormatRGBA32, buffer.data());
        EXPECT_EQ(device->ReadbackImage(target, c.x, c.y, c.width, c.height, c.destX, c.destY),
                  c.read);
        EXPECT_EQ(buffer.back(), 0xDEADBEEFu);
        if (c.read)
        {
            // The buffer's fill word is not green, so a single green pixel proves that a copy took
            // place.
            EXPECT_NE(std::count(buffer.begin(), buffer.end(), RGBA(0, 255, 0, 255)), 0);
        }
    }

    // A float image reads through a float temporary; formats without a
    // readback path answer false.
    float floats[4] = {};
    ImageReference floatImage(1, 1, 16, kTexFormatRGBAFloat, floats);
    EXPECT_TRUE(device->ReadbackImage(floatImage, 0, 0, 1, 1, 0, 0));
    // Exact comparison works because 0 and 1 survive an 8-bit channel without rounding.
    EXPECT_EQ(std::vector<float>(floats, floats + 4), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    uint16_t halves[2] = {};
    ImageReference twoChannels(1, 1, 4, kTexFormatRGHalf, halves);
    EXPECT_FALSE(device->ReadbackImage(twoChannels, 0, 0, 1, 1, 0, 0));
}

// Asking twice with equal descriptors must give the same pointer. The states are shared and stay
// with the device, so callers create them freely and never delete them.
TEST_F(GfxDeviceGLESTest, EqualDescriptorsGiveOneStateObject)
{
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    EXPECT_EQ(device->CreateBlendState(alpha), device->CreateBlendState(alpha));
    // A different descriptor has to give another object, which a lookup that ignored the blend
    // factors would not.
    EXPECT_NE(device->CreateBlendState(alpha), device->CreateBlendState(GfxBlendState{}));
    GfxDepthState depth;
    EXPECT_EQ(device->CreateDepthState(depth), device->CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    EXPECT_EQ(device->CreateStencilState(stencil), device->CreateStencilState(stencil));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    EXPECT_EQ(device->CreateRasterState(raster), device->CreateRasterState(raster));
}

// The steps form a chain: each expected count depends on the state the step before left in GL, so
// moving or removing a step changes the numbers after it.
TEST_F(GfxDeviceGLESTest, SwitchingStatesIssuesOnlyTheDifferingCalls)
{
    GLEntryPoints& gl = device->GL().gl;
    int& blendFunc = CountCalls<&GLEntryPoints::glBlendFuncSeparate>(gl);
    int& blendEquation = CountCalls<&GLEntryPoints::glBlendEquationSeparate>(gl);
    int& colorMask = CountCalls<&GLEntryPoints::glColorMask>(gl);
    int& disable = CountCalls<&GLEntryPoints::glDisable>(gl);
    int& enable = CountCalls<&GLEntryPoints::glEnable>(gl);
    int& depthFunc = CountCalls<&GLEntryPoints::glDepthFunc>(gl);
    int& depthMask = CountCalls<&GLEntryPoints::glDepthMask>(gl);
    int& polygonOffset = CountCalls<&GLEntryPoints::glPolygonOffset>(gl);
    // The counters are references that keep running, so they are zeroed before a switch to make
    // the expectations cover that switch alone.
    auto reset = [&]
    {
        blendFunc = blendEquation = colorMask = disable = enable = depthFunc = depthMask =
            polygonOffset = 0;
    };

    GfxBlendState add;
    add.srcBlend = kBlendSrcAlpha;
    add.dstBlend = kBlendOneMinusSrcAlpha;
    GfxBlendState subtract = add;
    subtract.blendOp = kBlendOpSub;
    const DeviceBlendState* addState = device->CreateBlendState(add);
    const DeviceBlendState* subtractState = device->CreateBlendState(subtract);
    const DeviceBlendState* opaque = device->CreateBlendState(GfxBlendState{});

    reset();
    device->SetBlendState(addState, 0.0f);
    // Blending was off, so this needs the enable, the factors and the equation. The write mask is
    // the same as before and is not sent again.
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(blendFunc, 1);
    EXPECT_EQ(blendEquation, 1);
    EXPECT_EQ(colorMask, 0);

    reset();
    device->SetBlendState(subtractState, 0.0f);  // same factors, another equation
    EXPECT_EQ(blendFunc, 0);
    EXPECT_EQ(blendEquation, 1);
    EXPECT_EQ(enable + disable, 0);

    reset();
    device->SetBlendState(opaque, 0.0f);  // only the disable
    EXPECT_EQ(disable, 1);
    // Factors and equation have no effect while blending is off, so they stay as they were in GL.
    EXPECT_EQ(blendFunc + blendEquation + enable + colorMask, 0);

    reset();
    device->SetBlendState(opaque, 0.0f);
    EXPECT_EQ(blendFunc + blendEquation + enable + disable + colorMask, 0);

    // Depth: the default is no test and no writes; less-equal with writes on.
    reset();
    device->SetDepthState(device->CreateDepthState(GfxDepthState{}));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(depthFunc, 1);
    EXPECT_EQ(depthMask, 1);
    GfxDepthState readOnly;
    readOnly.depthWrite = 0;
    reset();
    // Differs from the previous depth state in the write flag alone, hence one mask call and
    // nothing else.
    device->SetDepthState(device->CreateDepthState(readOnly));
    EXPECT_EQ(depthMask, 1);
    EXPECT_EQ(depthFunc + enable + disable, 0);

    // Raster: the global depth bias is added, truncated toward zero.
    GfxRasterState biased;
    biased.depthBias = 1;
    device->SetGlobalDepthBias(1.5f, 0.0f);
    reset();
    device->SetRasterState(device->CreateRasterState(biased));
    EXPECT_EQ(polygonOffset, 1);
    // The state's bias of 1 plus the global 1.5 is 2.5, cut to 2. The current state is thus a
    // derived one, not the object that was passed in.
    EXPECT_EQ(device->CurrentRasterState()->sourceState.depthBias, 2);
    device->SetGlobalDepthBias(0.0f, 0.0f);

    // A forced cull mode wins over every raster state.
    device->SetForceCullMode(kCullOff);
    // Forcing takes effect at once on the current state; the next lines show that it also holds
    // for a state set later.
    EXPECT_EQ(device->CurrentRasterState()->sourceState.cullMode, kCullOff);
    device->SetRasterState(device->CreateRasterState(GfxRasterState{}));
    EXPECT_EQ(device->CurrentRasterState()->sourceState.cullMode, kCullOff);
    EXPECT_FALSE(device->GL().IsEnabled(kGLCullFace));
}

// The two flags work as an exclusive or: one alone turns the winding to counter-clockwise, both
// together cancel out and give clockwise again.
TEST_F(GfxDeviceGLESTest, WindingFollowsBackfaceAndNegativeScale)
{
    // Sends the device's state to GL before the first query, since a new context starts with
    // GL_CCW.
    device->InvalidateState();
    EXPECT_EQ(GetGLInteger(GL_FRONT_FACE), GL_CW);
    device->SetUserBackfaceMode(true);
    EXPECT_EQ(GetGLInteger(GL_FRONT_FACE), GL_CCW);
    device->SetOddNegativeScale(true);
    EXPECT_EQ(GetGLInteger(GL_FRONT_FACE), GL_CW);
    device->SetUserBackfaceMode(false);
    EXPECT_EQ(GetGLInteger(GL_FRONT_FACE), GL_CCW);
}

TEST_F(GfxDeviceGLESTest, FrameMakesTheDisplayPendingWithoutItsContents)
{
    FramebufferManagerGLES& framebuffers = device->Framebuffers();
    device->BeginFrame();
    // A second begin without an end must do no harm, and begins are not counted: the single
    // EndFrame below closes the frame.
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(framebuffers.PendingColor(), framebuffers.DefaultColor());
    EXPECT_EQ(framebuffers.DefaultColor()->loadAction, 2);
    EXPECT_EQ(framebuffers.DefaultDepth()->loadAction, 2);
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_EQ(device->GetBackBufferColorSurface(), framebuffers.DefaultColor());
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_TRUE(device->IsValidState());
}

// Where the driver may free a fence that a wait has just found signalled
// while its own thread still signals it, each present finishes the frame and
// makes no fence; elsewhere a present makes one fence and finishes nothing.
TEST_F(GfxDeviceGLESTest, PresentFinishesFramesWhereFenceWaitsRaceWithTheDriver)
{
    GLEntryPoints& table = device->GL().gl;
    // A null entry point means the context offers no fences, so there would be nothing to count.
    if (table.glFenceSync == nullptr)
        GTEST_SKIP() << "the context has no fences";
    GraphicsCapsGLES& gles = device->GL().Caps().gles;
    const bool detected = gles.fenceWaitRacesWithSignal;
    for (const bool races : {true, false})
    {
        // The flag is read when presenting, so changing it on a live device is enough to try both
        // paths. The detected value is put back at the end for the teardown.
        gles.fenceWaitRacesWithSignal = races;
        int& fences = CountCalls<&GLEntryPoints::glFenceSync>(table);
        int& finishes = CountCalls<&GLEntryPoints::glFinish>(table);
        for (int frame = 0; frame < 3; ++frame)
        {
            device->BeginFrame();
            device->EndFrame();
            device->PresentToScreen();
        }
        // Three frames are presented in a round, so the totals are 3 or 0. They hold for one round
        // because the counters are taken anew in each.
        EXPECT_EQ(fences, races ? 0 : 3) << races;
        EXPECT_EQ(finishes, races ? 3 : 0) << races;
    }
    gles.fenceWaitRacesWithSignal = detected;
}

TEST_F(GfxDeviceGLESTest, InvalidateStateGivesFixedFunctionValuesNeutralValues)
{
    // The fill reaches past both ends of the range that gets reset, 155 to 171, so a reset that
    // runs too far shows up as a lost 7.
    for (int i = 150; i < 180; ++i)
        device->GetBuiltinVector(i) = Vector4f(7.0f, 7.0f, 7.0f, 7.0f);
    device->InvalidateState();
    const Vector4f white(1, 1, 1, 1), zero(0, 0, 0, 0), identityST(1, 1, 0, 0),
        untouched(7, 7, 7, 7);
    struct Case
    {
        int first, last;
        Vector4f value;
    };
    // The rows join without gaps from 154 to 179; a changed index range has to be adjusted in both
    // neighbouring rows.
    const Case cases[] = {
        {154, 154, untouched}, {155, 155, white}, {156, 159, zero},      {160, 163, identityST},
        {164, 168, white},     {169, 171, zero},  {172, 179, untouched},
    };
    for (const Case& c : cases)
        for (int i = c.first; i <= c.last; ++i)
        {
            const Vector4f& v = device->GetBuiltinVector(i);
            EXPECT_TRUE(v.x == c.value.x && v.y == c.value.y && v.z == c.value.z &&
                        v.w == c.value.w)
                << i;
        }
}

// SetViewport just records the rectangle, and the clear sends it. Setting it twice costs no call,
// and setting the same rectangle after the clear does not cause another.
TEST_F(GfxDeviceGLESTest, ViewportReachesGLAtTheFirstClear)
{
    int& viewport = CountCalls<&GLEntryPoints::glViewport>(device->GL().gl);
    device->SetViewport({1, 1, 4, 2});
    device->SetViewport({1, 1, 4, 2});
    EXPECT_EQ(viewport, 0);
    device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(viewport, 1);
    EXPECT_EQ(device->GetViewport(), (RectInt{1, 1, 4, 2}));
    device->SetViewport({1, 1, 4, 2});
    device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(viewport, 1);
}

TEST_F(GfxDeviceGLESTest, BlitWritesTheTextureWithOpaqueAlpha)
{
    // The map must exist before an ID is created. Another test may have made it already, and it is
    // left in place afterwards.
    if (!TextureIdMap::Exists())
        TextureIdMap::Create();
    GLCalls& gl = device->GL();
    // All four texels are equal, so stretching 2 x 2 to 8 x 4 cannot alter the colour whatever the
    // filtering. Their alpha of 100 would show if the blit copied it.
    const uint8_t texels[16] = {200, 40, 20, 100, 200, 40, 20, 100,
                                200, 40, 20, 100, 200, 40, 20, 100};
    uint32_t name = gl.CreateTexture(kGLTexDim2D, 1, kTexFormatRGBA32, 0, 1, 2, 2, 1, false);
    gl.UploadTextureSubImage(name, kGLTexDim2D, 0, kTexFormatRGBA32, 0, 0, 0, 0, 2, 2, 1,
                             sizeof(texels), texels);
    TextureID texture = device->CreateTextureID();
    device->RegisterNativeTexture(texture, intptr_t(name));

    ScreenBlitProgram blit;
    ASSERT_TRUE(blit.Create(*device));
    EXPECT_TRUE(blit.Create(*device));  // once
    // Clears alpha to 0, so the 255 read back can come from the blit alone.
    device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    blit.Draw(*device, texture);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(200, 40, 20, 255)));

    blit.Destroy(*device);
    EXPECT_FALSE(blit.Exists());
    // The ID is unregistered before its GL name is deleted, so it never refers to a dead texture.
    // Registering did not hand the name over: this test created it and deletes it.
    device->UnregisterNativeTexture(texture);
    gl.DeleteTexture(name);
}

TEST(GfxDeviceGLESSetup, BuiltinFactoryMakesTheGLESDevice)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << reason;
    ASSERT_TRUE(CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3));
    // With a null factory set, creation falls back to the built-in one, which is what this test is
    // about.
    SetGfxDeviceFactory(nullptr);
    GfxDevice* device;
    {
        // The capture lasts for this block, keeping the creation's log lines out of the test
        // output.
        ConsoleCapture capture;
        device = CreateRealGfxDevice(kGfxRendererOpenGLES3x, false);
    }
    ASSERT_NE(device, nullptr);
    // The factory returns the base type, so the cast is what proves which class was made.
    EXPECT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    TAVIX_DELETE(device, kMemGfxDevice);
    // The context still exists here, so the null answer is due to the renderer asked for and not
    // to a missing context.
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererMetal, false), nullptr);
    DestroyMainGLESContext();
}
}  // namespace
