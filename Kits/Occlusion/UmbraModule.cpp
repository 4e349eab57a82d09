// The occlusion module: the occlusion interface over the occlusion kit, made
// at engine start and freed at shutdown.

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"

namespace
{
OcclusionKit::Box BoxOf(const AABB& box)
{
    const Vector3f min = box.GetMin(), max = box.GetMax();
    return OcclusionKit::Box{{min.x, min.y, min.z}, {max.x, max.y, max.z}};
}

// The box encloses the sphere: centre (5, 0, 0) with radius 2 gives (3, -2, -2) to (7, 2, 2). Its
// corners reach beyond the sphere, so a box test can keep a light whose sphere is hidden, but does
// not drop one on account of the conversion.
OcclusionKit::Box BoxOfSphere(const float sphere[4])
{
    const float r = sphere[3];
    return OcclusionKit::Box{{sphere[0] - r, sphere[1] - r, sphere[2] - r},
                             {sphere[0] + r, sphere[1] + r, sphere[2] + r}};
}

// The list only points at indices; whoever destroys it has to free that array separately. It
// starts empty, with capacity as the number of entries the array can hold.
UmbraIndexList* NewIndexList(int32_t* indices, int capacity, MemLabelIdentifier label)
{
    auto* list = TAVIX_NEW(UmbraIndexList, label)();
    *list = UmbraIndexList{indices, 0, capacity};
    return list;
}

// Appends to into the indices of from not yet in it; seen has a bit per
// possible index and already marks into's.
void AppendUnion(UmbraIndexList& into, const UmbraIndexList& from, uint32_t* seen, int bitCount)
{
    for (int k = 0; k < from.size; ++k)
    {
        const int32_t index = from.indices[k];
        // Checked before the bit lookup, because an index outside [0, bitCount) would address
        // memory beyond seen. Such indices are dropped, and so is anything new once into is full.
        if (index < 0 || index >= bitCount || into.size >= into.capacity)
            continue;
        // Index 37 is bit 5 of word 1: 37 >> 5 is 1 and 37 & 31 is 5.
        uint32_t& word = seen[index >> 5];
        const uint32_t bit = 1u << (index & 31);
        if ((word & bit) != 0)
            continue;
        word |= bit;
        into.indices[into.size++] = index;
    }
}

// The union of every job's list into the first job's, that list's order first.
void UniteLists(UmbraIndexList& into, UmbraIndexList* const* lists, int count, int bitCount)
{
    // Rounded up so that a partly used last word counts: 8 bits take 1 word, 33 take 2. The 4
    // extra bytes below keep the allocation from being empty when bitCount is 0.
    const size_t words = (size_t(bitCount) + 31) / 32;
    auto* seen = static_cast<uint32_t*>(TAVIX_MALLOC(kMemTempAlloc, words * sizeof(uint32_t) + 4));
    std::memset(seen, 0, words * sizeof(uint32_t) + 4);
    // The copy keeps the old size and the same array before into is emptied. Appending it back
    // marks its indices as seen and removes its own duplicates. This works in place because the
    // write position never passes the read position.
    UmbraIndexList first = into;
    into.size = 0;
    AppendUnion(into, first, seen, bitCount);
    for (int j = 0; j < count; ++j)
        AppendUnion(into, *lists[j], seen, bitCount);
    TAVIX_FREE(kMemTempAlloc, seen);
}

// Has no fields: the working state lives in the visibilities, shadow blocks and gate words that
// callers pass in. What CreateVisibility and CreateShadowCullingData return must go back through
// the matching Destroy method.
class UmbraModule final : public IUmbra
{
public:
    UmbraTome* LoadTome(const uint8_t* bytes, size_t size) override
    {
        // Having no data is an ordinary case and stays silent; the warning below is for bytes the
        // kit refuses.
        if (bytes == nullptr || size == 0)
            return nullptr;
        const UmbraTome* tome = nullptr;
        if (OcclusionKit::LoadTome(bytes, size, &tome) != OcclusionKit::kStatusOk)
        {
            WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake "
                          "the occlusion culling data.");
            // On refusal tome is null with this kit, which ReleaseTome accepts.
            OcclusionKit::ReleaseTome(tome);
            return nullptr;
        }
        return const_cast<UmbraTome*>(tome);
    }

