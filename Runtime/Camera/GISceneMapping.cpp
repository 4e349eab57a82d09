/*
 * Resolves instance IDs and system hashes to renderer entries, systems, lightmap records and
 * terrains by following indices from one array into the next. Renderer lookups search a sorted
 * table that RebuildLookup derives from m_Renderers, so it must run again after that array
 * changes. Hash and terrain queries scan their arrays in order, and the first match wins. Stored
 * indices are range-checked before use, so a broken link ends in null, zero or false.
 */
#include "Runtime/Camera/GISceneMapping.h"

#include <algorithm>

// With entries for IDs 40, 12 and 40, the pairs (40, 0), (12, 1), (40, 2) sort to (12, 1), (40,
// 0), (40, 2) and end as (12, 1), (40, 0).
void GISceneMapping::RebuildLookup()
{
    rendererLookup.clear();
    rendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        rendererLookup.push_back(LookupPair{m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    // A stable sort keeps entries of one instance ID in entry order, so the
    // first of them survives.
    std::stable_sort(rendererLookup.begin(), rendererLookup.end(),
                     [](const LookupPair& a, const LookupPair& b)
                     { return a.instanceID < b.instanceID; });
    // unique compares neighbours only, so it depends on the sort above. It moves the kept pairs to
    // the front, and the resize drops the leftovers.
    LookupPair* end = std::unique(rendererLookup.begin(), rendererLookup.end(),
                                  [](const LookupPair& a, const LookupPair& b)
                                  { return a.instanceID == b.instanceID; });
    rendererLookup.resize_uninitialized(size_t(end - rendererLookup.begin()));
}

const GISceneMapping::RendererEntry* GISceneMapping::FindRendererEntry(int instanceID) const
{
    const LookupPair* found =
        std::lower_bound(rendererLookup.begin(), rendererLookup.end(), instanceID,
                         [](const LookupPair& pair, int id) { return pair.instanceID < id; });
    // lower_bound gives the first pair whose ID is not below the wanted one, which may be the end
    // or a larger ID. The last test covers a lookup built when m_Renderers was longer.
    if (found == rendererLookup.end() || found->instanceID != instanceID ||
        size_t(found->entryIndex) >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[size_t(found->entryIndex)];
}

// Callers pass stored indices and the -1 of a failed hash search straight in, since a negative or
// too large index comes back as null.
const GISceneMapping::System* GISceneMapping::SystemAt(int index) const
{
    return index >= 0 && size_t(index) < m_Systems.size() ? &m_Systems[size_t(index)] : nullptr;
}

const GISceneMapping::RendererEntry* GISceneMapping::FirstEntryOf(const System& system) const
{
    return system.rendererIndex < m_Renderers.size() ? &m_Renderers[system.rendererIndex] : nullptr;
}

const GISceneMapping::RendererEntry* GISceneMapping::GetRendererEntryByIndex(int systemIndex) const
{
    const System* system = SystemAt(systemIndex);
    return system != nullptr ? FirstEntryOf(*system) : nullptr;
}

uint32_t GISceneMapping::GetSystemIdByIndex(int systemIndex) const
{
    const System* system = SystemAt(systemIndex);
    return system != nullptr ? system->rendererSize : 0;
}

Hash128 GISceneMapping::GetSystemHashOfRenderer(int instanceID) const
{
    const RendererEntry* entry = FindRendererEntry(instanceID);
    const System* system = entry != nullptr ? SystemAt(entry->systemId) : nullptr;
    return system != nullptr ? system->inputSystemHash : Hash128();
}

void GISceneMapping::CollectSecondHashes(dynamic_array<Hash128>& hashes) const
{
    // The elements need no initial value because the loop overwrites each of them.
    hashes.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

bool GISceneMapping::HasSecondHash(const Hash128& hash) const
{
    return std::any_of(m_Systems.begin(), m_Systems.end(),
                       [&](const System& system) { return system.radiositySystemHash == hash; });
}

int GISceneMapping::FindSystemIndexByHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int(i);
    return -1;
}

const GISceneMapping::System* GISceneMapping::FindSystemByHash(const Hash128& hash) const
{
    return SystemAt(FindSystemIndexByHash(hash));
}

const GISceneMapping::LightmapRecord*
GISceneMapping::GetSystemLightmapRecord(const System* system) const
{
    // Null is accepted so that the result of a failed FindSystemByHash can be passed on directly.
    if (system == nullptr || system->atlasIndex < 0 ||
        size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const GISceneMapping::LightmapRecord*
GISceneMapping::FindLightmapRecordByHash(const Hash128& hash) const
{
    return GetSystemLightmapRecord(FindSystemByHash(hash));
}

// A terrain without a valid first system or first entry is passed over, so a non-null result
// guarantees that both exist.
const GISceneMapping::TerrainRecord* GISceneMapping::FindTerrain(int instanceID) const
{
    for (const TerrainRecord& terrain : m_TerrainChunks)
    {
        const System* first = SystemAt(terrain.firstSystemId);
        const RendererEntry* entry = first != nullptr ? FirstEntryOf(*first) : nullptr;
        if (entry != nullptr && entry->renderer.GetInstanceID() == instanceID)
            return &terrain;
    }
    return nullptr;
}

bool GISceneMapping::FindTerrainRecord(int instanceID, int* firstSystem, int* chunksAcross,
                                       int* chunksDown) const
{
    const TerrainRecord* terrain = FindTerrain(instanceID);
    if (terrain == nullptr)
        return false;
    if (firstSystem != nullptr)
        *firstSystem = terrain->firstSystemId;
    if (chunksAcross != nullptr)
        *chunksAcross = terrain->numChunksInX;
    if (chunksDown != nullptr)
        *chunksDown = terrain->numChunksInY;
    return true;
}

Hash128 GISceneMapping::GetEntryHashOfObject(int instanceID) const
{
    // The entry needs no null check: FindTerrain returns a terrain only after reaching that same
    // entry.
    if (const TerrainRecord* terrain = FindTerrain(instanceID))
        return GetRendererEntryByIndex(terrain->firstSystemId)->instanceHash;
    const RendererEntry* entry = FindRendererEntry(instanceID);
    return entry != nullptr ? entry->instanceHash : Hash128();
}

bool GISceneMapping::GetTerrainChunkScaleOffset(Vector4f& scaleOffset, int instanceID,
                                                const Hash128& hash) const
{
    const TerrainRecord* terrain = FindTerrain(instanceID);
    if (terrain == nullptr || terrain->numChunksInX <= 0 || terrain->numChunksInY <= 0)
        return false;
    const int across = terrain->numChunksInX;
    const int down = terrain->numChunksInY;
    // Chunk systems run row by row. With 4 across and 2 down, j = 6 is column 6 % 4 = 2 of row 6 /
    // 4 = 1, giving scale (0.25, 0.5) and offset (0.5, 0.5).
    for (int j = 0; j < across * down; ++j)
    {
        const System* chunk = SystemAt(terrain->firstSystemId + j);
        if (chunk == nullptr)
            return false;
        if (chunk->inputSystemHash == hash)
        {
            scaleOffset =
                Vector4f(1.0f / float(across), 1.0f / float(down),
                         float(j % across) / float(across), float(j / across) / float(down));
            return true;
        }
    }
    return false;
}

bool GISceneMapping::FindTerrainRecordByHash(const Hash128& hash, int& chunksAcross,
                                             int& chunksDown) const
{
    for (const TerrainRecord& terrain : m_TerrainChunks)
    {
        const System* first = SystemAt(terrain.firstSystemId);
        if (first != nullptr && first->inputSystemHash == hash)
        {
            chunksAcross = terrain.numChunksInX;
            chunksDown = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

Vector4f GISceneMapping::GetDynamicLightmapST(const GIAtlasPlacement* atlas,
                                              const RendererEntry& entry)
{
    const Vector4f& st = entry.dynamicLightmapSTInSystem;
    if (atlas == nullptr || !atlas->inUse)
        return st;
    // With st = (1, 1, 0, 0), width 0.5 and x 0.25, the x scale becomes 1 / 0.5 = 2 and the x
    // offset 0 - 1 * 0.25 / 0.5 = -0.5. An atlas in use must have a non-zero width and height.
    return Vector4f(st.x / atlas->width, st.y / atlas->height,
                    st.z - st.x * atlas->x / atlas->width, st.w - st.y * atlas->y / atlas->height);
}
