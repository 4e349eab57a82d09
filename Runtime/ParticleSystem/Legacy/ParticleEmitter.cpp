/*
 * Runs the frame of a legacy particle effect and supplies the spawning steps that concrete
 * emitters share. UpdateAll walks an intrusive linked list of active emitters; UpdateFrame
 * refreshes the shared info, emits through EmitForFrame and AddParticles, and then passes the same
 * particle array to the animator, the collider and the renderer, in that order. AddParticles grows
 * the array and computes the spawn basis before the virtual SpawnParticles fills the new tail. The
 * current and previous emitter positions connect these steps: they spread new particles along the
 * path and give them a share of the emitter's own speed.
 */
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"

#include <cmath>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"
#include "Runtime/ParticleSystem/Legacy/WorldParticleCollider.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ParticleEmitter);

using namespace LegacyParticles;

namespace
{
// The update list: emitters in the order they joined.
ParticleEmitter* s_FirstEmitter = nullptr;
ParticleEmitter* s_LastEmitter = nullptr;
// The successor of the emitter being updated; moved on when it leaves the list
// meanwhile (a collision handler may destroy any emitter).
ParticleEmitter* s_NextToUpdate = nullptr;

float ClampEnergy(float energy)
{
    // The negated test sends NaN to 0 along with negative values, and the upper limit turns
    // infinity into 1e20, so later arithmetic starts from a finite life.
    if (!(energy > 0.0f))
        return 0.0f;
    return energy > 1e20f ? 1e20f : energy;
}

Vector3f WorldPosition(const Component& component)
{
    // Needs a game object, so callers check for one first or run where the frame update already
    // has.
    const Transform* transform = component.GetGameObject().GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}
}  // namespace

void ParticleEmitter::InitializeClass()
{
    AddGeneratorReseed(kEmitterGenerator);
}

void ParticleEmitter::CleanupClass()
{
    RemoveGeneratorReseed(kEmitterGenerator);
}

