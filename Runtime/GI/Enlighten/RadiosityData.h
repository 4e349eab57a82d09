#pragma once
// The store of what was read of the GI data files, keyed by the hash the build
// named each system or probe set by.

#include <map>

#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/HashedKeySet.h"

// What was read for one system. Owns everything it points to.
struct RadiosityData
{
    GIKitData* inputWorkspace = nullptr;
    GIKitData* visibility = nullptr;
    GIKitData* systemCore = nullptr;
    GIKitData* albedoWorkspace = nullptr;
    RadiosityNormalTexture* normalTexture = nullptr;
    GIChartMap* chartMap = nullptr;
    // The albedo and emission, albedo width × height × 4 bytes each (8-bit
    // RGBA; the emission RGBM of range 97), made together and zeroed on the
    // first request for either; null without a system core.
    uint8_t* albedoBuffer = nullptr;
    uint8_t* emissionBuffer = nullptr;

    RadiosityData() = default;
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;
    ~RadiosityData() { Release(); }
    void Release();

    // The system core's albedo size; false without a readable core.
    bool GetAlbedoSize(int32_t& width, int32_t& height) const;
    uint8_t* GetAlbedoBuffer();
    uint8_t* GetEmissionBuffer();
    void ReleaseInputBuffers();
};

struct GIHashEntry
{
    Hash128 key;
};
using GIHashSet = HashedKeySet<GIHashEntry>;

class GIDataStore
{
public:
    GIDataStore() = default;
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;
    ~GIDataStore() { ClearAll(); }

    // Each stores what it read in the hash's record, made on first success.
    bool LoadSystemInputWorkspace(const EngineString& folder, const Hash128& hash);
    bool LoadSystemVisibility(const EngineString& folder, const Hash128& hash);
    bool LoadSystemAlbedoWorkspace(const EngineString& folder, const Hash128& hash);
    // The core, then the normal texture, then the chart map; all three make
    // the system loaded, else the whole record goes.
    bool LoadSystemCore(const EngineString& folder, const Hash128& hash);
    // Into the probe sets and the new probe sets.
    bool LoadProbeSet(const EngineString& folder, const Hash128& hash);
    // The new probe sets join the loaded ones.
    void CommitProbeSets();

    void RemoveSystem(const Hash128& hash);
    void RemoveCubeMap(const Hash128& hash);
    RadiosityData* FindSystemData(const Hash128& hash) const;
    GIKitData* FindProbeSet(const Hash128& hash) const;
    GIKitData* FindCubeMap(const Hash128& hash) const;

    void ClearSystems();
    void ClearProbeSets();
    void ClearCubeMaps();
    void ClearAll();
    // Frees every record's albedo and emission buffers (made again on use).
    void ReleaseInputBuffers();

    GIHashSet& GetLoadedSystems() { return m_LoadedSystems; }
    GIHashSet& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    GIHashSet& GetNewProbeSets() { return m_NewProbeSets; }
    size_t GetSystemCount() const { return m_Systems.size(); }

private:
    template <class Value>
    using HashMap = std::map<Hash128, Value*>;

    RadiosityData& FindOrCreateSystem(const Hash128& hash);
    // Reads one of the kit's parts of a system into its record.
    template <class Reader>
    bool LoadSystemPart(const EngineString& folder, const Hash128& hash, Reader read,
                        GIKitData* RadiosityData::*part);

    GIHashSet m_LoadedSystems;
    HashMap<RadiosityData> m_Systems;
    GIHashSet m_LoadedProbeSets;
    GIHashSet m_NewProbeSets;
    GIHashSet m_CubeMapHashes;
    GIHashSet m_CubeMapHashesSecondary;
    HashMap<GIKitData> m_ProbeSets;
    HashMap<GIKitData> m_CubeMaps;
};
