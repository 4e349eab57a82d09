#pragma once
// LODGroupManager: one record per registered LOD group and, per camera that
// culls, the selected level mask (one byte) and cross-fade of every group.
// Entry 0 is reserved: its mask is never set, so renderers naming group 0 are
// hidden. The scene's manager (GetLODGroupManager) has manager ID 0; renderer
// scene nodes name their manager by ID. Main thread only.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

class Camera;
struct CameraCullingParameters;

enum
{
    kMaximumLODLevels = 8
};

// What the manager reads of a group when it fills its record.
struct LODGroupLevels
{
    int fadeMode;  // 0 none, 1 cross-fade, 2 percentage then cross-fade at the end
    bool animateCrossFading;
    int levelCount;  // at most kMaximumLODLevels
    float screenRelativeHeights[kMaximumLODLevels];
    float fadeTransitionWidths[kMaximumLODLevels];
    // The last level holds exactly one renderer, a billboard renderer.
    bool lastLevelIsBillboard;
};

// The group side of a record: what the manager asks of its owner.
class LODGroupRecordOwner
{
public:
    virtual void GetLODLevels(LODGroupLevels& levels) const = 0;
    // The record moved to another index.
    virtual void SetLODGroupIndex(int index) = 0;

protected:
    ~LODGroupRecordOwner() = default;
};

enum LODFadeKind : uint8_t
{
    kLODFadeNone = 0,
    kLODFadeBand,
    kLODFadePercentage,
    kLODFadeAnimatedFirst,
    kLODFadeAnimated
};

// What a camera's level choice reads of every group comes first, in one cache
// line; the rest only for the groups in a fade.
struct alignas(64) LODGroupRecord
{
    Vector3f worldReferencePoint;
    float worldSize;
    float sqrFarthestDistance;
    int levelCount;
    float sqrDistances[kMaximumLODLevels];
    LODFadeKind fadeKinds[kMaximumLODLevels];
    float distances[kMaximumLODLevels];
    float bandWidths[kMaximumLODLevels];  // kLODFadeBand: the band in distance units
    LODGroupRecordOwner* group;
};
static_assert(offsetof(LODGroupRecord, distances) == 64);

// One camera's selection, indexed like the records.
struct CameraLODData
{
    const Camera* camera;
    double lastUpdate;  // real time since start-up; 0 when created
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
};

// The selection of one manager for one camera.
struct LODSelection
{
    const uint8_t* masks;
    const float* fades;
    int count;
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int GetManagerID() const { return m_ManagerID; }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }

    // The new record's index.
    int AddLODGroup(LODGroupRecordOwner& group, const Vector3f& worldPoint, float worldSize);
    void UpdateLODGroup(int index, LODGroupRecordOwner& group, const Vector3f& worldPoint,
                        float worldSize);
    // Only the reference point (a move without scaling).
    void SetReferencePoint(int index, const Vector3f& worldPoint)
    {
        m_Records[size_t(index)].worldReferencePoint = worldPoint;
    }
    // Swap removal; the moved group is told its new index. Never 0.
    void RemoveLODGroup(int index);

    // The camera's masks and fades, recomputed when more than 1 ms of real
    // time (now, seconds since start-up) passed since its last update.
    LODSelection UpdateForCamera(const CameraCullingParameters& parameters, const Camera& camera,
                                 float deltaTime, double now);
    void RemoveCamera(const Camera& camera);
    // Drops the cameras not updated for more than the cross-fade duration.
    void RemoveStaleCameraData(double now);

    // For managers of their own (terrain trees): n records, or entry 0 alone.
    void ResizeGroups(int count);
    void ClearGroups() { ResizeGroups(1); }
    // Frees the camera records and the arrays and returns the manager ID.
    void Clear();

    int GetRecordCount() const { return int(m_Records.size()); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[size_t(index)]; }
    int GetCameraCount() const { return int(m_Cameras.size()); }

private:
    // sqrDistance: the square of the scaled distance.
    void SelectLevel(const LODGroupRecord& record, bool orthographic, float sqrDistance,
                     float fadeStep, uint8_t& mask, float& fade) const;

    int m_ManagerID;
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;
    dynamic_array<CameraLODData*> m_Cameras;
};

// The scene's manager (ID 0).
LODGroupManager& GetLODGroupManager();

// Sizes managers to the number of manager IDs (new entries null) and puts the
// scene's manager in entry 0; flags bit 0 leaves out the terrain's managers
// (their tree renderers' managers).
void CalculateLODMasksForCamera(const Camera& camera, dynamic_array<LODGroupManager*>& managers,
                                int flags);
// RemoveCamera on every manager (the camera is destroyed).
void RemoveCameraFromLODGroupManagers(const Camera& camera);
// A manager by ID; null when none has it.
LODGroupManager* GetLODGroupManagerByID(int managerID);

// The LOD fade of a renderer with level mask rendererMask in group groupIndex.
float CalculateLODFade(int groupIndex, uint32_t rendererMask, const uint8_t* masks,
                       const float* fades);

// Pushes the quality settings' LOD bias and maximum LOD level to the scene's
// manager.
void InstallLODQualityTargets();
