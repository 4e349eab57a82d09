/*
 * Keeps rendered outputs of cached materials on disk and brings them back instead of rendering
 * them. LoadOutputs reads a material's files, hands the good ones to the current job and notes
 * their package UIDs in fromCache; StoreOutputs takes that set and writes the remaining outputs.
 * Both keep the folder's name list in step with the files, and a file that fails to read or write
 * is deleted and unlisted. Materials whose inputs have changed bypass the cache in both
 * directions.
 */
#include "Runtime/Substance/SubstanceCache.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/File.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostFileAttributes.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace SubstanceCache
{
namespace
{
// Bytes ahead of the pixels. With a 16-byte record this is 20, so a file holding a chain of 1024
// bytes must be 1044 long.
constexpr size_t kHeadSize = sizeof(SubstanceOutputRecord) + sizeof(uint32_t);

bool UsesCache(const ProceduralMaterial& material)
{
    const int behavior = material.GetLoadingBehavior();
    return behavior == ProceduralMaterial::kLoadAtStartCached ||
           behavior == ProceduralMaterial::kLoadOnRequestCached;
}

// The chain's size for a record, or -1 when the record describes none.
int64_t ChainSize(const SubstanceOutputRecord& record, int format)
{
    if (record.width == 0 || record.height == 0)
        return -1;
    const int full = CalculateMipMapCount3D(record.width, record.height, 1);
    // A count of 0 stands for the full chain. A 4x4 record has three levels (4, 2, 1), so 0 is
    // read as 3, while 4 is refused with -1.
    const int mips = record.mipCount != 0 ? record.mipCount : full;
    if (mips > full)
        return -1;
    return CalculateMipChainSize(record.width, record.height, format, mips);
}

// Loading passes create as false, so a mere lookup asks for no new folder; storing passes true.
// Both callers give up on an empty path.
EngineString FolderPath(const ProceduralMaterial& material, bool create)
{
    return DownloadCacheRegistry::Get().GetCurrentCache()->GetEntryFolder(
        GetFolderName(material).c_str(), create);
}

// The folder's list holds file names below it: the cache reads no other.
void Remove(EngineStringVector& list, const EngineString& name)
{
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

void WriteList(const EngineString& folder, const EngineStringVector& list)
{
    // With no file left to list, the whole folder goes, so no entry stays behind with an empty
    // list.
    if (list.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return;
    }
    DownloadCache::WriteEntryInfo(folder, list);
    DownloadCacheRegistry::Get().GetCurrentCache()->TouchEntry(folder, DownloadCache::Now());
}
}  // namespace

EngineString GetFolderName(const ProceduralMaterial& material)
{
    // The bytes are neither padded nor separated: 1, 20 and 255 add "120255" to the name.
    const auto* bytes = reinterpret_cast<const uint8_t*>(material.GetHash().u64);
    EngineString name;
    for (int i = 0; i < 16; ++i)
        name += FormatString("%u", unsigned(bytes[i]));
    return name;
}

EngineString GetFileName(const ProceduralTexture& texture)
{
    return FormatString("%u.cache", texture.GetPackageUID());
}

bool ReadOutputFile(const EngineString& path, ProceduralTexture& texture, Outputs& read)
{
    File file;
    if (!file.Open(path.c_str(), kReadPermission))
        return false;
    SubstanceOutputRecord record;
    uint32_t size = 0;
    if (file.Read(&record, sizeof(record)) != sizeof(record) ||
        file.Read(&size, sizeof(size)) != sizeof(size))
        return false;
    // The format comes from the texture, not the file, so a file written for another format is
    // refused when its chain size differs.
    const int64_t expected = ChainSize(record, texture.GetOutputFormat());
    // The sign is tested first because -1 cast to uint64_t would be a huge size. The file length
    // must match too, so a truncated file or one with extra bytes is refused before memory is
    // allocated.
    if (expected < 0 || uint64_t(expected) != size ||
        GetFileLength(path.c_str()) != size + kHeadSize)
        return false;
    auto* pixels = static_cast<uint8_t*>(AllocateWithLabel(size != 0 ? size : 1, 16, kMemSubstance,
                                                           kAllocateOptionReturnNullIfOutOfMemory,
                                                           __FILE__, __LINE__));
    if (pixels == nullptr)
        return false;
    if (file.Read(pixels, size) != size)
    {
        FreeWithLabel(pixels, kMemSubstance);
        return false;
    }
    // The record was stored whole, so its pointer field came from the file and means nothing in
    // this process; it is replaced before the record is kept.
    record.pixels = pixels;
    // A texture new to the map gets an entry with null pixels. If it was read before, the earlier
    // pixels are freed here, as the map entry is their owner.
    SubstanceOutputRecord& entry = read[&texture];
    if (entry.pixels != nullptr)
        FreeWithLabel(entry.pixels, kMemSubstance);
    entry = record;
    return true;
}

bool WriteOutputFile(const EngineString& path, ProceduralTexture& texture,
                     const SubstanceOutputRecord& record)
{
    // In these two states an existing file is left as it is and reported as written, so
    // StoreOutputs keeps its name in the list.
    if (IsFileCreated(path.c_str()) && (texture.GetState() == ProceduralTexture::kStateBaked ||
                                        texture.GetState() == ProceduralTexture::kStateOutput))
        return true;
    const int64_t size = ChainSize(record, texture.GetOutputFormat());
    if (size < 0 || record.pixels == nullptr)
        return false;
    // Room is made for head and chain before the file is opened, so a refusal here leaves nothing
    // half written.
    if (!DownloadCacheRegistry::Get().GetCurrentCache()->FreeSpace(uint64_t(size) + kHeadSize))
        return false;
    File file;
    if (!file.Open(path.c_str(), kWritePermission))
        return false;
    const uint32_t n = uint32_t(size);
    const bool written = file.Write(&record, sizeof(record)) && file.Write(&n, sizeof(n)) &&
                         file.Write(record.pixels, n);
    // Close runs even after a failed write, and its result counts as well. On false, StoreOutputs
    // deletes the file, so a partial one is never listed.
    const bool closed = file.Close();
    SetFileNoBackupAttribute(path.c_str(), true);
    return written && closed;
}

bool LoadOutputs(ProceduralMaterial& material, std::set<uint32_t>& fromCache)
{
    if (!UsesCache(material) ||
        (material.GetSubstanceFlags() & ProceduralMaterial::kFlagInputsChanged) != 0)
        return false;
    const EngineString folder = FolderPath(material, false);
    int32_t time = 0;
    EngineStringVector list;
    if (folder.empty() || !DownloadCache::ReadEntryInfo(folder, time, &list) || list.empty())
        return false;
    Outputs read;
    bool all = true;
    for (ProceduralTexture* texture : material.GetOutputTextures())
    {
        const EngineString name = GetFileName(*texture);
        const EngineString path = folder + "/" + name;
        if (ReadOutputFile(path, *texture, read))
        {
            fromCache.insert(texture->GetPackageUID());
            continue;
        }
        // The bad file has to go: WriteOutputFile may accept an existing file without looking
        // inside. As its UID is not in fromCache, StoreOutputs can write it afresh.
        DeleteFileOrDirectory(path.c_str());
        Remove(list, name);
        all = false;
    }
    // Outputs that were read are used even when others are missing; the false result only says
    // that the set is incomplete.
    GetSubstanceSystem().AddCachedOutputsToCurrentJob(read);
    WriteList(folder, list);
    return all && !list.empty();
}

void StoreOutputs(ProceduralMaterial& material, const Outputs& outputs,
                  const std::set<uint32_t>& fromCache)
{
    const uint32_t flags = material.GetSubstanceFlags();
    // The stored flag stops a second round of writing, and outputs of changed inputs must not
    // replace those of the saved state.
    if (!UsesCache(material) || (flags & (ProceduralMaterial::kFlagOutputsStored |
                                          ProceduralMaterial::kFlagInputsChanged)) != 0)
        return;
    const EngineString folder = FolderPath(material, true);
    if (folder.empty())
        return;
    int32_t time = 0;
    EngineStringVector list;
    if (!DownloadCache::ReadEntryInfo(folder, time, &list))
        list.clear();
    for (const auto& [texture, record] : outputs)
    {
        if (fromCache.count(texture->GetPackageUID()) != 0)
            continue;
        const EngineString name = GetFileName(*texture);
        const EngineString path = folder + "/" + name;
        if (WriteOutputFile(path, *texture, record))
        {
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
        }
        else
        {
            DeleteFileOrDirectory(path.c_str());
            Remove(list, name);
        }
    }
    WriteList(folder, list);
    // The flag is set only when at least one file is listed, so a store that failed altogether can
    // be tried again.
    if (!list.empty())
        material.AddSubstanceFlags(ProceduralMaterial::kFlagOutputsStored);
}
}  // namespace SubstanceCache
