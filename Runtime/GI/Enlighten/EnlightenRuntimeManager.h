#pragma once
// EnlightenRuntimeManager: the realtime GI state of the loaded scene, the one
// client of the GI scene manager. It keeps the GI kit's systems, probe sets,
// lights and sky in line with the scene's loaded GI data and the scene by
// differences of hashed key sets, runs one kit update per frame on its worker
// threads, uploads the atlas textures the kit wrote and hands them to the
// lightmap settings and the probes' coefficients to the light probes. Main
// thread only (the kit's workers write into the memory it hands out).

#include <atomic>
#include <cstdint>
#include <map>

#include "Kits/GIKit/GIKitUpdateManager.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/Enlighten/TavixGPUTexture.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/ObjectModel/IEnlighten.h"

class HLRTManager;
class Texture2D;
struct ColorRGBA32;
struct EnlightenSystemInformation;
class SceneLightProbes;

// The output textures of one lightmap atlas, shared by its systems.
struct GIAtlasTextures
{
    enum
    {
        kFirstOutput = 0,
        kSecondOutput = 1,
        kDirectionality = 2,
        kTextureCount = 3
    };
    int32_t textures[kTextureCount] = {};  // instance IDs, 0 for none
    bool modified[kTextureCount] = {};
    std::atomic<int32_t> users{1};
    std::atomic<int32_t> reservedCount{0};
};

// What the GI runtime needs of the scene's light probes: its probe sets, each
// a hash and a first probe, and the probes' dynamic coefficients.
class GILightProbesSource
{
public:
    virtual size_t GetProbeSetCount() const = 0;
    virtual Hash128 GetProbeSetHash(size_t index) const = 0;
    virtual bool FindProbeSet(const Hash128& hash, uint32_t& firstProbe) const = 0;
    virtual int32_t GetProbeCount() const = 0;
    virtual void RebuildProbeSetIndex() = 0;
    // 12 floats a probe; null detaches.
    virtual void SetDynamicCoefficients(const float* coefficients, int32_t probeCount) = 0;

protected:
    ~GILightProbesSource() = default;
};

struct GISystemEntry
{
    Hash128 key;  // the input hash
    Hash128 guid;
};
using GISystemSet = HashedKeySet<GISystemEntry>;

