#pragma once
// The albedo and emission a GI system's kit solve reflects and emits, kept in
// the system's buffers: the system's renderers drawn with their materials'
// meta pass (light mode "Meta") into the system's lightmap space at twice its
// size, read back, dilated, halved; and the emission of one material written
// directly.

#include <cstdint>

#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"

struct ColorRGBA;
struct GIChartMap;
struct Hash128;
class Material;
struct RadiosityData;

// One renderer the meta pass draws.
struct GIMetaRendererRecord
{
    int32_t instanceID;
    Vector4f lightmapST;         // scale (x, y), offset (z, w) in the system
    Vector4f dynamicLightmapST;  // (1, 1, 0, 0), or a terrain chunk's place
};
using GIMetaRendererRecords = dynamic_array<GIMetaRendererRecord>;

// Bits of the meta pass's request flags.
enum GIMetaFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaEmissionRealtime = 2,  // materials whose lightmap flags have bit 0
    kGIMetaEmissionBaked = 4,     // materials whose lightmap flags have bit 1
    kGIMetaAlternativeVertex = 8,
};

// The meta pass of the material's shader (the error shader's without one):
// the last pass of its active subshader with light mode "Meta"; -1 for none.
int GetMetaPassIndex(const Material* material);

// Draws the records into a width × height image (R, G, B, A bytes; A is
// coverage). mode 0 albedo, 1 emission. False without a render texture or
// on a device that cannot draw (a lost one).
bool RenderMetaPass(int mode, int width, int height, const GIMetaRendererRecords& records,
                    uint32_t flags, dynamic_array<uint8_t>& image);
// The meta pass into destination, through DilateAndDownsample when
// postProcess is set (destination then holds the reduced size), else the
// image as drawn. Albedo needs a graphics device (reported otherwise).
bool RenderGIAlbedo(int width, int height, const GIMetaRendererRecords& records,
                    uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                    bool postProcess, const GIChartMap* chartMap);
bool RenderGIEmission(int width, int height, const GIMetaRendererRecords& records,
                      uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                      bool postProcess, const GIChartMap* chartMap);

// Renders the albedo (and, withEmission, the emission; else the emission is
// cleared) of the kit system with this GUID into its buffers. includeBaked
// also draws the emission of materials marked for baked GI. False on any
// failure: an albedo failure leaves both buffers, an emission failure keeps
// the new albedo.
bool UpdateSystemAlbedoAndEmission(const Hash128& systemGuid, bool withEmission, bool includeBaked);

// Writes colour (sRGB, made linear) as the emission of every albedo texel of
// the material the key names; the kit's answer (false without the albedo
// size, emission buffer or material data, or for a material not in it).
bool UpdateEmissionInAlbedoData(const Hash128& key, RadiosityData& data, const ColorRGBA& color);
