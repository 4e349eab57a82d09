#pragma once
// The realtime GI data's map between scene objects and the GI systems that
// light them: renderer entries, systems (each a run of renderer entries),
// system atlases (the lightmap records) and terrains split into chunk
// systems. The realtime GI runtime fills it; the lightmap settings keep it
// (stored as "EnlightenSceneMapping") and rebuild its lookup after loading.
// Hashes compare as their two 64-bit halves.

#include <cstdint>

#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectTypes/PPtr.h"

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;  // the object the entry places
    // Scale (x, y) and offset (z, w) of its realtime lightmap coordinates in
    // its system.
    Vector4f dynamicLightmapSTInSystem;
    int32_t systemId;  // index into the systems
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex;  // the system's first renderer entry
    uint32_t rendererSize;   // and how many entries follow from it
    int32_t atlasIndex;      // its lightmap record
    int32_t atlasOffsetX;
    int32_t atlasOffsetY;
    Hash128 inputSystemHash;  // the system hash the queries search for
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize;
    Hash128 atlasHash;
    int32_t firstSystemId;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A terrain's chunk systems: chunks across × chunks down consecutive systems
// from the first; the terrain is the object of the first system's first
// renderer entry.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId;
    int32_t numChunksInX;
    int32_t numChunksInY;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Where a system's realtime lightmap lies in its atlas, as the GI runtime's
// atlas reports it.
struct GIAtlasPlacement
{
    bool inUse;
    float width, height;
    float x, y;
};

class GISceneMapping
{
public:
    using RendererEntry = EnlightenRendererInformation;
    using System = EnlightenSystemInformation;
    using LightmapRecord = EnlightenSystemAtlasInformation;
    using TerrainRecord = EnlightenTerrainChunksInformation;

    // Sorts {instance ID, entry index} by instance ID, stable, and keeps the
    // first of each instance ID.
    void RebuildLookup();

    // The renderer's entry through the lookup, or null.
    const RendererEntry* FindRendererEntry(int instanceID) const;
    // The first renderer entry of a system, null out of range.
    const RendererEntry* GetRendererEntryByIndex(int systemIndex) const;
    // The system's second field (its renderer entry count), 0 out of range.
    uint32_t GetSystemIdByIndex(int systemIndex) const;
    // Zero when the renderer has no entry.
    Hash128 GetSystemHashOfRenderer(int instanceID) const;

    // Every system's second hash, in system order.
    void CollectSecondHashes(dynamic_array<Hash128>& hashes) const;
    bool HasSecondHash(const Hash128& hash) const;
    // The first system with that system hash: its index (-1) or record (null).
    int FindSystemIndexByHash(const Hash128& hash) const;
    const System* FindSystemByHash(const Hash128& hash) const;

    const LightmapRecord* GetSystemLightmapRecord(const System* system) const;
    const LightmapRecord* FindLightmapRecordByHash(const Hash128& hash) const;

    // The first terrain whose object is the instance ID: its first system and,
    // where asked (non-null), its chunk counts. False without one.
    bool FindTerrainRecord(int instanceID, int* firstSystem, int* chunksAcross,
                           int* chunksDown) const;
    // A terrain's first entry hash, else the renderer's; zero for neither.
    Hash128 GetEntryHashOfObject(int instanceID) const;
    // The scale (x, y) and offset (z, w) of the terrain's chunk whose system
    // has the hash. False when there is no such terrain or chunk.
    bool GetTerrainChunkScaleOffset(Vector4f& scaleOffset, int instanceID,
                                    const Hash128& hash) const;
    // The first terrain whose first system has the hash, with its chunk counts.
    bool FindTerrainRecordByHash(const Hash128& hash, int& chunksAcross, int& chunksDown) const;

    // The entry's realtime lightmap scale and offset, in the atlas when there
    // is one in use.
    static Vector4f GetDynamicLightmapST(const GIAtlasPlacement* atlas, const RendererEntry& entry);

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;

    struct LookupPair
    {
        int32_t instanceID;
        int32_t entryIndex;
    };
    // Not stored: sorted by instance ID, one pair per instance ID.
    dynamic_array<LookupPair> rendererLookup;

private:
    const System* SystemAt(int index) const;
    const RendererEntry* FirstEntryOf(const System& system) const;
    const TerrainRecord* FindTerrain(int instanceID) const;
};
