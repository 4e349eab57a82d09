// The OpenGL ES device behind the threaded client: a scene replayed by the
// worker thread reads back exactly as the same scene drawn on the device.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxGLES/GLEnums.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/GfxGLES/Tests/GlslProgramTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// A textured quad tinted by _Color.
const std::string kTexturedProgram =
    ES3Program("uniform vec4 _Color;\nuniform lowp sampler2D _MainTex;\n",
               "texture(_MainTex, vs_TEXCOORD0) * _Color");

// One vertex of 20 bytes: the position at offset 0 and the texture coordinates at offset 12. The
// layout in DrawScene repeats these offsets and has to change with the struct.
struct QuadVertex
{
    float x, y, z, u, v;
};

enum
{
    kWidth = 8,
    kHeight = 4,
    kRTFormatARGB32 = 0,
};

// Sets the program with its default values, as a pass does: the client takes
// the variant, a device that may run on a render thread the packed values.
void UseProgram(GfxDevice& device, Shadron::SubProgram& variant, GpuProgramParameters& params)
{
    // Finalized first, because the value size and the packed values below are taken from the
    // finished parameters.
    params.Finalize();
    // The client is the device that answers false here; it is given the variant and its parameters
    // and packs nothing itself.
    if (!device.IsThreadable())
    {
        Shadron::SubProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* sets[kShaderStageCount] = {};
        programs[kShaderVertex] = &variant;
        sets[kShaderVertex] = &params;
        device.SetShadersMainThread(programs, sets);
        return;
    }
    // The extra 16 bytes keep the buffer from being empty when the program has no values.
    std::vector<uint8_t> values(size_t(params.ValueBytes()) + 16);
    params.PrepareValues(nullptr, nullptr, values.data(), values.data(), nullptr, nullptr);
    GpuProgram* programs[kShaderStageCount] = {variant.gpuProgram};
    GpuProgramParameters* sets[kShaderStageCount] = {&params};
    const uint8_t* buffers[kShaderStageCount] = {values.data()};
    // The cast holds only because IsThreadable was true above.
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, sets, buffers);
}

// The pass values: a tint and the texture to sample.
void SetPassValues(GfxDevice& device, const float (&tint)[4], TextureID texture)
{
    // The last field of each entry is the value's position in words: the tint fills words 0 to 3
    // and the texture ID starts at word 4.
    const GfxShaderPassValue values[2] = {
        {FastPropertyName::NameToIndex("_Color"), kShaderPassValueVector, 0, 0, 0},
        {FastPropertyName::NameToIndex("_MainTex"), 0, uint8_t(kTexDim2D), 0, 4}};
    uint32_t words[6] = {};
    // The values are copied as raw bytes; the words are only storage, and the float bits must not
    // be converted to integers.
    std::memcpy(words, tint, sizeof(tint));
    std::memcpy(words + 4, &texture, sizeof(texture));
    device.SetShaders(GfxShaderPassState{values, 2, words});
}

