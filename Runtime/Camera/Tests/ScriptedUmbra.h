/*
 * Answers the occlusion calls of a cull from values a test has set. Once the object is installed,
 * LoadOcclusionScene builds a tome and gives it to the scene settings; a camera's cull can then
 * create visibilities, query slices of the tome, merge the slices and filter nodes, casters and
 * lights. The script fields are plain variables that must not change while jobs run, whereas the
 * counters raised by jobs are atomic. A tome is a flat array of 32-bit words: magic, object count,
 * gate count, object IDs, gate IDs.
 */
#pragma once
// A scriptable occlusion module for tests, installed as GetIUmbra for its
// life (the previous one comes back afterwards). Its tomes are bytes of its
// own (TomeBytes): the static objects' and the gates' user IDs. A test says
// which static objects the camera's query hides, which query job fails, and
// from which x on the occlusion buffer hides boxes (dynamic nodes, shadow
// casters and lights alike); the double counts what it is asked. Query jobs may call it
// from any worker.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

class ScriptedUmbra final : public IUmbra
{
public:
    // The member is initialised before the body runs, so it holds the module that was in place
    // before this one. Nested doubles must die in reverse order of creation, or a dead one would
    // be put back.
    ScriptedUmbra() : m_Previous(GetIUmbra()) { SetIUmbra(this); }
    ~ScriptedUmbra() { SetIUmbra(m_Previous); }
    // A copy's destructor would reinstall m_Previous while the original is still meant to be in
    // place.
    ScriptedUmbra(const ScriptedUmbra&) = delete;
    ScriptedUmbra& operator=(const ScriptedUmbra&) = delete;

    // What the tests script (set before a cull, read by its jobs).
    std::set<int> hiddenObjects;
    // Job indices start at 0, so -1 makes no query fail.
    int failingJob = -1;
    // Compared with a strict less-than: infinity hides nothing at a finite x, and a centre exactly
    // at occluderX is hidden.
    float occluderX = std::numeric_limits<float>::infinity();

    // What the module was asked.
    std::atomic<int> queryJobs{0};
    // Counts calls, not boxes: one call filters a whole index list.
    std::atomic<int> bufferTests{0};
    // Created minus destroyed, so it returns to 0 once each visibility has been given back.
    std::atomic<int> liveVisibilities{0};
    // Visibilities whose index array CreateVisibility had to allocate because the caller passed
    // none.
    std::atomic<int> extraVisibilities{0};
    std::atomic<int> shadowPreparations{0};
    std::atomic<int> shadowReceivers{0};
    std::atomic<int> staticCasterQueries{0};
    std::atomic<int> lightRanges{0};
    // Loaded minus unloaded tomes. It is not atomic, so tomes must not be loaded or unloaded from
    // several threads at once.
    int loadedTomes = 0;

    // A scene's settings holding a tome of that many static objects, loaded
    // as a scene loads them and bound to the renderer scene for its cameras.
    static SceneSettings& LoadOcclusionScene(int staticCount)
    {
        auto* settings = NewObjectOfClass<SceneSettings>();
        // LoadTome copies the bytes into a block of its own, so a tome made from this local vector
        // outlives it.
        const std::vector<uint8_t> tome = TomeBytes(staticCount);
        settings->LoadOcclusionData(tome.data(), tome.size());
        SetManagerInContext(kSceneSettingsSlot, settings);
        settings->OnAfterLoad(kDidLoadFromDisk);
        GetRendererScene().BeginCameraRender();
        return *settings;
    }
    // Destroys them, and the renderer scene lets their occlusion data go.
    static void UnloadOcclusionScene(SceneSettings& settings)
    {
        // The caller's reference dangles from here on. Call this while the double is still
        // installed, because a tome from LoadTome has to go back to the matching UnloadTome.
        DestroySingleObject(&settings);
        RendererScene& scene = GetRendererScene();
        scene.SetOcclusionHooks(nullptr);
        scene.RebuildOcclusionIfNeeded();
    }

