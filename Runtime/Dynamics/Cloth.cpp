/*
 * Simulates a skinned mesh as cloth and writes the result back into the renderer's vertex arrays.
 * Initialize maps the mesh's vertices to particles, cooks a fabric from the triangles and creates
 * the kit's cloth actor; the vertex-to-particle table links the two sides from then on. LateUpdate
 * feeds accelerations, ApplySkinnedInput turns the skinned pose into constraints and remembers the
 * renderer's arrays, and ReadBackResults fills those arrays from the particles. Setters store a
 * value and forward it only when an actor exists, which lets ApplyProperties replay them on a new
 * one.
 */
#include "Runtime/Dynamics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/Physics3DKit/Cloth.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Cloth);
TAVIX_IMPLEMENT_TRANSFER(Cloth);

namespace
{
const char kAtLeastZero[] = "value must be greater than or equal to 0";
const char kAtMostOne[] = "value must be smaller than or equal to 1";

// Within [0, 1], each bound reported and stored when passed.
float UnitRange(float value)
{
    // The macro returns its last argument when the condition holds, so -0.5 gives 0 and 1.5 gives
    // 1, each with an error.
    TAVIX_FAIL_IF(value < 0.0f, kAtLeastZero, 0.0f);
    TAVIX_FAIL_IF(value > 1.0f, kAtMostOne, 1.0f);
    return value;
}

float NotBelowZero(float value)
{
    TAVIX_FAIL_IF(value < 0.0f, kAtLeastZero, 0.0f);
    return value;
}

// The seed is fixed, so every run draws the same sequence. The products wrap at 32 bits as
// unsigned arithmetic does; y becomes 1812433254. At least one word must be nonzero, or the
// generator would return 0 forever.
ClothRandom SeededClothRandom()
{
    ClothRandom r;
    r.x = 1;
    r.y = r.x * 1812433253u + 1;
    r.z = r.y * 1812433253u + 1;
    r.w = r.z * 1812433253u + 1;
    return r;
}

Vector3f ToVector(const physics3d::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
}  // namespace

// A shift-and-xor generator over four words: the oldest word is mixed into the newest and the rest
// move down one place. The low 23 bits divided by 2^23 fit a float exactly and give a value from 0
// up to, but never reaching, 1.
float ClothRandom::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return float(w & 0x7fffff) * (1.0f / 8388608.0f);
}

// One generator serves all cloths, so the order in which they update decides which draws each one
// gets.
ClothRandom& GetClothRandom()
{
    static ClothRandom s_Random = SeededClothRandom();
    return s_Random;
}

template <class TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Coefficients(kMemDynamicArray), m_CapsuleColliders(kMemDynamicArray),
      m_SphereColliderIDs(kMemDynamicArray), m_CollisionSpheres(kMemDynamicArray),
      m_LateUpdateNode(this)
{
    // Within the constructor this call runs Cloth's own Reset, which gives the serialized fields
    // their defaults before anything is loaded over them.
    Reset();
}

Cloth::~Cloth()
{
    if (m_ClothActor != nullptr)
    {
        m_ClothActor->release();  // gives back its fabric too
    }
}

// The order is the stored layout, with padding after each run of bools and after the coefficient
// array. Reading fills the members directly, past the setters' checks; OnAfterLoad makes up for
// that with ApplyProperties.
template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kFieldVectorOrColor);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kFieldVectorOrColor);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", kFieldHidden);
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

void Cloth::Reset()
{
    Super::Reset();
    m_StretchingStiffness = 1.0f;
    m_BendingStiffness = 0.0f;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

// Looked up afresh on each call and null without a game object or renderer, so callers have to
// check.
SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<SkinnedMeshRenderer*>(
                     gameObject->QueryComponentDerivedFrom(ClassID(SkinnedMeshRenderer)))
               : nullptr;
}

Transform* Cloth::GetRootBone() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    return renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
}

