#pragma once
// ConstantForce: pushes the rigid body of its game object at every fixed step
// with a world-space and a body-space force and torque.

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class ConstantForce : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force{0, 0, 0};
    Vector3f m_RelativeForce{0, 0, 0};
    Vector3f m_Torque{0, 0, 0};
    Vector3f m_RelativeTorque{0, 0, 0};

protected:
    ~ConstantForce() override = default;

private:
    BehaviourListNode m_FixedUpdateNode;
};