    void UnloadTome(UmbraTome* tome) override
    {
        if (tome != nullptr)
            OcclusionKit::ReleaseTome(tome);
    }

    size_t GetTomeSize(const UmbraTome* tome) override
    {
        return tome != nullptr ? OcclusionKit::GetTomeSize(tome) : 0;
    }

    int GetStaticObjectCount(const UmbraTome* tome) override
    {
        return tome != nullptr ? OcclusionKit::GetObjectCount(tome) : 0;
    }

    int GetStaticObjectUserID(const UmbraTome* tome, int object) override
    {
        // The kit answers with the object index itself, so object 7 has user ID 7, with or without
        // a tome.
        return OcclusionKit::GetObjectUserID(tome, object);
    }

    int GetGateCount(const UmbraTome* tome) override
    {
        return tome != nullptr ? OcclusionKit::GetGateCount(tome) : 0;
    }

    UmbraShadowCullingData* CreateShadowCullingData() override
    {
        void* block =
            TAVIX_MALLOC_ALIGNED(kMemCulling, kShadowCullingDataSize, kShadowCullingDataAlignment);
        // Zeroes the block, so it has defined contents even before PrepareShadowCulling is called
        // on it.
        OcclusionKit::PrepareShadowCullingData(block, kShadowCullingDataSize);
        return static_cast<UmbraShadowCullingData*>(block);
    }

    void DestroyShadowCullingData(UmbraShadowCullingData* data) override
    {
        TAVIX_FREE(kMemCulling, data);
    }

    OcclusionBuffer* GetOcclusionBuffer(UmbraVisibility* visibility) override
    {
        return visibility->occlusionBuffer;
    }

    UmbraVisibility* CreateVisibility(const UmbraTome* tome, int32_t* objects,
                                      MemLabelIdentifier label) override
    {
        // A null tome yields 0 objects and 0 clusters, so both lists then have no capacity.
        const int objectCount = GetStaticObjectCount(tome);
        const int clusterCount = tome != nullptr ? OcclusionKit::GetClusterCount(tome) : 0;
        // A caller's array is borrowed and must hold objectCount entries, as that becomes the
        // list's capacity. Otherwise one is allocated under kMemTempJobAlloc, whatever label says.
        // The 4 extra bytes give a real allocation even for 0 objects.
        if (objects == nullptr)
            objects = static_cast<int32_t*>(TAVIX_MALLOC_ALIGNED(
                kMemTempJobAlloc, size_t(objectCount) * sizeof(int32_t) + 4, 16));
        auto* clusters =
            static_cast<int32_t*>(TAVIX_MALLOC(label, size_t(clusterCount) * sizeof(int32_t) + 4));
        auto* visibility = TAVIX_NEW(UmbraVisibility, label)();
        visibility->objects = NewIndexList(objects, objectCount, label);
        visibility->occlusionBuffer = TAVIX_NEW(OcclusionBuffer, label)();
        visibility->clusters = NewIndexList(clusters, clusterCount, label);
        return visibility;
    }

    // The arguments must mirror CreateVisibility: the same label, and freeObjects true only if it
    // was given a null object array. With a borrowed array, true would free memory that the
    // visibility does not own.
    void DestroyVisibility(UmbraVisibility* visibility, bool freeObjects,
                           MemLabelIdentifier label) override
    {
        if (visibility == nullptr)
            return;
        // The index arrays go first, since their addresses are held in the lists deleted after
        // them.
        if (freeObjects)
            TAVIX_FREE(kMemTempJobAlloc, visibility->objects->indices);
        TAVIX_FREE(label, visibility->clusters->indices);
        TAVIX_DELETE(visibility->objects, label);
        TAVIX_DELETE(visibility->occlusionBuffer, label);
        TAVIX_DELETE(visibility->clusters, label);
        TAVIX_DELETE(visibility, label);
    }

