/*
 * Steps the tree winds at the player loop's wind step and, between steps, chooses the wind a
 * renderer draws with and writes it into shader property blocks. Drawing and stepping feed each
 * other: a draw flags a wind as active or dirty, and the next Update retargets and advances the
 * flagged winds and clears the flags. The manager time links the two, as it keys both the cached
 * directional sum and the phase advance of a sample. Block filling writes raw words, so it depends
 * on the order in which ResetPropertyBlock adds the properties.
 */
#include "Runtime/Graphics/SpeedTreeWindManager.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Shaders/PropertyBlock.h"

namespace
{
SpeedTreeWindManager* s_WindManager = nullptr;
MemoryPool* s_LocalWindPool = nullptr;

constexpr int kLocalWindsPerBubble = 20;
// One enable float, then four floats per vector: 1 + 3 * 4 = 13 words for a billboard and 1 + 15 *
// 4 = 61 for the full layout.
constexpr int kWindBillboardFloats = 1 + 3 * 4;
constexpr int kWindFullFloats = 1 + kWindShaderVectorCount * 4;

// "_WindEnabled", then the fifteen vectors in table order.
FastPropertyName s_WindEnabled;
FastPropertyName s_WindVectorNames[kWindShaderVectorCount];
const char* const kWindVectorNames[kWindShaderVectorCount] = {
    "_ST_WindVector",           "_ST_WindGlobal",      "_ST_WindBranch",
    "_ST_WindBranchTwitch",     "_ST_WindBranchWhip",  "_ST_WindBranchAnchor",
    "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple",
    "_ST_WindLeaf1Tumble",      "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble",      "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",
};
// The vectors of the billboard layout.
const int kWindBillboardVectors[] = {SpeedTreeWind::kWindVector, SpeedTreeWind::kWindGlobal,
                                     SpeedTreeWind::kWindBranchAdherences};
// Where each of the ten phases lies in the full layout.
const int kWindPhasePlaces[kWindPhaseCount] = {5, 9, 11, 33, 37, 43, 45, 49, 55, 57};

void InitializeSpeedTreeWindModule(void*)
{
    s_LocalWindPool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(
        false, "SpeedTreeLocalWind", int(sizeof(SpeedTreeLocalWind)),
        kLocalWindsPerBubble * int(sizeof(SpeedTreeLocalWind)), kMemPoolAlloc,
        int(alignof(SpeedTreeLocalWind)));
    // The manager holds a reference to the pool, so the pool has to exist first, and clean-up
    // deletes the two in the opposite order.
    s_WindManager = TAVIX_NEW(SpeedTreeWindManager, kMemRenderer)(*s_LocalWindPool);
    InstallFrameStep(FrameStep::WindZonesUpdate, "TavixGraphics", &UpdateSpeedTreeWind);
}

void CleanupSpeedTreeWindModule(void*)
{
    // Unhooked first, so that the player loop has no step left that leads to the manager once it
    // is deleted.
    RemoveFrameStep(FrameStep::WindZonesUpdate, "TavixGraphics");
    TAVIX_DELETE(s_WindManager, kMemRenderer);
    s_WindManager = nullptr;
    TAVIX_DELETE(s_LocalWindPool, kMemPoolAlloc);
    s_LocalWindPool = nullptr;
}

// The property names, interned once the registry exists, and the module's
// start and clean-up.
bool InternWindPropertyNames()
{
    FastPropertyName::Init(&s_WindEnabled, "_WindEnabled");
    for (int i = 0; i < kWindShaderVectorCount; ++i)
        FastPropertyName::Init(&s_WindVectorNames[i], kWindVectorNames[i]);
    return true;
}
// Runs during static initialisation. The name objects it fills are defined earlier in this unit,
// so they are already constructed by then.
[[maybe_unused]] const bool s_WindNamesQueued = InternWindPropertyNames();
InitCleanupRegistration s_WindRegistration(&InitializeSpeedTreeWindModule,
                                           &CleanupSpeedTreeWindModule, 0);

void SetWindVector(float* words, int first, const Vector4f& vector)
{
    std::memcpy(words + first, vector.GetPtr(), 4 * sizeof(float));
}
}  // namespace