ParticleEmitter::ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), minSize(0.1f), maxSize(0.1f), minEnergy(3.0f), maxEnergy(3.0f),
      minEmission(50.0f), maxEmission(50.0f), emitterVelocityScale(0.05f),
      worldVelocity(0.0f, 0.0f, 0.0f), localVelocity(0.0f, 0.0f, 0.0f),
      tangentVelocity(0.0f, 0.0f, 0.0f), rndVelocity(0.0f, 0.0f, 0.0f), useWorldSpace(true),
      rndRotation(false), rndAngularVelocity(0.0f), angularVelocity(0.0f), m_Enabled(true),
      m_Emit(true), m_OneShot(false), m_EmitterPosition(0.0f, 0.0f, 0.0f),
      m_PreviousEmitterPosition(0.0f, 0.0f, 0.0f), m_Particles(kMemParticles),
      m_EmissionCarry(0.0f), m_FirstEmission(true), m_InUpdateList(false),
      m_PreviousInList(nullptr), m_NextInList(nullptr)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // Unlinks before the memory goes, so neither a neighbour nor the running update pass is left
    // pointing at it.
    SetInUpdateList(false);
}

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden);
    transfer.Transfer(m_Emit, "m_Emit", kFieldScript);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", kFieldScript);
    transfer.Transfer(maxSize, "maxSize", kFieldScript);
    transfer.Transfer(minEnergy, "minEnergy", kFieldScript);
    transfer.Transfer(maxEnergy, "maxEnergy", kFieldScript);
    transfer.Transfer(minEmission, "minEmission", kFieldScript);
    transfer.Transfer(maxEmission, "maxEmission", kFieldScript);
    transfer.Transfer(worldVelocity, "worldVelocity", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(localVelocity, "localVelocity", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(rndVelocity, "rndVelocity", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    // Version 1 stored the inherited share 40 times larger; only files read
    // through their stored type tree can be that old.
    if constexpr (requires { transfer.IsStoredVersion(1); })
    {
        // Rescales after the value has been read: a stored 2 becomes 0.05.
        if (transfer.IsStoredVersion(1))
            emitterVelocityScale /= 40.0f;
    }
    transfer.Transfer(tangentVelocity, "tangentVelocity", kFieldVectorOrColor);
    transfer.Transfer(angularVelocity, "angularVelocity", kFieldScript);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", kFieldScript);
    transfer.Transfer(rndRotation, "rndRotation", kFieldScript);
    transfer.Transfer(useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}
TAVIX_IMPLEMENT_TRANSFER(ParticleEmitter);

ParticleEmitter* ParticleEmitter::GetFirstInUpdateList()
{
    return s_FirstEmitter;
}

void ParticleEmitter::UpdateAll(float deltaTime)
{
    for (ParticleEmitter* emitter = s_FirstEmitter; emitter != nullptr; emitter = s_NextToUpdate)
    {
        // Kept in a static rather than a local so that SetInUpdateList can correct it during the
        // update. An emitter that joins while the last one updates waits for the next pass,
        // because the successor was read beforehand.
        s_NextToUpdate = emitter->m_NextInList;
        emitter->UpdateFrame(deltaTime);
    }
    s_NextToUpdate = nullptr;
}

void ParticleEmitter::SetInUpdateList(bool inList)
{
    if (inList == m_InUpdateList)
        return;
    if (inList)
    {
        m_PreviousInList = s_LastEmitter;
        m_NextInList = nullptr;
        (s_LastEmitter != nullptr ? s_LastEmitter->m_NextInList : s_FirstEmitter) = this;
        s_LastEmitter = this;
    }
    else
    {
        // Has to come before the links are cleared. With A, B, C in the list and A updating,
        // removing B moves the successor on to C, and the pass continues there.
        if (s_NextToUpdate == this)
            s_NextToUpdate = m_NextInList;
        (m_PreviousInList != nullptr ? m_PreviousInList->m_NextInList : s_FirstEmitter) =
            m_NextInList;
        (m_NextInList != nullptr ? m_NextInList->m_PreviousInList : s_LastEmitter) =
            m_PreviousInList;
        m_PreviousInList = m_NextInList = nullptr;
    }
    m_InUpdateList = inList;
}

void ParticleEmitter::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    if (active)
        ResetEmitterPosition();
    if (m_OneShot)
        RemoveAllParticles();
    SetInUpdateList(active);
}

void ParticleEmitter::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Otherwise an emission from before the deactivation could satisfy the animator's autodestruct
    // test after the object is active again. The particles themselves are kept.
    m_SharedInfo.hasEmitted = false;
    SetInUpdateList(false);
}

void ParticleEmitter::RemoveAllParticles()
{
    m_Particles.clear();
    SetInUpdateList(GetGameObjectPtr() != nullptr && GetGameObject().IsActive());
}

void ParticleEmitter::ResetEmitterPosition()
{
    m_EmitterPosition = useWorldSpace && GetGameObjectPtr() != nullptr ? WorldPosition(*this)
                                                                       : Vector3f(0.0f, 0.0f, 0.0f);
    // Equal positions mean no path and no inherited speed for the next spawn.
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::UpdateFrame(float deltaTime)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;

    // Filled in before anything else runs, as the components below read it. hasEmitted stays set
    // once emission has been on, until Deactivate clears it.
    m_SharedInfo.maxSize = maxSize;
    m_SharedInfo.maxSizeAfterGrowth = maxSize;
    m_SharedInfo.maxEnergy = ClampEnergy(maxEnergy);
    m_SharedInfo.worldSpace = useWorldSpace;
    if (m_Emit)
        m_SharedInfo.hasEmitted = true;
    m_SharedInfo.emittingNow = m_Emit;

    // Looked up before emission because its state can veto the burst. EmitForFrame starts a
    // one-shot burst whenever the array is empty, so without the veto an autodestructing effect
    // would refill itself and Simulate would not find it empty.
    auto* animator = static_cast<ParticleAnimator*>(
        gameObject->QueryComponentDerivedFrom(ClassID(ParticleAnimator)));
    // A one-shot effect about to be destroyed starts no new burst.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.empty() &&
                    animator->ShouldAutodestruct(m_SharedInfo)))
        EmitForFrame(deltaTime);
    if (animator != nullptr)
        animator->Simulate(m_Particles, m_SharedInfo, deltaTime);
    // Runs after the animator, so it tests the positions of this frame. On a false result neither
    // this emitter nor the game object may be touched again, hence the immediate return.
    if (auto* collider = static_cast<WorldParticleCollider*>(
            gameObject->QueryComponentDerivedFrom(ClassID(WorldParticleCollider))))
    {
        // False when a collision handler destroyed this emitter or its object.
        if (!collider->CollideParticles(m_Particles, m_SharedInfo, deltaTime))
            return;
    }
    // Bounds and visibility refreshed before rendering, enabled or not.
    if (auto* renderer = static_cast<ParticleRenderer*>(
            gameObject->QueryComponentDerivedFrom(ClassID(ParticleRenderer))))
        renderer->MarkForUpdate();
}

void ParticleEmitter::EmitForFrame(float deltaTime)
{
    uint32_t reserve;
    if (m_OneShot)
    {
        reserve = maxEmission <= float(kMaxLegacyParticles) ? ToUnsigned(maxEmission + 0.5f)
                                                            : uint32_t(kMaxLegacyParticles);
    }
    else
    {
        // Emission rate times lifetime is the number alive in a steady state: 50 per second living
        // 3 seconds need room for 150. A product that is NaN fails the comparison and takes the
        // capped branch.
        const float v = maxEmission * maxEnergy;
        reserve = v <= float(kMaxLegacyParticles) ? ToUnsigned(v + 0.99999994f)
                                                  : uint32_t(kMaxLegacyParticles + 1);
    }
    m_Particles.reserve(reserve);

    float rate = DrawnBetween(minEmission, maxEmission, GetGenerator(kEmitterGenerator).GetFloat());
    if (float(reserve) < rate)
        rate = float(reserve);

    uint32_t count = 0;
    if (m_OneShot)
    {
        // A burst waits until the previous one has died out completely.
        if (m_Particles.empty())
            count = ToUnsigned(rate + 0.5f);
    }
    else
    {
        // The fraction is carried so that slow rates add up across frames: 50 per second at 0.05 s
        // is 2.5, so 2 start now and the next frame has 3.
        const float v = rate * deltaTime + m_EmissionCarry;
        count = ToUnsigned(v);
        m_EmissionCarry = v - float(count);
    }
    // Emission is held to the storage already reserved, so adding the particles does not
    // reallocate. What is cut here is lost, not carried over.
    const int64_t free = int64_t(m_Particles.capacity()) - int64_t(m_Particles.size());
    if (int64_t(count) > free)
        count = free > 0 ? uint32_t(free) : 0;

    if (useWorldSpace)
    {
        // Done even when no particle is due, so that the path covers one frame and not the time
        // since the last spawn.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = WorldPosition(*this);
    }
    else
    {
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    }

    if (count >= 1)
        AddParticles(int(count), SafeInverse(deltaTime));
}

