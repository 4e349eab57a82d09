#pragma once
// OffMeshLink: one off-mesh connection (a jump, drop or shortcut) between the
// positions of two transforms, placed in the loaded navigation mesh through
// the manager. The connection is created by the next navigation update after
// the link registers, and re-created when asked or, with
// m_AutoUpdatePositions, when an end moved farther than the connection radius.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Transform;

class OffMeshLink : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode);

    void OnAfterLoad(AwakeMode awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void RemoveConnection();
    // Re-creates the connection on an active, enabled link.
    void UpdatePositions();
    // The connection between the two ends; none when an end is missing or the
    // area is "Not Walkable" (or no area at all).
    void CreateConnection();
    // An end transform is farther from its recorded point than the radius.
    bool EndpointsMoved() const;
    // The manager's per-frame call.
    void UpdateConnection();

    dtPolyRef GetConnectionRef() const { return m_ConnectionRef; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int index) { m_RegistryIndex = index; }

    void SetStart(Transform* start);
    void SetEnd(Transform* end);
    uint32_t GetArea() const { return m_AreaIndex; }
    void SetArea(uint32_t area) { m_AreaIndex = area; }
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool on) { m_AutoUpdatePositions = on; }
    void SetBiDirectional(bool on) { m_BiDirectional = on; }
    void SetActivated(bool on) { m_Activated = on; }
    void SetCostOverride(float cost) { m_CostOverride = cost; }
    // The points and radius of the last created connection (the transforms'
    // positions when none was created).
    const Vector3f& GetStartPoint() const { return m_StartPoint; }
    const Vector3f& GetEndPoint() const { return m_EndPoint; }
    float GetRadius() const { return m_Radius; }

protected:
    ~OffMeshLink() override = default;

private:
    friend struct OffMeshLinkTestAccess;

    dtPolyRef m_ConnectionRef;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    Vector3f m_EndPoint;
    Vector3f m_StartPoint;
    float m_Radius;
    float m_CostOverride;
    uint32_t m_AreaIndex;
    int m_RegistryIndex;
    bool m_AutoUpdatePositions;
    bool m_RebuildPending;
    bool m_BiDirectional;
    bool m_Activated;
};