    static std::vector<uint8_t> TomeBytes(const std::vector<int32_t>& objectUserIDs,
                                          const std::vector<int32_t>& gateUserIDs)
    {
        // Objects {7, 9} and gates {4} give the words magic, 2, 1, 7, 9, 4, which is 24 bytes.
        // Object i sits at word 3 + i and gate g at word 3 + object count + g.
        std::vector<int32_t> words = {kMagic, int32_t(objectUserIDs.size()),
                                      int32_t(gateUserIDs.size())};
        words.insert(words.end(), objectUserIDs.begin(), objectUserIDs.end());
        words.insert(words.end(), gateUserIDs.begin(), gateUserIDs.end());
        std::vector<uint8_t> bytes(words.size() * sizeof(int32_t));
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    // Objects 0 .. count - 1 with their index as user ID.
    static std::vector<uint8_t> TomeBytes(int objectCount)
    {
        // Index and user ID coincide in these tomes, but hiddenObjects is matched against the
        // index, which matters for tomes built with other IDs.
        std::vector<int32_t> ids;
        for (int i = 0; i < objectCount; ++i)
            ids.push_back(i);
        return TomeBytes(ids, {});
    }

    UmbraTome* LoadTome(const uint8_t* bytes, size_t size) override
    {
        // No data is not an error and gives no warning, unlike malformed data below.
        if (bytes == nullptr || size == 0)
            return nullptr;
        // The header is read only if all 12 bytes are there; otherwise it stays zero and the size
        // test below refuses the data.
        int32_t header[3] = {};
        if (size >= sizeof(header))
            std::memcpy(header, bytes, sizeof(header));
        // The size must match exactly: 2 objects and 1 gate need 4 * (3 + 2 + 1) = 24 bytes.
        if (size < sizeof(header) || header[0] != kMagic ||
            size != sizeof(int32_t) * size_t(3 + header[1] + header[2]))
        {
            WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake "
                          "the occlusion culling data.");
            return nullptr;
        }
        // UmbraTome is only a handle type here: the pointer leads to the raw words, which are read
        // through Word and not through members.
        void* tome = TAVIX_MALLOC(kMemCulling, size);
        std::memcpy(tome, bytes, size);
        ++loadedTomes;
        return static_cast<UmbraTome*>(tome);
    }
    void UnloadTome(UmbraTome* tome) override
    {
        if (tome == nullptr)
            return;
        --loadedTomes;
        TAVIX_FREE(kMemCulling, tome);
    }
    size_t GetTomeSize(const UmbraTome* tome) override
    {
        // The block does not record its length, so it is worked out from the two counts, by the
        // formula LoadTome checked.
        return tome != nullptr ? sizeof(int32_t) * size_t(3 + Word(tome, 1) + Word(tome, 2)) : 0;
    }
    int GetStaticObjectCount(const UmbraTome* tome) override
    {
        return tome != nullptr ? Word(tome, 1) : 0;
    }
    int GetStaticObjectUserID(const UmbraTome* tome, int object) override
    {
        // There is no null or range check, unlike in the count getters: the tome must exist and
        // object must be below its object count.
        return Word(tome, 3 + object);
    }
    int GetGateCount(const UmbraTome* tome) override { return tome != nullptr ? Word(tome, 2) : 0; }

    UmbraShadowCullingData* CreateShadowCullingData() override
    {
        // The memory stays uninitialised, and nothing in this double reads or writes it.
        return static_cast<UmbraShadowCullingData*>(
            TAVIX_MALLOC_ALIGNED(kMemCulling, kShadowCullingDataSize, kShadowCullingDataAlignment));
    }
    void DestroyShadowCullingData(UmbraShadowCullingData* data) override
    {
        TAVIX_FREE(kMemCulling, data);
    }
    OcclusionBuffer* GetOcclusionBuffer(UmbraVisibility* visibility) override
    {
        // Null for visibilities made by CreateVisibility, which is why CullNodesByOcclusionBuffer
        // ignores its buffer argument.
        return visibility->occlusionBuffer;
    }