void Cloth::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Runs even without an actor: every setter still corrects and stores its loaded value, so
    // Initialize works with checked settings.
    ApplyProperties();
    if (!IsGameObjectActive())
        ReleaseCloth();
    else if (m_ClothActor != nullptr)
        m_WakeRequested = true;
    else
        Initialize();
    // Each load starts the count again at zero, and a disabled component then adds one, which puts
    // an actor that was just built to sleep.
    m_DisableCount = 0;
    if (!GetEnabled())
        UpdateSleepState(true);
}

void Cloth::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseCloth();
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

// Works with no actor or no renderer, which Initialize relies on when it begins with this call.
// The zeroed vertex count no longer matches any mesh that has vertices, so a later
// ApplySkinnedInput would build the cloth again.
void Cloth::ReleaseCloth()
{
    if (m_ClothActor != nullptr)
    {
        m_ClothActor->release();  // gives back its fabric too
        m_ClothActor = nullptr;
    }
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        renderer->SetCloth(nullptr);
    m_ParticleCount = 0;
    m_VertexCount = 0;
}

void Cloth::Initialize()
{
    ReleaseCloth();
    SkinnedMeshRenderer* renderer = GetRenderer();
    TAVIX_FAIL_IF_OBJECT(renderer == nullptr,
                         "Cannot initialize Cloth: Missing SkinnedMeshRenderer component",
                         GetInstanceID());
    // Linked before the mesh is looked at, so the link stands while the renderer has no mesh.
    // ApplySkinnedInput can then call Initialize once the mesh differs from the recorded one.
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform& root = *renderer->GetActualRootBone();
    m_LastRootPosition = root.GetPosition();
    // Coefficients belong to the particles of one mesh, so those of a different recorded mesh are
    // dropped. With nothing recorded, as on a first build, the loaded ones are kept.
    if (Object* previous = Object::IDToPointer(m_MeshID))
        if (previous != mesh ||
            (m_VertexCount != 0 && static_cast<Mesh*>(previous)->GetVertexCount() != m_VertexCount))
            m_Coefficients.clear_dealloc();
    m_MeshID = mesh->GetInstanceID();

    TAVIX_FAIL_IF_OBJECT(
        !ExtractCollisionData(*mesh, m_ParticlePositions, m_Indices, &m_VertexToParticle),
        "Cannot initialize Cloth: Unable to extract collision mesh", GetInstanceID());
    m_ParticleCount = uint32_t(m_ParticlePositions.size());
    m_VertexCount = mesh->GetVertexCount();
    // Vertices that share a particle can leave a triangle with two equal corners, which has no
    // area. Such a triangle is overwritten by the last one and the array shrinks by three. With 12
    // indices and a bad triangle at 3, the one at 9 moves to 3 and 9 indices remain; t stays put
    // so that the moved triangle is tested too.
    for (size_t t = 0; t < m_Indices.size();)
    {
        const uint16_t* tri = m_Indices.data() + t;
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
        {
            const size_t last = m_Indices.size() - 3;
            std::memmove(m_Indices.data() + t, m_Indices.data() + last, 3 * sizeof(uint16_t));
            m_Indices.resize_uninitialized(last);
        }
        else
            t += 3;
    }
    // Needs the particle count and the cleaned indices from above.
    ComputeNormals();

    m_ClothScene = GetClothScene();
    const Vector3f gravity =
        m_ClothScene != nullptr ? ToVector(m_ClothScene->getGravity()) : Vector3f(0, 0, 0);
    // The resize leaves new entries unset, so they get defaults here: with 100 saved coefficients
    // and 120 particles, entries 100 to 119 are filled. With fewer particles the tail is cut off
    // and the loop does not run.
    const size_t kept = m_Coefficients.size();
    m_Coefficients.resize_uninitialized(m_ParticleCount);
    for (size_t i = kept; i < m_ParticleCount; ++i)
        m_Coefficients[i] = ClothConstrainCoefficients();

    m_HasFixedParticles = false;
    const Matrix4x4f scale = root.GetWorldScaleMatrix();
    dynamic_array<physics3d::ClothParticle> particles(m_ParticleCount, kMemTempAlloc);
    bool anyFree = false;
    for (uint32_t i = 0; i < m_ParticleCount; ++i)
    {
        Vector3f& p = m_ParticlePositions[i];
        // The world scale goes into the particles themselves, because the pose given to the actor
        // later holds only rotation and position. p is a reference, so m_ParticlePositions is
        // scaled as well.
        p = scale.MultiplyPoint3(p);
        // A maximum distance of 0 or less pins the particle: its inverse weight of 0 means that no
        // force moves it.
        const bool free = m_Coefficients[i].maxDistance > 0.0f;
        particles[i] = physics3d::ClothParticle{p.x, p.y, p.z, free ? 1.0f : 0.0f};
        m_HasFixedParticles |= !free;
        anyFree |= free;
    }
    if (!anyFree)
    {
        LogString("All cloth particles are fixed so the Cloth component is not initialized");
        return;
    }
    if (m_ClothScene == nullptr)
        return;

    physics3d::ClothMeshDesc desc;
    // Points and inverse masses are two views of the same array, both stepping by a whole particle
    // record; the second one starts at the first record's invWeight. Taking that address needs at
    // least one particle, which the check for a free one has ensured.
    desc.points =
        physics3d::BoundedData{m_ParticleCount, sizeof(physics3d::ClothParticle), particles.data()};
    desc.invMasses = physics3d::BoundedData{m_ParticleCount, sizeof(physics3d::ClothParticle),
                                            &particles[0].invWeight};
    // The stride of 6 bytes is one triangle of three 16-bit indices, matching the flag below.
    desc.triangles = physics3d::BoundedData{uint32_t(m_Indices.size() / 3), 6, m_Indices.data()};
    desc.flags = physics3d::kMesh16BitIndices;
    // The particles lie in the root bone's frame, so world gravity is turned by the inverse of the
    // root's rotation. For a root rolled by 180 degrees about z, a gravity of (0, -9.81, 0)
    // becomes (0, 9.81, 0).
    const Vector3f down = RotateVectorByQuat(Conjugate(root.GetRotation()), gravity);
    physics3d::ClothFabric* fabric =
        physics3d::CookClothFabric(*GetPhysicsSDK(), desc, KitVector(down), true);
    TAVIX_FAIL_IF_OBJECT(fabric == nullptr,
                         "Cannot initialize Cloth: Could not create PhysX PxClothFabric",
                         GetInstanceID());
    m_ClothActor = physics3d::CreateCloth(*GetPhysicsSDK(), physics3d::Transform{}, *fabric,
                                          particles.data(), 0);
    if (m_ClothActor == nullptr)
    {
        // The renderer skins as usual.
        fabric->release();
        renderer->SetCloth(nullptr);
        return;
    }
    fabric->release();  // the cloth holds it
    SetupColliders();
    m_ClothActor->userData = this;
    m_ClothScene->addCloth(*m_ClothActor);
    // Until ApplySkinnedInput supplies new arrays, a null pointer here makes ReadBackResults
    // return at once instead of writing to those of an earlier frame.
    m_SkinnedPositions = nullptr;
    m_SkinnedNormals = nullptr;
    m_SkinnedStride = 0;
    UpdateBounds();
    // Only now is there an actor to receive the settings. Tethers and virtual particles also
    // depend on m_HasFixedParticles and m_Indices, both settled above.
    ApplyProperties();
}

