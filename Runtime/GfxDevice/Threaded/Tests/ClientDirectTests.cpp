/*
 * Drives a GfxDeviceClient built with two false arguments, which passes calls straight on to the
 * attached device, and checks them against a device that records what it receives. A test attaches
 * the device, uses the client, and then reads the record to see what arrived and what did not. The
 * client hands out its own handles and IDs, so several tests compare them with the `real` object
 * behind. Small device subclasses make the two sides differ where equal values would hide a
 * mistake.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestFrame.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestReader.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Program.h"

namespace
{
TEST(ClientDirect, ForwardsAFrameAsTheDeviceItselfReceivesIt)
{
    RecordingGfxDevice reference;
    RunFrame(reference, reference.GetBackBufferColorSurface(),
             reference.GetBackBufferDepthSurface());

    RecordingGfxDevice real;
    RecordingGfxDevice::CallList calls;
    {
        GfxDeviceClient client(false, false);
        client.AttachRealDevice(&real);
        RunFrame(client, client.GetBackBufferColorSurface(), client.GetBackBufferDepthSurface());
        calls = real.GetCalls();
        // A descriptor seen before is answered by the client.
        GfxBlendState blendDesc;
        blendDesc.srcBlend = kBlendSrcAlpha;
        const DeviceBlendState* blend = client.CreateBlendState(blendDesc);
        EXPECT_EQ(client.CreateBlendState(blendDesc), blend);
        // `calls` was counted before either creation, so even the first one must not reach the
        // device. That holds only while RunFrame itself creates a blend state with these same
        // fields; changing the frame's blend state breaks this check.
        EXPECT_EQ(real.GetCalls().size(), calls.size());
    }

    const RecordingGfxDevice::CallList expected = Forwarded(reference.GetCalls());
    // Two empty lists would compare equal, so the frame has to forward more than 30 calls before
    // the comparison counts. A shorter frame stops the test here.
    ASSERT_GT(expected.size(), 30u);
    EXPECT_EQ(Joined(Forwarded(calls)), Joined(expected));
    EXPECT_EQ(reference.GetCalls("PresentFrame").size(), 1u);
    EXPECT_EQ(real.GetCalls("PresentToScreen").size(), 1u);
}

// A device whose clip space differs from OpenGL's, so that the device
// projection is not the caller's matrix.
class ZeroToOneDepthDevice : public RecordingGfxDevice
{
public:
    ZeroToOneDepthDevice() { m_UsesOpenGLConventions = false; }
};

TEST(ClientDirect, GettersAnswerFromTheClient)
{
    ZeroToOneDepthDevice real;
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    real.ClearCalls();

    EXPECT_FALSE(client.IsScissorEnabled());
    client.SetScissorRect({1, 2, 3, 4});
    EXPECT_TRUE(client.IsScissorEnabled());
    EXPECT_EQ(client.GetScissorRect(), (RectInt{1, 2, 3, 4}));
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());

    client.SetWorldMatrix(TestMatrix(10));
    client.SetViewMatrix(TestMatrix(20));
    // The world matrix was set before this, yet world-view equals the view matrix alone: setting
    // the view resets the world matrix to identity. A world matrix therefore has to be set after
    // the view, as the next line does.
    EXPECT_EQ(std::memcmp(client.GetWorldViewMatrix().GetPtr(), TestMatrix(20).GetPtr(), 64), 0);
    client.SetWorldMatrix(TestMatrix(30));
    const Matrix4x4f worldView = client.GetWorldViewMatrix();
    client.SetProjectionMatrix(TestMatrix(40));
    EXPECT_EQ(std::memcmp(client.GetProjectionMatrix().GetPtr(), TestMatrix(40).GetPtr(), 64), 0);
    const Matrix4x4f deviceProjection = client.GetDeviceProjectionMatrix();
    // Guards the comparison at the end: if the device projection equalled the caller's matrix, a
    // client that returned its input unchanged would pass too.
    EXPECT_NE(std::memcmp(deviceProjection.GetPtr(), TestMatrix(40).GetPtr(), 64), 0);

    client.SetViewport({5, 6, 7, 8});
    EXPECT_EQ(client.GetViewport(), (RectInt{5, 6, 7, 8}));
    client.SetWireframe(true);
    client.SetRenderFlag(true);
    EXPECT_TRUE(client.GetWireframe());
    EXPECT_TRUE(client.GetRenderFlag());

    // None of the questions reached the device.
    for (const EngineString& call : real.GetCalls())
        EXPECT_EQ(call.find("Get"), EngineString::npos) << call;
    // Both scans are plain substring searches over the recorded text. They run before the test
    // itself questions the device below, so a hit can only come from the client.
    for (const EngineString& call : real.GetCalls())
        EXPECT_EQ(call.find("Is"), EngineString::npos) << call;

    // The answers are the device's own.
    EXPECT_EQ(std::memcmp(worldView.GetPtr(), real.GetWorldViewMatrix().GetPtr(), 64), 0);
    EXPECT_EQ(std::memcmp(deviceProjection.GetPtr(), real.GetDeviceProjectionMatrix().GetPtr(), 64),
              0);
}

TEST(ClientDirect, ProxiesWithoutARealObjectOnlyFreeThemselves)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    real.ClearCalls();
    GPUSkinPoseBuffer* pose = client.CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);  // the device has no GPU skinning: no real buffer
    client.DeleteGPUSkinPoseBuffer(pose);
    // The whole list is compared: creation is forwarded even though the device returns no buffer,
    // and a forwarded delete would show up as a second entry.
    EXPECT_EQ(real.GetCalls(), RecordingGfxDevice::CallList{"CreateGPUSkinPoseBuffer()"});
}

TEST(ClientDirect, NullHandlesDeleteNothing)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    real.ClearCalls();
    client.DestroyRenderSurface(nullptr);
    GfxComputeProgram* program = nullptr;
    // Needs a named pointer, since the call takes it by reference to clear it; the combiners below
    // work the same way.
    client.DestroyComputeProgram(program);
    TextureCombiners* combiners = nullptr;
    client.DeleteTextureCombiners(combiners);
    client.DestroyComputeBuffer(0);
    EXPECT_TRUE(real.GetCalls().empty());
}

TEST(ClientDirect, RenderTargetsStandForTheirRealSurfaces)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    RenderSurfaceHandle color = client.CreateRenderColorSurface(1, 16, 16, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    client.SetRenderTargets(setup);
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), nullptr);
    // The real device got its own surface and, for no depth, its back buffer.
    EXPECT_EQ(real.GetActiveRenderColorSurface(0), ClientSurface(color)->real);
    EXPECT_EQ(real.GetActiveRenderDepthSurface(), real.GetBackBufferDepthSurface());
    client.DestroyRenderSurface(color);
}
// Hands out its own constant buffer IDs, 100 apart from the client's.
class ComputeDevice : public RecordingGfxDevice
{
public:
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                      ComputeBufferID* outBuffers) override
    {
        RecordingGfxDevice::CreateComputeConstantBuffers(count, sizes, outBuffers);
        // Replaces the IDs of the base class, so it has to follow the base call. Taking the ID
        // from the size makes it predictable: sizes 16 and 32 give 116 and 132.
        for (unsigned i = 0; i < count; ++i)
            outBuffers[i] = 100 + sizes[i];
    }
    void UpdateComputeConstantBuffers(unsigned count, ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int* bindPoints) override
    {
        updated.assign(buffers, buffers + count);
        RecordingGfxDevice::UpdateComputeConstantBuffers(count, buffers, dirtyMask, data, sizes,
                                                         offsets, bindPoints);
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers) override
    {
        destroyed.assign(buffers, buffers + count);
        RecordingGfxDevice::DestroyComputeConstantBuffers(count, buffers);
    }

    std::vector<ComputeBufferID> updated;
    std::vector<ComputeBufferID> destroyed;
};

TEST(ClientDirect, ConstantBufferIDsStandForTheDevicesBuffers)
{
    ComputeDevice real;
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    const uint32_t sizes[2] = {16, 32};
    ComputeBufferID ids[2] = {};
    client.CreateComputeConstantBuffers(2, sizes, ids);
    ASSERT_NE(client.FindConstantBuffer(ids[1]), nullptr);
    EXPECT_EQ(client.FindConstantBuffer(ids[1])->real, 132u);
    real.ClearCalls();

    // 48 bytes are the two buffers' 16 and 32 laid end to end, hence the offsets 0 and 16. The
    // mask 3 passed below has one bit for each of the two.
    const uint8_t data[48] = {};
    const uint32_t offsets[2] = {0, 16};
    const int bindPoints[2] = {0, 1};
    client.UpdateComputeConstantBuffers(2, ids, 3, data, sizes, offsets, bindPoints);
    client.DestroyComputeConstantBuffers(2, ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(real.updated, (std::vector<ComputeBufferID>{116, 132}));
    EXPECT_EQ(real.destroyed, (std::vector<ComputeBufferID>{116, 132}));
    // 116 is the device's ID, not one the client gave out, so the client finds no record under it.
    EXPECT_EQ(client.FindConstantBuffer(116), nullptr);
}
}  // namespace

namespace
{
// A device that may run on a render thread takes the variants' GPU programs
// with their packed values.
TEST(ClientDirect, ProgramsReachAThreadableDeviceWithTheirValues)
{
    RecordingGfxDevice real;
    ASSERT_TRUE(real.IsThreadable());
    GfxDeviceClient client(false, false);
    client.AttachRealDevice(&real);
    real.ClearCalls();
    GpuProgramParameters params;
    params.AddVectorParam(0, 0, 4, "_ClientDirectColor", -1, nullptr);
    Shadron::SubProgram variant("", nullptr);
    // A made-up address: the program is only passed along, and nothing on this path may
    // dereference it.
    variant.gpuProgram = reinterpret_cast<GpuProgram*>(uintptr_t(0x5000));
    Shadron::SubProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* sets[kShaderStageCount] = {};
    programs[kShaderFragment] = &variant;
    sets[kShaderFragment] = &params;
    client.SetShadersMainThread(programs, sets);
    // The test does not finalize the set itself, so the client's call must have done it.
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kFinalized);
    ASSERT_EQ(real.GetCalls().size(), 1u);
    // rfind from position 0 can match only at the very start, so this checks the call's name and
    // leaves its arguments open.
    EXPECT_EQ(std::string(real.GetCalls()[0].c_str()).rfind("SetShadersThreadable(", 0), 0u);
    EXPECT_TRUE(client.IsShaderActive(kShaderFragment));
}
}  // namespace