    UmbraVisibility* CreateVisibility(const UmbraTome* tome, int32_t* objects,
                                      MemLabelIdentifier label) override
    {
        const int count = GetStaticObjectCount(tome);
        if (objects == nullptr)
        {
            // The 4 extra bytes keep the request above zero for a tome without objects. Whoever
            // gets this array must pass freeObjects to DestroyVisibility, or it leaks.
            objects = static_cast<int32_t*>(
                TAVIX_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(count) * sizeof(int32_t) + 4, 16));
            ++extraVisibilities;
        }
        auto* visibility = TAVIX_NEW(UmbraVisibility, label)();
        visibility->objects = TAVIX_NEW(UmbraIndexList, label)(UmbraIndexList{objects, 0, count});
        // The buffer is the kit's: this double keeps its occluder itself.
        visibility->occlusionBuffer = nullptr;
        // A real but empty list, so code that walks the clusters finds no entries instead of a
        // null pointer.
        visibility->clusters = TAVIX_NEW(UmbraIndexList, label)(UmbraIndexList{nullptr, 0, 0});
        ++liveVisibilities;
        return visibility;
    }
    void DestroyVisibility(UmbraVisibility* visibility, bool freeObjects,
                           MemLabelIdentifier label) override
    {
        if (visibility == nullptr)
            return;
        // The indices go first, since their pointer lives in the list deleted next. They have
        // their own label, and freeObjects must be false when the caller supplied the array.
        if (freeObjects)
            TAVIX_FREE(kMemTempJobAlloc, visibility->objects->indices);
        TAVIX_DELETE(visibility->objects, label);
        TAVIX_DELETE(visibility->clusters, label);
        TAVIX_DELETE(visibility, label);
        --liveVisibilities;
    }

    void SetPortalState(const UmbraTome* tome, uint32_t* gateStates, int portalIndex,
                        bool open) override
    {
        if (tome == nullptr)
            return;
        TAVIX_FAIL_IF(portalIndex < 0 || portalIndex >= GetGateCount(tome), "Invalid portal index");
        // Each word holds 32 gates: portal 37 is bit 5 (37 & 31) of word 1 (37 >> 5).
        const uint32_t bit = 1u << (portalIndex & 31);
        gateStates[portalIndex >> 5] =
            open ? (gateStates[portalIndex >> 5] | bit) : (gateStates[portalIndex >> 5] & ~bit);
    }
    uint32_t* CreateGateStates() override
    {
        const SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr)
            return nullptr;
        return CreateSceneGateStates(GetGateCount(settings->GetUmbraTome()), &GateUserID);
    }

    // Lights from occluderX on are hidden; flagged ones go first.
    void CullLights(const UmbraLightCullingJob& job, UmbraIndexRange& range) override
    {
        // Counted before the early return, so ranges culled without occlusion are included.
        ++lightRanges;
        if (!job.output->useOcclusion)
            return;
        int32_t* indices = range.indices + range.first;
        // Two lists keep the order within each group. Indices {4, 2, 7, 5} with 7 flagged and 2
        // hidden become {7, 4, 5} with count 3; the slot after them keeps its old value.
        std::vector<int32_t> flagged, others;
        for (int k = 0; k < range.count; ++k)
            if (job.lightSpheres[indices[k]][0] < occluderX)
                (job.flags[indices[k]] != 0 ? flagged : others).push_back(indices[k]);
        flagged.insert(flagged.end(), others.begin(), others.end());
        std::copy(flagged.begin(), flagged.end(), indices);
        range.count = int(flagged.size());
    }

    int CullShadowCasters(const UmbraShadowCasterCullingJob& job, UmbraIndexRange& range,
                          int jobIndex) override
    {
        (void)jobIndex;
        int32_t* indices = range.indices + range.first;
        // Survivors are packed in place: kept never passes k, so no index is overwritten before it
        // is read.
        int kept = 0;
        if (job.nodeList == kCullStaticRenderers)
            ++staticCasterQueries;
        for (int k = 0; k < range.count; ++k)
        {
            const int32_t index = indices[k];
            // Static nodes are looked up by index, which takes static node i to be tome object i.
            // Other nodes go by the box centre alone, however far the box reaches.
            const bool visible = job.nodeList == kCullStaticRenderers
                                     ? hiddenObjects.count(index) == 0
                                     : job.boxes[index].m_Center.x < occluderX;
            if (visible)
                indices[kept++] = index;
        }
        range.count = kept;
        return kept;
    }

    // The first visibility's objects are the output's: the others' are
    // appended unless listed already.
    void CombineVisibility(UmbraCullingOutput& output, const UmbraTome* tome,
                           UmbraVisibility* const* visibilities, int jobCount) override
    {
        // Lists {0, 2} and {2, 3} combine to {0, 2, 3}. At least one visibility is needed, as the
        // first is updated at the end.
        std::vector<bool> seen(size_t(GetStaticObjectCount(tome)), false);
        int count = 0;
        for (int j = 0; j < jobCount; ++j)
        {
            const UmbraIndexList& list = *visibilities[j]->objects;
            for (int k = 0; k < list.size; ++k)
            {
                const int32_t index = list.indices[k];
                // Once the output is full, further indices are dropped without notice, so earlier
                // jobs take precedence.
                if (seen[size_t(index)] || count >= output.capacity)
                    continue;
                seen[size_t(index)] = true;
                // When the first list shares this array the write is in place: during j = 0, count
                // never exceeds k.
                output.visible[count++] = index;
            }
        }
        output.visibleCount = count;
        visibilities[0]->objects->size = count;
    }

    // Job j of n finds the unhidden objects of its j-th of the tome, in order.
    bool QueryPortalVisibility(UmbraVisibility* visibility, const CullingParameters& parameters,
                               int flags, int jobIndex, int jobCount) override
    {
        (void)flags;
        ++queryJobs;
        // True means failure. The call is still counted, and the visibility's list is left as it
        // was.
        if (jobIndex == failingJob)
            return true;
        UmbraIndexList& list = *visibility->objects;
        list.size = 0;
        const int count = GetStaticObjectCount(parameters.umbraTome);
        // Neighbouring slices share their bound, so there is no gap or overlap: 10 objects over 3
        // jobs give 0-2, 3-5 and 6-9. With more jobs than objects some slices are empty.
        for (int k = jobIndex * count / jobCount; k < (jobIndex + 1) * count / jobCount; ++k)
            if (hiddenObjects.count(k) == 0)
                list.indices[list.size++] = k;
        return false;
    }

    int PrepareShadowCulling(UmbraShadowCullingData*, const UmbraVisibility*,
                             const CullingParameters&, const float[3], const MinMaxAABB*,
                             int pairCount) override
    {
        ++shadowPreparations;
        shadowReceivers += pairCount;
        return 0;
    }

    void CullNodesByOcclusionBuffer(const AABB* boxes, const OcclusionBuffer*,
                                    IndexList& list) override
    {
        ++bufferTests;
        // Boxes are looked up by the listed index, not by k. Indices {0, 1, 2} with centres at x
        // 5, 40 and 10 and an occluder at 30 leave {0, 2}.
        int kept = 0;
        for (int k = 0; k < list.size; ++k)
            if (boxes[list.indices[k]].m_Center.x < occluderX)
                list.indices[kept++] = list.indices[k];
        list.size = kept;
    }

private:
    static constexpr int32_t kMagic = 0x4D4F5453;

    static int32_t Word(const UmbraTome* tome, int index)
    {
        int32_t word = 0;
        // Copying the bytes avoids reading the block through an unrelated type. The index is not
        // checked against the tome's length.
        std::memcpy(&word, reinterpret_cast<const uint8_t*>(tome) + sizeof(int32_t) * size_t(index),
                    sizeof(word));
        return word;
    }
    static int GateUserID(const UmbraTome* tome, int gate)
    {
        return Word(tome, 3 + Word(tome, 1) + gate);
    }

    // Not owned, so it must outlive this object.
    IUmbra* m_Previous;
};
