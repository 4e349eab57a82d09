#pragma once
// PhysicMaterial: the friction and bounciness of colliding surfaces. Each
// loaded asset owns one kit material, which every shape using the asset
// shares; colliders without one use the kit's first material, which the
// physics manager keeps equal to the project's default material.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/NamedObject.h"

namespace physics3d
{
class Material;
}

class PhysicMaterial : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Makes the kit material once, then gives it (and the default material,
    // when this is the project's default) the asset's values.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CleanupBeforeDestroy() override;

    // The asset's values on `material`, or on its own kit material when null.
    // The kit gets the bounciness clamped to [0, 1].
    void ApplyToKitMaterial(physics3d::Material* material);
    void ApplyToDefaultMaterial();
    void ReleaseKitMaterial();
    physics3d::Material* GetKitMaterial() const { return m_KitMaterial; }

    // Combine modes: 0 average, 1 minimum, 2 multiply, 3 maximum.
    Vector3f frictionDirection2{0.0f, 0.0f, 0.0f};
    int frictionCombine = 0;
    int bounceCombine = 0;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;

protected:
    ~PhysicMaterial() override;

private:
    physics3d::Material* m_KitMaterial = nullptr;
};