SpeedTreeWindManager* GetSpeedTreeWindManager()
{
    return s_WindManager;
}

void UpdateSpeedTreeWind()
{
    if (s_WindManager == nullptr || GetManagerPtrFromContext(kTimeManagerSlot) == nullptr)
        return;
    s_WindManager->Update(static_cast<float>(GetTimeManager().GetCurTime()));
}

// The cached time and the manager time both start at 0, so the flag has to start false; otherwise
// the first query would return a zero wind that was never summed.
SpeedTreeWindManager::SpeedTreeWindManager(MemoryPool& pool)
    : m_Winds(kMemRenderer), m_LocalWinds(kMemRenderer), m_CachedWind(0.0f, 0.0f, 0.0f),
      m_CachedTime(0.0f), m_HasCachedWind(false), m_Time(0.0f), m_Pool(pool)
{
}

SpeedTreeWindManager::~SpeedTreeWindManager()
{
    // The records go with the pool.
    m_LocalWinds.clear_dealloc();
    m_Winds.clear_dealloc();
}

void SpeedTreeWindManager::SetTargetFrom(SpeedTreeWind& wind, const Vector3f& c)
{
    // A wind of (3, 0, 4) has length 5 and gives direction (0.6, 0, 0.8) with strength 5. The
    // threshold keeps a near-zero length out of the division.
    const float length = Magnitude(c);
    if (length <= 1e-6f)
        wind.SetTarget(wind.GetTargetDirection(), 0.0f);
    else
        wind.SetTarget(c / length, length);
}

Vector3f SpeedTreeWindManager::GetDirectionalWind()
{
    // Keyed on the manager time, so all draws between two updates share one sum, and a change to a
    // zone shows up only after the time has moved on.
    if (m_HasCachedWind && m_CachedTime == m_Time)
        return m_CachedWind;
    m_CachedWind =
        SumWindZonesForTrees(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), kWindZoneDirectional);
    m_CachedTime = m_Time;
    m_HasCachedWind = true;
    return m_CachedWind;
}

void SpeedTreeWindManager::Update(float time)
{
    // The manager time is still the previous update's: a wind cached while that
    // frame was drawn is reused.
    const Vector3f directional = GetDirectionalWind();
    for (Entry& entry : m_Winds)
    {
        // The flag lasts for one step. A wind that no renderer asks for again before the next
        // update is not advanced there.
        if (entry.active)
        {
            SetTargetFrom(*entry.wind, directional);
            entry.wind->Advance(true, time);
            entry.active = false;
        }
        else
            entry.wind->SetLastTime(time);
    }
    for (SpeedTreeLocalWind* record : m_LocalWinds)
    {
        if (record->dirty)
        {
            // The box is the one stored by the renderer's latest draw, so the spherical zones are
            // sampled where it was last drawn.
            SetTargetFrom(record->wind,
                          directional + SumWindZonesForTrees(record->box, kWindZoneSpherical));
            record->wind.Advance(true, time);
            record->dirty = false;
        }
        else
            record->wind.SetLastTime(time);
    }
    // Set last: the directional sum above must still match the old time, and the new time makes
    // the next draw sum the zones afresh.
    m_Time = time;
}

int SpeedTreeWindManager::FindEntry(const SpeedTreeWind& wind) const
{
    // Winds are matched by address, not by content, so two assets with equal parameters keep
    // separate entries.
    for (size_t i = 0; i < m_Winds.size(); ++i)
        if (m_Winds[i].wind == &wind)
            return int(i);
    return -1;
}

void SpeedTreeWindManager::RegisterWind(SpeedTreeWind& wind)
{
    if (FindEntry(wind) >= 0)
        return;
    wind.Advance(false, m_Time);
    // The entry starts inactive, so the wind is not advanced by Update until a renderer has asked
    // for it.
    m_Winds.push_back(Entry{&wind, false});
}

