#pragma once
// The GI data files a scene's build left in its GI folder, and their readers.
//
// Each file lies under the scene's GI folder as <two hash digits>/<hash>.<kind>
// (the kit's kinds "iws", "rsc" and "rpc" with ".neo" after it). The kit's
// kinds are kept as byte records whose first 16 bytes are the object's GUID;
// the normal texture and the chart map are the engine's own:
//   int32 width, int32 height, then width × height 4-byte values (RGBA texels
//   or chart identifiers), little-endian.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"

class FileAccessor;

// One object of the GI kit's own data: its bytes, the GUID first.
struct GIKitData
{
    dynamic_array<uint8_t> bytes{kMemGI};

    Hash128 GetGuid() const;
};

// One block: the sizes, the texel pointer and the texels after them.
struct RadiosityNormalTexture
{
    int32_t width;
    int32_t height;
    uint8_t* texels;  // 4 bytes per texel, RGBA

    static RadiosityNormalTexture* Create(int32_t width, int32_t height, size_t texelCount);
    static void Destroy(RadiosityNormalTexture* texture);
};

struct GIChartMap
{
    uint32_t* values = nullptr;  // aligned to 16, owned; null when empty
    int32_t width = 0;
    int32_t height = 0;

    GIChartMap() = default;
    GIChartMap(const GIChartMap&) = delete;
    GIChartMap& operator=(const GIChartMap&) = delete;
    ~GIChartMap();
};

// The kind texts of the GI data files.
extern const char kGIInputWorkspaceKind[];   // "iws", a kit kind
extern const char kGIVisibilityKind[];       // "vis"
extern const char kGIAlbedoWorkspaceKind[];  // "taw"
extern const char kGISystemCoreKind[];       // "rsc", a kit kind
extern const char kGINormalTextureKind[];    // "rnt"
extern const char kGIChartMapKind[];         // "ecm"
extern const char kGIProbeSetKind[];         // "rpc", a kit kind

// The kit's platform name: "neo" for -1, this system's platform.
const char* GetGIPlatformName(int index);
// "<first two digits>/<hash text>.<kind>".
EngineString MakeGIFileName(const Hash128& hash, const char* kind);
// folder/name, made absolute through the file system unless folder already is.
EngineString ResolveGIFilePath(const EngineString& folder, const EngineString& name);
// Opens folder/name for reading; a folder under "archive:/" is retried under
// the "Lightmaps" folder two levels up. Reports "Failed opening GI file".
bool OpenGIFile(FileAccessor& file, const EngineString& folder, const EngineString& name);
// The fallback folder of an asset bundle's GI folder; empty for other folders.
EngineString GetGIFallbackFolder(const EngineString& folder);

// The readers, one per kind: false with a null result when the file cannot be
// opened or read ("Failed reading from: '<name>'." for a damaged file).
bool ReadGIInputWorkspaceFile(GIKitData*& result, const EngineString& folder, const Hash128& hash);
bool ReadGIVisibilityFile(GIKitData*& result, const EngineString& folder, const Hash128& hash);
bool ReadGIAlbedoWorkspaceFile(GIKitData*& result, const EngineString& folder, const Hash128& hash);
bool ReadGISystemCoreFile(GIKitData*& result, const EngineString& folder, const Hash128& hash);
bool ReadGINormalTextureFile(RadiosityNormalTexture*& result, const EngineString& folder,
                             const Hash128& hash);
bool ReadGIChartMapFile(GIChartMap*& result, const EngineString& folder, const Hash128& hash);
bool ReadGIProbeSetFile(GIKitData*& result, const EngineString& folder, const Hash128& hash);