// Stored as centre and half size: corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3) for both. The
// actor must exist.
void Cloth::UpdateBounds()
{
    physics3d::Vec3 lo, hi;
    m_ClothActor->getWorldBounds(1.0f, lo, hi);
    m_Bounds = AABB((ToVector(lo) + ToVector(hi)) * 0.5f, (ToVector(hi) - ToVector(lo)) * 0.5f);
}

// The cross product's length is twice the triangle's area, so adding it unnormalized lets larger
// triangles weigh more in a corner's normal.
void Cloth::ComputeNormals()
{
    m_ParticleNormals.resize_uninitialized(m_ParticleCount);
    std::fill(m_ParticleNormals.begin(), m_ParticleNormals.end(), Vector3f(0, 0, 0));
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        const Vector3f& pa = m_ParticlePositions[a];
        const Vector3f n = Cross(m_ParticlePositions[b] - pa, m_ParticlePositions[c] - pa);
        m_ParticleNormals[a] += n;
        m_ParticleNormals[b] += n;
        m_ParticleNormals[c] += n;
    }
    for (Vector3f& n : m_ParticleNormals)
    {
        const float length = Magnitude(n);
        // A particle that no triangle uses, or whose triangles cancel out, gets a zero normal
        // instead of a division by almost nothing.
        n = length > 0.00001f ? n / length : Vector3f(0, 0, 0);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = UnitRange(value);
    if (m_ClothActor == nullptr)
        return;
    // Phase 3 carries the bending stiffness, phases 1 and 2 the stretching stiffness. The
    // configuration is read first so that its other values survive.
    physics3d::ClothStretchConfig config = m_ClothActor->getStretchConfig(3);
    config.stiffness = m_BendingStiffness;
    m_ClothActor->setStretchConfig(3, config);
}

