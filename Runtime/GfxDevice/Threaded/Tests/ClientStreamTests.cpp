/*
 * Checks the bytes that a GfxDeviceClient built with two true arguments writes into its command
 * queue. A test calls the client and then reads the queue back on the same thread, in the order of
 * writing, comparing IDs and payload bytes. A large table covers the plain commands; separate
 * tests cover ring wrap-around, chunked blocks, caching, fences and surface tracking. No worker
 * runs, so what is written must fit the queue until the test reads it, and client objects that the
 * worker would delete are freed by the test itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestFrame.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestReader.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{

// One command that a script should have written: its ID, then its payload fields in stream order.
// A command without payload has no fields.
struct Expected
{
    // The table gives these as plain numbers, so a command whose enum value moves fails the test
    // although the code still compiles.
    uint32_t id;
    // Raw bytes, compared one for one, whose length tells the reader how much to take. A value
    // must therefore be packed at the width the client writes: Pack(uint64_t(5)) takes 8 bytes and
    // Pack(5) takes 4.
    std::vector<ByteString> fields;
};
using Script = std::function<std::vector<Expected>(GfxDeviceClient&)>;

// Turns a number into a handle for calls that only write the address to the stream. Such a handle
// must not go to a call that looks into the surface, such as SetRenderTargets, which compares
// surface sizes.
RenderSurfaceHandle FakeSurface(uintptr_t address)
{
    return reinterpret_cast<RenderSurfaceHandle>(address);
}

// Frees the object behind a handle from the client's create calls. While the client writes to a
// stream, DestroyRenderSurface leaves that object to the worker, so a test calls this after the
// destroy, once it no longer needs the surface.
void FreeSurface(RenderSurfaceHandle surface)
{
    TAVIX_DELETE(ClientSurface(surface), kMemGfxThread);
}

// Each call, and the commands it writes with their payload values.
const std::pair<const char*, Script> kCommandCases[] = {
    {"InvalidateState",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.InvalidateState();
         return {{10001, {}}};
     }},
    {"SetDeviceOption",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetDeviceOption(7);
         return {{10003, {Pack(int32_t(7))}}};
     }},
    {"Clear",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // The two flags combine to 5 in the payload. The depth value 0.5 is sent as well,
         // although the depth is not among the flags.
         c.Clear(kGfxClearColor | kGfxClearStencil, ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), 0.5f, 3);
         return {{10004, {Pack(ClearPayload{5, {0.1f, 0.2f, 0.3f, 0.4f}, 0.5f, 3})}}};
     }},
    {"SetUserBackfaceMode",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetUserBackfaceMode(true);
         return {{10005, {Pack(uint32_t(1))}}};
     }},
    {"SetForceCullMode",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetForceCullMode(kCullFront);
         return {{10006, {Pack(int32_t(kCullFront))}}};
     }},
    {"SetInvertProjectionMatrix",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // Has to be true: the client starts with false and writes nothing when the value stays
         // the same.
         c.SetInvertProjectionMatrix(true);
         return {{10007, {Pack(uint32_t(1))}}};
     }},
    {"InsertBlendBarrier",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.InsertBlendBarrier();
         return {{10009, {}}};
     }},
    {"States",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         GfxBlendState blend;
         blend.srcBlend = kBlendSrcAlpha;
         GfxDepthState depth;
         depth.depthFunc = kFuncLess;
         GfxStencilState stencil;
         stencil.readMask = 3;
         GfxRasterState raster;
         raster.depthBias = 9;
         // The client returns its own object at once, and the create and set commands both carry
         // that object's address, which lets the worker match them. The descriptors must be new to
         // this client, because a repeated one writes no create command.
         const DeviceBlendState* b = c.CreateBlendState(blend);
         const DeviceDepthState* d = c.CreateDepthState(depth);
         const DeviceStencilState* s = c.CreateStencilState(stencil);
         const DeviceRasterState* r = c.CreateRasterState(raster);
         c.SetBlendState(b, 0.25f);
         c.SetDepthState(d);
         c.SetStencilState(s, 7);
         c.SetRasterState(r);
         return {{10010, {Pack(b)}},
                 {10011, {Pack(d)}},
                 {10012, {Pack(s)}},
                 {10013, {Pack(r)}},
                 {10014, {Pack(b), Pack(0.25f)}},
                 {10015, {Pack(d)}},
                 {10016, {Pack(s), Pack(7)}},
                 {10017, {Pack(r)}}};
     }},
    {"SetRenderFlag",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetRenderFlag(true);
         return {{10018, {Pack(uint32_t(1))}}};
     }},
    {"Matrices",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetWorldMatrix(TestMatrix(1));
         // On the client this also resets the world matrix, but the stream gets no extra world
         // command for it.
         c.SetViewMatrix(TestMatrix(20));
         c.SetProjectionMatrix(TestMatrix(40));
         return {{10019, {Pack(TestMatrix(1))}},
                 {10020, {Pack(TestMatrix(20))}},
                 {10021, {Pack(TestMatrix(40))}}};
     }},
    {"SetLODFade",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetLODFade(0.5f);
         return {{10022, {Pack(0.5f)}}};
     }},
    {"SetLightmapScaleOffset",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetLightmapScaleOffset(Vector4f(1, 2, 3, 4));
         return {{10023, {Pack(Vector4f(1, 2, 3, 4))}}};
     }},
    {"SetOddNegativeScale",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetOddNegativeScale(true);
         // A single byte, unlike the bools of SetRenderFlag and SetWireframe, which are widened to
         // 4 bytes.
         return {{10024, {ByteString{1}}}};
     }},
    {"SetLighting",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetLighting(true, false, 3);
         // The two bools take a byte apiece, and two zero bytes fill the gap before the value that
         // follows.
         return {{10025, {Pack(LightingPayload{1, 0, {0, 0}, 3})}}};
     }},
    {"SetMaterial",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetMaterial(ColorRGBA(1, 2, 3, 4), ColorRGBA(5, 6, 7, 8), ColorRGBA(9, 10, 11, 12),
                       ColorRGBA(13, 14, 15, 16), 17);
         return {{10026,
                  {Pack(MaterialPayload{
                      {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, 17})}}};
     }},
    {"SetColor",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetColor(ColorRGBA(1, 0.5f, 0.25f, 0));
         return {{10027, {Pack(ColorRGBA(1, 0.5f, 0.25f, 0))}}};
     }},
    {"ViewportAndScissor",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetViewport({1, 2, 3, 4});
         c.SetScissorRect({5, 6, 7, 8});
         c.DisableScissor();
         return {{10028, {Pack(RectInt{1, 2, 3, 4})}},
                 {10029, {Pack(RectInt{5, 6, 7, 8})}},
                 {10030, {}}};
     }},
    {"SetTexture",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetTexture(1, 2, 3, 77, kTexDim2D, 0.5f);
         // The 0 after 1, 2 and 3 is not an argument but filler ahead of the texture ID.
         return {{10034, {Pack(SetTexturePayload{1, 2, 3, 0, 77, kTexDim2D, 0.5f})}}};
     }},
    {"SetTextureParams",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetTextureParams(77, kTexDimCube, TextureSamplingSettings{2, 1, 4, true});
         return {{10035, {Pack(TextureParamsPayload{77, kTexDimCube, 2, 1, 4, 1, {}, 0})}}};
     }},
    {"SetShaders",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         static const GfxShaderPassValue values[2] = {{11, kShaderPassValueVector, 0, 0, 0},
                                                      {12, kShaderPassValueMatrix, 0, 0, 4}};
         // The pass state gives no buffer length, so the client has to work it out from the
         // values: the matrix starts at word 4 and takes 16 words, so 4 + 16 = 20 words, or 80
         // bytes, are sent. The vector's words 0 to 3 lie below that.
         static const uint32_t buffer[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                             11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
         c.SetShaders(GfxShaderPassState{values, 2, buffer});
         return {{10036,
                  {Pack(ShaderPassHeader{2, 20}),
                   ByteString(reinterpret_cast<const uint8_t*>(values),
                              reinterpret_cast<const uint8_t*>(values + 2)),
                   ByteString(reinterpret_cast<const uint8_t*>(buffer),
                              reinterpret_cast<const uint8_t*>(buffer + 20))}}};
     }},
    {"SetShadersMainThread",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // The stream carries the set's address only: the set may end with the call.
         GpuProgramParameters params;
         params.AddVectorParam(0, 0, 4, "_ClientStreamColor", -1, nullptr);
         params.AddVectorParam(16, 0, 4, "_ClientStreamOffset", -1, nullptr);
         params.Finalize();
         // The stream carries the variant's GPU program.
         static Shadron::SubProgram variant("", nullptr);
         // A made-up address. The client writes it to the stream without looking behind it.
         auto* program = reinterpret_cast<GpuProgram*>(uintptr_t(0x5000));
         variant.gpuProgram = program;
         Shadron::SubProgram* programs[kShaderStageCount] = {};
         const GpuProgramParameters* sets[kShaderStageCount] = {};
         programs[kShaderFragment] = &variant;
         sets[kShaderFragment] = &params;
         c.SetShadersMainThread(programs, sets);
         EXPECT_TRUE(c.IsShaderActive(kShaderFragment));
         EXPECT_FALSE(c.IsShaderActive(kShaderVertex));
         // Starts all zero, since the stages without a program are sent too, as null pointers and
         // size 0.
         ShadersMainThreadPayload payload = {};
         payload.programs[kShaderFragment] = program;
         payload.params[kShaderFragment] = &params;
         payload.sizes[kShaderFragment] = int32_t(params.ValueBytes());
         // The expected values are packed by the set's own PrepareValues, so this case checks that
         // the block arrives, not how the parameters are laid out in it.
         ByteString values(params.ValueBytes());
         params.PrepareValues(nullptr, nullptr, values.data(), values.data(), nullptr, nullptr);
         return {{10038, {Pack(payload), values}}};
     }},
    {"DestroySubProgram",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.DestroySubProgram(reinterpret_cast<Shadron::SubProgram*>(uintptr_t(0x5008)));
         return {{10039, {Pack(uint64_t(0x5008))}}};
     }},
    {"RegisterConstantBuffer",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.RegisterConstantBuffer(5, 64);
         return {{10040, {Pack(5), Pack(64)}}};
     }},
    {"Lights",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         GfxVertexLight light;
         light.color[0] = 0.5f;
         light.type = kLightPoint;
         c.DisableLights(2);
         c.SetLight(3, light);
         c.SetLight(8, light);  // past the last light: nothing
         c.SetAmbient(ColorRGBA(0.1f, 0.2f, 0.3f, 1));
         return {{10041, {Pack(2)}},
                 {10042, {Pack(3), Pack(light)}},
                 {10043, {Pack(ColorRGBA(0.1f, 0.2f, 0.3f, 1))}}};
     }},
    {"Fog",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         GfxFogParams fog;
         fog.mode = 1;
         fog.color[2] = 1;
         fog.end = 10;
         c.EnableFog(fog);
         c.DisableFog();
         // The client resets its own copy of the fog parameters, so the getter answers without
         // waiting for the worker.
         EXPECT_EQ(c.GetFogParams().mode, 0);
         return {{10044, {Pack(fog)}}, {10045, {}}};
     }},
    {"CPUFences",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         const uint32_t fence = c.InsertCPUFence();
         c.WaitOnCPUFence(fence);
         c.WaitOnCPUFence(fence);  // no longer live: nothing
         // The insert command carries no number, and the wait sends only the low 24 bits of the
         // fence: 0x01000005 would be sent as 5.
         return {{10046, {}}, {10047, {Pack(fence & 0xFFFFFFu)}}};
     }},
    {"ExecuteAsync",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         static GfxAsyncVertexJob jobs[2];
         jobs[0].offset = 16;
         jobs[1].size = 32;
         GfxAsyncVertexJobFunc function = [](GfxAsyncVertexJob*) {};
         // The function travels as an address, while the two jobs are copied byte for byte into
         // the stream after their count.
         c.ExecuteAsync(function, jobs, 2);
         return {{10048,
                  {Pack(reinterpret_cast<void*>(function)), Pack(2),
                   ByteString(reinterpret_cast<const uint8_t*>(jobs),
                              reinterpret_cast<const uint8_t*>(jobs + 2))}}};
     }},
    {"DynamicBatching",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         ChannelAssigns channels;
         channels.Bind(kShaderChannelVertex, kVertexInputPosition);
         EXPECT_TRUE(c.BeginDynamicBatching(&channels, 5, 24, nullptr, 100, 150, 0));
         BatchVertexSource source;
         source.streamStrides[0] = 12;
         static const uint16_t indices[3] = {0, 1, 2};
         // Vertices and indices travel as addresses, not as contents, so the caller must keep them
         // alive until the worker has read them. The channels given to the begin call are copied
         // into its payload instead.
         c.DynamicBatchMesh(TestMatrix(3), source, 1, 2, indices, 3, 4);
         static const uint8_t sprite[16] = {};
         // With no matrix given, the client sends an identity matrix, as the expected payload
         // below spells out.
         c.DynamicBatchSprite(nullptr, sprite, 4, indices, 3, 0xFF00FF00u);
         c.EndDynamicBatching(1);
         BeginDynamicBatchingPayload begin = {};
         begin.channels = channels;
         begin.channelMask = 5;
         begin.stride = 24;
         begin.vertexCount = 100;
         begin.indexCount = 150;
         DynamicBatchMeshPayload mesh = {};
         std::memcpy(mesh.matrix, TestMatrix(3).GetPtr(), 64);
         mesh.vertices = source;
         mesh.firstVertex = 1;
         mesh.vertexCount = 2;
         mesh.indices = indices;
         mesh.indexCount = 3;
         mesh.flags = 4;
         DynamicBatchSpritePayload spritePayload = {};
         Matrix4x4f identity;
         identity.SetIdentity();
         std::memcpy(spritePayload.matrix, identity.GetPtr(), 64);
         spritePayload.vertices = sprite;
         spritePayload.vertexCount = 4;
         spritePayload.indices = indices;
         spritePayload.indexCount = 3;
         spritePayload.color = 0xFF00FF00u;
         return {{10049, {Pack(begin)}},
                 {10051, {Pack(mesh)}},
                 {10053, {Pack(spritePayload)}},
                 {10054, {Pack(1)}}};
     }},
    {"DynamicBatchBillboards",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         struct None : BillboardInstances
         {
             void Write(void*, uint16_t*, uint32_t, uint32_t&, uint32_t&) const override {}
         };
         // Static because the stream carries the object's address rather than its contents, so the
         // object has to outlive the call.
         static const None instances;
         c.DynamicBatchBillboards(instances);
         return {{10052, {Pack(1), Pack(&instances), Pack(0), ByteString()}}};
     }},
    {"BatchStatistics",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.AddBatchStats(1, 2, 3);
         c.AddBatchStats2(4, 5, 6);
         c.AddSetPassCall();
         return {{10050, {Pack(BatchStatsPayload{1, 2, 3})}},
                 {10055, {Pack(BatchStatsPayload{4, 5, 6})}},
                 {10056, {}}};
     }},
    {"SharedData",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         auto* object = reinterpret_cast<const ThreadSharedObject*>(uintptr_t(0x7000));
         c.ReleaseSharedData(object);
         c.ReleaseSharedTextureData(object);
         return {{10057, {Pack(object)}}, {10058, {Pack(object)}}};
     }},
    {"SkinPoseBuffers",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         GPUSkinPoseBuffer* pose = c.CreateGPUSkinPoseBuffer();
         // Pack takes an array by its contents and a pointer by its address. The bones are
         // therefore expected in the stream as 2 * 64 = 128 bytes of matrix data, while `pose` is
         // expected as an 8-byte address.
         const Matrix4x4f bones[2] = {TestMatrix(0), TestMatrix(100)};
         c.UpdateSkinPoseBuffer(pose, bones, 2);
         // The proxy knows its bone count as soon as the update returns, before a worker has seen
         // the command.
         EXPECT_EQ(static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->GetBoneCount(), 2);
         c.DeleteGPUSkinPoseBuffer(pose);
         TAVIX_DELETE(pose, kMemGfxThread);  // as the worker would
         return {{10059, {Pack(pose)}},
                 {10061, {Pack(pose), Pack(2), Pack(bones)}},
                 {10060, {Pack(pose)}}};
     }},
    {"SkinOnGPU",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         GPUSkinningInfo info;
         std::memset(static_cast<void*>(&info), 0, sizeof(info));  // padding is sent too
         // The pointers are made up. The struct is copied into the stream as it stands, and
         // nothing behind them is looked up.
         info.source = {reinterpret_cast<VertexBuffer*>(uintptr_t(0xA00)), 40, 0};
         info.skinBuffer = reinterpret_cast<VertexBuffer*>(uintptr_t(0xB00));
         info.poseBuffer = reinterpret_cast<GPUSkinPoseBuffer*>(uintptr_t(0xC00));
         info.destination = reinterpret_cast<VertexBuffer*>(uintptr_t(0xD00));
         info.vertexCount = 300;
         info.bonesPerVertex = 4;
         info.channelMask = 0x83;
         info.flush = true;
         c.SkinOnGPU(info);
         return {{10062, {Pack(info)}}};
     }},
    {"RenderSurfaces",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // The handle exists before a worker has made the surface, so later commands can already
         // name it. Color and depth surfaces have separate create commands but share one destroy
         // command, 10065.
         RenderSurfaceHandle color = c.CreateRenderColorSurface(9, 64, 32, 1, 1, 2, 5, 0x2);
         RenderSurfaceHandle depth = c.CreateRenderDepthSurface(10, 64, 32, 1, 2, 3, 0x4);
         c.DiscardContents(color);
         c.SetRenderSurfaceState(depth, 1, 2);
         c.DestroyRenderSurface(color);
         c.DestroyRenderSurface(depth);
         FreeSurface(color);
         FreeSurface(depth);
         return {{10063, {Pack(color), Pack(ColorSurfacePayload{9, 64, 32, 1, 1, 2, 5, 2, 0})}},
                 {10064, {Pack(depth), Pack(DepthSurfacePayload{10, 64, 32, 1, 2, 3, 4})}},
                 {10066, {Pack(color)}},
                 {10070, {Pack(SurfaceStatePayload{depth, 1, 2})}},
                 {10065, {Pack(color)}},
                 {10065, {Pack(depth)}}};
     }},
    {"SetRenderTargets",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         static RenderTargetSetup setup;
         setup.color[0] = c.GetBackBufferColorSurface();
         setup.depth = c.GetBackBufferDepthSurface();
         setup.colorCount = 1;
         setup.mipLevel = 2;
         // The setup is sent whole and holds the client's own handles, not the surfaces of the
         // device.
         c.SetRenderTargets(setup);
         return {{10067, {Pack(setup)}}};
     }},
    {"ResolveAndGrab",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.ResolveColorSurface(FakeSurface(0x100), FakeSurface(0x200));
         c.ResolveDepthIntoTexture(FakeSurface(0x300), FakeSurface(0x400));
         c.GrabIntoRenderTexture(FakeSurface(0x500), nullptr, 1, 2, 3, 4);
         return {{10068, {Pack(uint64_t(0x100)), Pack(uint64_t(0x200))}},
                 {10069, {Pack(SurfacePairPayload{FakeSurface(0x300), FakeSurface(0x400)})}},
                 {10095,
                  {Pack(GrabIntoRenderTexturePayload{FakeSurface(0x500), nullptr, 1, 2, 3, 4})}}};
     }},
    {"NativeTextures",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.RegisterNativeTexture(5, 99);
         c.UnregisterNativeTexture(5);
         c.DeleteTexture(6);
         return {{10071, {Pack(NativeTexturePayload{5, 99, 0, {}})}},
                 {10077, {Pack(uint64_t(5))}},
                 {10072, {Pack(uint64_t(6))}}};
     }},
    {"TextureUploads",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // 48 bytes cover the largest upload below, the cube. Multiplying by 3 keeps the values
         // distinct, up to 47 * 3 = 141.
         static uint8_t data[48];
         for (int i = 0; i < 48; ++i)
             data[i] = uint8_t(i * 3);
         c.UploadTexture2D(5, kTexDim2D, data, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
         // This call passes no byte count, so the client works it out from the rectangle and the
         // format: 2 * 1 texels of 4 bytes make the 8 in the payload.
         c.UploadTextureSubData2D(5, data, 0, {0, 0, 2, 1}, kTexFormatRGBA32, 1);
         // The caller gives the size of one face and the client sends six of them: 6 * 8 = 48
         // bytes.
         c.UploadTextureCube(7, data, 8, 1, kTexFormatRGBA32, 1, 0, 0);
         // The size is again worked out by the client: 2 * 1 * 2 texels of 4 bytes make 16.
         c.UploadTexture3D(8, data, 2, 1, 2, kTexFormatRGBA32, 1, 0);
         c.UploadSparseTextureTile(9, 1, 2, 0, data, 12, 8);
         c.UploadSparseTextureTile(9, 1, 2, 0, nullptr, 12, 8);
         auto bytes = [](int size) { return ByteString(data, data + size); };
         return {{10073,
                  {Pack(UploadTexture2DPayload{5, kTexDim2D, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0}),
                   bytes(16)}},
                 {10074,
                  {Pack(UploadTextureSubData2DPayload{5, 8, 0, {0, 0, 2, 1}, kTexFormatRGBA32, 1}),
                   bytes(8)}},
                 {10075,
                  {Pack(UploadTextureVolumePayload{7, 48, {8, 1, kTexFormatRGBA32, 1, 0, 0}, 0}),
                   bytes(48)}},
                 {10076,
                  {Pack(UploadTextureVolumePayload{8, 16, {2, 1, 2, kTexFormatRGBA32, 1, 0}, 0}),
                   bytes(16)}},
                 {10079, {Pack(SparseTilePayload{9, 1, 2, 0, 12, 8, 0}), bytes(12)}},
                 // Without data the size sent is 0, so the worker reads none.
                 {10079, {Pack(SparseTilePayload{9, 1, 2, 0, 0, 8, 0})}}};
     }},
    {"Frame",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.BeginFrame();
         c.EndFrame();
         c.EndFrame();  // outside a frame: nothing
         c.PresentFrame();
         // The high 32 bits are the present count, read after the call so that it includes this
         // present. The low word is 1 here; a present that follows another one with no frame
         // between sends 0.
         const uint64_t present = (uint64_t(c.GetPresentCount()) << 32) | 1;
         c.BeginFrame();
         c.EndFrame();
         return {{10080, {}}, {10081, {}}, {10082, {Pack(present)}}, {10080, {}}, {10081, {}}};
     }},
    {"InsertCommandFence",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         // The client numbers the fence itself, so the command needs no payload. The next number
         // is already one higher when the call returns.
         const uint32_t fence = c.InsertCommandFence();
         EXPECT_EQ(c.GetNextCommandFence(), fence + 1);
         return {{10085, {}}};
     }},
    {"Immediate",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         ChannelAssigns channels;
         channels.Bind(kShaderChannelColor, kVertexInputColor);
         c.ImmediateBegin(kPrimitiveQuads, &channels);
         c.ImmediateNormal(0, 1, 0);
         c.ImmediateColor(1, 0, 0, 1);
         c.ImmediateTexCoordAll(0.5f, 0.25f, 0);
         c.ImmediateTexCoord(2, 1, 2, 3);
         c.ImmediateVertex(4, 5, 6);
         c.ImmediateEnd();
         // Without channels the payload's second value is 0 and no channel bytes follow, whereas
         // the first begin sent 1 and the assigns.
         c.ImmediateBegin(kPrimitiveLines, nullptr);
         return {{10091, {Pack(ImmediateBeginPayload{kPrimitiveQuads, 1}), Pack(channels)}},
                 {10087, {Pack(0.0f, 1.0f, 0.0f)}},
                 {10088, {Pack(1.0f, 0.0f, 0.0f, 1.0f)}},
                 {10089, {Pack(0.5f, 0.25f, 0.0f)}},
                 {10090, {Pack(ImmediateTexCoordPayload{2, 1, 2, 3})}},
                 {10086, {Pack(4.0f, 5.0f, 6.0f)}},
                 {10092, {}},
                 {10091, {Pack(ImmediateBeginPayload{kPrimitiveLines, 0}), ByteString()}}};
     }},
    {"Statistics",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.ResetFrameStats();
         c.BeginStatsTiming();
         c.EndStatsTiming();
         c.SaveDrawStats();
         c.RestoreDrawStats();
         c.SynchronizeStats();
         c.SetGlobalDepthBias(1.5f, 2.5f);
         return {{10097, {}},
                 {10098, {}},
                 {10099, {}},
                 {10100, {}},
                 {10101, {}},
                 {10102, {}},
                 {10103, {Pack(1.5f), Pack(2.5f)}}};
     }},
    {"SetWireframe",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetWireframe(true);
         EXPECT_TRUE(c.GetWireframe());
         return {{10105, {Pack(uint32_t(1))}}};
     }},
    {"IndexBuffers",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         IndexBuffer* buffer = c.CreateIndexBuffer();
         static const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
         // The last payload value tells whether data follows. Here it is 1 with 8 bytes behind it;
         // the next call passes null, so it keeps the size 8 but sends 0 and nothing after it.
         c.UpdateIndexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 8, data, 0);
         c.UpdateIndexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 8, nullptr, 0);
         // Beginning a write only hands out staging memory and adds no command. Ending it sends
         // the offset 2, the size 4 and the 4 bytes themselves.
         auto* staging = static_cast<uint8_t*>(c.BeginIndexBufferWrite(buffer, 2, 4));
         std::memcpy(staging, data, 4);
         c.EndIndexBufferWrite(buffer, 4);
         c.DeleteIndexBuffer(buffer);
         TAVIX_DELETE(buffer, kMemGfxThread);
         return {{10107, {Pack(buffer)}},
                 {10108, {Pack(UpdateBufferPayload{buffer, 1, 1, 8, 0, 1}), Pack(data)}},
                 {10108, {Pack(UpdateBufferPayload{buffer, 1, 1, 8, 0, 0})}},
                 {10109, {Pack(EndBufferWritePayload{buffer, 2, 4}), ByteString(data, data + 4)}},
                 {10110, {Pack(buffer)}}};
     }},
    {"VertexBuffers",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         VertexBuffer* buffer = c.CreateVertexBuffer();
         static const uint8_t data[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
         c.UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeImmutable, 12, data, 0);
         // Offset and size 0 ask for the whole buffer, which the client knows to be 12 bytes from
         // the update before. The update must therefore come first.
         auto* staging = static_cast<uint8_t*>(c.BeginVertexBufferWrite(buffer, 0, 0));
         std::memcpy(staging, data, 12);
         c.EndVertexBufferWrite(buffer, 12);
         c.DeleteVertexBuffer(buffer);
         TAVIX_DELETE(buffer, kMemGfxThread);
         return {{10111, {Pack(buffer)}},
                 {10112, {Pack(UpdateBufferPayload{buffer, 0, 0, 12, 0, 1}), Pack(data)}},
                 {10113, {Pack(EndBufferWritePayload{buffer, 0, 12}), Pack(data)}},
                 {10114, {Pack(buffer)}}};
     }},
    {"DrawBuffers",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         VertexChannelsLayout layout;
         layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
         // The first request for a layout writes a command of its own ahead of the draw, so the
         // declaration is known when the draw refers to it.
         VertexDeclaration* declaration = c.GetVertexDeclaration(layout);
         auto* indices = reinterpret_cast<IndexBuffer*>(uintptr_t(0x900));
         const VertexStreamSource streams[1] = {
             {reinterpret_cast<VertexBuffer*>(uintptr_t(0xA00)), 12, 0}};
         const DrawBuffersRange ranges[2] = {{0, 0, 3, 0, 0, 3, 0}, {0, 6, 3, 0, 0, 3, 2}};
         ChannelAssigns channels;
         channels.Bind(kShaderChannelVertex, kVertexInputPosition);
         // The streams and then the ranges follow the payload as raw bytes. The counts 1 and 2 in
         // the payload tell a reader where either array ends.
         c.DrawBuffers(indices, streams, 1, ranges, 2, declaration, &channels);
         DrawBuffersPayload payload = {indices, 1, 2, declaration, channels, 1};
         return {{10115, {Pack(declaration), Pack(layout)}},
                 {10116, {Pack(payload), Pack(streams), Pack(ranges)}}};
     }},
    {"IssuePluginEvent",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.IssuePluginEvent(3);
         return {{10138, {Pack(3)}}};
     }},
    {"Compute",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         auto* program = reinterpret_cast<GfxComputeProgram*>(uintptr_t(0xB00));
         c.CopyComputeBufferCount(1, 2, 3);
         c.SetRandomWriteTargetTexture(1, 9);
         c.SetRandomWriteTargetBuffer(2, 10);
         c.ClearRandomWriteTargets();
         c.CreateComputeBuffer(4, 10, 16, 2);
         c.DestroyComputeBuffer(4);
         c.DestroyComputeBuffer(0);  // no buffer: nothing
         c.ComputeProgramHook(program);
         // A null program writes nothing, here or in the second dispatch below, so the expected
         // list has one command for each of these pairs of calls.
         c.ComputeProgramHook(nullptr);
         c.DispatchComputeProgram(program, 1, 2, 3);
         c.DispatchComputeProgram(nullptr, 1, 2, 3);
         c.DrawNullGeometry(0, 3, 1);
         c.DrawNullGeometryIndirect(1, 5, 16);
         return {{10141, {Pack(uint64_t(1)), Pack(uint64_t(2)), Pack(3)}},
                 {10142, {Pack(1), Pack(uint64_t(9))}},
                 {10143, {Pack(2), Pack(uint64_t(10))}},
                 {10144, {}},
                 {10149, {Pack(uint64_t(4)), Pack(uint64_t(10)), Pack(uint64_t(16)), Pack(2)}},
                 {10150, {Pack(uint64_t(4))}},
                 {10152, {Pack(program)}},
                 {10154, {Pack(program), Pack(1), Pack(2), Pack(3)}},
                 {10155, {Pack(0), Pack(3), Pack(1)}},
                 {10156, {Pack(1), Pack(uint64_t(5)), Pack(16)}}};
     }},
    {"ComputeConstantBuffers",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         const uint32_t sizes[2] = {64, 128};
         ComputeBufferID ids[2] = {};
         c.CreateComputeConstantBuffers(2, sizes, ids);
         EXPECT_NE(ids[0], 0u);
         EXPECT_NE(ids[0], ids[1]);
         // Looked up now because the destroy call sets the caller's IDs to 0. The stream names the
         // buffers by the addresses of these records, not by their IDs.
         ClientConstantBuffer* records[2] = {c.FindConstantBuffer(ids[0]),
                                             c.FindConstantBuffer(ids[1])};
         EXPECT_EQ(records[1]->size, 128);
         c.DestroyComputeConstantBuffers(2, ids);
         EXPECT_EQ(ids[0], 0u);
         EXPECT_EQ(ids[1], 0u);
         // Taken before the records are freed. The create and destroy commands carry the same
         // block of two addresses.
         const ByteString pointers = Pack(records[0], records[1]);
         TAVIX_DELETE(records[0], kMemGfxThread);  // as the worker would
         TAVIX_DELETE(records[1], kMemGfxThread);
         return {{10147, {Pack(2), pointers}}, {10148, {Pack(2), pointers}}};
     }},
    {"ComputeResources",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.UpdateComputeResources(FewComputeBindings());
         // Empty bindings are still sent, as a command with four counts of 0 and no entries.
         c.UpdateComputeResources(ComputeResourceBindings{});
         return {{10153,
                  {Pack(2),
                   Pack(ComputeTextureEntry{7, 0, kTexDim2D}, ComputeTextureEntry{8, 3, kTexDim3D}),
                   Pack(2), Pack(4, 1), Pack(1), Pack(ComputeBufferEntry{5, 2, 6}), Pack(2),
                   Pack(ComputeOutputEntry{9, 0, ComputeResourceBindings::kImageBit | 1u, -1, 0, 0},
                        ComputeOutputEntry{5, 0, 4, 3, 0, 0})}},
                 {10153, {Pack(0), {}, Pack(0), {}, Pack(0), {}, Pack(0), {}}}};
     }},
    {"StereoAndDisplays",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         c.SetStereoTarget(1);
         c.VRDeviceHookA(2);
         c.VRDeviceHookB(3);
         c.VRDeviceHookC(4);
         // The answer comes back at once, before a worker has seen the command.
         EXPECT_TRUE(c.SetTargetDisplay(5));
         return {{10159, {Pack(1)}},
                 {10160, {Pack(2)}},
                 {10161, {Pack(3)}},
                 {10162, {Pack(4)}},
                 {10168, {Pack(5)}}};
     }},
    {"Names",
     [](GfxDeviceClient& c) -> std::vector<Expected>
     {
         auto* surface = FakeSurface(0xC00);
         auto* vertices = reinterpret_cast<VertexBuffer*>(uintptr_t(0xD00));
         auto* indices = reinterpret_cast<IndexBuffer*>(uintptr_t(0xE00));
         auto* program = reinterpret_cast<GpuProgram*>(uintptr_t(0xF00));
         c.SetTextureName(5, "abc");
         c.SetRenderSurfaceName(surface, "target");
         c.SetVertexBufferName(vertices, "v");
         c.SetIndexBufferName(indices, "indices!");
         c.SetGpuProgramName(program, "");
         // A null name is sent just like an empty one: length 1, the terminator alone.
         c.SetTextureName(6, nullptr);
         auto text = [](const char* s)
         {
             // The terminator is part of the text, so the length in the header is one more than
             // the number of characters: 4 for "abc" and 9 for "indices!".
             return ByteString(reinterpret_cast<const uint8_t*>(s),
                               reinterpret_cast<const uint8_t*>(s) + std::strlen(s) + 1);
         };
         return {{10163, {Pack(NameHeader{5, 4, 0}), text("abc")}},
                 {10164, {Pack(NameHeader{0xC00, 7, 0}), text("target")}},
                 {10165, {Pack(NameHeader{0xD00, 2, 0}), text("v")}},
                 {10166, {Pack(NameHeader{0xE00, 9, 0}), text("indices!")}},
                 {10167, {Pack(NameHeader{0xF00, 1, 0}), text("")}},
                 {10163, {Pack(NameHeader{6, 1, 0}), text("")}}};
     }},
};

// Commands the client does not write yet or that are read in their own tests.
const std::set<uint32_t> kNotInTable = {
    10139, 10145, 10146, 10151,  // with chunked data
    10031, 10032, 10033,         // with a device to ask
};

TEST_F(ClientStream, EveryCommandDecodesToItsArgumentsAtTheTableLayout)
{
    // Gathers the IDs read back from the stream for the coverage check after the loop.
    std::set<uint32_t> seen;
    for (const auto& [name, script] : kCommandCases)
    {
        SCOPED_TRACE(name);
        // The scripts share one client, so state set by one case, such as flags, known descriptors
        // and the present count, is still there for the next. A new case must not rely on a fresh
        // client.
        const std::vector<Expected> expected = script(client);
        for (const Expected& command : expected)
        {
            // Stops the test on a wrong ID, because the field sizes that follow would no longer
            // fit the stream.
            ASSERT_EQ(Next(), command.id);
            seen.insert(command.id);
            for (size_t i = 0; i < command.fields.size(); ++i)
                EXPECT_EQ(reader.Field(uint32_t(command.fields[i].size())), command.fields[i])
                    << command.id << " field " << i;
        }
        // Catches commands that a script wrote beyond its list, and makes sure the next case
        // starts on an empty queue.
        ExpectNothingMore();
    }
    for (uint32_t id = kGfxCmdFirst; id <= kGfxCmdLast; ++id)
    {
        const ThreadedCommandInfo* info = GetThreadedCommandInfo(id);
        // A command needs a case in the table unless it is flagged reserved, wait or client-only,
        // or is listed in kNotInTable. A new command without a case is thus reported by number and
        // name.
        const bool needsCheck = (info->flags & (kCmdReserved | kCmdWait | kCmdClientOnly)) == 0 &&
                                !kNotInTable.count(id);
        if (needsCheck)
        {
            EXPECT_TRUE(seen.count(id)) << id << " " << info->operation;
        }
        if ((info->flags & kCmdReserved) != 0)
        {
            // The reverse check: a reserved ID must not have come out of a script.
            EXPECT_FALSE(seen.count(id)) << id;
        }
    }
}

TEST_F(ClientStream, AValueThatDoesNotFitAtTheEndMovesWholeToTheStart)
{
    // Fill the ring up to 44 bytes before its end: the ID of the matrix
    // command then takes 4 bytes, and its 64-byte matrix would start 40
    // bytes before the end.
    const uint32_t fillers = (kThreadedMainQueueSize - 44) / 8;
    for (uint32_t i = 0; i < fillers; ++i)
        client.SetLODFade(0.5f);
    client.InsertBlendBarrier();
    for (uint32_t i = 0; i < fillers; ++i)
    {
        ASSERT_EQ(Next(), kGfxCmdSetLODFade);
        reader.Field();
    }
    EXPECT_EQ(Next(), kGfxCmdInsertBlendBarrier);
    // Gives the bytes read so far back to the writer. The matrix has to go to the start of the
    // ring, which the fillers occupy until then.
    reader.Release();

    client.SetWorldMatrix(TestMatrix(7));
    ASSERT_EQ(Next(), kGfxCmdSetWorldMatrix);
    const uint8_t* matrix = reader.Raw(64, 4);
    // Offset 0 shows that the 40 bytes left at the end were skipped and the matrix was not split,
    // so a reader can use it in place.
    EXPECT_EQ(reader.Offset(matrix), 0u);
    EXPECT_EQ(ByteString(matrix, matrix + 64), Pack(TestMatrix(7)));
    ExpectNothingMore();
}

// Buffer data as an update carries it: inline up to half the ring, chunked
// above.
TEST(ClientStreamBufferData, HalfTheRingIsInlineAndOneByteMoreIsChunked)
{
    for (const uint32_t size : {kThreadedMainQueueSize / 2, kThreadedMainQueueSize / 2 + 1})
    {
        SCOPED_TRACE(size);
        // A new client for either size, so that the ring starts empty with half of it free in one
        // piece.
        GfxDeviceClient client(true, true);
        ThreadedTestReader reader(client.GetMainQueue());
        ByteString data(size);
        for (uint32_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 7 + 1);
        VertexBuffer* buffer = client.CreateVertexBuffer();
        // The update returns before the test starts to read, so the payload, the data and the
        // chunk markers must fit the ring together. Just over half of it does; a block larger than
        // the ring would wait for a reader that does not exist here.
        client.UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeImmutable, size,
                                  data.data(), 0);
        EXPECT_EQ(reader.Command(), kGfxCmdCreateVertexBuffer);
        reader.Field();
        EXPECT_EQ(reader.Command(), kGfxCmdUpdateVertexBuffer);
        reader.Field();
        ByteString received(size);
        // Mirrors the client's own limit: exactly half the ring is still inline, and one byte more
        // has to be read chunk by chunk.
        if (size <= kThreadedMainQueueSize / 2)
            received = reader.Field(size);
        else
            client.GetMainQueue().ReadChunkedBlock(received.data(), size, 4, kThreadedChunkSize);
        EXPECT_TRUE(received == data);
        // This command stays unread and goes away with the client at the end of the pass.
        client.DeleteVertexBuffer(buffer);
        TAVIX_DELETE(buffer, kMemGfxThread);
    }
}

TEST_F(ClientStream, BufferDataByReferenceIsTheCallersAddress)
{
    static const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    IndexBuffer* buffer = client.CreateIndexBuffer();
    // The last argument, 1, asks for the data by reference: the stream gets the 8-byte address
    // instead of the 8 bytes, and the caller has to keep the memory alive until the worker has
    // used it.
    client.UpdateIndexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeImmutable, 8, data, 1);
    EXPECT_EQ(Next(), kGfxCmdCreateIndexBuffer);
    reader.Field();
    EXPECT_EQ(reader.Command(), kGfxCmdUpdateIndexBuffer);
    EXPECT_EQ(reader.Field(), Pack(UpdateBufferPayload{buffer, 0, 0, 8, 1, 1}));
    const uint8_t* address = reader.Raw(8, 8);
    EXPECT_EQ(reader.Offset(address) % 8, 0u);
    // `data + 0` turns the array into a pointer, so Pack yields its address. Plain `data` would
    // yield the contents, which happen to be 8 bytes long as well.
    EXPECT_EQ(ByteString(address, address + 8), Pack(data + 0));
    ExpectNothingMore();
    client.DeleteIndexBuffer(buffer);
    TAVIX_DELETE(buffer, kMemGfxThread);
}

TEST_F(ClientStream, ChunkedBlocksHaveOneMarkerPerChunk)
{
    struct Case
    {
        uint32_t size;
        std::vector<uint32_t> chunks;  // bytes in the stream, padded to 4
    };
    // A chunk holds up to 4096 bytes. 4096 fill one chunk, 4097 leave 1 byte for a second chunk
    // that is padded to 4, 6 are padded to 8, and 0 make no chunk at all.
    const Case cases[] = {{4096, {4096}}, {4097, {4096, 4}}, {0, {}}, {6, {8}}};
    ByteString data(8192);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        client.SetComputeBufferData(3, data.data(), c.size);
        ASSERT_EQ(Next(), kGfxCmdSetComputeBufferData);
        EXPECT_EQ(reader.Field(), Pack(uint64_t(3)));
        EXPECT_EQ(reader.Field(), Pack(uint64_t(c.size)));
        // The chunked block starts with a 4-byte size of its own, after the 8-byte size in the
        // command's field.
        EXPECT_EQ(Pack(*reinterpret_cast<const uint32_t*>(reader.Raw(4, 4))), Pack(c.size));
        uint32_t offset = 0;
        for (uint32_t chunk : c.chunks)
        {
            const uint8_t* bytes = reader.Raw(chunk, 4);
            // Leaves the padding out of the comparison: for 4097 bytes the second chunk has min(4,
            // 4097 - 4096) = 1 byte of data.
            const uint32_t kept = std::min(chunk, c.size - offset);
            EXPECT_TRUE(ByteString(bytes, bytes + kept) ==
                        ByteString(data.begin() + offset, data.begin() + offset + kept));
            // The marker directly follows its chunk. With size 0 the loop does not run, so neither
            // a chunk nor a marker may be in the stream.
            EXPECT_EQ(Pack(*reinterpret_cast<const uint32_t*>(reader.Raw(4, 4))),
                      Pack(uint32_t(1234)));
            offset += kept;
        }
        ExpectNothingMore();
    }
}

TEST_F(ClientStream, ComputeCodeAndConstantsTravelChunked)
{
    // Long enough to need a second chunk: 5000 bytes travel as 4096 and 904.
    ByteString code(5000);
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = uint8_t(i * 5);
    GfxComputeProgram* program = client.CreateComputeProgram(code.data(), code.size());
    ASSERT_NE(program, nullptr);
    // Kept because the destroy call below sets `program` to null, while the stream carries the
    // address of this record.
    ClientComputeProgram* programRecord = ClientProgram(program);
    const uint32_t sizes[2] = {16, 32};
    ComputeBufferID ids[2] = {};
    client.CreateComputeConstantBuffers(2, sizes, ids);
    ClientConstantBuffer* records[2] = {client.FindConstantBuffer(ids[0]),
                                        client.FindConstantBuffer(ids[1])};
    const uint32_t offsets[2] = {0, 16};
    const int bindPoints[2] = {3, 4};
    // The first 16 + 32 = 48 bytes of `code` serve as the constant data, in line with the offsets
    // 0 and 16.
    client.UpdateComputeConstantBuffers(2, ids, 3, code.data(), sizes, offsets, bindPoints);
    client.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);

    ASSERT_EQ(Next(), kGfxCmdCreateComputeProgram);
    const ByteString record = reader.Field();
    EXPECT_EQ(reader.Field(), Pack(uint64_t(5000)));
    ByteString received(5000);
    client.GetMainQueue().ReadChunkedBlock(received.data(), 5000, 4, kThreadedChunkSize);
    EXPECT_TRUE(received == code);
    ASSERT_EQ(reader.Command(), kGfxCmdCreateComputeConstantBuffers);
    reader.Field();
    reader.Field(16);
    ASSERT_EQ(reader.Command(), kGfxCmdUpdateComputeConstantBuffers);
    EXPECT_EQ(reader.Field(), Pack(2));
    EXPECT_EQ(reader.Field(), Pack(3));
    // Two entries of 24 bytes make 48: an 8-byte record address, then size, offset, bind point and
    // a zero filler. The 48 expected next is something else, the size of the constant data.
    EXPECT_EQ(reader.Field(48),
              Pack(ComputeConstantBufferEntry{uint64_t(records[0]), 16, 0, 3, 0},
                   ComputeConstantBufferEntry{uint64_t(records[1]), 32, 16, 4, 0}));
    EXPECT_EQ(reader.Field(), Pack(uint64_t(48)));
    received.assign(48, 0);
    client.GetMainQueue().ReadChunkedBlock(received.data(), 48, 4, kThreadedChunkSize);
    EXPECT_TRUE(received == ByteString(code.begin(), code.begin() + 48));
    ASSERT_EQ(reader.Command(), kGfxCmdDestroyComputeProgram);
    EXPECT_EQ(reader.Field(), record);
    ExpectNothingMore();
    EXPECT_EQ(record, Pack(programRecord));
    // As the worker would.
    TAVIX_DELETE(programRecord, kMemGfxThread);
    // Called after the stream has been checked, so its command is left unread. The client still
    // needs the records here, so they are freed only afterwards.
    client.DestroyComputeConstantBuffers(2, ids);
    TAVIX_DELETE(records[0], kMemGfxThread);
    TAVIX_DELETE(records[1], kMemGfxThread);
}

TEST(ClientStreamCombiners, StagesAreCopiedAndResolvedIntoTheStream)
{
    NullGfxDevice real;
    GfxDeviceClient client(true, true);
    client.AttachRealDevice(&real);
    ThreadedTestReader reader(client.GetMainQueue());
    TextureCombinerDesc stage;
    stage.constantColor[0] = 0.25f;
    stage.constantColor[3] = 1.0f;
    TextureCombiners* combiners = client.CreateTextureCombiners(1, &stage, nullptr, true, false);
    ASSERT_NE(combiners, nullptr);
    EXPECT_NE(combiners->stages, &stage);  // the client's own copy
    stage.constantColor[0] = 0.5f;         // the caller's copy may change
    client.SetTextureCombiners(combiners, nullptr, nullptr);
    TextureCombinerBinding binding;
    Vector4f scaleOffset;
    Vector4f color;
    // Resolved from the client's copy, so the expected color has 0.25 and not the 0.5 that the
    // caller wrote later.
    ResolveTextureCombiners(combiners->stages, 1, nullptr, nullptr, &binding, &scaleOffset, &color);
    EXPECT_EQ(color.x, 0.25f);
    // Kept because the delete call sets `combiners` to null, while the checks and the clean-up
    // below still need the address.
    TextureCombiners* deleted = combiners;
    client.DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);

    EXPECT_EQ(reader.Command(), kGfxCmdCreateTextureCombiners);
    EXPECT_EQ(reader.Field(), Pack(deleted));
    EXPECT_EQ(reader.Field(), Pack(CreateTextureCombinersPayload{1, 1, 0, {0, 0}}));
    EXPECT_EQ(reader.Command(), kGfxCmdSetTextureCombiners);
    EXPECT_EQ(reader.Field(), Pack(deleted));
    // The bindings start on 16 bytes; the worker copies their first 13.
    const uint8_t* bindings = reader.Raw(16, 16);
    EXPECT_EQ(reader.Offset(bindings) % 16, 0u);
    const ByteString expected = Pack(binding);
    EXPECT_EQ(ByteString(bindings, bindings + 13),
              ByteString(expected.begin(), expected.begin() + 13));
    // Two vectors of 16 bytes, the scale and offset before the color.
    const uint8_t* values = reader.Raw(32, 4);
    EXPECT_EQ(ByteString(values, values + 32), Pack(scaleOffset, color));
    // The delete command has been written but not yet submitted; this lets the reader get at it.
    client.GetMainQueue().WriteSubmitData();
    EXPECT_EQ(reader.Command(), kGfxCmdDeleteTextureCombiners);
    EXPECT_EQ(reader.Field(), Pack(deleted));
    // As the worker would.
    auto* record = static_cast<ClientTextureCombiners*>(deleted);
    // The copy of the stages is an allocation of its own, reached through the record, so it has to
    // be freed first.
    TAVIX_FREE(kMemGfxThread, const_cast<TextureCombinerDesc*>(record->stages));
    TAVIX_DELETE(record, kMemGfxThread);
}

TEST_F(ClientStream, RepeatedRequestsWriteNothing)
{
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    const DeviceRasterState* first = client.CreateRasterState(raster);
    EXPECT_EQ(Next(), kGfxCmdCreateRasterState);
    reader.Field();
    // A known descriptor gets the same object again. That nothing was written for it is checked
    // once at the end, together with the repeated declaration and the unchanged projection flag.
    EXPECT_EQ(client.CreateRasterState(raster), first);

    VertexChannelsLayout layout;
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
    EXPECT_EQ(Next(), kGfxCmdGetVertexDeclaration);
    reader.Field();
    reader.Field();
    EXPECT_EQ(client.GetVertexDeclaration(layout), declaration);

    client.SetInvertProjectionMatrix(false);  // already false
    ExpectNothingMore();
}

TEST_F(ClientStream, BufferWritesStageOnTheClient)
{
    VertexBuffer* buffer = client.CreateVertexBuffer();
    // No data is given, but the call sets the size that later writes are held to. The last write
    // below starts at 32 and asks for 9 bytes, so it would end at 41, one past the 40.
    client.UpdateVertexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 40, nullptr, 0);
    // Offset and size 0: the whole buffer.
    EXPECT_NE(client.BeginVertexBufferWrite(buffer, 0, 0), nullptr);
    auto* proxy = static_cast<ThreadedVertexBuffer*>(buffer);
    EXPECT_EQ(proxy->stagingSize, 40u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(proxy->staging) % 32, 0u);
    // An empty write sends nothing and frees the staging memory.
    client.EndVertexBufferWrite(buffer, 0);
    EXPECT_EQ(proxy->staging, nullptr);
    EXPECT_EQ(proxy->stagingSize, 0u);
    // A write past the end gets no memory.
    EXPECT_EQ(client.BeginVertexBufferWrite(buffer, 32, 9), nullptr);
    EXPECT_EQ(Next(), kGfxCmdCreateVertexBuffer);
    reader.Field();
    EXPECT_EQ(reader.Command(), kGfxCmdUpdateVertexBuffer);
    reader.Field();
    ExpectNothingMore();
    client.DeleteVertexBuffer(buffer);
    TAVIX_DELETE(buffer, kMemGfxThread);
}

TEST_F(ClientStream, PresentsWithoutAFrameBetween)
{
    client.PresentFrame();
    client.PresentFrame();
    client.EndFrame();  // no frame is open
    EXPECT_EQ(Next(), kGfxCmdPresentFrame);
    // The shift binds before the OR: count 1 in the high half and 1 in the low word. The second
    // present carries count 2 and a low word of 0, since no frame came between.
    EXPECT_EQ(reader.Field(), Pack(uint64_t(1) << 32 | 1));
    EXPECT_EQ(reader.Command(), kGfxCmdPresentFrame);
    EXPECT_EQ(reader.Field(), Pack(uint64_t(2) << 32));
    ExpectNothingMore();
}

TEST_F(ClientStream, CommandFencesPastTheLastOneAreReported)
{
    const uint32_t fence = client.InsertCommandFence();
    // Waiting adds nothing to the stream: the insert is the only command found below.
    client.WaitOnCommandFence(fence);
    // Has to be announced before the call that logs it. fence + 1 has not been inserted yet, so
    // the wait on it is reported as an error.
    TestLog::ExpectError("CPU fence is invalid or very old!");
    client.WaitOnCommandFence(fence + 1);
    EXPECT_EQ(Next(), kGfxCmdInsertCommandFence);
    ExpectNothingMore();
}

TEST_F(ClientStream, ThreadOwnershipIsClaimedAndReleasedOnceWhenNested)
{
    client.ClaimThreadContext();
    // The second claim only nests inside the first. It needs a release of its own, yet the stream
    // gets a single claim and a single release.
    client.ClaimThreadContext();
    EXPECT_FALSE(client.IsSerializing());
    client.SetViewport({1, 1, 1, 1});  // the main thread holds the device: direct
    client.ReleaseThreadContext();
    client.ReleaseThreadContext();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_EQ(Next(), kGfxCmdClaimThreadContext);
    EXPECT_EQ(reader.Command(), kGfxCmdReleaseThreadContext);
    ExpectNothingMore();
}

TEST_F(ClientStream, MismatchedTargetSizesAreReportedAndSetAnyway)
{
    // 64 by 64 against 32 by 64: only the widths differ, which is enough for the error. The
    // targets still become active on the client and are sent unchanged.
    RenderSurfaceHandle color = client.CreateRenderColorSurface(1, 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = client.CreateRenderDepthSurface(2, 32, 64, 1, 2, 1, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    TestLog::ExpectError("Dimensions of color surface does not match dimensions of depth surface");
    client.SetRenderTargets(setup);
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth);
    EXPECT_EQ(Next(), kGfxCmdCreateRenderColorSurface);
    reader.Field();
    reader.Field();
    EXPECT_EQ(reader.Command(), kGfxCmdCreateRenderDepthSurface);
    reader.Field();
    reader.Field();
    EXPECT_EQ(reader.Command(), kGfxCmdSetRenderTargets);
    EXPECT_EQ(reader.Field(), Pack(setup));
    ExpectNothingMore();
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
    FreeSurface(color);
    FreeSurface(depth);
}

TEST_F(ClientStream, SurfaceTrackingFollowsClearsDrawsAndSwitches)
{
    RenderSurfaceHandle color = client.CreateRenderColorSurface(1, 8, 8, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    client.BeginStatsTiming();
    client.SetRenderTargets(setup);
    // The state follows from calls on the client alone: cleared by this call, rendered to at the
    // next draw, left when other targets are set, and nothing pending once a restore is expected.
    // The written commands are not read in this test.
    client.Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 0), 1, 0);
    EXPECT_EQ(ClientSurface(color)->trackingState, kSurfaceCleared);
    client.BeforeDrawCall();
    EXPECT_EQ(ClientSurface(color)->trackingState, kSurfaceRenderedTo);
    RenderTargetSetup back;
    back.color[0] = client.GetBackBufferColorSurface();
    back.colorCount = 1;
    client.SetRenderTargets(back);
    EXPECT_EQ(ClientSurface(color)->trackingState, kSurfaceLeft);
    client.MarkSurfaceRestoreExpected(color);
    EXPECT_EQ(ClientSurface(color)->trackingState, kSurfaceNothingPending);
    client.EndStatsTiming();
    client.DestroyRenderSurface(color);
    FreeSurface(color);
}

TEST_F(ClientStream, TooManyTextureCombinersMakeNothing)
{
    // One more stage than the caps allow is refused. The stages pointer is null, so the count has
    // to be checked before a stage is read.
    EXPECT_EQ(client.CreateTextureCombiners(GetGraphicsCaps().maxTextureImageUnits + 1, nullptr,
                                            nullptr, false, false),
              nullptr);
    ExpectNothingMore();
}
}  // namespace

namespace
{
// A display list being recorded grows instead: its buffer data of any size
// is inline.
TEST(ThreadedCommandWriter, BufferDataOfARecordingIsInline)
{
    CommandStreamBuffer recording(CommandStreamBuffer::kModeGrowable, 0);
    ByteString data(100000, 0x5A);
    ThreadedCommandWriter writer(recording, kGfxCmdUpdateVertexBuffer);
    writer.Value(UpdateBufferPayload{nullptr, 0, 0, data.size(), 0, 1});
    writer.BufferData(data.data(), uint32_t(data.size()), false, true);
    writer.End();

    CommandStreamBuffer played;
    // The recording was opened for writing; a second, read-only buffer over its bytes lets the
    // same reader play it back.
    played.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
    ThreadedTestReader reader(played);
    EXPECT_EQ(reader.Command(), kGfxCmdUpdateVertexBuffer);
    reader.Field();
    EXPECT_TRUE(reader.Field(uint32_t(data.size())) == data);
    // The size leaves no room for chunk markers: the 4-byte ID, 4 more bytes that bring the
    // payload to offset 8, the payload itself and the data.
    EXPECT_EQ(recording.GetCurrentSize(), 4 + 4 + sizeof(UpdateBufferPayload) + data.size());
}
}  // namespace
