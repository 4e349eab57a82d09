#pragma once
// WindZone: a component that makes wind, either along its game object's forward
// axis everywhere (directional) or outward from its position inside a radius
// (spherical). Every enabled zone sits in one global list in the order it was
// last added; tree wind, terrain and the particle external forces read it.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

struct AABB;

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

class WindZone : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(WindZone, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit WindZone(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;

    // The wind at a box and time: xyz the wind vector, w the turbulence.
    Vector4f ComputeWind(const AABB& box, float time) const;
    // Whether the zone reaches the box; then a unit direction and a weight.
    bool GetTreeWindDirection(const AABB& box, Vector3f& direction, float& weight) const;

    Vector3f GetPosition() const;
    // The transform's forward axis, rotation only, normalised.
    Vector3f GetForward() const;
    bool IsInList() const { return m_Node.IsInList(); }

    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

protected:
    ~WindZone() override = default;

private:
    int32_t m_Mode = kWindZoneDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
    BehaviourListNode m_Node{this};
};

// The head of the enabled-zone list: iterate from its next node until it comes
// back; each node's owner is a WindZone.
BehaviourListNode& GetWindZones();

// The sum of ComputeWind over every listed zone at the time since the last
// scene load; zero when the list is empty.
Vector4f GetWindAtPosition(const BehaviourListNode& zones, const AABB& box);
// The sum of direction × weight over the listed zones of exactly this mode
// that reach the box.
Vector3f SumWindZonesForTrees(const AABB& box, int mode);
