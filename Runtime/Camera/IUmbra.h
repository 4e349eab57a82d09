#pragma once
// The occlusion module as culling reaches it (slot GetIUmbra, null while the
// module is absent: callers then cull without occlusion). The module answers
// through the occlusion kit; the one here keeps no baked data and finds
// everything visible.

#include <cstddef>
#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"

struct AABB;
struct CullingParameters;
struct IndexList;
struct MinMaxAABB;
namespace OcclusionKit
{
struct Tome;
struct OcclusionBuffer;
}  // namespace OcclusionKit

using UmbraTome = OcclusionKit::Tome;
using OcclusionBuffer = OcclusionKit::OcclusionBuffer;

// Int32 indices over an array, with their count.
struct UmbraIndexList
{
    int32_t* indices;
    int size;
    int capacity;
};

// What one visibility query found: the visible static objects and clusters of
// the tome, and the occlusion buffer boxes are tested in.
struct UmbraVisibility
{
    UmbraIndexList* objects;
    OcclusionBuffer* occlusionBuffer;
    UmbraIndexList* clusters;
};

// A light's shadow culling block.
enum
{
    kShadowCullingDataSize = 40960,
    kShadowCullingDataAlignment = 16
};
struct UmbraShadowCullingData;

// The camera's occlusion result: the visible static objects (its own array)
// and the camera's visibility.
struct UmbraCullingOutput
{
    int32_t* visible;
    int visibleCount;
    int capacity;
    UmbraVisibility* visibility;
    bool useOcclusion;
};

// (first, count) into an array of int32 indices; filters compact what they
// keep to the front of the range and store the new count.
struct UmbraIndexRange
{
    int32_t* indices;
    int first;
    int count;
};

// Light culling: the lights as centre and range, and per light a flag that
// keeps it ahead of the others.
struct UmbraLightCullingJob
{
    const UmbraCullingOutput* output;
    const UmbraTome* tome;
    const uint32_t* gateStates;
    const float (*lightSpheres)[4];  // centre x, y, z, range
    const int32_t* flags;
};

// Shadow caster culling: node list 0 is the tome's static objects; any other
// is tested box by box against the light's shadow culling data.
struct UmbraShadowCasterCullingJob
{
    int nodeList;
    const AABB* boxes;
    const UmbraShadowCullingData* shadowCullingData;
    const UmbraTome* tome;
    const uint32_t* gateStates;
};

class IUmbra
{
public:
    virtual UmbraTome* LoadTome(const uint8_t* bytes, size_t size) = 0;
    virtual void UnloadTome(UmbraTome* tome) = 0;
    virtual size_t GetTomeSize(const UmbraTome* tome) = 0;
    virtual int GetStaticObjectCount(const UmbraTome* tome) = 0;
    virtual int GetStaticObjectUserID(const UmbraTome* tome, int object) = 0;
    // The tome's gates (portals), which the renderer scene keeps a bit for.
    virtual int GetGateCount(const UmbraTome* tome) = 0;
    virtual UmbraShadowCullingData* CreateShadowCullingData() = 0;
    virtual void DestroyShadowCullingData(UmbraShadowCullingData* data) = 0;
    virtual OcclusionBuffer* GetOcclusionBuffer(UmbraVisibility* visibility) = 0;
    virtual UmbraVisibility* CreateVisibility(const UmbraTome* tome, int32_t* objects,
                                              MemLabelIdentifier label) = 0;
    virtual void DestroyVisibility(UmbraVisibility* visibility, bool freeObjects,
                                   MemLabelIdentifier label) = 0;
    virtual void SetPortalState(const UmbraTome* tome, uint32_t* gateStates, int portalIndex,
                                bool open) = 0;
    // The gate states of the current scene's tome (CreateSceneGateStates,
    // SceneSettings.h), giving its portals their gate index; null without.
    virtual uint32_t* CreateGateStates() = 0;
    virtual void CullLights(const UmbraLightCullingJob& job, UmbraIndexRange& range) = 0;
    virtual int CullShadowCasters(const UmbraShadowCasterCullingJob& job, UmbraIndexRange& range,
                                  int jobIndex) = 0;
    virtual void CombineVisibility(UmbraCullingOutput& output, const UmbraTome* tome,
                                   UmbraVisibility* const* visibilities, int jobCount) = 0;
    virtual bool QueryPortalVisibility(UmbraVisibility* visibility,
                                       const CullingParameters& parameters, int flags, int jobIndex,
                                       int jobCount) = 0;
    virtual int PrepareShadowCulling(UmbraShadowCullingData* data,
                                     const UmbraVisibility* cameraVisibility,
                                     const CullingParameters& parameters,
                                     const float lightDirection[3],
                                     const MinMaxAABB* receiverBounds, int pairCount) = 0;
    virtual void CullNodesByOcclusionBuffer(const AABB* boxes, const OcclusionBuffer* buffer,
                                            IndexList& list) = 0;

protected:
    ~IUmbra() = default;
};
