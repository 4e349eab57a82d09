/*
 * Keeps a kit material equal to the asset's friction, bounciness and combine modes. OnAfterLoad
 * creates the kit material on the first load and pushes the values on that and later loads;
 * ApplyToKitMaterial is the single place where they are written. The same values also go to the
 * kit's first material when this asset is the project's default. CleanupBeforeDestroy gives the
 * asset's own material back to the kit.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(PhysicMaterial);
TAVIX_IMPLEMENT_TRANSFER(PhysicMaterial);

namespace
{
// NaN, like anything below 0, gives 0.
float KitRestitution(float bounciness)
{
    return bounciness > 0.0f ? std::min(bounciness, 1.0f) : 0.0f;
}

physics3d::Material* KitDefaultMaterial()
{
    physics3d::Physics* physics = GetPhysicsSDK();
    physics3d::Material* first = nullptr;
    // Asks for one material starting at index 0. A count of 0 means the kit has none, and
    // ApplyToDefaultMaterial then does nothing.
    if (physics == nullptr || physics->getMaterials(&first, 1, 0) == 0)
        return nullptr;
    return first;
}
}  // namespace

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

PhysicMaterial::~PhysicMaterial() = default;

void PhysicMaterial::InitializeClass()
{
    // Data stored under the first name is read into the field of the second.
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    // Only the fields change here; the kit material keeps its values until the next
    // ApplyToKitMaterial.
    Super::Reset();
    frictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    frictionCombine = 0;
    bounceCombine = 0;
    dynamicFriction = 0.6f;
    staticFriction = 0.6f;
    bounciness = 0.0f;
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
}

void PhysicMaterial::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return;
    if (m_KitMaterial == nullptr)
    {
        // Static friction comes before dynamic in this call. It takes no combine modes, so
        // ApplyToKitMaterial has to follow even for a new material; if creation failed, that call
        // finds no material and returns.
        m_KitMaterial =
            physics->createMaterial(staticFriction, dynamicFriction, KitRestitution(bounciness));
        if (m_KitMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in "
                              "your scene. Only 65535 are allowed.",
                              GetInstanceID());
    }
    ApplyToKitMaterial(nullptr);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Reached even when the asset's own kit material could not be made, as the default values go
    // to a different material.
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        ApplyToDefaultMaterial();
}

void PhysicMaterial::CleanupBeforeDestroy()
{
    ReleaseKitMaterial();
    Super::CleanupBeforeDestroy();
}

void PhysicMaterial::ApplyToKitMaterial(physics3d::Material* material)
{
    if (material == nullptr)
        material = m_KitMaterial;
    if (material == nullptr)
        return;
    material->setDynamicFriction(dynamicFriction);
    material->setStaticFriction(staticFriction);
    // A bounciness of 1.5 reaches the kit as 1, while the field keeps 1.5.
    material->setRestitution(KitRestitution(bounciness));
    material->setFrictionCombineMode(frictionCombine);
    material->setRestitutionCombineMode(bounceCombine);
}

void PhysicMaterial::ApplyToDefaultMaterial()
{
    if (physics3d::Material* first = KitDefaultMaterial())
        ApplyToKitMaterial(first);
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    m_KitMaterial->release();
    // Cleared so that a second call does nothing and a later OnAfterLoad makes a new material.
    m_KitMaterial = nullptr;
}

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction", kFieldScript);
    transfer.Transfer(staticFriction, "staticFriction", kFieldScript);
    transfer.Transfer(bounciness, "bounciness", kFieldScript);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2", kFieldVectorOrColor);
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}
