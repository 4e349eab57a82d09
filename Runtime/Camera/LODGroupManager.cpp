/*
 * Picks, for each camera, the level of detail a LOD group shows and how far a fade between two
 * levels has got. UpdateLODGroup turns a group's relative screen heights into switching distances;
 * UpdateForCamera scales the camera distance to the same measure and SelectLevel compares the two,
 * leaving a level bit mask and a fade per group, from which CalculateLODFade derives a renderer's
 * fade value. Masks and fades persist per camera, since animated fades continue from them. Their
 * arrays run parallel to m_Records, so adding, removing and resizing groups change all of them
 * together.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/HandlePool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// In the unit of UpdateForCamera's now. A repeated call for a camera within this interval reuses
// its masks, so an animated fade is not stepped twice.
constexpr double kMinimumUpdateInterval = 0.001;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

HandlePool* s_ManagerIDs = nullptr;
// The managers by ID; null where no manager has the ID.
dynamic_array<LODGroupManager*>* s_ManagersByID = nullptr;
LODGroupManager* s_SceneManager = nullptr;

void CreateLODGroupManagers(void*)
{
    // The pool and the table come first because the LODGroupManager constructor registers itself
    // in both. The quality callbacks dereference s_SceneManager, so they are installed last.
    s_ManagerIDs = TAVIX_NEW(HandlePool, kMemRenderer)(kMemRenderer);
    s_ManagersByID = TAVIX_NEW(dynamic_array<LODGroupManager*>, kMemRenderer)(kMemRenderer);
    s_SceneManager = TAVIX_NEW(LODGroupManager, kMemRenderer)();
    InstallLODQualityTargets();
}

void DestroyLODGroupManagers(void*)
{
    // The manager goes first: its destructor calls Clear, which still writes to the table and
    // gives its ID back to the pool.
    TAVIX_DELETE(s_SceneManager, kMemRenderer);
    s_SceneManager = nullptr;
    TAVIX_DELETE(s_ManagersByID, kMemRenderer);
    s_ManagersByID = nullptr;
    TAVIX_DELETE(s_ManagerIDs, kMemRenderer);
    s_ManagerIDs = nullptr;
}

InitCleanupRegistration s_LODGroupManagerRegistration(&CreateLODGroupManagers,
                                                      &DestroyLODGroupManagers);

// Level 8 and above do not fit the byte and give 0, which is why callers test for a zero bit or
// for a level below 8.
inline uint8_t Bit(int level)
{
    return uint8_t(1u << level);
}

// Moving away from level bit `from` to `to`: the pair starts at fade 1 and
// the fade falls by the step until `to` is alone. False when the stored mask
// is neither.
bool StepAway(uint8_t from, uint8_t to, float step, uint8_t& mask, float& fade)
{
    // The first call only sets up the pair and takes no step. With a step of 0.25 the fade reads
    // 1, 0.75, 0.5, 0.25, and the fifth call leaves `to` alone with fade 0.
    if (mask == from)
    {
        mask = uint8_t(from | to);
        fade = 1.0f;
        return true;
    }
    if (mask != uint8_t(from | to))
        return false;
    fade -= step;
    if (fade <= 0.0f)
    {
        mask = to;
        fade = 0.0f;
    }
    return true;
}

// A record without a group or levels; it fills slot 0 and slots that UpdateLODGroup has yet to
// write.
LODGroupRecord EmptyRecord()
{
    LODGroupRecord record{};
    record.worldReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    return record;
}
}  // namespace

LODGroupManager::LODGroupManager() : m_Records(kMemRenderer), m_Cameras(kMemRenderer)
{
    m_ManagerID = -1;
    if (s_ManagerIDs != nullptr)
    {
        // Pool indices are used one lower as manager IDs. An index of 0 becomes -1, which leaves
        // the manager out of the table.
        m_ManagerID = int(s_ManagerIDs->AllocateIndex()) - 1;
        if (m_ManagerID >= 0)
        {
            if (s_ManagersByID->size() <= size_t(m_ManagerID))
                s_ManagersByID->resize_initialized(size_t(m_ManagerID) + 1, nullptr);
            (*s_ManagersByID)[size_t(m_ManagerID)] = this;
        }
    }
    // Slot 0 is a placeholder, so the first group added gets index 1 and UpdateForCamera starts
    // its loop there.
    m_Records.reserve(1);
    m_Records.push_back(EmptyRecord());
}

LODGroupManager::~LODGroupManager()
{
    Clear();
}

void LODGroupManager::Clear()
{
    for (CameraLODData* data : m_Cameras)
        TAVIX_DELETE(data, kMemRenderer);
    m_Cameras.clear_dealloc();
    m_Records.clear_dealloc();
    // Resetting m_ManagerID below makes a second Clear, such as the destructor's after an explicit
    // one, skip this block and not free the ID twice.
    if (m_ManagerID >= 0 && s_ManagerIDs != nullptr)
    {
        (*s_ManagersByID)[size_t(m_ManagerID)] = nullptr;
        s_ManagerIDs->FreeIndex(uint32_t(m_ManagerID + 1));
    }
    m_ManagerID = -1;
}

int LODGroupManager::AddLODGroup(LODGroupRecordOwner& group, const Vector3f& worldPoint,
                                 float worldSize)
{
    // The new group takes the slot at the end. Cameras already known get mask 0 for it, which
    // matches no fade in progress, so an animated group starts directly at its level.
    const int index = int(m_Records.size());
    if (m_Records.capacity() == m_Records.size())
        m_Records.reserve(std::max<size_t>(1, m_Records.capacity() * 2));
    m_Records.push_back(EmptyRecord());
    UpdateLODGroup(index, group, worldPoint, worldSize);
    for (CameraLODData* data : m_Cameras)
    {
        data->masks.push_back(0);
        data->fades.push_back(0.0f);
    }
    return index;
}

// Rebuilds the whole record from the group's current levels but leaves the cameras' masks and
// fades alone, so a running fade carries on.
void LODGroupManager::UpdateLODGroup(int index, LODGroupRecordOwner& group,
                                     const Vector3f& worldPoint, float worldSize)
{
    LODGroupLevels levels;
    group.GetLODLevels(levels);
    LODGroupRecord& record = m_Records[size_t(index)];
    record.worldReferencePoint = worldPoint;
    record.worldSize = worldSize;
    record.group = &group;
    const int n = std::min<int>(levels.levelCount, kMaximumLODLevels);
    record.levelCount = n;
    record.sqrFarthestDistance = 0.0f;

    // First level that cross-fades. In mode 2 the levels before it use the percentage fade: with 4
    // levels that is level 3, or level 2 when the last one is a billboard. In other non-zero modes
    // all levels cross-fade.
    int firstCrossFading = 0;
    if (levels.fadeMode == 2)
        firstCrossFading = levels.lastLevelIsBillboard ? std::max(n - 2, 0) : n - 1;

    float farthest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float height = levels.screenRelativeHeights[i];
        // The scaled distance at which an object of this size falls to the given height: size 2
        // and height 0.5 give 4.
        const float distance = worldSize / height;
        record.distances[i] = distance;
        record.sqrDistances[i] = distance * distance;
        farthest = std::max(farthest, distance);
        record.fadeKinds[i] = kLODFadeNone;
        record.bandWidths[i] = 0.0f;
        // A size of about zero gives no usable bands, so the level keeps kLODFadeNone; the negated
        // test catches NaN too.
        if (!(std::fabs(worldSize) > 1e-6f))
            continue;
        if (levels.fadeMode != 0 && i >= firstCrossFading)
        {
            const float width = levels.fadeTransitionWidths[i];
            if (levels.animateCrossFading)
                record.fadeKinds[i] =
                    i == firstCrossFading ? kLODFadeAnimatedFirst : kLODFadeAnimated;
            else if (width > 1e-5f)
            {
                // The band starts where the height is still the given fraction of the way up to
                // the previous level. With size 2, height 0.25, previous height 0.5 and width 0.5,
                // the level ends at 8, the band starts at 2 / 0.375 = 5.33 and is 2.67 wide.
                const float previous = i == 0 ? 1.0f : levels.screenRelativeHeights[i - 1];
                record.fadeKinds[i] = kLODFadeBand;
                record.bandWidths[i] =
                    distance - worldSize / (height + width * (previous - height));
            }
        }
        else if (levels.fadeMode == 2 && i < firstCrossFading)
            record.fadeKinds[i] = kLODFadePercentage;
    }
    // Taken from the largest distance, not the last one, so the early test for a culled group
    // holds even if the heights do not descend.
    record.sqrFarthestDistance = farthest * farthest;
}

// The last record fills the gap and its group is told the new index. Each camera's mask and fade
// make the same move, so a fade stays with its group. Index 0 must not be passed, as it holds the
// placeholder.
void LODGroupManager::RemoveLODGroup(int index)
{
    const size_t last = m_Records.size() - 1;
    if (m_Records[last].group != nullptr)
        m_Records[last].group->SetLODGroupIndex(index);
    m_Records[size_t(index)] = m_Records[last];
    m_Records.pop_back();
    for (CameraLODData* data : m_Cameras)
    {
        data->masks[size_t(index)] = data->masks[last];
        data->masks.pop_back();
        data->fades[size_t(index)] = data->fades[last];
        data->fades.pop_back();
    }
}

// The count includes slot 0. Added slots stay empty until UpdateLODGroup fills them; shrinking
// drops the last records without telling their groups.
void LODGroupManager::ResizeGroups(int count)
{
    m_Records.resize_initialized(size_t(count), EmptyRecord());
    for (CameraLODData* data : m_Cameras)
    {
        data->masks.resize_initialized(size_t(count), 0);
        data->fades.resize_initialized(size_t(count), 0.0f);
    }
}

// On entry mask and fade hold the camera's previous result, which the animated kinds continue
// from. In a pair of levels the fade is the share of the lower level, whichever way the camera
// moves.
void LODGroupManager::SelectLevel(const LODGroupRecord& record, bool orthographic,
                                  float sqrDistance, float fadeStep, uint8_t& mask,
                                  float& fade) const
{
    const int n = record.levelCount;
    const bool beyond = !orthographic && sqrDistance > record.sqrFarthestDistance;
    int level = n;
    if (!beyond)
    {
        // Levels below the maximum LOD setting are skipped. With distances 4, 8 and 16 a scaled
        // distance of 6 gives level 1, since 36 is not below 16 but is below 64; a distance equal
        // to a limit moves on to the next level.
        level = m_MaximumLODLevel;
        while (level < n && !(sqrDistance < record.sqrDistances[level]))
            ++level;
        if (level == n && !orthographic)
        {
            // Within the farthest distance yet without a level, for example when the maximum LOD
            // setting is not below the level count: the mask is 0, not the culled bit.
            mask = 0;
            fade = 0.0f;
            return;
        }
    }

    if (level < n)
    {
        const int i = level;
        switch (record.fadeKinds[i])
        {
            case kLODFadeBand:
            {
                // The fade falls from 1 to 0 across the band. With the level ending at 8 and a
                // band of 2.67, distance 7 gives 1 / 2.67 = 0.375. For the last level the second
                // bit is the culled one.
                const float remaining = record.distances[i] - std::sqrt(sqrDistance);
                const float band = record.bandWidths[i];
                if (remaining < band)
                {
                    mask = uint8_t(Bit(i) | Bit(i + 1));
                    fade = remaining / band;
                }
                else
                {
                    mask = Bit(i);
                    fade = 0.0f;
                }
                return;
            }
            case kLODFadePercentage:
            {
                // Progress through the level: between 4 and 8 a distance of 6 gives 0.5. Level 0
                // starts at worldSize, the distance for height 1, so a nearer camera gets a
                // negative fade, which CalculateLODFade turns into 0.
                const float previous = i > 0          ? record.distances[i - 1]
                                       : orthographic ? 0.0f
                                                      : record.worldSize;
                mask = Bit(i);
                fade = (std::sqrt(sqrDistance) - previous) / (record.distances[i] - previous);
                return;
            }
            case kLODFadeAnimatedFirst:
            case kLODFadeAnimated:
                // Without a positive step no fade can advance, so the level is taken at once, even
                // in the middle of a fade.
                if (fadeStep > 0.0f)
                {
                    const uint8_t lower = i > 0 ? Bit(i - 1) : 0;
                    const uint8_t here = Bit(i);
                    const uint8_t higher = Bit(i + 1);
                    // Coming from the level below. The first cross-fading level is excluded, so it
                    // appears at once from that side.
                    if (record.fadeKinds[i] == kLODFadeAnimated && lower != 0 &&
                        StepAway(lower, here, fadeStep, mask, fade))
                        return;
                    // Coming back from the level above: the fade rises from 0 to 1. A camera that
                    // turns round halfway finds this same pair and continues from the current fade
                    // without a jump.
                    if (higher != 0 && mask == higher)
                    {
                        mask = uint8_t(here | higher);
                        fade = 0.0f;
                        return;
                    }
                    if (higher != 0 && mask == uint8_t(here | higher))
                    {
                        fade += fadeStep;
                        if (fade >= 1.0f)
                        {
                            mask = here;
                            fade = 0.0f;
                        }
                        return;
                    }
                }
                // The stored mask is none of the neighbouring states, as after a jump over several
                // levels or for a new camera.
                mask = Bit(i);
                fade = 0.0f;
                return;
            case kLODFadeNone:
            default:
                mask = Bit(i);
                fade = 0.0f;
                return;
        }
    }

    // Beyond the last level.
    const int culledLevel = orthographic && m_MaximumLODLevel >= n ? m_MaximumLODLevel : n;
    // The bit after the last level marks a culled group: with 3 levels the mask is 8.
    const uint8_t culled = culledLevel < 8 ? Bit(culledLevel) : 0;
    const LODFadeKind lastKind = n > 0 ? record.fadeKinds[n - 1] : kLODFadeNone;
    if (n > 0 && fadeStep > 0.0f &&
        (lastKind == kLODFadeAnimatedFirst || lastKind == kLODFadeAnimated))
    {
        // An animated last level fades out towards the culled bit before it disappears.
        if (StepAway(Bit(n - 1), culled, fadeStep, mask, fade))
            return;
    }
    mask = culled;
    fade = 0.0f;
}

// The result points into the camera's own arrays, so it must not be used after the camera is
// removed or groups are added, removed or resized.
LODSelection LODGroupManager::UpdateForCamera(const CameraCullingParameters& parameters,
                                              const Camera& camera, float deltaTime, double now)
{
    CameraLODData* data = nullptr;
    for (CameraLODData* candidate : m_Cameras)
        if (candidate->camera == &camera)
        {
            data = candidate;
            break;
        }
    bool created = false;
    if (data == nullptr)
    {
        created = true;
        data = TAVIX_NEW(CameraLODData, kMemRenderer)(
            CameraLODData{&camera, 0.0, dynamic_array<uint8_t>(kMemRenderer),
                          dynamic_array<float>(kMemRenderer)});
        data->masks.resize_initialized(m_Records.size(), 0);
        data->fades.resize_initialized(m_Records.size(), 0.0f);
        if (m_Cameras.capacity() == m_Cameras.size())
            m_Cameras.reserve(std::max<size_t>(1, m_Cameras.capacity() * 2));
        m_Cameras.push_back(data);
    }

    const int count = int(m_Records.size());
    // A new record is computed at once, whatever the clock says.
    if (created || now - data->lastUpdate > kMinimumUpdateInterval)
    {
        data->lastUpdate = now;
        // The share of a fade that passes in this update: 0.1 with a duration of 0.5 gives 0.2.
        const float fadeStep = deltaTime / m_CrossFadeDuration;
        const bool orthographic = parameters.orthographic;
        const float bias = m_LODBias;
        // s = |position - point| * scale (perspective), or a constant.
        const float scale =
            2.0f * std::tan(parameters.fieldOfView * 0.5f * kDegreesToRadians) / bias;
        // Squared once here, so groups compare squared distances and SelectLevel needs a root only
        // for fades that depend on distance. At 60 degrees and bias 1 the scale is about 1.155;
        // bias 2 halves it, so each level lasts twice as far.
        const float sqrScale = scale * scale;
        const float orthographicDistance = 2.0f * parameters.orthographicSize / bias;
        const Vector3f position = parameters.lodPosition;
        uint8_t* masks = data->masks.data();
        float* fades = data->fades.data();
        fades[0] = 0.0f;
        for (int g = 1; g < count; ++g)
        {
            const LODGroupRecord& record = m_Records[size_t(g)];
            const float sqrDistance =
                orthographic ? orthographicDistance * orthographicDistance
                             : SqrMagnitude(position - record.worldReferencePoint) * sqrScale;
            // Most groups of a perspective camera take a level without a fade,
            // none, or the culled level without a fade out: SelectLevel's
            // choice, made here without the call.
            if (!orthographic)
            {
                // These branches must give the same masks and fades as SelectLevel; a change to
                // the choice of level belongs in both places.
                const int n = record.levelCount;
                if (sqrDistance > record.sqrFarthestDistance)
                {
                    const LODFadeKind lastKind = n > 0 ? record.fadeKinds[n - 1] : kLODFadeNone;
                    if (!(fadeStep > 0.0f) ||
                        (lastKind != kLODFadeAnimatedFirst && lastKind != kLODFadeAnimated))
                    {
                        masks[g] = n < 8 ? Bit(n) : 0;
                        fades[g] = 0.0f;
                        continue;
                    }
                }
                else
                {
                    int level = m_MaximumLODLevel;
                    while (level < n && !(sqrDistance < record.sqrDistances[level]))
                        ++level;
                    if (level == n || (level < n && record.fadeKinds[level] == kLODFadeNone))
                    {
                        masks[g] = level == n ? 0 : Bit(level);
                        fades[g] = 0.0f;
                        continue;
                    }
                }
            }
            SelectLevel(record, orthographic, sqrDistance, fadeStep, masks[g], fades[g]);
        }
    }
    return {data->masks.data(), data->fades.data(), count};
}

// The last entry fills the gap, so the order of m_Cameras carries no meaning.
void LODGroupManager::RemoveCamera(const Camera& camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
        if (m_Cameras[i]->camera == &camera)
        {
            TAVIX_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
            return;
        }
}

// Drops cameras not updated for longer than a cross-fade lasts. If one returns, it gets a new
// entry and takes its levels without fading.
void LODGroupManager::RemoveStaleCameraData(double now)
{
    for (size_t i = 0; i < m_Cameras.size();)
        if (now - m_Cameras[i]->lastUpdate > double(m_CrossFadeDuration))
        {
            // The index stays put after a removal, because the entry moved into this slot has yet
            // to be tested.
            TAVIX_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
        }
        else
            ++i;
}

// Valid only between CreateLODGroupManagers and DestroyLODGroupManagers.
LODGroupManager& GetLODGroupManager()
{
    return *s_SceneManager;
}

LODGroupManager* GetLODGroupManagerByID(int managerID)
{
    if (s_ManagersByID == nullptr || managerID < 0 || size_t(managerID) >= s_ManagersByID->size())
        return nullptr;
    return (*s_ManagersByID)[size_t(managerID)];
}

void RemoveCameraFromLODGroupManagers(const Camera& camera)
{
    if (s_ManagersByID == nullptr)
        return;
    for (LODGroupManager* manager : *s_ManagersByID)
        if (manager != nullptr)
            manager->RemoveCamera(camera);
}

// Calculates no masks itself: it sizes the table by manager ID, with at least one slot, puts the
// scene manager in slot 0 and, unless bit 0 of flags is set, passes the table to the terrains.
void CalculateLODMasksForCamera(const Camera& camera, dynamic_array<LODGroupManager*>& managers,
                                int flags)
{
    const size_t slots = s_ManagersByID != nullptr ? s_ManagersByID->size() : 0;
    managers.resize_initialized(std::max<size_t>(slots, 1), nullptr);
    managers[0] = s_SceneManager;
    if ((flags & 1) == 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->AddTreeLODData(&camera, managers);
}

// Returns 0 for no fade, a negative value for progress through a single level, and a value between
// 0 and 1 for a renderer in a cross-fading pair.
float CalculateLODFade(int groupIndex, uint32_t rendererMask, const uint8_t* masks,
                       const float* fades)
{
    if (rendererMask == 0)
        return 0.0f;
    const uint32_t mask = masks[groupIndex];
    const float fade = fades[groupIndex];
    if (mask != 0 && (mask & (mask - 1)) == 0)
        return fade >= 0.0f ? -fade : 0.0f;
    // A renderer in both levels of the pair stays fully visible. An empty mask also ends here.
    if ((rendererMask & mask) == mask)
        return 0.0f;
    // The lower bit of the pair: the next power of two above the mask, over 4.
    uint32_t highest = mask;
    // Clears the lowest set bit until only the highest is left: mask 6 gives 4, and the shifts
    // below turn that into 2.
    while ((highest & (highest - 1)) != 0)
        highest &= highest - 1;
    const uint32_t lower = (highest << 1) >> 2;
    // The two sides complement each other: fade 0.375 gives 0.375 to the lower level and 0.625 to
    // the higher. The clamps keep the result off 0, which would read as no fade, and off 0.5 and
    // 1.
    const float value = (rendererMask & lower) != 0 ? fade : 1.0f - fade;
    if (value <= 0.5f)
        return std::clamp(value, 0.0001f, 0.4999f);
    return std::clamp(value, 0.5001f, 0.9999f);
}

void InstallLODQualityTargets()
{
    // Starts from the current targets, so the members not set here keep their values.
    QualitySettingsTargets targets = GetQualitySettingsTargets();
    targets.setLODBias = [](float bias) { GetLODGroupManager().SetLODBias(bias); };
    targets.setMaximumLODLevel = [](int level) { GetLODGroupManager().SetMaximumLODLevel(level); };
    SetQualitySettingsTargets(targets);
}
