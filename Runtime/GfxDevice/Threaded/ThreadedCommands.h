#pragma once
// The commands of the threaded device: each ID, the operation it carries, the
// values of its payload in stream order with their sizes and alignments, and
// what the client does besides writing. The writer (ThreadedCommandWriter)
// and the reader take every size and alignment from this one table.

#include <cstdint>

enum ThreadedCommandID : uint32_t
{
    kGfxCmdFirst = 10001,
    kGfxCmdInvalidateState = 10001,
    kGfxCmdSetDeviceOption = 10003,
    kGfxCmdClear = 10004,
    kGfxCmdSetUserBackfaceMode = 10005,
    kGfxCmdSetForceCullMode = 10006,
    kGfxCmdSetInvertProjectionMatrix = 10007,
    kGfxCmdInsertBlendBarrier = 10009,
    kGfxCmdCreateBlendState = 10010,
    kGfxCmdCreateDepthState = 10011,
    kGfxCmdCreateStencilState = 10012,
    kGfxCmdCreateRasterState = 10013,
    kGfxCmdSetBlendState = 10014,
    kGfxCmdSetDepthState = 10015,
    kGfxCmdSetStencilState = 10016,
    kGfxCmdSetRasterState = 10017,
    kGfxCmdSetRenderFlag = 10018,
    kGfxCmdSetWorldMatrix = 10019,
    kGfxCmdSetViewMatrix = 10020,
    kGfxCmdSetProjectionMatrix = 10021,
    kGfxCmdSetLODFade = 10022,
    kGfxCmdSetLightmapScaleOffset = 10023,
    kGfxCmdSetOddNegativeScale = 10024,
    kGfxCmdSetLighting = 10025,
    kGfxCmdSetMaterial = 10026,
    kGfxCmdSetColor = 10027,
    kGfxCmdSetViewport = 10028,
    kGfxCmdSetScissorRect = 10029,
    kGfxCmdDisableScissor = 10030,
    kGfxCmdCreateTextureCombiners = 10031,
    kGfxCmdDeleteTextureCombiners = 10032,
    kGfxCmdSetTextureCombiners = 10033,
    kGfxCmdSetTexture = 10034,
    kGfxCmdSetTextureParams = 10035,
    kGfxCmdSetShaders = 10036,
    kGfxCmdCreateGpuProgram = 10037,
    kGfxCmdSetShadersMainThread = 10038,
    kGfxCmdDestroySubProgram = 10039,
    kGfxCmdRegisterConstantBuffer = 10040,
    kGfxCmdDisableLights = 10041,
    kGfxCmdSetLight = 10042,
    kGfxCmdSetAmbient = 10043,
    kGfxCmdEnableFog = 10044,
    kGfxCmdDisableFog = 10045,
    kGfxCmdInsertCPUFence = 10046,
    kGfxCmdWaitOnCPUFence = 10047,
    kGfxCmdExecuteAsync = 10048,
    kGfxCmdBeginDynamicBatching = 10049,
    kGfxCmdAddBatchStats = 10050,
    kGfxCmdDynamicBatchMesh = 10051,
    kGfxCmdDynamicBatchBillboards = 10052,
    kGfxCmdDynamicBatchSprite = 10053,
    kGfxCmdEndDynamicBatching = 10054,
    kGfxCmdAddBatchStats2 = 10055,
    kGfxCmdAddSetPassCall = 10056,
    kGfxCmdReleaseSharedData = 10057,
    kGfxCmdReleaseSharedTextureData = 10058,
    kGfxCmdCreateGPUSkinPoseBuffer = 10059,
    kGfxCmdDeleteGPUSkinPoseBuffer = 10060,
    kGfxCmdUpdateSkinPoseBuffer = 10061,
    kGfxCmdSkinOnGPU = 10062,
    kGfxCmdCreateRenderColorSurface = 10063,
    kGfxCmdCreateRenderDepthSurface = 10064,
    kGfxCmdDestroyRenderSurface = 10065,
    kGfxCmdDiscardContents = 10066,
    kGfxCmdSetRenderTargets = 10067,
    kGfxCmdResolveColorSurface = 10068,
    kGfxCmdResolveDepthIntoTexture = 10069,
    kGfxCmdSetRenderSurfaceState = 10070,
    kGfxCmdRegisterNativeTexture = 10071,
    kGfxCmdDeleteTexture = 10072,
    kGfxCmdUploadTexture2D = 10073,
    kGfxCmdUploadTextureSubData2D = 10074,
    kGfxCmdUploadTextureCube = 10075,
    kGfxCmdUploadTexture3D = 10076,
    kGfxCmdUnregisterNativeTexture = 10077,
    kGfxCmdCreateSparseTexture = 10078,
    kGfxCmdUploadSparseTextureTile = 10079,
    kGfxCmdBeginFrame = 10080,
    kGfxCmdEndFrame = 10081,
    kGfxCmdPresentFrame = 10082,
    kGfxCmdHandleInvalidState = 10083,
    kGfxCmdFinishRendering = 10084,
    kGfxCmdInsertCommandFence = 10085,
    kGfxCmdImmediateVertex = 10086,
    kGfxCmdImmediateNormal = 10087,
    kGfxCmdImmediateColor = 10088,
    kGfxCmdImmediateTexCoordAll = 10089,
    kGfxCmdImmediateTexCoord = 10090,
    kGfxCmdImmediateBegin = 10091,
    kGfxCmdImmediateEnd = 10092,
    kGfxCmdCaptureScreenshot = 10093,
    kGfxCmdReadbackImage = 10094,
    kGfxCmdGrabIntoRenderTexture = 10095,
    kGfxCmdSetActiveContext = 10096,
    kGfxCmdResetFrameStats = 10097,
    kGfxCmdBeginStatsTiming = 10098,
    kGfxCmdEndStatsTiming = 10099,
    kGfxCmdSaveDrawStats = 10100,
    kGfxCmdRestoreDrawStats = 10101,
    kGfxCmdSynchronizeStats = 10102,
    kGfxCmdSetGlobalDepthBias = 10103,
    kGfxCmdSetWireframe = 10105,
    kGfxCmdQuit = 10106,
    kGfxCmdCreateIndexBuffer = 10107,
    kGfxCmdUpdateIndexBuffer = 10108,
    kGfxCmdEndIndexBufferWrite = 10109,
    kGfxCmdDeleteIndexBuffer = 10110,
    kGfxCmdCreateVertexBuffer = 10111,
    kGfxCmdUpdateVertexBuffer = 10112,
    kGfxCmdEndVertexBufferWrite = 10113,
    kGfxCmdDeleteVertexBuffer = 10114,
    kGfxCmdGetVertexDeclaration = 10115,
    kGfxCmdDrawBuffers = 10116,
    kGfxCmdDynamicVBOChunk = 10117,
    kGfxCmdDynamicVBODraw = 10118,
    kGfxCmdDisplayListCall = 10119,
    kGfxCmdDisplayListEnd = 10120,
    kGfxCmdReleaseThreadContext = 10127,
    kGfxCmdClaimThreadContext = 10128,
    kGfxCmdIssuePluginEvent = 10138,
    kGfxCmdSetComputeBufferData = 10139,
    kGfxCmdGetComputeBufferData = 10140,
    kGfxCmdCopyComputeBufferCount = 10141,
    kGfxCmdSetRandomWriteTargetTexture = 10142,
    kGfxCmdSetRandomWriteTargetBuffer = 10143,
    kGfxCmdClearRandomWriteTargets = 10144,
    kGfxCmdCreateComputeProgram = 10145,
    kGfxCmdDestroyComputeProgram = 10146,
    kGfxCmdCreateComputeConstantBuffers = 10147,
    kGfxCmdDestroyComputeConstantBuffers = 10148,
    kGfxCmdCreateComputeBuffer = 10149,
    kGfxCmdDestroyComputeBuffer = 10150,
    kGfxCmdUpdateComputeConstantBuffers = 10151,
    kGfxCmdComputeProgramHook = 10152,
    kGfxCmdUpdateComputeResources = 10153,
    kGfxCmdDispatchComputeProgram = 10154,
    kGfxCmdDrawNullGeometry = 10155,
    kGfxCmdDrawNullGeometryIndirect = 10156,
    kGfxCmdSetStereoTarget = 10159,
    kGfxCmdVRDeviceHookA = 10160,
    kGfxCmdVRDeviceHookB = 10161,
    kGfxCmdVRDeviceHookC = 10162,
    kGfxCmdSetTextureName = 10163,
    kGfxCmdSetRenderSurfaceName = 10164,
    kGfxCmdSetVertexBufferName = 10165,
    kGfxCmdSetIndexBufferName = 10166,
    kGfxCmdSetGpuProgramName = 10167,
    kGfxCmdSetTargetDisplay = 10168,
    kGfxCmdLast = 10168,
};

