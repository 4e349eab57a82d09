#pragma once
// WheelCollider: a wheel with suspension and tire friction at a point of a
// rigid body. It has no shape: the wheels of one body are the wheels of one
// kit vehicle that the body owns (at most 20 slots; a disabled wheel's slot
// is taken again by the next wheel), whose per-wheel data the collider
// writes from its settings and the transforms. The vehicle registry casts
// the suspension rays and updates the vehicle every fixed step; the tire
// forces come from the collider's two friction curves. Main thread only.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/WheelFriction.h"

namespace physics3d
{
class VehicleWheelsSimData;
}

class WheelCollider : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(WheelCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    // Registers the layer, re-creation and transform handlers.
    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    // targetPosition within [0, 1].
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void Deactivate(int operation) override;
    bool SupportsMaterial() const override { return false; }
    Rigidbody* GetRigidbody() const override { return m_AttachedRigidbody; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void CreateIfActive() override;
    void TransformChanged(int mask) override;
    // The game object's layer in the wheel's query filter word 0.
    void UpdateLayer();

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetForceAppPointDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    // At least 1e-5.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    // At least 0.001.
    void SetWheelDampingRate(float rate);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    // The wheel's slot in its body's vehicle; -1 without a wheel.
    int GetWheelIndex() const { return m_WheelIndex; }

    // |value × the world scale's y|, at least 1e-5.
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;
    float GetScaledForceAppPointDistance() const;

    // Every enabled wheel of the body's vehicle placed again and its sprung
    // mass shared out of the body's mass (evenly when the shares come out
    // negative).
    static void UpdateSprungMasses(Rigidbody& body);

protected:
    ~WheelCollider() override;

private:
    Rigidbody* FindBody(Rigidbody* ignore) const;
    // The wheel's centre at rest in the body's centre-of-mass frame.
    Vector3f ComputeWheelCentre(const Rigidbody& body) const;
    void WriteGeometry(physics3d::VehicleWheelsSimData& sim, const Rigidbody& body) const;
    void WriteTravel(physics3d::VehicleWheelsSimData& sim) const;
    void WriteRadius(physics3d::VehicleWheelsSimData& sim) const;
    void SetUpWheel(physics3d::VehicleWheelsSimData& sim, int index, Rigidbody& body);
    void AddWheel(Rigidbody& body);
    // The vehicle's sim data when the wheel exists and its body has an actor
    // and a vehicle; null otherwise.
    physics3d::VehicleWheelsSimData* LiveSimData() const;
    void WakeBody() const;

    Vector3f m_Center{0, 0, 0};
    float m_Radius = 0.5f;
    JointSpring m_SuspensionSpring{0.0f, 0.0f, 0.0f};
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0.0f;
    float m_Mass = 20.0f;
    float m_WheelDampingRate = 0.25f;
    // The tire shader reads both curves from the forward one: keep them side by side.
    WheelFrictionCurve m_ForwardFriction = WheelFrictionCurve::Forward();
    WheelFrictionCurve m_SidewaysFriction = WheelFrictionCurve::Sideways();
    Rigidbody* m_AttachedRigidbody = nullptr;
    int m_WheelIndex = -1;
};