class EnlightenRuntimeManager : public GISceneManagerClient, public IEnlighten
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    // GISceneManagerClient
    int32_t GetSortOrder() override { return 3; }
    int32_t GetUpdatePhases() override;
    void RefreshInputs() override { RenderAllSystemAlbedo(); }
    void RefreshInputsSecondary() override { RenderAllSystemAlbedo(); }
    void OnSceneLoaded(const EngineString& scenePath) override;
    int32_t ReservedAbstractA() override { return 1; }
    void ReservedAbstractB() override {}
    int32_t ReservedQueryA() override { return 0; }
    void OnLightsChanged(const GILightSetDiff& diff) override;
    void OnEnvironmentChanged(const Hash128& hash) override;
    int32_t GetLightSelection() override;
    void Update() override;
    void Clear() override;
    int32_t ReservedQueryB() override { return 1; }
    void ReleaseInputBuffers() override;
    Hash128 GetEnvironmentHash() override;

    // IEnlighten
    void UpdateDynamicEmission(Renderer& renderer, const ColorRGBA& color) override;
    bool MarkRendererSystemDirty(int rendererInstanceID) override;
    // The emission of the renderer's material in its system; false without one.
    bool UpdateRendererEmission(const Renderer* renderer, const ColorRGBA& color);

    // The scene folder's GI data, loaded or kept (Part of a scene load).
    void LoadSceneGIData(const EngineString& folder);
    // The four reads of each hash; "Failed loading system data for hash".
    void LoadSystemData(const EngineString& folder, const dynamic_array<Hash128>& hashes);
    void ResizeProbeCoefficients(size_t probeCount);

    // The update manager, made when missing; null when that failed.
    HLRTManager* GetUpdateManager();
    bool CreateUpdateManager();
    bool ApplyWorkerProperties(bool force);
    int32_t ComputeWorkerThreadCount(int32_t processorCount) const;

    // Kit synchronisation.
    void RepairSystemState();
    bool AddRemoveSystems(const HashedKeySetDiff<GISystemEntry>& diff);
    void RepairProbeSetState(const GILightProbesSource& probes);
    bool AddRemoveProbeSets(const HashedKeySetDiff<GISystemEntry>& diff,
                            const GILightProbesSource& probes);
    bool AddProbeSet(const Hash128& hash, const GIKitData& data, const GILightProbesSource& probes);
    void RemoveAllProbeSets();
    bool UpdateSystemAlbedo(const Hash128& guid);
    bool RenderAllSystemAlbedo();
    bool UploadSystemAlbedo(const Hash128& guid);

    // Outputs and atlases.
    uint8_t* AcquireAtlasOutput(const Hash128& guid, uint32_t kind, int32_t width, int32_t height,
                                GIAtlasTextures*& record);
    int32_t GetAtlasRowBytes(const Hash128& guid) const;
    Texture2D* GetSystemOutputTexture(const Hash128& inputHash, int index) const;
    void SetOutputsToLightmapSettings();
    bool UploadModifiedAtlasTextures();
    void ReleaseUnusedAtlasTextures();
    void ReleaseAtlasTextures();

    // A new texture showing one of a system's GI inputs or outputs (kinds 1
    // albedo, 2 emission, 3 and 4 the outputs, 7 the lit input points), named
    // "Tavix GI textype:<kind> (<w>x<h>)"; null for other kinds or missing data.
    Texture2D* CreateGIDebugTexture(const Hash128& guid, int32_t kind);
    // Changes whenever the texture of that kind would show something else.
    Hash128 GetGIDebugTextureVersion(const Hash128& guid, int32_t kind) const;

    Hash128 FindInputHashForGuid(const Hash128& guid) const;

    // Light probes in place of the scene's (null: the scene's again); not owned.
    void SetLightProbes(GILightProbesSource* probes) { m_LightProbesOverride = probes; }
    // The scene's light probes (or those set in their place), null without.
    GILightProbesSource* GetLightProbes();
    // The processor count the worker count is computed from.
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }

    GIDataStore& GetDataStore() { return m_DataStore; }
    GISystemSet& GetCurrentSystems() { return m_CurrentSystems; }
    GISystemSet& GetCurrentProbeSets() { return m_CurrentProbeSets; }
    const std::map<Hash128, GIAtlasTextures*>& GetAtlasTextures() const { return m_AtlasTextures; }
    const std::map<Hash128, Enlighten::CpuSystem*>& GetSystems() const { return m_Systems; }
    const dynamic_array<float>& GetProbeCoefficients() const { return m_ProbeCoefficients; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const
    {
        return m_WorkerProperties;
    }
    uint32_t GetAlbedoVersion() const { return m_AlbedoVersion; }
    uint32_t GetOutputVersion() const { return m_OutputVersion; }
    uint64_t GetUpdateCount() const { return m_UpdateCount; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    uint32_t GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const Hash128& GetEnvironmentGuid() const { return m_EnvironmentGuid; }

private:
    void ClearObjectMaps();
    void RemoveSystemNow(const Hash128& guid);
    void ReleaseAtlasRecord(GIAtlasTextures& record);
    const EnlightenSystemInformation* FindMappingSystemByGuid(const Hash128& guid) const;
    bool GetDebugTextureSize(const EnlightenSystemInformation& system, int32_t kind, int32_t& width,
                             int32_t& height) const;
    bool FillDebugImage(const EnlightenSystemInformation& system, int32_t kind, int32_t width,
                        int32_t height, ColorRGBA32* image);

    dynamic_array<Hash128> m_ChangedSystems{kMemGI};
    dynamic_array<Hash128> m_PendingAlbedoUploads{kMemGI};
    uint32_t m_AlbedoVersion = 0;
    uint32_t m_OutputVersion = 0;
    GIDataStore m_DataStore;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    TavixGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128> m_GuidToInputHash;
    std::map<Hash128, Enlighten::CpuSystem*> m_Systems;
    std::map<Hash128, GIAtlasTextures*> m_AtlasTextures;
    std::map<Hash128, Enlighten::ProbeSet*> m_ProbeSets;
    dynamic_array<float> m_ProbeCoefficients{kMemGI};
    GISystemSet m_CurrentSystems;
    GISystemSet m_CurrentProbeSets;
    uint32_t m_EnvironmentResolution = Enlighten::kEnvironmentResolution;
    dynamic_array<float> m_EnvironmentBuffer{kMemGI};
    Hash128 m_EnvironmentGuid{0, 8};
    uint64_t m_UpdateCount = 0;
    int32_t m_ProcessorCount;
    GILightProbesSource* m_LightProbesOverride = nullptr;
    SceneLightProbes* m_SceneLightProbes = nullptr;
};

// The module: made at start-up (order 0) with the GI scene manager and the
// kit's allocator, destroyed at clean-up.
void InitializeEnlightenRuntime();
void CleanupEnlightenRuntime();
bool IsEnlightenRuntimeAvailable();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
