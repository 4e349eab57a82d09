#pragma once
// NavMeshObstacle: makes its game object an obstacle for navigation, a box or
// a capsule. It watches its transform and counts as moving or stationary; the
// manager reads that state once per frame and either hands the obstacle to the
// crowd, whose agents avoid it, or, while it carves and stands still, to
// carving, which cuts its shape out of the mesh.

#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"

class Transform;
struct CarveShape;

class NavMeshObstacle : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    enum Shape
    {
        kObstacleShapeCapsule = 0,
        kObstacleShapeBox = 1
    };
    enum ChangeFlags
    {
        kChangedPosition = 1,
        kChangedRotation = 2,
        kChangedScale = 4,
        kChangeForced = 8
    };
    // The game object's supported-message bit that asks for the 3D bodies'
    // "OnDidVelocityChange".
    enum
    {
        kSupportsVelocityChange = 32
    };

    explicit NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode);

    // The "OnTransformChanged" and "OnDidVelocityChange" handlers.
    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // Other shapes become capsules; sizes and times are kept positive.
    void CheckConsistency() override;
    void Reset() override;
    // The shape fitted to the game object's renderer bounds.
    void ResetFromContext() override;
    uint32_t GetSupportedMessages() override { return kSupportsVelocityChange; }
    void AddToManager() override;
    void RemoveFromManager() override;

    void OnTransformChanged(int mask);
    void OnDidVelocityChange(const Vector3f& velocity) { m_Velocity = velocity; }
    // The moving and stationary states and the carving version, once per
    // frame with the frame's delta time.
    void UpdateState(float dt);
    // Whether the transform moved, turned or scaled by more than threshold
    // since it was stored (rotation and scale weighted by the obstacle's size).
    bool HasMoved(float threshold) const;
    void StoreTransform();

    // The extents under the world scale: a capsule's radius scales with the
    // larger of x and z.
    Vector3f GetScaledExtents() const;
    void GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis,
                               Vector3f& zAxis) const;
    void GetCarveShape(CarveShape& shape) const;
    // The manager's calls after it made the crowd and before the mesh goes.
    void OnNavMeshCreated() {}
    void OnNavMeshCleanup() {}

    int GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int index) { m_RegistryIndex = index; }
    int GetShape() const { return m_Shape; }
    void SetShape(int shape) { m_Shape = shape; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetExtents() const { return m_Extents; }
    void SetExtents(const Vector3f& extents) { m_Extents = extents; }
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve) { m_Carve = carve; }
    bool GetCarveOnlyStationary() const { return m_CarveOnlyStationary; }
    void SetCarveOnlyStationary(bool on) { m_CarveOnlyStationary = on; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    float GetTimeToStationary() const { return m_TimeToStationary; }
    void SetTimeToStationary(float seconds) { m_TimeToStationary = seconds; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    bool IsMoving() const { return m_Moving != 0; }
    // Carving takes the shape again whenever this changes.
    int GetCarvingVersion() const { return m_CarvingVersion; }
    uint32_t GetChangeFlags() const { return m_ChangeFlags; }

protected:
    ~NavMeshObstacle() override = default;

private:
    const Transform& ObstacleTransform() const;

    int m_RegistryIndex;
    int m_Shape;
    Vector3f m_Center;
    Vector3f m_Extents;
    bool m_Carve;
    bool m_CarveOnlyStationary;
    float m_MoveThreshold;
    float m_TimeToStationary;
    Vector3f m_Velocity;
    Vector3f m_StoredPosition;
    Quaternionf m_StoredRotation;
    Vector3f m_StoredScale;
    float m_StoredSize;
    uint32_t m_ChangeFlags;
    int m_Moving;
    float m_StationaryTime;
    int m_CarvingVersion;
};