// The list stores a bare pointer and owns nothing, so a wind has to be unregistered before its
// memory goes away. An unknown wind is ignored.
void SpeedTreeWindManager::UnregisterWind(SpeedTreeWind& wind)
{
    const int index = FindEntry(wind);
    if (index >= 0)
        m_Winds.erase(m_Winds.begin() + index);
}

SpeedTreeWind* SpeedTreeWindManager::UpdateLocalWind(const AABB& box, SpeedTreeLocalWind*& slot,
                                                     SpeedTreeWindAsset& asset)
{
    const Vector3f directional = GetDirectionalWind();
    SpeedTreeWind* shared = nullptr;
    const int index = FindEntry(asset.m_Wind);
    if (index >= 0)
    {
        SpeedTreeWind& wind = *m_Winds[index].wind;
        const bool zero = directional.x == 0.0f && directional.y == 0.0f && directional.z == 0.0f;
        // The asset's wind is used while it blows, is still changing or has a directional wind to
        // pick up. A nonzero target with no directional wind left still counts, since it takes
        // another update to bring that target down to zero.
        if (wind.GetTargetStrength() != 0.0f || wind.IsInTransition() || !zero)
        {
            // Flagged even if the renderer goes on to draw with its own record, so the shared wind
            // keeps moving and is current when the record is released.
            m_Winds[index].active = true;
            shared = &wind;
        }
    }
    const Vector3f spherical = SumWindZonesForTrees(box, kWindZoneSpherical);

    if (slot == nullptr)
    {
        if (spherical.x == 0.0f && spherical.y == 0.0f && spherical.z == 0.0f)
            return shared;
        void* memory = m_Pool.Allocate(sizeof(SpeedTreeLocalWind));
        // Without memory the renderer falls back to the shared wind. The slot stays null, so its
        // next draw tries again.
        if (memory == nullptr)
            return shared;
        std::memset(memory, 0, sizeof(SpeedTreeLocalWind));
        SpeedTreeLocalWind* record = new (memory) SpeedTreeLocalWind();
        // Copying the whole shared wind lets the record carry on from the motion already on
        // screen. Without one, only the parameters are taken and the state starts from a step at
        // the manager time.
        if (shared != nullptr)
            record->wind = *shared;
        else
        {
            record->wind.CopyParameters(asset.m_Wind);
            record->wind.Advance(true, m_Time);
        }
        SetTargetFrom(record->wind, directional + spherical);
        // Inserted in address order, because RemoveRenderer finds the record by binary search.
        m_LocalWinds.insert(std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), record),
                            record);
        slot = record;
    }

    SpeedTreeLocalWind& record = *slot;
    record.box = box;
    const SpeedTreeWind& wind = record.wind;
    // Compares the record's last target with the directional wind alone. With directional (1, 0,
    // 0) and a target of (1, 0, 2) the difference is (0, 0, -2) and the record stays; once the
    // target is (1, 0, 0) and no transition runs, it is released.
    const Vector3f settled = directional - wind.GetTargetDirection() * wind.GetTargetStrength();
    if (wind.IsInTransition() || SqrMagnitude(settled) > 1e-5f * 1e-5f)
    {
        record.dirty = true;
        return &record.wind;
    }
    RemoveRenderer(&record);
    // RemoveRenderer gets a copy of the pointer, so the slot must be cleared here or it would
    // point at released memory.
    slot = nullptr;
    return shared;
}

SpeedTreeWind* SpeedTreeWindManager::UpdateWindForRenderer(WindSample& sample,
                                                           SpeedTreeLocalWind*& slot,
                                                           const AABB& box,
                                                           SpeedTreeWindAsset& asset)
{
    SpeedTreeWind* wind = UpdateLocalWind(box, slot, asset);
    if (wind == nullptr)
    {
        sample.Clear();
        return nullptr;
    }
    // A renderer drawn several times between two updates, for instance by several cameras, would
    // otherwise advance its phases once per draw.
    if (sample.time != m_Time)
    {
        sample.time = m_Time;
        wind->AddPhaseDeltas(sample.phases);
    }
    return wind;
}