void Cloth::SetStretchingStiffness(float value)
{
    // Nothing says which stiffness replaces one of 0 or less: the full one.
    if (value <= 0.0f)
    {
        ErrorString("value must be greater than 0");
        value = 1.0f;
    }
    else if (value > 1.0f)
    {
        ErrorString(kAtMostOne);
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    if (m_ClothActor == nullptr)
        return;
    for (int phase : {1, 2})
    {
        physics3d::ClothStretchConfig config = m_ClothActor->getStretchConfig(phase);
        config.stiffness = value;
        m_ClothActor->setStretchConfig(phase, config);
    }
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    // Tethers act only when some particle is fixed. The stored flag keeps the requested value, so
    // a rebuild with fixed particles can switch them on.
    if (m_ClothActor != nullptr)
        m_ClothActor->setTetherConfig(value && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f);
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_ClothActor != nullptr)
        m_ClothActor->setDisableGravity(!value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = UnitRange(value);
    if (m_ClothActor != nullptr)
        m_ClothActor->setDampingCoefficient(physics3d::Vec3{m_Damping, m_Damping, m_Damping});
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_ClothActor == nullptr)
        return;
    // One value scales both linear and angular inertia, on all three axes and without a range
    // check.
    m_ClothActor->setLinearInertiaScale(physics3d::Vec3{value, value, value});
    m_ClothActor->setAngularInertiaScale(physics3d::Vec3{value, value, value});
}

