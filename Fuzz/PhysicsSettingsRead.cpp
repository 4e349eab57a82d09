// Stored physics settings and physic materials over untrusted bytes. The first
// byte picks the reader (value % 3: 0 native, 1 byte-swapped, 2 matched against
// the class's own type tree) and the class (value / 3 % 2: the physics
// manager, a physic material); the rest is the stored form. Whatever the
// bytes, what the object writes reads back into an object that writes the
// same bytes, the manager keeps a layer matrix of at least 32 entries, a
// solver count in 1..100 and a positive contact offset, and a material's kit
// material gets a restitution in [0, 1].

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
void PlayManager(int reader, const uint8_t* data, size_t size)
{
    PhysicsManager* manager = FuzzNewObject<PhysicsManager>();
    FuzzReadObject(reader, data, size, *manager, &FuzzNewObject<PhysicsManager>);
    FuzzCheckRoundTrip(*manager);
    if (manager->GetLayerCollisionMatrix().size() < 32 || manager->GetSolverIterationCount() < 1 ||
        manager->GetSolverIterationCount() > 100 || !(manager->GetDefaultContactOffset() > 0.0f))
        __builtin_trap();
    for (int layer = 0; layer < 32; ++layer)
        (void)manager->GetIgnoreLayerCollision(layer, 31 - layer);
    manager->OnAfterLoad(kDidLoadFromDisk);
    DestroySingleObject(manager);
}

void PlayMaterial(int reader, const uint8_t* data, size_t size)
{
    PhysicMaterial* material = FuzzNewObject<PhysicMaterial>();
    FuzzReadObject(reader, data, size, *material, &FuzzNewObject<PhysicMaterial>);
    FuzzCheckRoundTrip(*material);
    material->OnAfterLoad(kDidLoadFromDisk);
    if (physics3d::Material* kit = material->GetKitMaterial())
    {
        const float restitution = kit->getRestitution();
        if (!(restitution >= 0.0f && restitution <= 1.0f))
            __builtin_trap();
    }
    DestroySingleObject(material);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartPhysicsClasses();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    if (data[0] / 3 % 2 == 0)
        PlayManager(reader, data + 1, size - 1);
    else
        PlayMaterial(reader, data + 1, size - 1);
    return 0;
}

// Default settings, and a material with a bounciness above 1 and its
// anisotropic fields set, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartPhysicsClasses();
    PhysicsManager* manager = FuzzNewObject<PhysicsManager>();
    PhysicMaterial* material = FuzzNewObject<PhysicMaterial>();
    material->SetName("rubber");
    material->bounciness = 1.5f;
    material->bounceCombine = 3;
    material->frictionDirection2 = Vector3f(1, 0, 0);
    material->staticFriction2 = 0.4f;
    const std::vector<uint8_t> managerBytes = WriteObjectToBytes(*manager);
    const std::vector<uint8_t> materialBytes = WriteObjectToBytes(*material);
    DestroySingleObject(material);
    DestroySingleObject(manager);
    return {
        {"manager-native", FuzzJoin({0}, managerBytes)},
        {"manager-swapped", FuzzJoin({1}, managerBytes)},
        {"manager-type-tree", FuzzJoin({2}, managerBytes)},
        {"material-native", FuzzJoin({3}, materialBytes)},
        {"material-swapped", FuzzJoin({4}, materialBytes)},
        {"material-type-tree", FuzzJoin({5}, materialBytes)},
    };
}
