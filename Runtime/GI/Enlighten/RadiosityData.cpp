/*
 * Keeps the GI data read from files in maps from hash to owned object. Loaders read first and
 * touch the store only after a successful read, so a missing file leaves earlier data in place; a
 * system core also needs its normal texture and chart map, and without them the whole record is
 * removed. Sets beside the maps note which hashes were loaded. The store owns what the Find
 * methods return, so removing or clearing an entry leaves such pointers dangling.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Kits/GIKit/GIKitData.h"

namespace
{
template <class Value>
void FreeAll(std::map<Hash128, Value*>& map)
{
    for (auto& [hash, value] : map)
        TAVIX_DELETE(value, kMemGI);
    map.clear();
}

template <class Value>
Value* FindIn(const std::map<Hash128, Value*>& map, const Hash128& hash)
{
    auto it = map.find(hash);
    return it != map.end() ? it->second : nullptr;
}

template <class Value>
void EraseFrom(std::map<Hash128, Value*>& map, const Hash128& hash)
{
    auto it = map.find(hash);
    if (it == map.end())
        return;
    TAVIX_DELETE(it->second, kMemGI);
    map.erase(it);
}

// Frees the old value before storing the new one, so value must not be the pointer already in
// slot.
template <class Value>
void Replace(Value*& slot, Value* value)
{
    TAVIX_DELETE(slot, kMemGI);
    slot = value;
}
}  // namespace

void RadiosityData::Release()
{
    for (GIKitData** kit : {&inputWorkspace, &visibility, &systemCore, &albedoWorkspace})
    {
        TAVIX_DELETE(*kit, kMemGI);
        *kit = nullptr;
    }
    RadiosityNormalTexture::Destroy(normalTexture);
    normalTexture = nullptr;
    TAVIX_DELETE(chartMap, kMemGI);
    chartMap = nullptr;
    ReleaseInputBuffers();
}

bool RadiosityData::GetAlbedoSize(int32_t& width, int32_t& height) const
{
    if (systemCore == nullptr)
        return false;
    // The kit's core is rebuilt from the bytes for this one question and deleted again, so each
    // call pays for a full read of the core.
    Enlighten::SystemCore* core =
        Enlighten::ReadSystemCore(systemCore->bytes.data(), systemCore->bytes.size());
    const bool known = Enlighten::GetTextureAlbedoSize(core, width, height);
    Enlighten::DeleteSystemCore(core);
    return known;
}

uint8_t* RadiosityData::GetAlbedoBuffer()
{
    // The two buffers are made and freed together, so testing one answers for both.
    if (albedoBuffer == nullptr)
    {
        int32_t width = 0, height = 0;
        if (!GetAlbedoSize(width, height))
            return nullptr;
        // Widened to size_t before multiplying, so that the product is not computed in 32-bit
        // ints. A 64 × 32 albedo takes 8192 bytes; 0 × 32 gives 0, raised to 4 so that an empty
        // albedo still asks for a real block.
        const size_t size = std::max<size_t>(size_t(width) * size_t(height) * 4, 4);
        for (uint8_t** buffer : {&albedoBuffer, &emissionBuffer})
        {
            *buffer = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemGI, size, 16));
            std::memset(*buffer, 0, size);
        }
    }
    return albedoBuffer;
}

uint8_t* RadiosityData::GetEmissionBuffer()
{
    return GetAlbedoBuffer() != nullptr ? emissionBuffer : nullptr;
}

void RadiosityData::ReleaseInputBuffers()
{
    for (uint8_t** buffer : {&albedoBuffer, &emissionBuffer})
    {
        if (*buffer != nullptr)
            TAVIX_FREE(kMemGI, *buffer);
        *buffer = nullptr;
    }
}

RadiosityData& GIDataStore::FindOrCreateSystem(const Hash128& hash)
{
    // Indexing inserts a null slot for a new hash, filled at once because ReleaseInputBuffers
    // follows every pointer in the map. The record lies outside the map's nodes, so the reference
    // survives later insertions.
    RadiosityData*& record = m_Systems[hash];
    if (record == nullptr)
        record = TAVIX_NEW(RadiosityData, kMemGI)();
    return *record;
}

template <class Reader>
bool GIDataStore::LoadSystemPart(const EngineString& folder, const Hash128& hash, Reader read,
                                 GIKitData* RadiosityData::*part)
{
    GIKitData* data = nullptr;
    if (!read(data, folder, hash))
        return false;
    // The record is looked up only after the read, so a failed file neither creates an empty
    // system nor drops the part held before.
    Replace(FindOrCreateSystem(hash).*part, data);
    return true;
}

bool GIDataStore::LoadSystemInputWorkspace(const EngineString& folder, const Hash128& hash)
{
    return LoadSystemPart(folder, hash, ReadGIInputWorkspaceFile, &RadiosityData::inputWorkspace);
}

bool GIDataStore::LoadSystemVisibility(const EngineString& folder, const Hash128& hash)
{
    return LoadSystemPart(folder, hash, ReadGIVisibilityFile, &RadiosityData::visibility);
}

bool GIDataStore::LoadSystemAlbedoWorkspace(const EngineString& folder, const Hash128& hash)
{
    return LoadSystemPart(folder, hash, ReadGIAlbedoWorkspaceFile, &RadiosityData::albedoWorkspace);
}

bool GIDataStore::LoadSystemCore(const EngineString& folder, const Hash128& hash)
{
    GIKitData* core = nullptr;
    if (!ReadGISystemCoreFile(core, folder, hash))
        return false;
    RadiosityData& record = FindOrCreateSystem(hash);
    Replace(record.systemCore, core);

    RadiosityNormalTexture* normals = nullptr;
    GIChartMap* charts = nullptr;
    // The chart map is read only if the normal texture was. When the chart map fails, the normals
    // are already allocated, so results go into the record before the outcome is tested, and
    // removing the record frees them too.
    const bool complete =
        ReadGINormalTextureFile(normals, folder, hash) && ReadGIChartMapFile(charts, folder, hash);
    if (normals != nullptr)
    {
        RadiosityNormalTexture::Destroy(record.normalTexture);
        record.normalTexture = normals;
    }
    if (charts != nullptr)
        Replace(record.chartMap, charts);
    if (!complete)
    {
        // Takes with it the new core and any workspace or visibility data loaded earlier under
        // this hash; record must not be used after this.
        RemoveSystem(hash);
        return false;
    }
    m_LoadedSystems.Append({hash});
    return true;
}

bool GIDataStore::LoadProbeSet(const EngineString& folder, const Hash128& hash)
{
    GIKitData* data = nullptr;
    if (!ReadGIProbeSetFile(data, folder, hash))
        return false;
    Replace(m_ProbeSets[hash], data);
    // The data can be found from here on; only its hash waits among the new sets until
    // CommitProbeSets.
    m_NewProbeSets.Append({hash});
    return true;
}

void GIDataStore::CommitProbeSets()
{
    for (const GIHashEntry& entry : m_NewProbeSets)
        m_LoadedProbeSets.Append(entry);
    m_NewProbeSets.Clear();
}

void GIDataStore::RemoveSystem(const Hash128& hash)
{
    EraseFrom(m_Systems, hash);
}

void GIDataStore::RemoveCubeMap(const Hash128& hash)
{
    EraseFrom(m_CubeMaps, hash);
}

RadiosityData* GIDataStore::FindSystemData(const Hash128& hash) const
{
    return FindIn(m_Systems, hash);
}

GIKitData* GIDataStore::FindProbeSet(const Hash128& hash) const
{
    return FindIn(m_ProbeSets, hash);
}

GIKitData* GIDataStore::FindCubeMap(const Hash128& hash) const
{
    return FindIn(m_CubeMaps, hash);
}

void GIDataStore::ClearSystems()
{
    FreeAll(m_Systems);
    m_LoadedSystems.Clear();
}

void GIDataStore::ClearProbeSets()
{
    FreeAll(m_ProbeSets);
    m_LoadedProbeSets.Clear();
    // Emptied with the map, or a later commit would list hashes whose data is gone.
    m_NewProbeSets.Clear();
}

void GIDataStore::ClearCubeMaps()
{
    FreeAll(m_CubeMaps);
    m_CubeMapHashes.Clear();
    m_CubeMapHashesSecondary.Clear();
}

void GIDataStore::ReleaseInputBuffers()
{
    for (auto& [hash, record] : m_Systems)
        record->ReleaseInputBuffers();
}

void GIDataStore::ClearAll()
{
    ClearSystems();
    ClearProbeSets();
    ClearCubeMaps();
}