void Cloth::SetFriction(float value)
{
    m_Friction = UnitRange(value);
    if (m_ClothActor != nullptr)
        m_ClothActor->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = NotBelowZero(value);
    if (m_ClothActor != nullptr)
        m_ClothActor->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_ClothActor != nullptr)
        m_ClothActor->setClothFlag(physics3d::kClothSweptContact, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_ClothActor == nullptr)
        return;
    // The single weight entry gives each corner a third, which places a virtual particle at a
    // triangle's centre.
    const physics3d::Vec3 weights{0.33333334f, 0.33333334f, 0.33333334f};
    if (!value)
    {
        // A count of 0 removes the virtual particles that an earlier call set.
        m_ClothActor->setVirtualParticles(0, nullptr, 1, &weights);
        return;
    }
    const uint32_t count = uint32_t(m_Indices.size() / 3);
    // Each record holds three particle indices and then an index into the weight table. The table
    // has one entry, so the last value is 0: triangle 5, 6, 7 becomes 5, 6, 7, 0.
    dynamic_array<uint32_t> records(4 * size_t(count), kMemTempAlloc);
    for (uint32_t t = 0; t < count; ++t)
    {
        records[4 * t] = m_Indices[3 * t];
        records[4 * t + 1] = m_Indices[3 * t + 1];
        records[4 * t + 2] = m_Indices[3 * t + 2];
        records[4 * t + 3] = 0;
    }
    m_ClothActor->setVirtualParticles(count, records.data(), 1, &weights);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    if (value == 0)
    {
        ErrorString("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_ClothActor != nullptr)
        m_ClothActor->setSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = NotBelowZero(value);
    if (m_ClothActor != nullptr)
        m_ClothActor->setSleepLinearVelocity(m_SleepThreshold);
}

// Each stored value goes through its own setter, which corrects it and forwards it if there is an
// actor. The external and random accelerations are left out because LateUpdate reads them each
// time.
void Cloth::ApplyProperties()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

void Cloth::SetupColliders()
{
    m_SphereColliderIDs.clear();
    m_SphereColliderIDs.reserve(2 * m_SphereColliders.size() + m_CapsuleColliders.size());
    // Gives each sphere one slot however many pairs name it. Pairs (A, B) and (B, C) yield slots
    // 0, 1, 2 and cones (0, 1) and (1, 2), so both cones share B's sphere.
    auto slotOf = [&](int id) -> int
    {
        for (size_t i = 0; i < m_SphereColliderIDs.size(); ++i)
            if (m_SphereColliderIDs[i] == id)
                return int(i);
        m_SphereColliderIDs.push_back(id);
        return int(m_SphereColliderIDs.size() - 1);
    };
    struct Cone
    {
        int first, second;
    };
    dynamic_array<Cone> cones(kMemTempAlloc);
    for (const SpherePair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first;
        SphereCollider* second = pair.second;
        const int a = first != nullptr ? slotOf(first->GetInstanceID()) : -1;
        const int b = second != nullptr ? slotOf(second->GetInstanceID()) : -1;
        // A cone needs two different spheres. A pair with one sphere missing, or with the same one
        // twice, still collides as a plain sphere through its slot.
        if (a >= 0 && b >= 0 && a != b)
            cones.push_back(Cone{a, b});
    }
    // Capsule ends follow the pair spheres, two per capsule: after three spheres the first capsule
    // uses slots 3 and 4. UpdateCollisionSpheres has to append in this same order, since the cones
    // refer to spheres by index.
    const int n = int(m_SphereColliderIDs.size());
    int k = 0;
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
        if (static_cast<CapsuleCollider*>(capsule) != nullptr)
        {
            cones.push_back(Cone{n + 2 * k, n + 2 * k + 1});
            ++k;
        }
    UpdateCollisionSpheres();
    // The spheres go first because the capsules added below index into them. The cast needs
    // ClothSphere to be laid out like Vector4f, as centre and then radius.
    m_ClothActor->setCollisionSpheres(
        reinterpret_cast<const physics3d::ClothSphere*>(m_CollisionSpheres.data()),
        uint32_t(m_CollisionSpheres.size()));
    for (const Cone& cone : cones)
        m_ClothActor->addCollisionCapsule(uint32_t(cone.first), uint32_t(cone.second));
}

void Cloth::UpdateCollisionSpheres()
{
    m_CollisionSpheres.clear();
    Transform* root = GetRootBone();
    if (root == nullptr)
        return;
    // The matrix leaves out the root's scale, matching the actor's pose. Sphere radii are
    // therefore taken at world size.
    const Matrix4x4f toCloth = root->GetWorldToLocalMatrixNoScale();
    for (int id : m_SphereColliderIDs)
        if (auto* sphere = dynamic_cast<SphereCollider*>(Object::IDToPointer(id)))
        {
            const Vector3f c = toCloth.MultiplyPoint3(sphere->GetGlobalCenter());
            m_CollisionSpheres.push_back(
                Vector4f(c.x, c.y, c.z, sphere->GetGlobalRadius(Vector3f(1, 1, 1))));
        }
    for (const PPtr<CapsuleCollider>& reference : m_CapsuleColliders)
        if (CapsuleCollider* capsule = reference)
        {
            float r = 0.0f, length = 0.0f;
            capsule->GetGlobalCapsule(Vector3f(1, 1, 1), r, length);
            Matrix4x4f pose = toCloth;
            pose *= capsule->GetGlobalMatrix();
            const Vector3f origin = pose.GetPosition();
            // The capsule runs along its local x axis, with an end sphere half the length to
            // either side: for a length of 1, at 0.5 and -0.5.
            const Vector3f axis = pose.MultiplyVector3(Vector3f(1, 0, 0)) * (length * 0.5f);
            const Vector3f ends[] = {origin + axis, origin - axis};
            for (const Vector3f& e : ends)
                m_CollisionSpheres.push_back(Vector4f(e.x, e.y, e.z, r));
        }
}

void Cloth::LateUpdate()
{
    Transform* root = GetRootBone();
    if (m_ClothActor != nullptr && root != nullptr)
    {
        ClothRandom& random = GetClothRandom();
        Vector3f a = m_ExternalAcceleration;
        // One minus twice a draw lies in (-1, 1], so each axis varies by up to its random
        // acceleration in both directions. Three numbers are drawn even when that acceleration is
        // zero.
        a.x += m_RandomAcceleration.x * (1.0f - 2.0f * random.Next());
        a.y += m_RandomAcceleration.y * (1.0f - 2.0f * random.Next());
        a.z += m_RandomAcceleration.z * (1.0f - 2.0f * random.Next());
        const Vector3f position = root->GetPosition();
        if (m_HasFixedParticles)
        {
            // The root's motion acts as a wind against it that grows with the square of the speed.
            // A move of 0.1 along x in 0.02 s gives v = -5, and with a scale of 0.5 an
            // acceleration of -5 * 5 * 0.5 = -12.5.
            const Vector3f v = (m_LastRootPosition - position) * GetTimeManager().GetInvDeltaTime();
            a += v * Magnitude(v) * m_WorldVelocityScale;
        }
        m_LastRootPosition = position;
        m_ClothActor->setExternalAcceleration(KitVector(a));
    }
    // Raises the weight linearly after an enable: with a blend time of 0.1 s and frames of 0.02 s
    // it gains 0.2 per frame and arrives after five. The minimum prevents overshoot.
    if (m_SimulationWeight < m_TargetWeight)
        m_SimulationWeight =
            std::min(m_TargetWeight,
                     m_SimulationWeight + GetTimeManager().GetDeltaTime() / m_WeightBlendTime);
    if (m_ClothActor != nullptr && m_WakeRequested && !m_SleepingByDisable)
        m_ClothActor->wakeUp();
    // Cleared in either case, so a wake request that arrives while the cloth sleeps because it is
    // disabled is dropped, not kept for later.
    m_WakeRequested = false;
}

void Cloth::ApplySkinnedInput(const void* positions, const void* normals, const void*, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    Mesh* mesh = renderer->GetMesh();
    Object* recorded = Object::IDToPointer(m_MeshID);
    // The renderer's mesh may have been swapped or resized since the build, and the table and
    // counts would then not fit the arrays passed in. Initialize can end without an actor, hence
    // the check that follows.
    if (mesh != recorded || (mesh != nullptr && mesh->GetVertexCount() != m_VertexCount))
    {
        Initialize();
        if (mesh == nullptr && recorded == nullptr)
            return;
    }
    if (m_ClothActor == nullptr || positions == nullptr)
        return;
    Transform& root = *renderer->GetActualRootBone();
    const physics3d::Transform pose{KitRotation(root.GetRotation()), KitVector(root.GetPosition())};
    // The target pose lets the actor move there over the simulation step; only the teleport below
    // also sets the pose outright.
    m_ClothActor->setTargetPose(pose);
    auto* base = static_cast<uint8_t*>(const_cast<void*>(positions));
    auto position = [&](uint32_t i) -> const Vector3f&
    { return *reinterpret_cast<const Vector3f*>(base + size_t(i) * size_t(stride)); };

    if (m_Teleport)
    {
        m_Teleport = false;
        dynamic_array<physics3d::ClothParticle> particles(m_ParticleCount, kMemTempAlloc);
        // The current particles are copied first to keep their inverse weights; only the positions
        // are replaced by the skinned ones.
        const physics3d::ClothParticle* current = m_ClothActor->lockParticleData();
        if (current != nullptr)
            std::copy(current, current + m_ParticleCount, particles.begin());
        m_ClothActor->unlockParticleData();
        for (uint32_t i = 0; i < m_VertexCount; ++i)
        {
            physics3d::ClothParticle& p = particles[m_VertexToParticle[i]];
            p.x = position(i).x, p.y = position(i).y, p.z = position(i).z;
        }
        // The same data serves as current and previous state, so the jump leaves no velocity
        // behind. Setting the global pose and clearing the interpolation does the same for the
        // actor's frame.
        m_ClothActor->setParticles(particles.data(), particles.data());
        m_ClothActor->setGlobalPose(pose);
        m_ClothActor->clearInterpolation();
    }

    const Vector3f scale = root.GetWorldScaleLossy();
    // Distances are single numbers, so a non-uniform scale is averaged: (1, 2, 3) gives 2, and a
    // maximum distance of 0.5 becomes 1.
    const float s = (scale.x + scale.y + scale.z) / 3.0f;
    dynamic_array<physics3d::ClothSphere> constraints(m_ParticleCount, kMemTempAlloc);
    bool constrained = false;
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t j = m_VertexToParticle[i];
        const float d = m_Coefficients[j].maxDistance;
        constrained |= d < kClothUnconstrained;
        // The unconstrained value is a marker and is passed on unscaled. Vertices that share a
        // particle write the same entry, and the last one stands.
        constraints[j] = physics3d::ClothSphere{position(i).x, position(i).y, position(i).z,
                                                d < kClothUnconstrained ? d * s : d};
    }
    // While the weight is below 1 the constraints are set even if no particle is limited, because
    // ReadBackResults reads the skinned positions back from their centres.
    if (constrained || m_SimulationWeight < 1.0f)
        m_ClothActor->setMotionConstraints(constraints.data());
    else if (m_ClothActor->getNbMotionConstraints() != 0)
        m_ClothActor->setMotionConstraints(nullptr);

    bool separated = false;
    if (normals != nullptr)
    {
        auto* normalBase = static_cast<const uint8_t*>(normals);
        const float e = Magnitude(mesh->GetBounds().m_Extent);
        for (uint32_t i = 0; i < m_VertexCount; ++i)
        {
            const uint16_t j = m_VertexToParticle[i];
            const Vector3f& n =
                *reinterpret_cast<const Vector3f*>(normalBase + size_t(i) * size_t(stride));
            // The sphere sits behind the vertex along its normal and keeps the particle out. With
            // a maximum distance of 0.1, a collision distance of 0.02, a larger mesh extent and
            // scale 1, d is 0.2 and the centre lies 0.22 back, so the sphere's surface is 0.02
            // behind the vertex. The extent caps d when the maximum distance is the unconstrained
            // marker.
            const float d = std::min(e, 2.0f * m_Coefficients[j].maxDistance);
            const float b = m_Coefficients[j].collisionSphereDistance + d;
            const Vector3f c = position(i) - n * b;
            separated |= b < kClothUnconstrained;
            constraints[j] =
                physics3d::ClothSphere{c.x, c.y, c.z, b < kClothUnconstrained ? d * s : d};
        }
    }
    if (separated)
        m_ClothActor->setSeparationConstraints(constraints.data());
    else if (m_ClothActor->getNbSeparationConstraints() != 0)
        m_ClothActor->setSeparationConstraints(nullptr);

    // ReadBackResults writes through these pointers later, so the arrays must stay alive until
    // then.
    m_SkinnedPositions = base;
    m_SkinnedNormals = static_cast<uint8_t*>(const_cast<void*>(normals));
    m_SkinnedStride = stride;
    // Colliders and root may have moved, so the spheres are computed anew for each skinned frame;
    // the cones keep referring to them by index.
    UpdateCollisionSpheres();
    if (!m_CollisionSpheres.empty())
        m_ClothActor->setCollisionSpheres(
            reinterpret_cast<const physics3d::ClothSphere*>(m_CollisionSpheres.data()),
            uint32_t(m_CollisionSpheres.size()));
}

