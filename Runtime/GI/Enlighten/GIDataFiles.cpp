/*
 * Reads GI data files, found by hash and kind, from a scene's GI folder into newly allocated
 * records. The public readers at the end pass a kind, a platform flag and a parsing function to
 * ReadGIFile, which builds the name, opens the file through OpenGIFile and wraps it in a stream
 * for the parser. Parsers check sizes against the bytes left before allocating and return null on
 * a bad or short file, so a reader yields either a complete record or false with a null result.
 * The caller owns the record. No state is kept between calls.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/GI/Enlighten/TavixGeoStream.h"
#include "Runtime/GI/GIGuid.h"

// These texts end up in file names, so changing one makes data already on disk unreachable. The
// readers below add the platform name to iws, rsc and rpc, giving for example "iws.neo", and use
// the others as they are.
const char kGIInputWorkspaceKind[] = "iws";
const char kGIVisibilityKind[] = "vis";
const char kGIAlbedoWorkspaceKind[] = "taw";
const char kGISystemCoreKind[] = "rsc";
const char kGINormalTextureKind[] = "rnt";
const char kGIChartMapKind[] = "ecm";
const char kGIProbeSetKind[] = "rpc";

namespace
{
const char kArchivePrefix[] = "archive:/";
const size_t kGuidSize = 16;

// The kind text of a file name: the kit's kinds carry the platform.
EngineString KindText(const char* kind, bool platformKind)
{
    return platformKind ? AppendPathNameExtension(kind, GetGIPlatformName(-1)) : EngineString(kind);
}

// The file's whole remainder as one record; at least a GUID.
GIKitData* ReadKitRecord(TavixGeoStream& stream)
{
    // No length is stored: the record runs to the end of the file, so extra bytes at the end
    // become part of it.
    const uint64_t size = stream.GetRemaining();
    if (size < kGuidSize)
        return nullptr;
    GIKitData* data = TAVIX_NEW(GIKitData, kMemGI)();
    // Leaving the bytes uninitialized is fine because the read either overwrites them all or the
    // record is deleted.
    data->bytes.resize_uninitialized(size_t(size));
    if (stream.Read(data->bytes.data(), 1, size_t(size)) != size)
    {
        TAVIX_DELETE(data, kMemGI);
        return nullptr;
    }
    return data;
}

// A byte length, then as many bytes of the kit's visibility data.
GIKitData* ReadVisibilityRecord(TavixGeoStream& stream)
{
    int32_t length = 0;
    // The order matters: a negative length is rejected by the signed comparison before the cast to
    // uint64_t could turn it into a huge number. Unlike ReadKitRecord, bytes after the stated
    // length are ignored.
    if (stream.Read(&length, sizeof(length), 1) != 1 || length < int32_t(kGuidSize) ||
        uint64_t(length) > stream.GetRemaining())
        return nullptr;
    GIKitData* data = TAVIX_NEW(GIKitData, kMemGI)();
    data->bytes.resize_uninitialized(size_t(length));
    if (stream.Read(data->bytes.data(), 1, size_t(length)) != size_t(length))
    {
        TAVIX_DELETE(data, kMemGI);
        return nullptr;
    }
    return data;
}

// Width, height and the number of 4-byte values after them. A product the
// file cannot hold, or negative sizes with values, is a damaged file.
bool ReadSizes(TavixGeoStream& stream, int32_t& width, int32_t& height, int64_t& count)
{
    if (stream.Read(&width, sizeof(width), 1) != 1 || stream.Read(&height, sizeof(height), 1) != 1)
        return false;
    // Widened before multiplying, so 65536 x 65536 gives 4294967296 instead of overflowing 32
    // bits.
    count = int64_t(width) * int64_t(height);
    // Zero or a negative product counts as an empty but valid file. Callers must therefore test
    // count > 0 before using it as a size.
    if (count <= 0)
        return true;
    // Two negative sizes give a positive product, so the signs are checked here: -2 x -3 is 6 and
    // fails. Dividing the remaining bytes by 4 avoids overflow in count * 4.
    return width > 0 && height > 0 && uint64_t(count) <= stream.GetRemaining() / 4;
}

RadiosityNormalTexture* ReadNormalTexture(TavixGeoStream& stream)
{
    int32_t width = 0, height = 0;
    int64_t count = 0;
    if (!ReadSizes(stream, width, height, count))
        return nullptr;
    // An empty texture still gets a header with the sizes as read, and zero texels.
    const size_t texels = count > 0 ? size_t(count) : 0;
    RadiosityNormalTexture* texture = RadiosityNormalTexture::Create(width, height, texels);
    if (stream.Read(texture->texels, 4, texels) != texels)
    {
        RadiosityNormalTexture::Destroy(texture);
        return nullptr;
    }
    return texture;
}

GIChartMap* ReadChartMap(TavixGeoStream& stream)
{
    int32_t width = 0, height = 0;
    int64_t count = 0;
    if (!ReadSizes(stream, width, height, count))
        return nullptr;
    GIChartMap* map = TAVIX_NEW(GIChartMap, kMemGI)();
    map->width = width;
    map->height = height;
    if (count <= 0)
        return map;
    // Allocated only for a map with values; the map's destructor frees it, so the delete after a
    // short read releases both blocks.
    map->values = static_cast<uint32_t*>(TAVIX_MALLOC_ALIGNED(kMemGI, size_t(count) * 4, 16));
    if (stream.Read(map->values, 4, size_t(count)) != size_t(count))
    {
        TAVIX_DELETE(map, kMemGI);
        return nullptr;
    }
    return map;
}

// Opens the kind's file of hash, reads it with read and reports a damaged one.
template <class Result, class ReadFunction>
bool ReadGIFile(Result*& result, const EngineString& folder, const Hash128& hash, const char* kind,
                bool platformKind, ReadFunction read)
{
    // The old pointer is overwritten, not freed, so the caller must not pass one that still owns a
    // record.
    result = nullptr;
    const EngineString name = MakeGIFileName(hash, KindText(kind, platformKind).c_str());
    FileAccessor file;
    if (!OpenGIFile(file, folder, name))
        return false;
    TavixGeoStream stream(file);
    result = read(stream);
    // Closed before the result is checked, so a damaged file is closed too. A file that cannot be
    // opened has already been reported by OpenGIFile.
    file.Close();
    TAVIX_FAIL_IF(result == nullptr,
                  FormatString("Failed reading from: '%s'.\n", name.c_str()).c_str(), false);
    return true;
}
}  // namespace

// The GUID is the first 16 bytes of the kit's data. The readers here reject shorter records; for a
// shorter one filled elsewhere, the default Hash128 is returned.
Hash128 GIKitData::GetGuid() const
{
    Hash128 guid;
    if (bytes.size() >= kGuidSize)
        std::memcpy(guid.u64, bytes.data(), kGuidSize);
    return guid;
}

// Header and texels share one 16-byte aligned block, with texels pointing just past the header.
// The texels are left uninitialized for the caller to fill, 4 bytes each.
RadiosityNormalTexture* RadiosityNormalTexture::Create(int32_t width, int32_t height,
                                                       size_t texelCount)
{
    void* block = TAVIX_MALLOC_ALIGNED(kMemGI, sizeof(RadiosityNormalTexture) + texelCount * 4, 16);
    auto* texture = static_cast<RadiosityNormalTexture*>(block);
    texture->width = width;
    texture->height = height;
    texture->texels = reinterpret_cast<uint8_t*>(texture + 1);
    return texture;
}

// Frees the single block, texels included, so texels must never be freed separately. Null is
// accepted.
void RadiosityNormalTexture::Destroy(RadiosityNormalTexture* texture)
{
    if (texture != nullptr)
        TAVIX_FREE(kMemGI, texture);
}

GIChartMap::~GIChartMap()
{
    if (values != nullptr)
        TAVIX_FREE(kMemGI, values);
}

// The index has no effect on the result. The name is part of the platform kinds' file names.
const char* GetGIPlatformName(int index)
{
    static_cast<void>(index);
    return "neo";
}

// Files are spread over subfolders named by the first two characters of the hash text: a hash
// starting "ab12" with kind "vis" gives "ab/ab12....vis", where the dots stand for the remaining
// characters.
EngineString MakeGIFileName(const Hash128& hash, const char* kind)
{
    const EngineString text = GIHashToString(hash);
    return AppendPathNameExtension(AppendPathName(text.substr(0, 2), text), kind);
}

EngineString ResolveGIFilePath(const EngineString& folder, const EngineString& name)
{
    const EngineString path = AppendPathName(folder, name);
    // The folder alone decides: under a relative folder the joined path is made absolute.
    return IsAbsoluteFilePath(folder.c_str()) ? path : PathToAbsolutePath(path.c_str());
}

// Drops the last two components of an archive folder and adds "Lightmaps": "archive:/a/b/c"
// becomes "archive:/a/Lightmaps". An empty result means there is no fallback, which OpenGIFile
// tests for.
EngineString GetGIFallbackFolder(const EngineString& folder)
{
    if (!BeginsWith(folder, kArchivePrefix))
        return EngineString();
    return AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)),
                          "Lightmaps");
}

bool OpenGIFile(FileAccessor& file, const EngineString& folder, const EngineString& name)
{
    // The scene's own folder wins; the fallback is tried only after this open fails, and an error
    // is logged only when both have failed.
    if (file.Open(ResolveGIFilePath(folder, name).c_str(), kReadPermission))
        return true;
    const EngineString fallback = GetGIFallbackFolder(folder);
    if (!fallback.empty() && file.Open(ResolveGIFilePath(fallback, name).c_str(), kReadPermission))
        return true;
    ErrorString(FormatString("Failed opening GI file: '%s'.\n", name.c_str()).c_str());
    return false;
}

bool ReadGIInputWorkspaceFile(GIKitData*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGIInputWorkspaceKind, true, ReadKitRecord);
}

bool ReadGIVisibilityFile(GIKitData*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGIVisibilityKind, false, ReadVisibilityRecord);
}

bool ReadGIAlbedoWorkspaceFile(GIKitData*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGIAlbedoWorkspaceKind, false, ReadKitRecord);
}

bool ReadGISystemCoreFile(GIKitData*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGISystemCoreKind, true, ReadKitRecord);
}

// The result must be released with RadiosityNormalTexture::Destroy, since its texels lie in the
// same block as the header.
bool ReadGINormalTextureFile(RadiosityNormalTexture*& result, const EngineString& folder,
                             const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGINormalTextureKind, false, ReadNormalTexture);
}

bool ReadGIChartMapFile(GIChartMap*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGIChartMapKind, false, ReadChartMap);
}

bool ReadGIProbeSetFile(GIKitData*& result, const EngineString& folder, const Hash128& hash)
{
    return ReadGIFile(result, folder, hash, kGIProbeSetKind, true, ReadKitRecord);
}