    void SetPortalState(const UmbraTome* tome, uint32_t* gateStates, int portalIndex,
                        bool open) override
    {
        if (tome == nullptr)
            return;
        // The index is checked before it selects a word, as a negative or too large one would
        // reach outside the gate array.
        TAVIX_FAIL_IF(portalIndex < 0 || portalIndex >= OcclusionKit::GetGateCount(tome),
                      "Invalid portal index");
        // Portal 37 is bit 5 of gateStates[1]. Setting or clearing it leaves the word's other 31
        // gates as they are.
        const uint32_t bit = 1u << (portalIndex & 31);
        if (open)
            gateStates[portalIndex >> 5] |= bit;
        else
            gateStates[portalIndex >> 5] &= ~bit;
    }

    uint32_t* CreateGateStates() override
    {
        const SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr)
            return nullptr;
        // GetGateCount turns a null tome into 0 gates. The user ID function is passed along as a
        // pointer; in this kit it returns the gate index unchanged.
        return CreateSceneGateStates(GetGateCount(settings->GetUmbraTome()),
                                     &OcclusionKit::GetGateUserID);
    }

    void CullLights(const UmbraLightCullingJob& job, UmbraIndexRange& range) override
    {
        // With occlusion off the range keeps its order as well, so flagged lights come first only
        // when occlusion is on.
        if (!job.output->useOcclusion)
            return;
        const OcclusionBuffer& buffer = *job.output->visibility->occlusionBuffer;
        int32_t* indices = range.indices + range.first;
        // Flagged lights to the front, the others aside in order.
        dynamic_array<int32_t> others(kMemTempAlloc);
        // Flagged lights are compacted in place. flagged never exceeds k, so a write only lands on
        // an entry that has already been read.
        int flagged = 0;
        for (int k = 0; k < range.count; ++k)
        {
            const int32_t light = indices[k];
            if (!OcclusionKit::IsBoxVisible(buffer, BoxOfSphere(job.lightSpheres[light])))
                continue;
            if (job.flags[light] != 0)
                indices[flagged++] = light;
            else
                others.push_back(light);
        }
        // Built after the compaction so that boxes[k] belongs to indices[k], the pairing in which
        // both go to QueryLights.
        dynamic_array<OcclusionKit::Box> boxes(kMemTempAlloc);
        for (int k = 0; k < flagged; ++k)
            boxes.push_back(BoxOfSphere(job.lightSpheres[indices[k]]));
        const UmbraIndexList& clusters = *job.output->visibility->clusters;
        // Only the flagged lights go through this query. It rewrites the front of indices and
        // returns how many remain, which is where the others are appended.
        flagged = OcclusionKit::QueryLights(job.tome, job.gateStates, boxes.data(), indices,
                                            flagged, clusters.indices, clusters.size);
        // These fit without a bounds check: flagged and others together hold at most the range's
        // original count.
        for (int32_t light : others)
            indices[flagged++] = light;
        range.count = flagged;
    }

    int CullShadowCasters(const UmbraShadowCasterCullingJob& job, UmbraIndexRange& range,
                          int jobIndex) override
    {
        // Entries are addressed from range.first, which stays unchanged; only count shrinks, so
        // neighbouring ranges in the same array are not touched.
        int32_t* indices = range.indices + range.first;
        if (job.nodeList == kCullStaticRenderers)
        {
            range.count = OcclusionKit::QueryStaticShadowCasters(
                job.tome, job.gateStates, job.shadowCullingData, jobIndex, indices, range.count);
            return range.count;
        }
        // Each index selects a box in job.boxes. Survivors slide forward in order, with kept at
        // most k, so no unread entry is overwritten.
        int kept = 0;
        for (int k = 0; k < range.count; ++k)
            if (OcclusionKit::ShadowCullingDataPassesBox(job.shadowCullingData,
                                                         BoxOf(job.boxes[indices[k]])))
                indices[kept++] = indices[k];
        range.count = kept;
        return kept;
    }

    // Merges the results of all jobs into the first job's lists and buffer. It needs at least one
    // job, because visibilities[0] is read unconditionally, and output.visible must already hold
    // the first job's indices, because the union starts from that array.
    void CombineVisibility(UmbraCullingOutput& output, const UmbraTome* tome,
                           UmbraVisibility* const* visibilities, int jobCount) override
    {
        UmbraVisibility& first = *visibilities[0];
        output.visibleCount = first.objects->size;
        if (jobCount <= 1)
            return;
        UmbraIndexList* objectLists[kMaxJobRanges];
        UmbraIndexList* clusterLists[kMaxJobRanges];
        // Leaves out the first job, which is the target, and stays within the two fixed arrays: 3
        // jobs give 2 others.
        const int others = std::min(jobCount - 1, int(kMaxJobRanges));
        for (int j = 0; j < others; ++j)
        {
            objectLists[j] = visibilities[j + 1]->objects;
            clusterLists[j] = visibilities[j + 1]->clusters;
        }
        UmbraIndexList objects{output.visible, output.visibleCount, output.capacity};
        // The capacity serves twice, as the room in the array and as the bound on index values:
        // with 8, index 8 is dropped even if there is space left.
        UniteLists(objects, objectLists, others, output.capacity);
        output.visibleCount = objects.size;
        // UniteLists changed the size of the local list only, so the visibility's own list has to
        // be given it as well.
        if (output.visibility != nullptr)
            output.visibility->objects->size = objects.size;
        // Bounds the cluster index values. Without a tome the first list's capacity stands in for
        // the cluster count.
        const int clusterCount =
            tome != nullptr ? OcclusionKit::GetClusterCount(tome) : first.clusters->capacity;
        UniteLists(*first.clusters, clusterLists, others, clusterCount);
        for (int j = 0; j < others; ++j)
            OcclusionKit::CombineOcclusionBuffers(*first.occlusionBuffer,
                                                  *visibilities[j + 1]->occlusionBuffer);
    }

    bool QueryPortalVisibility(UmbraVisibility* visibility, const CullingParameters& parameters,
                               int flags, int jobIndex, int jobCount) override
    {
        (void)visibility;
        (void)parameters;
        // True tells the caller that there is no data and occlusion must stay off. This kit
        // returns kQueryNoData for every query, so the answer is the same for each job.
        return OcclusionKit::QueryPortalVisibility(nullptr, nullptr, flags | 2, jobIndex, jobCount,
                                                   0.0f) == OcclusionKit::kQueryNoData;
    }

    int PrepareShadowCulling(UmbraShadowCullingData* data, const UmbraVisibility* cameraVisibility,
                             const CullingParameters& parameters, const float lightDirection[3],
                             const MinMaxAABB* receiverBounds, int pairCount) override
    {
        (void)cameraVisibility;
        (void)parameters;
        (void)lightDirection;
        (void)receiverBounds;
        (void)pairCount;
        // Clears all kShadowCullingDataSize bytes, so data must be a block of that full size, such
        // as one from CreateShadowCullingData.
        OcclusionKit::PrepareShadowCullingData(data, kShadowCullingDataSize);
        return OcclusionKit::kStatusOk;
    }

    void CullNodesByOcclusionBuffer(const AABB* boxes, const OcclusionBuffer* buffer,
                                    IndexList& list) override
    {
        // The same in-place compaction as for shadow casters: if only the middle entry of {2, 0,
        // 1} failed, the list would become {2, 1} with size 2.
        int kept = 0;
        for (int k = 0; k < list.size; ++k)
            if (OcclusionKit::IsBoxVisible(*buffer, BoxOf(boxes[list.indices[k]])))
                list.indices[kept++] = list.indices[k];
        list.size = kept;
    }
};

// Owns the module between CreateUmbraModule and DestroyUmbraModule; null at any other time, which
// makes a repeated call to either harmless.
UmbraModule* s_Module = nullptr;

void CreateUmbraModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = TAVIX_NEW(UmbraModule, kMemCulling)();
    SetIUmbra(s_Module);
}

void DestroyUmbraModule()
{
    if (s_Module == nullptr)
        return;
    // The slot is cleared before the delete, so GetIUmbra does not hand out a module that is
    // already destroyed.
    SetIUmbra(nullptr);
    TAVIX_DELETE(s_Module, kMemCulling);
    s_Module = nullptr;
}

// Constructing this object at program start only hands over the two functions; the module is made
// when the lifecycle's initialize list is invoked and freed by its cleanup list.
ModuleRegistration s_UmbraModule(kModuleOcclusion, &CreateUmbraModule, &DestroyUmbraModule);
}  // namespace