// How a payload value is placed.
enum ThreadedFieldKind : uint8_t
{
    kFieldValue,       // size bytes at the alignment (4 or 8)
    kFieldFlagByte,    // a 4-byte slot of which only the first byte is written
    kFieldArray,       // count x size bytes in one reservation; the count comes earlier
    kFieldInline,      // n bytes rounded up to 4, at 4
    kFieldBufferData,  // GfxDeviceClient::WriteBufferData: address, chunked or inline
    kFieldChunked,     // a size word, then chunks of 4096 bytes each followed by a marker
    kFieldName,        // a 16-byte header at 8, then the characters as an inline block
    kFieldPatches,     // a display list's patch values
};

struct ThreadedField
{
    ThreadedFieldKind kind;
    uint8_t alignment;
    uint16_t size;  // the value's size, an array's element size, 0 when variable
};

enum ThreadedCommandFlags : uint8_t
{
    kCmdSubmit = 1 << 0,               // published right after it is written
    kCmdWait = 1 << 1,                 // then the client waits for the worker's reply
    kCmdThreaded = 1 << 2,             // written whenever the client is threaded
    kCmdThreadedOrSerialise = 1 << 3,  // written when threaded or serialising
    kCmdReserved = 1 << 4,             // never written
    kCmdClientOnly = 1 << 5,  // written by the client's own bookkeeping, not by an operation
};

struct ThreadedCommandInfo
{
    enum
    {
        kMaxFields = 8
    };
    uint32_t id;
    const char* operation;  // null for reserved IDs
    uint8_t flags;
    uint8_t fieldCount;
    ThreadedField fields[kMaxFields];
};

enum : uint32_t
{
    kThreadedCommandCount = kGfxCmdLast - kGfxCmdFirst + 1,
    kThreadedChunkSize = 4096,
    kThreadedMainQueueSize = 0x800000,
};

// The row of an ID from 10001 to 10168; null outside.
const ThreadedCommandInfo* GetThreadedCommandInfo(uint32_t id);