// Clears, a textured quad drawn by a program, a switch to a render texture
// and back (drawing what the render texture holds over the right half), a
// present. Answers the display read back before and after the present.
std::vector<uint32_t> DrawScene(GfxDevice& device, RenderSurfaceHandle backColor,
                                RenderSurfaceHandle backDepth)
{
    // With culling off, the result does not depend on the winding of the strips.
    GfxRasterState noCulling;
    noCulling.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCulling));
    // Identity matrices, as the vertex positions are already in clip space, from -1 to 1.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);

    Shadron::SubProgram variant("", nullptr);
    GpuProgramCreateOutput output;
    UsedNameSet names;
    // The output keeps a pointer to the set, so the set has to live as long as the output is in
    // use.
    output.usedNames = &names;
    output.shaderName = "Test/Threaded";
    variant.gpuProgram = device.CreateGpuProgram(kTexturedProgram.c_str(), output);
    EXPECT_NE(variant.gpuProgram, nullptr);

    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const QuadVertex quad[] = {
        {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    // From x = 0 to 1, which is columns 4 to 7 of the 8 pixel wide target. The texture coordinates
    // still run over the whole texture.
    const QuadVertex rightHalf[] = {
        {0, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    VertexBuffer* quadBuffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(quadBuffer, kGfxBufferStatic, kGfxBufferModeImmutable, sizeof(quad),
                              quad, 0);
    VertexBuffer* halfBuffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(halfBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                              sizeof(rightHalf), rightHalf, 0);
    // Both buffers share the stride, the declaration and the vertex count, so only the buffer
    // changes between draws. Four strip vertices make two triangles.
    auto draw = [&](VertexBuffer* buffer)
    {
        VertexStreamSource stream{buffer, sizeof(QuadVertex), 0};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, output.channels);
    };

    // 2 x 2 texels: red, green; blue, white.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0,
                           0);
    // Each pixel takes the colour of a single texel, so no filtered mixtures enter the comparison.
    TextureSamplingSettings nearest;
    nearest.filter = 0;
    nearest.wrap = 1;
    device.SetTextureParams(texture, kTexDim2D, nearest);

    // The texture is both the render target's colour surface and, later, the source of the last
    // draw.
    const TextureID target = device.CreateTextureID();
    RenderSurfaceHandle targetColor = device.CreateRenderColorSurface(
        target, kWidth, kHeight, 1, 1, kGLTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle targetDepth = device.CreateRenderDepthSurface(
        0, kWidth, kHeight, 1, kGLTexDim2D, kDepthFormatDepthStencil, 0);
    device.SetTextureParams(target, kTexDim2D, nearest);

    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);
    UseProgram(device, variant, *output.parameters);
    // Yellow removes the blue channel: the red and green texels stay as they are, blue turns black
    // and white turns yellow.
    const float yellow[4] = {1, 1, 0, 1};
    SetPassValues(device, yellow, texture);
    draw(quadBuffer);

    RenderTargetSetup offscreen;
    offscreen.color[0] = targetColor;
    offscreen.depth = targetDepth;
    offscreen.colorCount = 1;
    device.SetRenderTargets(offscreen);
    // The clear stays visible in the left half of the render texture, because the next draw covers
    // only the right half.
    device.Clear(kGfxClearAll, ColorRGBA(0.5f, 0.0f, 0.5f, 1.0f), 1.0f, 0);
    const float white[4] = {1, 1, 1, 1};
    SetPassValues(device, white, texture);
    draw(halfBuffer);

    RenderTargetSetup back;
    back.color[0] = backColor;
    back.depth = backDepth;
    back.colorCount = 1;
    // The display is not cleared again, so the yellow quad has to survive the switch in columns 0
    // to 3.
    device.SetRenderTargets(back);
    // Only the pass values change; the program set before the first draw is still in use. The
    // render texture is squeezed into columns 4 to 7, so columns 4 and 5 show its purple clear and
    // columns 6 and 7 its texels.
    SetPassValues(device, white, target);
    draw(halfBuffer);
    device.EndFrame();

    // Room for two readings of 32 pixels, one RGBA pixel per element: the first half is taken
    // before the present, the second after it.
    std::vector<uint32_t> pixels(kWidth * kHeight * 2, 0);
    EXPECT_TRUE(
        device.CaptureScreenshot(0, 0, kWidth, kHeight, reinterpret_cast<uint8_t*>(pixels.data())));
    device.PresentFrame();
    EXPECT_TRUE(device.CaptureScreenshot(
        0, 0, kWidth, kHeight, reinterpret_cast<uint8_t*>(pixels.data() + kWidth * kHeight)));

    device.DestroyRenderSurface(targetColor);
    device.DestroyRenderSurface(targetDepth);
    device.DeleteTexture(target);
    device.DeleteTexture(texture);
    device.DeleteVertexBuffer(quadBuffer);
    device.DeleteVertexBuffer(halfBuffer);
    // Programs are destroyed on the thread that holds the device.
    const bool client = !device.IsThreadable();
    // The program is destroyed directly on the real device from this thread, which needs the
    // context that the worker otherwise holds. The direct device already has it here.
    if (client)
        device.ClaimThreadContext();
    // Reached through the global device, so the caller has to pass the device being drawn with to
    // SetGfxDevice before calling DrawScene.
    GetRealGfxDevice().DestroyGpuProgram(variant.gpuProgram);
    if (client)
        device.ReleaseThreadContext();
    // Cleared so that the variant does not go out of scope still pointing at the destroyed
    // program.
    variant.gpuProgram = nullptr;
    output.Destroy();
    return pixels;
}

// Creates the main OpenGL ES context that the direct device and the client use in turn. Without an
// EGL display the test is skipped; TearDown runs even then.
class ThreadedClientGLES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* reason = nullptr;
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        ASSERT_TRUE(CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3));
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        SetGfxDeviceFactory(nullptr);
    }
    void TearDown() override { DestroyMainGLESContext(); }
};

TEST_F(ThreadedClientGLES, AReplayedSceneReadsBackAsTheDeviceDrawsIt)
{
    std::vector<uint32_t> expected;
    {
        // The scope ends this capture before the second one begins.
        ConsoleCapture capture;
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateDirect);
        ASSERT_NE(device, nullptr);
        auto* gles = static_cast<GfxDeviceGLES*>(device);
        ASSERT_TRUE(gles->CreateOffscreenDisplay(kWidth, kHeight));
        // DrawScene finds the real device through this setting when it destroys its program.
        SetGfxDevice(device);
        expected = DrawScene(*device, device->GetBackBufferColorSurface(),
                             device->GetBackBufferDepthSurface());
        SetGfxDevice(nullptr);
        // The direct device is gone before the client is created, since both work on the same main
        // context.
        TAVIX_DELETE(device, kMemGfxDevice);
    }
    // The scene drew something of each part: the tinted quad, the render
    // texture's clear colour and its texels.
    EXPECT_NE(expected[0], expected[kWidth - 1]);

    ConsoleCapture capture;
    auto* client =
        static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded));
    ASSERT_NE(client, nullptr);
    // The context is the worker's: the main thread has it only between a
    // claim and a release.
    EXPECT_EQ(GetCurrentGLESContext(), nullptr);
    // The offscreen display is created by a direct call on the real device, not by a replayed
    // command, so this thread needs the context for it.
    client->ClaimThreadContext();
    EXPECT_EQ(GetCurrentGLESContext(), GetMainGLESContext());
    auto* gles = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
    ASSERT_TRUE(gles->CreateOffscreenDisplay(kWidth, kHeight));
    // Given back before any drawing: the worker needs the context to replay the commands.
    client->ReleaseThreadContext();
    EXPECT_EQ(GetCurrentGLESContext(), nullptr);

    SetGfxDevice(client);
    // The same function with the same arguments as before; only the device differs, so any
    // difference in the pixels comes from recording and replaying.
    const std::vector<uint32_t> replayed = DrawScene(*client, client->GetBackBufferColorSurface(),
                                                     client->GetBackBufferDepthSurface());
    SetGfxDevice(nullptr);
    // Compares both readings exactly, so the display after the present has to match as well as the
    // one before it.
    EXPECT_EQ(replayed, expected);
    // Deleted inside the test, so the client is gone before TearDown destroys the context its
    // worker uses.
    TAVIX_DELETE(client, kMemGfxDevice);
}
}  // namespace
