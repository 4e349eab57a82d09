#pragma once
// Two scene components of occlusion culling. OcclusionArea (class 192) is a
// box the camera may be in; it is only loaded and saved. OcclusionPortal
// (class 41) is a gate of the baked occlusion data: while closed, visibility
// does not pass through it. The occlusion module gives a portal its gate
// index when it builds the gate states of loaded data; until then the index
// is -1 and the portal's state reaches nothing.

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"

class OcclusionArea : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(OcclusionArea, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;

    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;

protected:
    ~OcclusionArea() override = default;
};

class OcclusionPortal : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(OcclusionPortal, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode);

    // Re-applies IsOpen to the portal's gate.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Opens the portal's gate.
    void Deactivate(int operation) override;

    // No game object, an inactive one, or m_Open: an inactive portal never
    // blocks visibility.
    bool IsOpen() const;
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    Vector3f m_Center;
    Vector3f m_Size;
    bool m_Open;

protected:
    ~OcclusionPortal() override = default;

private:
    int m_PortalIndex;
};