void SpeedTreeWindManager::RemoveRenderer(SpeedTreeLocalWind* record)
{
    if (record == nullptr)
        return;
    auto it = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), record);
    // The search gives the first address not below the record's, which may belong to another
    // record, hence the comparison. The entry has to go before the memory does, or Update would
    // step a released record.
    if (it != m_LocalWinds.end() && *it == record)
        m_LocalWinds.erase(it);
    record->~SpeedTreeLocalWind();
    m_Pool.Deallocate(record);
}

void SpeedTreeWind::ResetPropertyBlock(PropertyBlock& block, bool billboard)
{
    block.Clear();
    // The order of the adds fixes the word positions used elsewhere: the enable float is word 0
    // and vector i starts at word 1 + 4 * i.
    block.AddFloat(s_WindEnabled.index, 0.0f);
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (billboard)
        for (int vector : kWindBillboardVectors)
            block.AddVector(s_WindVectorNames[vector].index, zero);
    else
        for (const FastPropertyName& name : s_WindVectorNames)
            block.AddVector(name.index, zero);
}

bool SpeedTreeWind::HasPropertyLayout(const PropertyBlock& block, bool billboard)
{
    // Only the size is compared, 13 or 61 words; the property names are not checked.
    return block.GetWordCount() == size_t(billboard ? kWindBillboardFloats : kWindFullFloats);
}

void SpeedTreeWind::FillPropertyBlock(PropertyBlock& block, int keepLayout, bool billboard,
                                      const SpeedTreeWind* wind, const WindSample& sample)
{
    // With bit 0 set the caller vouches that the block already has this layout, and the values are
    // overwritten in place. The word pointer is fetched after the reset because the reset rebuilds
    // the block.
    if ((keepLayout & 1) == 0)
        ResetPropertyBlock(block, billboard);
    float* v = block.GetWritableWords();
    if (wind == nullptr)
    {
        std::fill(v, v + (billboard ? kWindBillboardFloats : kWindFullFloats), 0.0f);
        block.ComputeHash();
        return;
    }
    const Vector4f* values = wind->GetShaderValues();
    v[0] = 1.0f;
    if (billboard)
    {
        for (int i = 0; i < 3; ++i)
            SetWindVector(v, 1 + 4 * i, values[kWindBillboardVectors[i]]);
        // Word 5 is the x of the second vector, where the full layout carries the first phase.
        // Billboards get 0 there instead.
        v[5] = 0.0f;
    }
    else
    {
        for (int i = 0; i < kWindShaderVectorCount; ++i)
            SetWindVector(v, 1 + 4 * i, values[i]);
        // Must follow the vector copy, which fills these words with the wind's own values. Place
        // 43, for example, is 1 + 4 * 10 + 2, the z of _ST_WindLeaf1Twitch.
        for (int c = 0; c < kWindPhaseCount; ++c)
            v[kWindPhasePlaces[c]] = sample.phases[c];
    }
    block.ComputeHash();
}

void SpeedTreeWind::CopyWindVectorsForBillboard(PropertyBlock& destination,
                                                const PropertyBlock& source)
{
    // Done before the source is checked, so a source too short for the full layout leaves a
    // complete billboard block of zeros, with the wind disabled.
    ResetPropertyBlock(destination, true);
    float* to = destination.GetWritableWords();
    const float* from = source.GetWords();
    if (source.GetWordCount() < size_t(kWindFullFloats))
        return;
    to[0] = from[0];
    // The first two vectors sit at the same words in both layouts and are copied together. The
    // third moves from its full-layout place to word 9.
    std::memcpy(to + 1, from + 1, 8 * sizeof(float));
    to[5] = 0.0f;
    std::memcpy(to + 9, from + 1 + 4 * kWindBranchAdherences, 4 * sizeof(float));
}
