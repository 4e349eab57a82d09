#pragma once
// NavMeshAgent: makes its game object walk on the navigation mesh. While it is
// enabled and the manager holds a mesh, it owns one crowd agent standing on its
// foot point (the transform's local point (0, -m_BaseOffset, 0)), pushes its
// parameters into it, and after each crowd update writes the agent's position
// and heading back into the transform. Goals reach the crowd through other
// callers.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"
#include "Runtime/ObjectModel/Behaviour.h"

class Transform;
struct dtCrowdAgentParams;

class NavMeshAgent : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    enum
    {
        kAvoidanceTypeCount = 5
    };

    explicit NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode);

    // The "OnTransformChanged" handler.
    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // Clamps the stored values into their ranges, the avoidance type to 0..4.
    void CheckConsistency() override;
    void Reset() override;
    // Sizes from the game object's renderer bounds, when it has some.
    void ResetFromContext() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Joins the crowd at the foot point; warns when there is no mesh or no
    // polygon near it.
    void AddToCrowd();
    void AddToCrowdIfMissing();
    void RemoveFromCrowd();
    // The consistency pass, then the parameters into the crowd agent.
    void UpdateActiveAgentParameters();
    void GetAgentParameters(dtCrowdAgentParams& params) const;
    // Writes the crowd agent's position and heading into the transform
    // without notification; hands back the transform and the change mask
    // (bit 0 position, bit 1 rotation). Runs in the manager's jobs.
    int UpdateTransform(float dt, Transform*& used);
    // The connection the crowd agent is crossing, 0 when none.
    dtPolyRef GetCurrentOffMeshConnection() const;
    void SetCurrentOffMeshConnection(dtPolyRef ref);
    void SetBaseOffset(float offset);
    void OnTransformChanged(int mask);

    int GetCrowdHandle() const { return m_CrowdHandle; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    // The manager rewrites the index of an agent it moves in its registry.
    void SetRegistryIndex(int index) { m_RegistryIndex = index; }
    // Yaw in radians that the agent last wrote; +infinity until it reads it.
    float GetHeading() const { return m_Heading; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);
    void SetAcceleration(float acceleration);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);

protected:
    ~NavMeshAgent() override = default;

private:
    friend struct NavMeshAgentTestAccess;

    Transform& GetAgentTransform() const;
    Vector3f GetFootPoint() const;
    void UpdateRotation(Transform& transform, float dt);

    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Heading;
    float m_Acceleration;
    float m_StoppingDistance;
    int m_CrowdHandle;
    int m_RegistryIndex;
    int m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    int m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    bool m_UpdatePosition;
    bool m_UpdateRotation;
};
