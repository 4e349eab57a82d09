#pragma once
// SpeedTreeWindManager: the one tree wind manager of the process. It keeps the
// wind of every loaded SpeedTreeWindAsset and steps those winds once per frame
// towards the wind of the directional wind zones; a tree renderer inside
// spherical zones gets a local copy of its asset's wind, stepped towards the
// directional wind plus the spherical zones at the renderer's box until the
// renderer has left them and the copy has settled. Tree renderers call it while
// drawing (UpdateWindForRenderer, then SpeedTreeWind::FillPropertyBlock with
// the same sample); the player loop's wind hook calls Update. Main thread only.

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/SpeedTreeWind.h"

class MemoryPool;
class SpeedTreeWindAsset;

// The local wind of one renderer inside spherical zones, from the manager's pool.
struct SpeedTreeLocalWind
{
    AABB box;
    SpeedTreeWind wind;
    bool dirty = false;  // retarget and step at the next update
};

// A renderer's own phases, advanced once per manager time in which it is drawn.
struct WindSample
{
    float time = 0.0f;
    float phases[kWindPhaseCount] = {};

    void Clear()
    {
        time = 0.0f;
        for (float& phase : phases)
            phase = 0.0f;
    }
};

class SpeedTreeWindManager
{
public:
    explicit SpeedTreeWindManager(MemoryPool& pool);
    ~SpeedTreeWindManager();
    SpeedTreeWindManager(const SpeedTreeWindManager&) = delete;
    SpeedTreeWindManager& operator=(const SpeedTreeWindManager&) = delete;

    // Steps the winds that renderers found active since the last update, and
    // the dirty local winds; the others only record the time.
    void Update(float time);
    // The sum of the directional zones, once per manager time.
    Vector3f GetDirectionalWind();

    // A new wind takes one calm step at the manager time; a known one is left.
    void RegisterWind(SpeedTreeWind& wind);
    void UnregisterWind(SpeedTreeWind& wind);

    // The wind to draw a renderer with (its local wind or its asset's), or null
    // for none; the sample's phases advance by the wind's last step once per
    // manager time, and are cleared without a wind. The slot is the renderer's
    // local wind record, made and released here.
    SpeedTreeWind* UpdateWindForRenderer(WindSample& sample, SpeedTreeLocalWind*& slot,
                                         const AABB& box, SpeedTreeWindAsset& asset);
    SpeedTreeWind* UpdateLocalWind(const AABB& box, SpeedTreeLocalWind*& slot,
                                   SpeedTreeWindAsset& asset);
    // Releases a renderer's record (null: nothing); the caller clears its slot.
    void RemoveRenderer(SpeedTreeLocalWind* record);

    float GetTime() const { return m_Time; }
    size_t GetRegisteredWindCount() const { return m_Winds.size(); }
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }
    bool IsRegistered(const SpeedTreeWind& wind) const { return FindEntry(wind) >= 0; }

private:
    struct Entry
    {
        SpeedTreeWind* wind;
        bool active;
    };

    int FindEntry(const SpeedTreeWind& wind) const;
    // Towards the wind vector c: its direction and length, or no strength (and
    // the direction kept) when it is all but zero.
    static void SetTargetFrom(SpeedTreeWind& wind, const Vector3f& c);

    dynamic_array<Entry> m_Winds;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;  // sorted by address
    Vector3f m_CachedWind;
    float m_CachedTime;
    bool m_HasCachedWind;
    float m_Time;
    MemoryPool& m_Pool;
};

// Null outside the module's start and clean-up.
SpeedTreeWindManager* GetSpeedTreeWindManager();

// The player loop's wind hook: Update at the time manager's current time.
void UpdateSpeedTreeWind();
