/*
 * Holds the layout of the threaded commands as data: for each ID an operation name, flags and an
 * ordered list of payload fields. The short constants and helpers build field descriptions, kRows
 * lists the commands with them, and BuildTable spreads the rows into an array indexed by ID.
 * GetThreadedCommandInfo builds that array on its first call and hands out pointers into it. The
 * writer and the reader both step through the same row, so a change to a row changes both ends of
 * the stream, and the calls that fill and read that command must change with it.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedCommands.h"

#include <array>
#include <initializer_list>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

namespace
{
// Narrows to the stored types, so an alignment must fit in 8 bits and a size in 16. A record
// larger than 65535 bytes would lose its upper bits without an error.
constexpr ThreadedField Field(ThreadedFieldKind kind, size_t size, size_t alignment)
{
    return ThreadedField{kind, uint8_t(alignment), uint16_t(size)};
}
// A 4-byte value, an 8-byte value (pointer, handle, 64-bit size), a flag byte.
constexpr ThreadedField V4 = Field(kFieldValue, 4, 4);
// Alignment 8 can leave a gap: when the stream position is 12 after the ID, the value starts at 16
// and bytes 12 to 15 are padding. Writer and reader skip the same gap because both take the
// alignment from here.
constexpr ThreadedField V8 = Field(kFieldValue, 8, 8);
// Takes a whole 4-byte slot so that the position stays 4-aligned, though
// ThreadedCommandWriter::Flag sets the first byte alone. A reader must look at that byte, not at
// the full 32-bit value.
constexpr ThreadedField Flag = Field(kFieldFlagByte, 4, 4);
// A record at 4 or, holding 8-byte members, at 8.
template <typename T>
constexpr ThreadedField Rec(size_t alignment = 4)
{
    // The size follows the struct, but the alignment does not: it is 4 unless the row passes
    // another. A payload that gains an 8-byte member needs (8) in its row as well.
    return Field(kFieldValue, sizeof(T), alignment);
}
// For values given by plain size instead of a payload struct, such as the 64 bytes of a 4x4 float
// matrix. The size is not tied to a type, so it must be kept equal to what the caller writes;
// Reserve asserts on a mismatch.
constexpr ThreadedField Bytes(size_t size, size_t alignment = 4)
{
    return Field(kFieldValue, size, alignment);
}
// The size is that of one element, not of the field. The writer's Array multiplies it by the
// count, while the reader's Next wants the total in bytes: four elements of Array(8, 8) are 32
// bytes on both sides. The count is not stored by the field itself, so the reader has to learn it
// elsewhere, for instance from a V4 placed before the array.
constexpr ThreadedField Array(size_t elementSize, size_t alignment)
{
    return Field(kFieldArray, elementSize, alignment);
}
// Size 0 because the length comes from the call, rounded up to 4 on both sides. As the last field
// of a row it may be used repeatedly, which is why it closes the name rows and
// SetShadersMainThread.
constexpr ThreadedField Inline = Field(kFieldInline, 0, 4);
// BufferData picks the form the data takes at write time, so the row can give no size. The 4 here
// does not govern an address sent by reference, which is written at alignment 8.
constexpr ThreadedField Buffer = Field(kFieldBufferData, 0, 4);
// Written by the writer's Chunked and not by Reserve, which would give it size 0. The reader
// passes over it with Skip and takes the blocks from the stream itself.
constexpr ThreadedField Chunked = Field(kFieldChunked, 0, 4);
// Describes the header alone. The text needs an Inline field straight after it, since the writer's
// Name fills both fields in one call.
constexpr ThreadedField Name = Field(kFieldName, sizeof(NameHeader), 8);
// Used by the DisplayListCall row alone, after its 8-byte value. It has no size here, so Reserve
// and Next would yield 0 bytes for it.
constexpr ThreadedField Patches = Field(kFieldPatches, 0, 4);

// One-letter forms keep the rows on one line. Of these three flags the writer's End looks at
// kCmdSubmit alone; the other two are left for other users of the table.
constexpr uint8_t S = kCmdSubmit;
constexpr uint8_t W = kCmdWait;
constexpr uint8_t T = kCmdThreaded;

// One line of the table as written by hand. The lists do not own their elements, but the arrays
// behind them live as long as kRows, which is static, so BuildTable can read them at any time
// after they are set up.
struct Row
{
    // Must lie between kGfxCmdFirst and kGfxCmdLast, because BuildTable turns it into an index
    // without a check, and must appear once: a second row with the same ID would replace the name
    // and flags but append its fields to the first row's.
    uint32_t id;
    const char* operation;
    // With 0 the command is not published by End and stays in the stream until something later
    // publishes.
    uint8_t flags;
    // The order is the order in the stream. Swapping two fields of equal size raises no assert but
    // exchanges their values.
    std::initializer_list<ThreadedField> fields;
};

// clang-format off
const Row kRows[] = {
    {10001, "InvalidateState", 0, {}},
    {10003, "SetDeviceOption", 0, {V4}},
    {10004, "Clear", S, {Rec<ClearPayload>()}},
    {10005, "SetUserBackfaceMode", 0, {V4}},
    {10006, "SetForceCullMode", 0, {V4}},
    {10007, "SetInvertProjectionMatrix", 0, {V4}},
    {10009, "InsertBlendBarrier", 0, {}},
    {10010, "CreateBlendState", S, {V8}},
    {10011, "CreateDepthState", S, {V8}},
    {10012, "CreateStencilState", S, {V8}},
    {10013, "CreateRasterState", S, {V8}},
    {10014, "SetBlendState", 0, {V8, V4}},
    {10015, "SetDepthState", 0, {V8}},
    {10016, "SetStencilState", 0, {V8, V4}},
    {10017, "SetRasterState", 0, {V8}},
    {10018, "SetRenderFlag", 0, {V4}},
    {10019, "SetWorldMatrix", 0, {Bytes(64)}},
    {10020, "SetViewMatrix", 0, {Bytes(64)}},
    {10021, "SetProjectionMatrix", 0, {Bytes(64)}},
    {10022, "SetLODFade", 0, {V4}},
    {10023, "SetLightmapScaleOffset", 0, {Bytes(16)}},
    {10024, "SetOddNegativeScale", 0, {Flag}},
    {10025, "SetLighting", 0, {Rec<LightingPayload>()}},
    {10026, "SetMaterial", 0, {Rec<MaterialPayload>()}},
    {10027, "SetColor", 0, {Bytes(16)}},
    {10028, "SetViewport", 0, {Bytes(16)}},
    {10029, "SetScissorRect", 0, {Bytes(16)}},
    {10030, "DisableScissor", 0, {}},
    {10031, "CreateTextureCombiners", 0, {V8, Rec<CreateTextureCombinersPayload>()}},
    {10032, "DeleteTextureCombiners", 0, {V8}},
    {10033, "SetTextureCombiners", S, {V8, Array(16, 16), Array(16, 4), Array(16, 4)}},
    {10034, "SetTexture", 0, {Rec<SetTexturePayload>(8)}},
    {10035, "SetTextureParams", S | kCmdThreadedOrSerialise, {Rec<TextureParamsPayload>(8)}},
    {10036, "SetShaders", 0, {Rec<ShaderPassHeader>(), Array(sizeof(GfxShaderPassValue), 4), Array(4, 4)}},
    {10037, "CreateGpuProgram", T | S | W, {Rec<CreateGpuProgramPayload>(8)}},
    {10038, "SetShadersMainThread", 0, {Rec<ShadersMainThreadPayload>(8), Inline}},
    {10039, "DestroySubProgram", 0, {V8}},
    {10040, "RegisterConstantBuffer", 0, {V4, V4}},
    {10041, "DisableLights", 0, {V4}},
    {10042, "SetLight", 0, {V4, Rec<GfxVertexLight>()}},
    {10043, "SetAmbient", 0, {Bytes(16)}},
    {10044, "EnableFog", 0, {Rec<GfxFogParams>()}},
    {10045, "DisableFog", 0, {}},
    {10046, "InsertCPUFence", T | S, {}},
    {10047, "WaitOnCPUFence", T, {V4}},
    {10048, "ExecuteAsync", T | S, {V8, V4, Array(sizeof(GfxAsyncVertexJob), 8)}},
    {10049, "BeginDynamicBatching", T, {Rec<BeginDynamicBatchingPayload>(8)}},
    {10050, "AddBatchStats", T, {Rec<BatchStatsPayload>()}},
    {10051, "DynamicBatchMesh", T | S, {Rec<DynamicBatchMeshPayload>(8)}},
    {10052, "DynamicBatchBillboards", T, {V4, Array(8, 8), V4, Array(4, 4)}},
    {10053, "DynamicBatchSprite", T | S, {Rec<DynamicBatchSpritePayload>(8)}},
    {10054, "EndDynamicBatching", T | S, {V4}},
    {10055, "AddBatchStats2", T, {Rec<BatchStatsPayload>()}},
    {10056, "AddSetPassCall", T, {}},
    {10057, "ReleaseSharedData", T, {V8}},
    {10058, "ReleaseSharedTextureData", T, {V8}},
    {10059, "CreateGPUSkinPoseBuffer", T | S, {V8}},
    {10060, "DeleteGPUSkinPoseBuffer", T | S, {V8}},
    {10061, "UpdateSkinPoseBuffer", T | S, {V8, V4, Buffer}},
    {10062, "SkinOnGPU", T | S, {Rec<GPUSkinningInfo>(8)}},
    {10063, "CreateRenderColorSurface", 0, {V8, Rec<ColorSurfacePayload>(8)}},
    {10064, "CreateRenderDepthSurface", 0, {V8, Rec<DepthSurfacePayload>(8)}},
    {10065, "DestroyRenderSurface", 0, {V8}},
    {10066, "DiscardContents", 0, {V8}},
    {10067, "SetRenderTargets", S, {Rec<RenderTargetSetup>(8)}},
    {10068, "ResolveColorSurface", 0, {V8, V8}},
    {10069, "ResolveDepthIntoTexture", 0, {Rec<SurfacePairPayload>(8)}},
    {10070, "SetRenderSurfaceState", 0, {Rec<SurfaceStatePayload>(8)}},
    {10071, "RegisterNativeTexture", S, {Rec<NativeTexturePayload>(8)}},
    {10072, "DeleteTexture", S, {V8}},
    {10073, "UploadTexture2D", kCmdThreadedOrSerialise, {Rec<UploadTexture2DPayload>(8), Buffer}},
    {10074, "UploadTextureSubData2D", kCmdThreadedOrSerialise, {Rec<UploadTextureSubData2DPayload>(8), Buffer}},
    {10075, "UploadTextureCube", kCmdThreadedOrSerialise, {Rec<UploadTextureVolumePayload>(8), Buffer}},
    {10076, "UploadTexture3D", kCmdThreadedOrSerialise, {Rec<UploadTextureVolumePayload>(8), Buffer}},
    {10077, "UnregisterNativeTexture", 0, {V8}},
    {10078, "CreateSparseTexture", S | W, {Rec<SparseTexturePayload>(8)}},
    {10079, "UploadSparseTextureTile", 0, {Rec<SparseTilePayload>(8), Buffer}},
    {10080, "BeginFrame", 0, {}},
    {10081, "EndFrame", 0, {}},
    {10082, "PresentFrame", S, {Bytes(8)}},
    {10083, "HandleInvalidState", kCmdClientOnly, {V8}},
    {10084, "FinishRendering", S | W, {}},
    {10085, "InsertCommandFence", T | S, {}},
    {10086, "ImmediateVertex", S, {Bytes(12)}},
    {10087, "ImmediateNormal", 0, {Bytes(12)}},
    {10088, "ImmediateColor", 0, {Bytes(16)}},
    {10089, "ImmediateTexCoordAll", 0, {Bytes(12)}},
    {10090, "ImmediateTexCoord", 0, {Rec<ImmediateTexCoordPayload>()}},
    {10091, "ImmediateBegin", S, {Rec<ImmediateBeginPayload>(), Array(sizeof(ChannelAssigns), 4)}},
    {10092, "ImmediateEnd", S, {}},
    {10093, "CaptureScreenshot", S | W, {Rec<CaptureScreenshotPayload>(8)}},
    {10094, "ReadbackImage", S | W, {Rec<ReadbackImagePayload>(8)}},
    {10095, "GrabIntoRenderTexture", S, {Rec<GrabIntoRenderTexturePayload>(8)}},
    {10096, "SetActiveContext", S | W, {V8}},
    {10097, "ResetFrameStats", 0, {}},
    {10098, "BeginStatsTiming", 0, {}},
    {10099, "EndStatsTiming", 0, {}},
    {10100, "SaveDrawStats", 0, {}},
    {10101, "RestoreDrawStats", 0, {}},
    {10102, "SynchronizeStats", T, {}},
    {10103, "SetGlobalDepthBias", 0, {V4, V4}},
    {10105, "SetWireframe", 0, {V4}},
    {10106, "Quit", kCmdClientOnly | S | W, {}},
    {10107, "CreateIndexBuffer", S, {V8}},
    {10108, "UpdateIndexBuffer", 0, {Rec<UpdateBufferPayload>(8), Buffer}},
    {10109, "EndIndexBufferWrite", 0, {Rec<EndBufferWritePayload>(8), Buffer}},
    {10110, "DeleteIndexBuffer", S, {V8}},
    {10111, "CreateVertexBuffer", S, {V8}},
    {10112, "UpdateVertexBuffer", 0, {Rec<UpdateBufferPayload>(8), Buffer}},
    {10113, "EndVertexBufferWrite", 0, {Rec<EndBufferWritePayload>(8), Buffer}},
    {10114, "DeleteVertexBuffer", S, {V8}},
    {10115, "GetVertexDeclaration", T | S, {V8, Rec<VertexChannelsLayout>()}},
    {10116, "DrawBuffers", T | S, {Rec<DrawBuffersPayload>(8), Array(sizeof(VertexStreamSource), 8), Array(sizeof(DrawBuffersRange), 4)}},
    {10117, "DynamicVBOChunk", kCmdClientOnly | S, {Rec<DynamicVBOChunkPayload>(), Chunked, Chunked}},
    {10118, "DynamicVBODraw", kCmdClientOnly | S, {Rec<DynamicVBODrawPayload>(8)}},
    {10119, "DisplayListCall", kCmdClientOnly, {V8, Patches}},
    {10120, "DisplayListEnd", kCmdClientOnly, {}},
    {10127, "ReleaseThreadContext", S | W, {}},
    {10128, "ClaimThreadContext", S | W, {}},
    {10138, "IssuePluginEvent", 0, {V4}},
    {10139, "SetComputeBufferData", 0, {V8, V8, Chunked}},
    {10140, "GetComputeBufferData", S | W, {V8, V8, V8}},
    {10141, "CopyComputeBufferCount", 0, {V8, V8, V4}},
    {10142, "SetRandomWriteTargetTexture", 0, {V4, V8}},
    {10143, "SetRandomWriteTargetBuffer", 0, {V4, V8}},
    {10144, "ClearRandomWriteTargets", 0, {}},
    {10145, "CreateComputeProgram", 0, {V8, V8, Chunked}},
    {10146, "DestroyComputeProgram", 0, {V8}},
    {10147, "CreateComputeConstantBuffers", 0, {V4, Array(8, 8)}},
    {10148, "DestroyComputeConstantBuffers", 0, {V4, Array(8, 8)}},
    {10149, "CreateComputeBuffer", 0, {V8, V8, V8, V4}},
    {10150, "DestroyComputeBuffer", 0, {V8}},
    {10151, "UpdateComputeConstantBuffers", 0, {V4, V4, Array(sizeof(ComputeConstantBufferEntry), 8), V8, Chunked}},
    {10152, "ComputeProgramHook", 0, {V8}},
    {10153, "UpdateComputeResources", 0, {V4, Array(sizeof(ComputeTextureEntry), 8), V4, Array(4, 4), V4, Array(sizeof(ComputeBufferEntry), 8), V4, Array(sizeof(ComputeOutputEntry), 8)}},
    {10154, "DispatchComputeProgram", 0, {V8, V4, V4, V4}},
    {10155, "DrawNullGeometry", 0, {V4, V4, V4}},
    {10156, "DrawNullGeometryIndirect", 0, {V4, V8, V4}},
    {10159, "SetStereoTarget", 0, {V4}},
    {10160, "VRDeviceHookA", 0, {V4}},
    {10161, "VRDeviceHookB", 0, {V4}},
    {10162, "VRDeviceHookC", 0, {V4}},
    {10163, "SetTextureName", 0, {Name, Inline}},
    {10164, "SetRenderSurfaceName", 0, {Name, Inline}},
    {10165, "SetVertexBufferName", 0, {Name, Inline}},
    {10166, "SetIndexBufferName", 0, {Name, Inline}},
    {10167, "SetGpuProgramName", 0, {Name, Inline}},
    {10168, "SetTargetDisplay", S, {V4}},
};
// clang-format on

std::array<ThreadedCommandInfo, kThreadedCommandCount> BuildTable()
{
    std::array<ThreadedCommandInfo, kThreadedCommandCount> table{};
    // Every ID starts out reserved, with no name and no fields. IDs without a row, such as 10002
    // and 10008, stay that way, and the writer's constructor asserts on them.
    for (uint32_t i = 0; i < kThreadedCommandCount; ++i)
        table[i] = ThreadedCommandInfo{kGfxCmdFirst + i, nullptr, kCmdReserved, 0, {}};
    for (const Row& row : kRows)
    {
        // Rows are placed by ID and not by position in kRows, so 10003 lands two slots after 10001
        // with the reserved 10002 between them.
        ThreadedCommandInfo& info = table[row.id - kGfxCmdFirst];
        info.operation = row.operation;
        // Replaces kCmdReserved instead of adding to it, so even a row with flags 0 becomes a
        // usable command.
        info.flags = row.flags;
        // Checked before the copy, which would otherwise run past the fixed fields array. The
        // longest row, UpdateComputeResources, has 8 fields, so kMaxFields cannot be smaller than
        // that.
        TAVIX_ASSERT(row.fields.size() <= ThreadedCommandInfo::kMaxFields);
        for (const ThreadedField& field : row.fields)
            info.fields[info.fieldCount++] = field;
    }
    return table;
}
}  // namespace

// Returns null for an ID outside the range. A reserved ID inside it gives a valid pointer to an
// entry whose operation is null, so callers that accept arbitrary IDs must test kCmdReserved too.
const ThreadedCommandInfo* GetThreadedCommandInfo(uint32_t id)
{
    // Built once, on the first call; C++ makes other threads that arrive meanwhile wait for it.
    // The table is const and lives until the program ends, so writers and readers can keep the
    // returned pointer without locking.
    static const std::array<ThreadedCommandInfo, kThreadedCommandCount> table = BuildTable();
    if (id < kGfxCmdFirst || id > kGfxCmdLast)
        return nullptr;
    // The range test above must come first: for an ID below kGfxCmdFirst the unsigned subtraction
    // would wrap to a huge index.
    return &table[id - kGfxCmdFirst];
}
