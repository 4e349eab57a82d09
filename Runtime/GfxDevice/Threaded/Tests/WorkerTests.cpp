/*
 * Checks that what a threaded client queues reaches the real device unchanged, and that the worker
 * replaying it keeps its own rules. The round-trip tests run one script on a recording device and
 * on a client, then compare the two logs as text; the client is destroyed first, because its
 * device copies the log out in its destructor. The creation tests follow the device as it is
 * handed between threads. The rule tests write commands into a stream of their own and replay them
 * on the test's thread, often with a known command behind to show that the stream is still read in
 * step.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestFrame.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedWorkerFixture.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandReader.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandWriter.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using ThreadedWorkerRoundTrip = ThreadedWorkerTest;

// Both sides run the same script, so any difference between the logs comes from the client, the
// queue or the worker's replay.
TEST_F(ThreadedWorkerRoundTrip, AFrameReplaysAsTheDeviceItselfReceivesIt)
{
    // This device resolves combiners and passes them on in the threadable form, as the base class
    // of the worker's device does, so a combiner call takes the same path on both sides.
    CombinerResolvingDevice reference;
    // The back buffers are asked for before the frame starts. The questions may be logged, but
    // Forwarded() drops them from both lists.
    RunFrame(reference, reference.GetBackBufferColorSurface(),
             reference.GetBackBufferDepthSurface());

    GfxDeviceClient* client = Create(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    // Without a worker thread nothing here would be replayed across threads, and the comparison
    // would prove less than the test's name says.
    ASSERT_NE(client->GetWorker()->GetThread(), nullptr);
    RunFrame(*client, client->GetBackBufferColorSurface(), client->GetBackBufferDepthSurface());
    // Destroying the client comes before Saved(): s_Saved is filled by the device's destructor,
    // and until then it holds the log of an earlier device or nothing.
    Destroy(client);

    const RecordingGfxDevice::CallList expected = Forwarded(reference.GetCalls());
    // Two short logs could match by accident. RunFrame() returns early when its own ASSERT fails,
    // and that leaves only RunFrame(), not this test.
    ASSERT_GT(expected.size(), 30u);
    // The lists are joined to one call a line, so a mismatch is printed as a difference of lines.
    EXPECT_EQ(Joined(Forwarded(Saved())), Joined(expected));
}

// Each call made once on a device directly and once through a threaded client
// whose worker replays it: the device receives the same calls, with the
// client's proxies replaced by the real objects.
using DeviceScript = std::function<void(GfxDevice&)>;
// Each script runs twice, first on the reference and then on a client, so it must make the same
// calls with the same values each time and keep no state between runs. Objects are created inside
// the script because a client's proxies mean nothing to another device.
const std::pair<const char*, DeviceScript> kReplayCases[] = {
    {"state",
     [](GfxDevice& d)
     {
         d.InvalidateState();
         d.SetDeviceOption(3);
         d.Clear(kGfxClearColor | kGfxClearStencil, ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), 0.5f, 3);
         d.SetUserBackfaceMode(true);
         d.SetForceCullMode(kCullFront);
         d.SetInvertProjectionMatrix(true);
         d.InsertBlendBarrier();
         d.SetRenderFlag(true);
         d.SetWireframe(true);
         d.SetGlobalDepthBias(1.5f, 2.5f);
     }},
    {"state objects",
     [](GfxDevice& d)
     {
         GfxBlendState blend;
         blend.srcBlend = kBlendSrcColor;
         GfxDepthState depth;
         depth.depthFunc = kFuncLess;
         GfxStencilState stencil;
         stencil.readMask = 7;
         GfxRasterState raster;
         raster.cullMode = kCullBack;
         // The object a device returns goes straight back into the same device. On the client's
         // side the worker has to put the real object in its place before the setter is replayed.
         d.SetBlendState(d.CreateBlendState(blend), 0.25f);
         d.SetDepthState(d.CreateDepthState(depth));
         d.SetStencilState(d.CreateStencilState(stencil), 5);
         d.SetRasterState(d.CreateRasterState(raster));
         // Null is a valid state here and has to arrive as null, not as a proxy to look into.
         d.SetBlendState(nullptr, 1.0f);
     }},
    {"transforms and fixed function",
     [](GfxDevice& d)
     {
         d.SetWorldMatrix(TestMatrix(1));
         d.SetViewMatrix(TestMatrix(2));
         d.SetProjectionMatrix(TestMatrix(3));
         d.SetLODFade(0.75f);
         d.SetLightmapScaleOffset(Vector4f(1, 2, 3, 4));
         d.SetOddNegativeScale(true);
         d.SetLighting(true, false, 2);
         d.SetMaterial(ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 1, 1),
                       ColorRGBA(1, 1, 0, 1), 8.0f);
         d.SetColor(ColorRGBA(0.5f, 0.25f, 0.125f, 1));
         d.SetViewport({1, 2, 30, 40});
         d.SetScissorRect({3, 4, 5, 6});
         d.DisableScissor();
         GfxVertexLight light;
         light.color[0] = light.color[1] = 1.0f;
         d.SetLight(2, light);
         d.DisableLights(3);
         d.SetAmbient(ColorRGBA(0.1f, 0.1f, 0.1f, 1));
         GfxFogParams fog;
         fog.mode = 1;
         fog.start = 2;
         fog.end = 9;
         d.EnableFog(fog);
         d.DisableFog();
     }},
    {"textures and programs",
     [](GfxDevice& d)
     {
         d.SetTexture(kShaderFragment, 1, 2, 77, kTexDim2D, 0.5f);
         TextureSamplingSettings settings;
         settings.filter = 2;
         settings.hasMips = true;
         d.SetTextureParams(77, kTexDim2D, settings);
         // The 20 words hold a vector of 4 followed by a matrix of 16, which is why the second
         // value ends in 4. The arrays are static, so they outlive the script even if the worker
         // gets to them late.
         static const GfxShaderPassValue values[2] = {{11, kShaderPassValueVector, 0, 0, 0},
                                                      {12, kShaderPassValueMatrix, 0, 0, 4}};
         static const uint32_t words[20] = {1, 2, 3, 4, 5, 6};
         d.SetShaders(GfxShaderPassState{values, 2, words});
         d.RegisterConstantBuffer(42, 64);
         d.SetTextureName(77, "albedo");
         // The address is made up and only has to be the same number on both sides; no program
         // lies behind it.
         d.SetGpuProgramName(reinterpret_cast<GpuProgram*>(uintptr_t(0x4100)), "program");
     }},
    {"uploads",
     [](GfxDevice& d)
     {
         // The uploads take separate parts of the 64 bytes: 0 to 15 for the 2x2 image, 16 to 19
         // for the single pixel, 20 to 43 for six cube faces of 4 bytes, 48 to 51 for the volume
         // and 52 to 59 for the tile. A larger size in one of them must still end within the
         // array.
         static const uint8_t pixels[64] = {1, 2, 3, 4, 5};
         d.RegisterNativeTexture(5, 99);
         d.UploadTexture2D(5, kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
         d.UploadTextureSubData2D(5, pixels + 16, 0, {0, 0, 1, 1}, kTexFormatRGBA32, 0);
         d.UploadTextureCube(6, pixels + 20, 4, 1, kTexFormatRGBA32, 1, 0, 0);
         d.UploadTexture3D(7, pixels + 48, 1, 1, 1, kTexFormatRGBA32, 1, 0);
         d.CreateSparseTexture(8, 64, 64, kTexFormatRGBA32, 1, 0);
         d.UploadSparseTextureTile(8, 1, 2, 0, pixels + 52, 8, 4);
         d.UnregisterNativeTexture(5);
         d.DeleteTexture(6);
     }},
    {"buffers and draws",
     [](GfxDevice& d)
     {
         static const uint8_t vertices[48] = {1, 2, 3};
         static const uint16_t indices[3] = {0, 1, 2};
         VertexBuffer* vb = d.CreateVertexBuffer();
         IndexBuffer* ib = d.CreateIndexBuffer();
         d.UpdateVertexBuffer(vb, kGfxBufferDynamic, kGfxBufferModeDynamic, sizeof(vertices),
                              vertices, 0);
         d.UpdateIndexBuffer(ib, kGfxBufferStatic, kGfxBufferModeImmutable, sizeof(indices),
                             indices, 0);
         // Offset 2 and size 4 cover bytes 2 to 5 of the 6-byte index buffer, its last two
         // indices, so the write ends exactly at the buffer's end.
         void* written = d.BeginIndexBufferWrite(ib, 2, 4);
         if (written != nullptr)
             std::memset(written, 9, 4);
         d.EndIndexBufferWrite(ib, 4);
         d.SetVertexBufferName(vb, "vertices");
         d.SetIndexBufferName(ib, "indices");
         VertexChannelsLayout layout;
         // Three floats are 12 bytes, the same as the stride of the stream below.
         layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
         VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
         ChannelAssigns channels;
         channels.Bind(kShaderChannelVertex, kVertexInputPosition);
         const VertexStreamSource streams[1] = {{vb, 12, 0}};
         const DrawBuffersRange ranges[1] = {{kPrimitiveTriangles, 0, 3, 0, 0, 3, 0}};
         d.DrawBuffers(ib, streams, 1, ranges, 1, declaration, &channels);
         // The second draw leaves out the index buffer and the channels, the two pointers that may
         // be null, so both forms of the command are replayed.
         d.DrawBuffers(nullptr, streams, 1, ranges, 1, declaration, nullptr);
         d.AddBatchStats(1, 2, 3);
         d.AddBatchStats2(4, 5, 6);
         d.AddSetPassCall();
         // The buffers go only after the draws that use them. The worker replays in the order
         // written, so the real objects are still there when the draws reach it.
         d.DeleteVertexBuffer(vb);
         d.DeleteIndexBuffer(ib);
     }},
    {"surfaces",
     [](GfxDevice& d)
     {
         RenderSurfaceHandle color = d.CreateRenderColorSurface(41, 32, 32, 1, 1, 2, 0, 0);
         RenderSurfaceHandle depth = d.CreateRenderDepthSurface(41, 32, 32, 1, 2, 1, 0);
         RenderSurfaceHandle resolved = d.CreateRenderColorSurface(42, 32, 32, 1, 1, 2, 0, 0);
         d.SetRenderSurfaceName(color, "target");
         RenderTargetSetup setup;
         setup.color[0] = color;
         setup.depth = depth;
         setup.colorCount = 1;
         d.SetRenderTargets(setup);
         d.DiscardContents(color);
         d.ResolveColorSurface(color, resolved);
         d.ResolveDepthIntoTexture(color, depth);
         d.SetRenderSurfaceState(depth, 1, 2);
         d.GrabIntoRenderTexture(color, depth, 1, 2, 3, 4);
         // The script destroys what it created, so neither the reference nor the client is left
         // with surfaces at its end.
         d.DestroyRenderSurface(resolved);
         d.DestroyRenderSurface(depth);
         d.DestroyRenderSurface(color);
     }},
    {"frames and immediate mode",
     [](GfxDevice& d)
     {
         d.BeginFrame();
         d.ImmediateBegin(kPrimitiveTriangles, nullptr);
         d.ImmediateNormal(0, 0, 1);
         d.ImmediateColor(1, 0, 0, 1);
         d.ImmediateTexCoordAll(0.5f, 0.5f, 0);
         d.ImmediateTexCoord(1, 0.25f, 0.75f, 0);
         d.ImmediateVertex(1, 2, 3);
         d.ImmediateEnd();
         // The pixels live in this script's frame, so the capture must be finished with them
         // before the script returns, on the worker's thread as well.
         uint8_t pixels[16] = {};
         d.CaptureScreenshot(0, 0, 2, 2, pixels);
         d.SetActiveContext(reinterpret_cast<void*>(uintptr_t(0x7000)));
         d.ResetFrameStats();
         d.SaveDrawStats();
         d.RestoreDrawStats();
         d.IssuePluginEvent(12);
         d.EndFrame();
         d.PresentFrame();
         d.FinishRendering();
     }},
    {"skinning",
     [](GfxDevice& d)
     {
         // Both devices here return an object of their own from this call, so the client's proxy
         // has a real buffer behind it. A proxy without one is covered by
         // ProxiesWithoutARealObjectAreStillFreed.
         GPUSkinPoseBuffer* pose = d.CreateGPUSkinPoseBuffer();
         const Matrix4x4f bones[2] = {TestMatrix(1), TestMatrix(2)};
         d.UpdateSkinPoseBuffer(pose, bones, 2);
         VertexBuffer* mesh = d.CreateVertexBuffer();
         VertexBuffer* skin = d.CreateVertexBuffer();
         VertexBuffer* skinned = d.CreateVertexBuffer();
         GPUSkinningInfo info;
         info.source = {mesh, 24, 0};
         info.skinBuffer = skin;
         info.poseBuffer = pose;
         info.destination = skinned;
         info.vertexCount = 3;
         info.bonesPerVertex = 2;
         info.channelMask = 3;
         info.flush = true;
         // The description names three vertex buffers and the pose buffer, so the worker has four
         // proxies to replace in one command. They are deleted only afterwards.
         d.SkinOnGPU(info);
         d.DeleteVertexBuffer(skinned);
         d.DeleteVertexBuffer(skin);
         d.DeleteVertexBuffer(mesh);
         d.DeleteGPUSkinPoseBuffer(pose);
     }},
    {"compute buffers",
     [](GfxDevice& d)
     {
         static const uint8_t data[32] = {4, 5, 6};
         d.CreateComputeBuffer(3, 4, 8, 1);
         d.SetComputeBufferData(3, data, sizeof(data));
         // As with the screenshot, the data is read back into a local array, which must be filled
         // before the script ends.
         uint8_t readBack[8] = {};
         d.GetComputeBufferData(3, readBack, sizeof(readBack));
         d.CopyComputeBufferCount(3, 4, 8);
         d.SetRandomWriteTargetTexture(1, 77);
         d.SetRandomWriteTargetBuffer(2, 3);
         d.ClearRandomWriteTargets();
         d.DrawNullGeometry(kPrimitiveTriangles, 3, 2);
         d.DrawNullGeometryIndirect(kPrimitiveTriangles, 3, 16);
         d.DestroyComputeBuffer(3);
     }},
    {"compute bindings",
     [](GfxDevice& d)
     {
         // The three updates go from a few entries to full lists of 16, the most the worker binds,
         // and then to a default-constructed set, so leftovers of a longer list would show in a
         // shorter one.
         d.UpdateComputeResources(FewComputeBindings());
         ComputeResourceBindings full;
         full.textureCount = full.bufferCount = full.outputCount = 16;
         for (int32_t i = 0; i < 16; ++i)
         {
             // The modulo gives samplers 0 to 4 in turn, so an entry read from a neighbour's place
             // changes the log.
             full.textures[i] = {TextureID(100 + i), i, kTexDim2D, i % 5};
             full.buffers[i] = {ComputeBufferID(200 + i), i, 15 - i};
             // The last value runs from -1 to 14, so the negative case is part of the full list
             // too.
             full.outputs[i] = {uint64_t(300 + i), uint32_t(i), i - 1};
         }
         d.UpdateComputeResources(full);
         d.UpdateComputeResources(ComputeResourceBindings{});
     }},
    {"compute programs",
     [](GfxDevice& d)
     {
         static const uint8_t code[12] = {1, 2, 3};
         GfxComputeProgram* program = d.CreateComputeProgram(code, sizeof(code));
         d.ComputeProgramHook(program);
         d.DispatchComputeProgram(program, 1, 2, 3);
         d.DestroyComputeProgram(program);
     }},
    {"stereo and displays",
     [](GfxDevice& d)
     {
         d.SetStereoTarget(1);
         d.VRDeviceHookA(1);
         d.VRDeviceHookB(2);
         d.VRDeviceHookC(3);
         d.SetTargetDisplay(1);
     }},
};

TEST_F(ThreadedWorkerRoundTrip, EachCallReplaysWithItsArguments)
{
    // Every case gets a device and a client of its own. The worker's device clears s_Saved before
    // it copies its log, so Saved() holds the calls of this case alone.
    for (const auto& [name, script] : kReplayCases)
    {
        // The trace adds the case's name to a failure, since all cases share the same EXPECT line.
        SCOPED_TRACE(name);
        CombinerResolvingDevice reference;
        // Only the script's calls are to be compared, so whatever the device logged while it was
        // made is dropped.
        reference.ClearCalls();
        script(reference);

        GfxDeviceClient* client = Create(kGfxCreateThreaded);
        ASSERT_NE(client, nullptr);
        script(*client);
        Destroy(client);
        EXPECT_EQ(Joined(Forwarded(Saved())), Joined(Forwarded(reference.GetCalls())));
    }
}

// Creation.

// Only the worker's thread calls the real device while it runs: the seed and the
// combine modes the client needs are asked there.
TEST_F(ThreadedWorkerRoundTrip, TheClientNeverAsksTheDeviceWhileTheWorkerRuns)
{
    GfxDeviceClient* client = Create(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetWorker()->GetThread(), nullptr);
    // The thread is stored before s_Watching is set. The worker reads s_WorkerThread only after it
    // sees the atomic flag, so this order keeps it from comparing with an old thread.
    WorkerTestDevice::s_WorkerThread = client->GetWorker()->GetThread()->GetThreadID();
    WorkerTestDevice::s_AskedElsewhere = 0;
    // Creation is over by now, so questions asked while the device was still on the creating
    // thread are not counted.
    WorkerTestDevice::s_Watching = true;
    // The second frame catches a question that is asked again once the first frame is done.
    for (int frame = 0; frame < 2; ++frame)
    {
        client->BeginFrame();
        TextureCombinerDesc stage;
        TextureCombiners* combiners =
            client->CreateTextureCombiners(1, &stage, nullptr, false, false);
        EXPECT_NE(combiners, nullptr);
        client->DeleteTextureCombiners(combiners);
        client->EndFrame();
    }
    client->FinishRendering();
    // The watch ends after FinishRendering(), so questions asked while finishing still count, and
    // before Destroy(), which moves the device to this thread.
    WorkerTestDevice::s_Watching = false;
    EXPECT_EQ(WorkerTestDevice::s_AskedElsewhere.load(), 0);
    Destroy(client);
}

using ThreadedWorkerCreation = ThreadedWorkerTest;

TEST_F(ThreadedWorkerCreation, AThreadedClientStartsTheWorkerThreadAndHandsTheDeviceOver)
{
    // The capture has to exist before the client does, because the line it looks for is printed
    // during creation.
    ConsoleCapture console;
    GfxDeviceClient* client = Create(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    EXPECT_NE(console.Text().find("GfxDevice: creating device client; threaded=1\n"),
              std::string::npos);
    GfxDeviceWorker* worker = client->GetWorker();
    ASSERT_NE(worker->GetThread(), nullptr);
    // The thread object keeps the whole name of 20 characters; only the name held by the platform,
    // read below, is cut.
    EXPECT_STREQ(worker->GetThread()->GetName(), "TavixGfxDeviceWorker");
    char name[32] = {};
    pthread_getname_np(worker->GetThread()->GetThreadID(), name, sizeof(name));
    EXPECT_STREQ(name, "TavixGfxDeviceW");  // the platform keeps 15 characters
    // The global getter, the client and the worker must all name the same device, or calls made
    // through one of them would miss the others' state.
    EXPECT_EQ(&GetRealGfxDevice(), static_cast<GfxDevice*>(worker->GetRealDevice()));
    EXPECT_EQ(client->GetRealDevice(), static_cast<GfxDevice*>(worker->GetRealDevice()));
    EXPECT_EQ(client->GetRenderer(), worker->GetRealDevice()->GetRenderer());
    EXPECT_TRUE(worker->OwnsDevice());
    Destroy(client);

    // Given up on the creating thread, taken by the worker, lent to the
    // creating thread for the creation notice and taken back; given up when
    // the worker ends and taken by the destroying thread.
    const std::vector<std::string> handOver = {
        "ReleaseThreadContext()", "ClaimThreadContext()", "OnDeviceCreated(true)",
        "ReleaseThreadContext()", "ClaimThreadContext()", "OnDeviceCreated(false)",
        "ReleaseThreadContext()", "ClaimThreadContext()", "ReleaseThreadContext()",
        "ClaimThreadContext()",
    };
    // The saved log is compared as it is, because Forwarded() would drop every one of these calls.
    // The last two entries exist only once the client is destroyed.
    EXPECT_EQ(WorkerTestDevice::s_Saved, handOver);
}

// A thread of the test's own playing a worker made to run on the caller.
void* RunWorkerLoop(void* worker)
{
    // The loop returns when it meets the client's quit, which ends the thread. The worker belongs
    // to the client, so nothing may touch it after this call.
    static_cast<GfxDeviceWorker*>(worker)->RunLoop();
    return nullptr;
}

TEST_F(ThreadedWorkerCreation, FlagsChooseTheThreadAndTheClientWithoutDevice)
{
    GfxDeviceClient* unthreaded = Create(0);
    ASSERT_NE(unthreaded, nullptr);
    EXPECT_EQ(unthreaded->GetWorker()->GetThread(), nullptr);
    EXPECT_NE(unthreaded->GetRealDevice(), nullptr);
    Destroy(unthreaded);

    GfxDeviceClient* onCaller = Create(kGfxCreateThreaded | kGfxCreateWorkerOnCaller);
    ASSERT_NE(onCaller, nullptr);
    // The client is threaded all the same: it queues its calls and leaves the running of the loop
    // to the caller.
    EXPECT_EQ(onCaller->GetWorker()->GetThread(), nullptr);
    // Nobody replays: the worker is run here until the client's quit.
    GfxDeviceWorker* worker = onCaller->GetWorker();
    // The runner must be started before FinishRendering(), which otherwise would wait for a worker
    // that nobody runs.
    Thread runner;
    runner.Run(&RunWorkerLoop, worker);
    onCaller->FinishRendering();
    // Destroying the client sends the quit that lets the runner's loop end, so the wait for the
    // runner comes after it. The worker pointer is dead from here on.
    Destroy(onCaller);
    runner.WaitForExit(false);

    GfxDeviceClient* withoutDevice = Create(kGfxCreateClientOnly);
    ASSERT_NE(withoutDevice, nullptr);
    // With neither worker nor device behind it, the client has to answer the questions below from
    // values of its own.
    EXPECT_EQ(withoutDevice->GetWorker(), nullptr);
    EXPECT_EQ(withoutDevice->GetRealDevice(), nullptr);
    EXPECT_EQ(withoutDevice->GetRenderer(), 0);
    EXPECT_TRUE(withoutDevice->UsesOpenGLConventions());
    EXPECT_FALSE(withoutDevice->UsesHalfTexelOffset());
    EXPECT_EQ(withoutDevice->GetDeviceOption(), 1);
    EXPECT_EQ(withoutDevice->GetCacheKeySeed(), 0u);
    Destroy(withoutDevice);
}

// The client frees a worker run on the caller as soon as the quit is answered:
// the worker must be done with itself and the stream by then (the sanitizers
// report a read after the free).
TEST_F(ThreadedWorkerCreation, AWorkerOnTheCallerIsDoneWithItselfWhenItAnswersTheQuit)
{
    // The race is between the runner leaving its loop and this thread freeing the worker, so one
    // round could pass by luck; twenty give it more chances to show.
    for (int round = 0; round < 20; ++round)
    {
        GfxDeviceClient* client = Create(kGfxCreateThreaded | kGfxCreateWorkerOnCaller);
        ASSERT_NE(client, nullptr);
        Thread runner;
        runner.Run(&RunWorkerLoop, client->GetWorker());
        Destroy(client);
        runner.WaitForExit(false);
    }
}

TEST_F(ThreadedWorkerCreation, NoRealDeviceGivesNoClient)
{
    // The factory returns null for this renderer, and both the threaded and the unthreaded path
    // must pass that on instead of wrapping a client around nothing.
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, kGfxCreateThreaded), nullptr);
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, 0), nullptr);
}

// Worker rules, driven on the test's thread over a stream of its own.

class WorkerRules : public ThreadedWorkerTest
{
protected:
    // The base class installs the device factory, so it comes first: Startup() makes the worker's
    // device through it. If the ASSERT fails, the test body is skipped but TearDown() still runs
    // and frees the worker.
    void SetUp() override
    {
        ThreadedWorkerTest::SetUp();
        stream.Create(CommandStreamBuffer::kModeThreaded, kStreamSize);
        worker = TAVIX_NEW(GfxDeviceWorker, kMemGfxThread)(4, &stream);
        ASSERT_NE(worker->Startup(kGfxRendererOpenGLES3x, false, false), nullptr);
        // The device's constructor has just put itself into s_Live, which is how the test gets at
        // its own type without a cast.
        device = WorkerTestDevice::s_Live;
        device->ClearCalls();
    }
    // The worker goes before the stream it points to, which is a member and lives until the
    // fixture itself is destroyed.
    void TearDown() override
    {
        TAVIX_DELETE(worker, kMemGfxThread);
        ThreadedWorkerTest::TearDown();
    }
    // Runs what was written so far, command by command.
    void Run(int commands)
    {
        // The count must match what was written. With fewer, the rest stays in the stream for the
        // next Run(); with more, the worker reads where nothing was submitted. An ID without a
        // handler counts as a command too.
        stream.WriteSubmitData();
        for (int i = 0; i < commands; ++i)
            worker->RunCommand(stream);
    }
    // Returns a copy of everything logged since the last ClearCalls(); reading does not clear it.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const EngineString& call : device->GetCalls())
            calls.emplace_back(call.c_str());
        return calls;
    }

    enum : uint32_t
    {
        // 65536 bytes. Half of it, 32768, is the limit the blob test works around.
        kStreamSize = 1 << 16
    };
    CommandStreamBuffer stream;
    // Owned by the fixture and freed in TearDown().
    GfxDeviceWorker* worker = nullptr;
    // Not owned: the device is destroyed by the worker, so the pointer is good only while the
    // worker lives.
    WorkerTestDevice* device = nullptr;
};

TEST_F(WorkerRules, IDsWithoutAHandlerAreReportedAndConsumeNothingMore)
{
    std::vector<uint32_t> ids = {10000, 10002, 10008, 10104, 10157, 10158, 10169};
    for (uint32_t id = 10121; id <= 10126; ++id)
        ids.push_back(id);
    for (uint32_t id = 10129; id <= 10137; ++id)
        ids.push_back(id);
    for (uint32_t id : ids)
    {
        SCOPED_TRACE(id);
        // The barrier directly before the ID is what the message must name as the last command,
        // 10009, in every round.
        ThreadedCommandWriter(stream, kGfxCmdInsertBlendBarrier).End();
        // The bare ID is written without any fields. If the worker took even one more value for
        // it, the scissor command behind would be lost or misread.
        stream.WriteValue(id);
        ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
        // The error has to be announced before Run() logs it.
        TestLog::ExpectError(
            FormatString("Gfx command not handled: %u (Last command: 10009)", id).c_str());
        device->ClearCalls();
        Run(3);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"InsertBlendBarrier()", "DisableScissor()"}));
    }
}

TEST_F(WorkerRules, APresentSignalsOnlyWithItsFlag)
{
    for (const uint64_t flags : {uint64_t(0), uint64_t(kPresentSignal)})
    {
        SCOPED_TRACE(flags);
        ThreadedCommandWriter writer(stream, kGfxCmdPresentFrame);
        // The low half carries the flags and the high half the frame number: flags 0 with frame 7
        // gives 7 shifted up by 32 bits. The frame number differs between the two rounds, so a
        // number left from the first fails in the second.
        writer.Value(flags | (uint64_t(7 + flags) << 32));
        writer.End();
        device->ClearCalls();
        Run(1);
        EXPECT_EQ(Calls(), std::vector<std::string>{"PresentToScreen()"});
        EXPECT_EQ(worker->GetLastPresentedFrame(), int32_t(7 + flags));
    }
    // Exactly one signal is waiting: the second wait would block.
    worker->WaitForSemaphore(GfxDeviceWorker::kPresentSemaphore);
}

TEST_F(WorkerRules, FenceWaitsReturnOnceTheWorkerPassedTheFence)
{
    ThreadedCommandWriter(stream, kGfxCmdInsertCommandFence).End();
    Run(1);
    EXPECT_EQ(worker->GetCommandFenceCount(), 1);
    worker->WaitOnCommandFence(1);  // passed: at once
    // Any number below the count has been passed, a negative one included.
    worker->WaitOnCommandFence(-5);

    // Counter + 2 returns after two more fences, run by another thread.
    std::atomic<bool> returned{false};
    // The count is 1 and the thread waits for 3, so the second fence must leave it waiting and the
    // third must let it go.
    Thread waiter;
    struct Context
    {
        // Both pointers lead into this test's frame, so the thread must have ended before the test
        // returns.
        GfxDeviceWorker* worker;
        std::atomic<bool>* returned;
    } context{worker, &returned};
    waiter.Run(
        [](void* data) -> void*
        {
            auto* c = static_cast<Context*>(data);
            c->worker->WaitOnCommandFence(3);
            c->returned->store(true);
            return nullptr;
        },
        &context);
    ThreadedCommandWriter(stream, kGfxCmdInsertCommandFence).End();
    Run(1);
    // The pause gives the waiter time to return too early. If it starts late, the flag is still
    // false, so slow timing cannot fail the check below.
    Thread::Sleep(0.02);
    EXPECT_FALSE(returned.load());
    ThreadedCommandWriter(stream, kGfxCmdInsertCommandFence).End();
    Run(1);
    // The wait for the thread also makes sure that the flag is stored before it is read.
    waiter.WaitForExit(false);
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(worker->GetCommandFenceCount(), 3);
}

TEST_F(WorkerRules, BlobsAboveHalfTheStreamComeThroughTheTemporaryBuffer)
{
    // 32768 bytes are still read in place, 32769 are the first size that is not.
    for (const uint32_t size : {kStreamSize / 2, kStreamSize / 2 + 1})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> data(size);
        // Neighbouring bytes differ by 13 and the pattern repeats only after 256 bytes, so a piece
        // shifted by a few bytes or left out at a seam does not compare equal.
        for (uint32_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 13 + 5);
        ThreadedCommandWriter writer(stream, kGfxCmdUpdateVertexBuffer);
        writer.Value(UpdateBufferPayload{nullptr, 0, 0, size, 0, 1});
        writer.BufferData(data.data(), size, false, false);
        stream.WriteSubmitData();
        // The ID and payload are read by hand to bring the stream to the start of the data.
        // RunCommand() would pass the data to the handler and the test would not see where it
        // lies.
        EXPECT_EQ(stream.ReadValue(), kGfxCmdUpdateVertexBuffer);
        ThreadedCommandReader(stream, kGfxCmdUpdateVertexBuffer).Value<UpdateBufferPayload>();
        const auto* read = static_cast<const uint8_t*>(worker->ReadBufferData(stream, size, false));
        const auto* start = static_cast<const uint8_t*>(stream.GetBuffer());
        // Tells the two ways apart by address: a pointer outside the stream's memory means that
        // the pieces were put together elsewhere.
        const bool inStream = read >= start && read < start + kStreamSize;
        EXPECT_EQ(inStream, size <= kStreamSize / 2);
        EXPECT_EQ(std::memcmp(read, data.data(), size), 0);
        // The release comes after the comparison, since the space may be written again from then
        // on. It is also needed for the next round: 32768 and 32769 bytes together are more than
        // the 65536 of the stream.
        stream.ReadReleaseData();
    }
}

TEST_F(WorkerRules, NothingIsReplayedAfterTheQuit)
{
    ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
    ThreadedCommandWriter(stream, kGfxCmdQuit).End();
    // This command is submitted together with the quit, so it is there to be read, and only the
    // quit keeps it from being replayed.
    ThreadedCommandWriter(stream, kGfxCmdInsertBlendBarrier).End();
    stream.WriteSubmitData();
    // Runs on the test's own thread and comes back only because a quit is in the stream.
    worker->RunLoop();
    EXPECT_TRUE(worker->IsQuitting());
    EXPECT_EQ(Calls(), std::vector<std::string>{"DisableScissor()"});
    worker->WaitForSignal();  // the quit's reply
}

// Handlers.

TEST_F(WorkerRules, BufferRangesAreCheckedAgainstTheWholeBuffer)
{
    // The test plays the client here: it makes the proxy and gives it a real buffer. The delete
    // command at the end hands both to the worker.
    auto* proxy = TAVIX_NEW(ThreadedIndexBuffer, kMemGfxThread)();
    proxy->real = device->CreateIndexBuffer();
    static const uint16_t indices[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The real buffer gets its 16 bytes directly from the device, without a command, so the ranges
    // below have a known size to be checked against.
    device->UpdateIndexBuffer(proxy->real, kGfxBufferDynamic, kGfxBufferModeDynamic, 16, indices,
                              0);
    ASSERT_NE(proxy->real, nullptr);
    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool written;
    };
    // A range is good when offset plus size is at most 16: 0 + 16 and the empty 16 + 0 are, 1 + 16
    // and 4 + 16 are not. In the last case the offset is 2^64 - 4, so adding 8 wraps to 4, which a
    // plain check of the sum would accept.
    const Case cases[] = {
        {0, 16, true},
        {1, 16, false},
        {16, 0, true},
        {4, 16, false},
        {~uint64_t(0) - 3, 8, false},  // the sum wraps past 2^64
    };
    const uint8_t data[16] = {9, 9, 9};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        ThreadedCommandWriter writer(stream, kGfxCmdEndIndexBufferWrite);
        writer.Value(EndBufferWritePayload{proxy, c.offset, c.size});
        // The data follows the payload even when the range is refused, so the worker has to read
        // past it either way.
        writer.BufferData(data, uint32_t(c.size), false, false);
        writer.End();
        ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
        if (!c.written)
            TestLog::ExpectError("Illegal offset/size in BeginWriteIndices()");
        device->ClearCalls();
        Run(2);
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "DisableScissor()");  // the data was consumed
        // The scissor call is logged in every case; a second entry means that the write reached
        // the device.
        EXPECT_EQ(calls.size() > 1, c.written);
    }
    ThreadedCommandWriter remove(stream, kGfxCmdDeleteIndexBuffer);
    remove.Pointer(proxy);
    remove.End();
    Run(1);
}

TEST_F(WorkerRules, NullSurfaceRecordsPassNull)
{
    ThreadedCommandWriter resolve(stream, kGfxCmdResolveDepthIntoTexture);
    // Null stands for the proxies themselves here, so the worker must not look for a real surface
    // inside them.
    resolve.Value(SurfacePairPayload{nullptr, nullptr});
    resolve.End();
    ThreadedCommandWriter grab(stream, kGfxCmdGrabIntoRenderTexture);
    grab.Value(GrabIntoRenderTexturePayload{nullptr, nullptr, 1, 2, 3, 4});
    grab.End();
    Run(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ResolveDepthIntoTexture(null, null)",
                                                 "GrabIntoRenderTexture(null, null, 1, 2, 3, 4)"}));
}

TEST_F(WorkerRules, ProxiesWithoutARealObjectAreStillFreed)
{
    // The recording device has no GPU skinning: the proxy holds no buffer.
    auto* pose = TAVIX_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    ThreadedCommandWriter writer(stream, kGfxCmdDeleteGPUSkinPoseBuffer);
    // The worker frees the proxy but has nothing to delete on the device, so the log stays empty.
    writer.Pointer(pose);
    writer.End();
    Run(1);
    EXPECT_TRUE(Calls().empty());  // freed; the leak check would see it otherwise
}

TEST_F(WorkerRules, UploadsByReferenceTakeTheClientsBytes)
{
    uint8_t pixels[16] = {10, 20, 30, 40};
    ThreadedCommandWriter writer(stream, kGfxCmdUploadTexture2D);
    writer.Value(UploadTexture2DPayload{3, kTexDim2D, 16, 2, 2, kTexFormatRGBA32, 1, 1, 0});
    // Only the address travels through the stream, so the pixels must stay alive and unchanged
    // until Run() has replayed the upload.
    writer.BufferData(pixels, 16, true, false);
    writer.End();
    Run(1);
    // Compares addresses and not contents: a copy would hold the same bytes and still be wrong
    // here.
    EXPECT_EQ(device->lastUpload, pixels);
}
}  // namespace

namespace
{
TEST_F(WorkerRules, CountedListsAboveSixteenEntriesAreReportedAndSkipped)
{
    // The entries are all null, so a worker that handled even one of them before checking the
    // count would have no record to work on.
    ClientConstantBuffer* records[17] = {};
    for (const uint32_t id : {uint32_t(kGfxCmdCreateComputeConstantBuffers),
                              uint32_t(kGfxCmdDestroyComputeConstantBuffers)})
    {
        SCOPED_TRACE(id);
        ThreadedCommandWriter writer(stream, id);
        writer.Value(int32_t(17));
        writer.Array(records, 17);
        writer.End();
        ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
        TestLog::ExpectError(
            FormatString("Gfx command %u skipped: 17 entries (at most 16)", id).c_str());
        device->ClearCalls();
        // One for the skipped command and one for the scissor behind it, which is found only if
        // all 17 entries were read past.
        Run(2);
        EXPECT_EQ(Calls(), std::vector<std::string>{"DisableScissor()"});
    }
    ComputeConstantBufferEntry entries[17] = {};
    const uint8_t data[8] = {};
    ThreadedCommandWriter update(stream, kGfxCmdUpdateComputeConstantBuffers);
    update.Value(int32_t(17));
    update.Value(uint32_t(1));
    // This command goes on after its list with a byte count and the data, and all of it must be
    // consumed although nothing is updated.
    update.Array(entries, 17);
    update.Value(uint64_t(sizeof(data)));
    update.Chunked(data, sizeof(data));
    update.End();
    ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
    TestLog::ExpectError("Gfx command 10151 skipped: 17 entries (at most 16)");
    device->ClearCalls();
    Run(2);
    EXPECT_EQ(Calls(), std::vector<std::string>{"DisableScissor()"});
}

// The compute bindings bind the first 16 entries of each list and read past
// the rest, so the next command is read where it starts.
TEST_F(WorkerRules, ComputeBindingListsAboveSixteenEntriesBindSixteen)
{
    // The lengths 20, 18 and 17 differ, so reading past one list by another's count would also put
    // the stream out of step.
    ComputeTextureEntry textures[20];
    int32_t samplers[20];
    ComputeBufferEntry buffers[18];
    ComputeOutputEntry outputs[17];
    // The expected text is built next to the entries, with only the first 16 of each list added to
    // it.
    std::string expected = "UpdateComputeResources({textures [";
    for (int32_t i = 0; i < 20; ++i)
    {
        textures[i] = {uint64_t(100 + i), i, kTexDim2D};
        // Samplers travel in a list of their own and are matched to textures by position: entry 5
        // becomes "{105, unit 5, dimension 2, sampler 1}".
        samplers[i] = i % 4;
        if (i < 16)
            expected += FormatString("%s{%d, unit %d, dimension 2, sampler %d}", i != 0 ? ", " : "",
                                     100 + i, i, i % 4)
                            .c_str();
    }
    expected += "], buffers [";
    for (int32_t i = 0; i < 18; ++i)
    {
        buffers[i] = {uint64_t(200 + i), i, -1};
        if (i < 16)
            expected +=
                FormatString("%s{%d, binding %d, counter -1}", i != 0 ? ", " : "", 200 + i, i)
                    .c_str();
    }
    expected += "], outputs [";
    for (int32_t i = 0; i < 17; ++i)
    {
        // The value is expected in hexadecimal with its prefix, so entry 10 reads "value 0xa",
        // while entry 0 is a plain "value 0".
        outputs[i] = {uint64_t(300 + i), 0, uint32_t(i), 2, 0, 0};
        if (i < 16)
            expected += FormatString("%s{%d, value %#x, counter 2}", i != 0 ? ", " : "", 300 + i, i)
                            .c_str();
    }
    expected += "]})";
    ThreadedCommandWriter writer(stream, kGfxCmdUpdateComputeResources);
    writer.Value(int32_t(20));
    writer.Array(textures, 20);
    // The samplers have their own count in the command, so this list too is cut at 16 and read
    // past to its end.
    writer.Value(int32_t(20));
    writer.Array(samplers, 20);
    writer.Value(int32_t(18));
    writer.Array(buffers, 18);
    writer.Value(int32_t(17));
    writer.Array(outputs, 17);
    writer.End();
    ThreadedCommandWriter(stream, kGfxCmdDisableScissor).End();
    device->ClearCalls();
    Run(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{expected, "DisableScissor()"}));
}
}  // namespace

namespace
{
TEST_F(ThreadedWorkerCreation, NestedClaimsHandTheDeviceOverOnceEachWay)
{
    GfxDeviceClient* client = Create(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    WorkerTestDevice* device = WorkerTestDevice::s_Live;
    GfxDeviceWorker* worker = client->GetWorker();
    device->ClearCalls();  // the worker waits for commands: the log is this thread's
    // The outer claim takes the device from the worker; until it is given back the client does not
    // serialize its calls.
    client->ClaimThreadContext();
    EXPECT_FALSE(worker->OwnsDevice());
    EXPECT_FALSE(client->IsSerializing());
    // The inner pair only changes the depth. It must add nothing to the log, and its release must
    // not give the device back early.
    client->ClaimThreadContext();
    client->ReleaseThreadContext();
    EXPECT_FALSE(client->IsSerializing());
    // This release matches the first claim, so the worker owns the device again and the client
    // goes back to its queue.
    client->ReleaseThreadContext();
    EXPECT_TRUE(client->IsSerializing());
    EXPECT_TRUE(worker->OwnsDevice());
    // Finishing puts a last known call behind the hand-over and brings the worker to it before
    // this thread reads the log.
    client->FinishRendering();
    std::vector<std::string> calls;
    for (const EngineString& call : device->GetCalls())
        calls.emplace_back(call.c_str());
    // The worker's release, this thread's claim and release, the worker's claim.
    EXPECT_EQ(calls, (std::vector<std::string>{"ReleaseThreadContext()", "ClaimThreadContext()",
                                               "ReleaseThreadContext()", "ClaimThreadContext()",
                                               "FinishRendering()"}));
    Destroy(client);
}
}  // namespace