void Cloth::ReadBackResults()
{
    if (m_SkinnedPositions == nullptr || m_ClothActor == nullptr)
        return;
    const physics3d::ClothParticle* particles = m_ClothActor->lockParticleData();
    if (particles == nullptr)
        return;
    auto vertex = [&](uint8_t* base, uint32_t i) -> Vector3f&
    { return *reinterpret_cast<Vector3f*>(base + size_t(i) * size_t(m_SkinnedStride)); };
    const float w = m_SimulationWeight;
    dynamic_array<physics3d::ClothSphere> centres(kMemTempAlloc);
    // At full weight the particles are used as they are. Below it, the constraint centres supply
    // the skinned positions to blend with.
    if (w != 1.0f && m_ClothActor->getNbMotionConstraints() != 0)
    {
        centres.resize_uninitialized(m_ParticleCount);
        m_ClothActor->getMotionConstraints(centres.data());
    }
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t j = m_VertexToParticle[i];
        const physics3d::ClothParticle& p = particles[j];
        Vector3f value(p.x, p.y, p.z);
        // At a weight of 0.2 the vertex is 20 percent simulated and 80 percent skinned, which
        // hides the switch when the cloth is enabled.
        if (!centres.empty())
            value = value * w + Vector3f(centres[j].x, centres[j].y, centres[j].z) * (1.0f - w);
        m_ParticlePositions[j] = value;
        vertex(m_SkinnedPositions, i) = value;
    }
    if (m_SkinnedNormals != nullptr)
    {
        // Runs after the loop above because it reads the blended positions stored there. Vertices
        // that share a particle get the same normal.
        ComputeNormals();
        for (uint32_t i = 0; i < m_VertexCount; ++i)
            vertex(m_SkinnedNormals, i) = m_ParticleNormals[m_VertexToParticle[i]];
    }
    // Comes after the last read of the particles, whose pointer is valid only while they are
    // locked.
    m_ClothActor->unlockParticleData();
    UpdateBounds();
    // The renderer's array is handed again each frame it is skinned; kept
    // longer, a frame without skinning would write into a freed array.
    m_SkinnedPositions = nullptr;
    m_SkinnedNormals = nullptr;
}