void ParticleEmitter::AddParticles(int count, float inverseDeltaTime)
{
    if (count <= 0)
        return;
    // The first particles would otherwise be strung out from a position recorded before the
    // emitter was in place.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t oldLength = m_Particles.size();
    // With 16200 alive, a request for 100 ends at 16250 and spawns 50; a full array spawns none.
    size_t newLength = oldLength + size_t(count);
    if (newLength > kMaxLegacyParticles)
        newLength = kMaxLegacyParticles;
    if (newLength <= oldLength)
        return;
    m_Particles.resize_initialized(newLength, Particle{}, true);

    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeSpawnBasis(inverseDeltaTime, velocity, rotation);
    SpawnParticles(m_Particles, velocity, rotation, oldLength);
}

void ParticleEmitter::ComputeSpawnBasis(float inverseDeltaTime, Vector3f& velocity,
                                        Matrix3x3f& rotation)
{
    const Transform* transform = GetGameObject().GetTransform();
    if (useWorldSpace)
    {
        m_EmitterPosition = WorldPosition(*this);
        if (transform != nullptr)
            QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        else
            rotation.SetIdentity();
        // The inherited part is the emitter's own speed times its share: 0.5 units in 0.02 s is 25
        // per second, of which a share of 0.05 adds 1.25.
        velocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * inverseDeltaTime *
                       emitterVelocityScale;
    }
    else
    {
        // Particles simulated in local space already move in the object's axes, so offsets need no
        // turning and the world velocity is brought into them instead.
        rotation.SetIdentity();
        velocity = localVelocity + (transform != nullptr
                                        ? transform->InverseTransformDirection(worldVelocity)
                                        : worldVelocity);
    }
}

void ParticleEmitter::DrawParticleEnergy(ParticleRandom& random, Particle& particle,
                                         float deltaTime) const
{
    const float energy = ClampEnergy(DrawnBetween(minEnergy, maxEnergy, random.GetFloat()));
    particle.startEnergy = energy;
    // The animator takes the step off in the frame of birth. The extra keeps even a particle with
    // no lifetime above zero for that frame: 0 + 0.02 + 0.001 leaves 0.001.
    particle.energy = energy + deltaTime + 0.001f;
}

void ParticleEmitter::DrawPathPosition(ParticleRandom& random, Particle& particle,
                                       const Vector3f& velocity, float deltaTime) const
{
    particle.position = m_PreviousEmitterPosition;
    // Flight time and place on the path are drawn independently, which keeps a fast emitter from
    // leaving a clump at each frame's position.
    particle.position += velocity * DrawnBetween(0.0f, deltaTime, random.GetFloat());
    particle.position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.GetFloat();
}

Vector3f ParticleEmitter::DrawRandomVelocity(ParticleRandom& random) const
{
    const float u = 1.0f - 2.0f * random.GetFloat();
    const float phi = DrawnBetween(0.0f, kTwoPi, random.GetFloat());
    // The cube root spreads the points evenly through the volume: a draw of 0.125 gives 0.5, and
    // half the radius encloses an eighth of a ball.
    const float k = std::pow(random.GetFloat(), 0.33333334f);
    return EllipsoidPoint(u, phi, k, rndVelocity);
}

void ParticleEmitter::DrawSpinColorAndSize(ParticleRandom& random, Particle& particle) const
{
    // A fixed rotation takes no draw, so this switch shifts the random sequence for whatever is
    // drawn next.
    particle.rotation = rndRotation ? DrawnBetween(0.0f, kTwoPi, random.GetFloat()) : 0.0f;
    // Degrees per second become radians per second.
    const float r = random.GetFloat();
    // The spin lies within rndAngularVelocity on either side of angularVelocity: 0 and 90 with a
    // draw of 0.25 give 45 degrees, or about 0.785 radians, per second.
    particle.angularVelocity =
        (angularVelocity + rndAngularVelocity * (1.0f - r) - rndAngularVelocity * r) / 360.0f *
        2.0f * 3.14159265358979323846f;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = DrawnBetween(minSize, maxSize, random.GetFloat());
}
