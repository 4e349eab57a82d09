#pragma once
// The GI kit's precomputed data: the five kinds a scene's build writes for
// each system and probe set, their readers, deleters and writers, and the
// queries and material update the engine calls on them.
//
// Every record is little-endian and begins with the same 24-byte header: the
// object's GUID (16 bytes), a 4-byte magic and the format version (1). After
// it, by kind:
//   system core     "TGSC": u32 environment resolution, i32 output width and
//                   height, i32 albedo width and height
//   input workspace "TGIW": u32 point count, then per point 3 floats of
//                   position and 3 of normal; point i lights output texel i
//                   (rows of output width from the top)
//   visibility      "TGVS": u32 count, then count floats of sky visibility
//                   (0 to 1) per input point; a count of 0 sees all the sky
//   albedo workspace "TGAW": i32 albedo width and height, u32 material count,
//                   the materials' 16-byte identifiers, then one u32 material
//                   index per albedo texel (0xffffffff for none)
//   probe-set core  "TGPS": u32 environment resolution, u32 probe count, then
//                   3 floats of position per probe
// A reader answers null for a record that is short, of another kind or
// version, or whose counts do not match its sizes.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Hash128.h"

namespace Enlighten
{
using Guid = Hash128;

enum
{
    kRecordHeaderSize = 24,
    kRecordVersion = 1,
    kNoMaterial = 0xffffffffu,
};

struct SystemCore
{
    Guid guid;
    uint32_t environmentResolution;
    int32_t outputWidth;
    int32_t outputHeight;
    int32_t albedoWidth;
    int32_t albedoHeight;
};

struct InputPoint
{
    float position[3];
    float normal[3];
};

struct InputWorkspace
{
    Guid guid;
    dynamic_array<InputPoint> points{kMemGI};
};

struct VisibilityData
{
    Guid guid;
    dynamic_array<float> skyVisibility{kMemGI};
};

struct AlbedoWorkspace
{
    Guid guid;
    int32_t width = 0;
    int32_t height = 0;
    dynamic_array<Guid> materials{kMemGI};
    dynamic_array<uint32_t> texelMaterials{kMemGI};
};

struct ProbeSetCore
{
    Guid guid;
    uint32_t environmentResolution;
    dynamic_array<float> positions{kMemGI};  // 3 per probe
};

// Readers over a whole record; null when the bytes are not one.
SystemCore* ReadSystemCore(const void* bytes, size_t size);
InputWorkspace* ReadInputWorkspace(const void* bytes, size_t size);
VisibilityData* ReadVisibilityData(const void* bytes, size_t size);
AlbedoWorkspace* ReadAlbedoWorkspace(const void* bytes, size_t size);
ProbeSetCore* ReadProbeSetCore(const void* bytes, size_t size);

// Deleters; null is ignored.
void DeleteSystemCore(SystemCore* core);
void DeleteInputWorkspace(InputWorkspace* workspace);
void DeleteVisibilityData(VisibilityData* visibility);
void DeleteAlbedoWorkspace(AlbedoWorkspace* workspace);
void DeleteProbeSetCore(ProbeSetCore* core);

// Writers of the same formats, for the build and the tests.
void WriteSystemCore(const SystemCore& core, dynamic_array<uint8_t>& bytes);
void WriteInputWorkspace(const InputWorkspace& workspace, dynamic_array<uint8_t>& bytes);
void WriteVisibilityData(const VisibilityData& visibility, dynamic_array<uint8_t>& bytes);
void WriteAlbedoWorkspace(const AlbedoWorkspace& workspace, dynamic_array<uint8_t>& bytes);
void WriteProbeSetCore(const ProbeSetCore& core, dynamic_array<uint8_t>& bytes);

// The albedo (and emission) buffer size of a system: its core's albedo size.
bool GetTextureAlbedoSize(const SystemCore* core, int32_t& width, int32_t& height);

// -1 for a null workspace.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);

struct DebugPoint
{
    float position[3];
    float normal[3];
};
bool GetInputWorkspaceDebugPoint(const InputWorkspace& workspace, int32_t index, DebugPoint& point);

// The lighting of a system's input points, as the copy input lighting command
// hands it out: 4 floats (linear RGB and 1) per point.
struct InputLightingBuffer
{
    Guid system;
    int32_t pointCount;
    float* values;  // after the record, in the same block
};
void DeleteInputLightingBuffer(InputLightingBuffer* buffer);
// The lit colour (RGBA) of input point index; false out of range.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace& workspace, int32_t index,
                                    const InputLightingBuffer& lighting, float rgba[4]);

// The workspace UpdateMaterialInAlbedoTextures needs for a material data.
size_t CalcMaterialGuidsLookupWorkspaceSize(const AlbedoWorkspace& workspace);

// Writes the colours of one material into every texel the material covers:
// the albedo buffer (when given) as 8-bit linear RGBA, the emission buffer
// (when given) as RGBM of range emissionRange. Both buffers are width ×
// height × 4 bytes and must match the workspace's size. Material identifiers
// matching no material are skipped; all-bits-set identifiers are reserved.
// False when the material is not in the workspace, the sizes do not match or
// the lookup workspace is too small.
bool UpdateMaterialInAlbedoTextures(const AlbedoWorkspace& workspace, uint8_t* albedo,
                                    uint8_t* emission, int32_t width, int32_t height,
                                    const Guid& material, const float albedoColor[4],
                                    const float emissionColor[4], float emissionRange,
                                    void* lookupWorkspace, size_t lookupWorkspaceSize);
}  // namespace Enlighten