void Cloth::SetEnabled(bool enabled)
{
    // Repeating the current state must not reach UpdateSleepState, whose count would otherwise
    // lose its balance.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    UpdateSleepState(!enabled);
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (enabled)
    {
        // An enabled cloth starts fully skinned and blends into the simulation over 0.1 s. The
        // teleport flag makes the next ApplySkinnedInput move the particles to the skinned pose
        // first.
        m_SimulationWeight = 0.0f;
        m_TargetWeight = 1.0f;
        m_WeightBlendTime = 0.1f;
        m_Teleport = true;
        if (renderer != nullptr)
            renderer->SetCloth(this);
        // Without this, the distance covered while disabled would count as one frame's motion and
        // LateUpdate would turn it into a violent wind.
        if (Transform* root = GetRootBone())
            m_LastRootPosition = root->GetPosition();
    }
    else if (renderer != nullptr)
        renderer->SetCloth(nullptr);
}

void Cloth::UpdateSleepState(bool disabled)
{
    // Counts the reasons to sleep, and changes even without an actor. OnAfterLoad sets it back to
    // zero.
    m_DisableCount += disabled ? 1 : -1;
    if (m_ClothActor == nullptr)
        return;
    // Only a sleep started here sets the flag. A cloth that had already come to rest by itself is
    // not marked, so a count back at zero does not wake it.
    if (m_DisableCount != 0 && !m_ClothActor->isSleeping())
    {
        m_ClothActor->putToSleep();
        m_SleepingByDisable = true;
    }
    else if (m_DisableCount == 0 && m_SleepingByDisable)
    {
        m_SleepingByDisable = false;
        m_ClothActor->wakeUp();
    }
}
