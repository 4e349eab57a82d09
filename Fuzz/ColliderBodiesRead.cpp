// Stored colliders, rigid bodies and constant forces over untrusted bytes.
// The first byte picks the reader (value % 3: 0 native, 1 byte-swapped, 2
// matched against the class's own type tree) and the class (value / 3 % 6:
// box, sphere and capsule collider, rigid body, constant force, mesh
// collider, whose mesh reference names no loaded mesh); the rest is
// the stored form. Whatever the bytes, what the object writes reads back into
// an object that writes the same bytes; a body keeps a mass of at least 1e-7
// after its check; and the object then joins an active game object (a
// collider beside a rigid body, which makes their shapes and actor, however
// odd the sizes), takes a fixed step and leaves again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
void Setup()
{
    FuzzStartPhysics();
}

template <class T>
void Play(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    if (!FuzzNamesNoGameObject(*object))
        return;
    FuzzCheckRoundTrip(*object);
    object->CheckConsistency();
    if constexpr (std::is_same_v<T, Rigidbody>)
    {
        if (!(object->GetMass() >= 1e-7f))
            __builtin_trap();
    }
    const char* components[] = {"Transform", "Rigidbody", "SphereCollider"};
    const int count = std::is_same_v<T, Rigidbody> ? 1 : std::is_same_v<T, ConstantForce> ? 2 : 3;
    FuzzPlayOnHost(*object, components, count, 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 6)
    {
        case 0:
            Play<BoxCollider>(reader, data + 1, size - 1);
            break;
        case 1:
            Play<SphereCollider>(reader, data + 1, size - 1);
            break;
        case 2:
            Play<CapsuleCollider>(reader, data + 1, size - 1);
            break;
        case 3:
            Play<Rigidbody>(reader, data + 1, size - 1);
            break;
        case 4:
            Play<ConstantForce>(reader, data + 1, size - 1);
            break;
        default:
            Play<MeshCollider>(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// Each class reset, a capsule along z, a kinematic body with frozen axes, a
// constant force with all four vectors and a convex mesh collider, in each
// reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    BoxCollider* box = FuzzNewObject<BoxCollider>();
    box->Reset();
    box->SetSize(Vector3f(2, 0.5f, 1));
    SphereCollider* sphere = FuzzNewObject<SphereCollider>();
    sphere->Reset();
    CapsuleCollider* capsule = FuzzNewObject<CapsuleCollider>();
    capsule->Reset();
    capsule->SetDirection(2);
    capsule->SetIsTrigger(true);
    Rigidbody* body = FuzzNewObject<Rigidbody>();
    body->Reset();
    body->SetIsKinematic(true);
    body->SetConstraints(0x12);
    ConstantForce* force = FuzzNewObject<ConstantForce>();
    force->Reset();
    force->m_Force = Vector3f(0, 9.81f, 0);
    force->m_RelativeTorque = Vector3f(0, 1, 0);
    MeshCollider* mesh = FuzzNewObject<MeshCollider>();
    mesh->Reset();
    mesh->SetConvex(true);
    const std::vector<uint8_t> bytes[] = {WriteObjectToBytes(*box),     WriteObjectToBytes(*sphere),
                                          WriteObjectToBytes(*capsule), WriteObjectToBytes(*body),
                                          WriteObjectToBytes(*force),   WriteObjectToBytes(*mesh)};
    DestroySingleObject(mesh);
    DestroySingleObject(force);
    DestroySingleObject(body);
    DestroySingleObject(capsule);
    DestroySingleObject(sphere);
    DestroySingleObject(box);
    const char* names[] = {"box", "sphere", "capsule", "body", "force", "mesh"};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (int kind = 0; kind < 6; ++kind)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(names[kind]) + "-" + readers[reader],
                             FuzzJoin({uint8_t(kind * 3 + reader)}, bytes[kind])});
    return seeds;
}
