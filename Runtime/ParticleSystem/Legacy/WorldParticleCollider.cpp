/*
 * Bounces particles off whatever a ray along their path of the frame hits, then applies energy
 * loss and the kill speed. CollideParticles edits the emitter's array in place, working in world
 * space and converting local particles there and back. Message handlers run in the middle of that
 * loop and may destroy its objects, so it carries instance IDs across them and returns false once
 * it can't go on. Transfer fixes the stored layout of the settings.
 */
#include "Runtime/ParticleSystem/Legacy/WorldParticleCollider.h"

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(WorldParticleCollider);

namespace
{
// Needs n of unit length. For v = (0.5, -3, 0) and n = (0, 1, 0) the dot product is -3, which
// gives (0.5, 3, 0).
Vector3f Reflect(const Vector3f& v, const Vector3f& n)
{
    return v - 2.0f * Dot(v, n) * n;
}

// The game object of a live component, else null.
GameObject* LiveGameObject(int componentID)
{
    // The cast isn't checked, so the ID must be that of a component.
    auto* component = static_cast<Component*>(Object::IDToPointer(componentID));
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
}  // namespace

// The same defaults as in Reset; change both together. The full mask collides with all 32 layers.
WorldParticleCollider::WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_MinKillVelocity(0.0f), m_BounceFactor(0.5f),
      m_CollisionEnergyLoss(0.0f), m_CollidesWith(0xFFFFFFFFu), m_SendCollisionMessage(false)
{
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This order is the stored format and differs from the order of the members, so moving a line
    // changes how data is read.
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    // The mask passes through a wrapper that has its own node in the type tree. Copying it back
    // matters when reading and changes nothing when writing.
    StoredBitField layers{m_CollidesWith};
    transfer.Transfer(layers, "m_CollidesWith");
    m_CollidesWith = layers.m_Bits;
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // The bool takes one byte, so the float after it needs padding.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
TAVIX_IMPLEMENT_TRANSFER(WorldParticleCollider);

bool WorldParticleCollider::CollideParticles(ParticleArray& particles, ParticleSharedInfo& info,
                                             float deltaTime)
{
    GameObject& gameObject = GetGameObject();
    const Component* emitter = gameObject.QueryComponentDerivedFrom(ClassID(ParticleEmitter));
    // IDs are taken before the loop, because a pointer can't be tested once its object may be
    // gone.
    const int emitterID = emitter != nullptr ? emitter->GetInstanceID() : 0;
    const int selfID = GetInstanceID();
    const int gameObjectID = gameObject.GetInstanceID();
    // Squared to compare without a square root.
    const float kill2 = m_MinKillVelocity * m_MinKillVelocity;

    // Local particles are cast in world space: M = R and T of the transform.
    Matrix3x3f R;
    Vector3f T(0.0f, 0.0f, 0.0f);
    if (!info.worldSpace)
    {
        // Without scale R is a pure rotation, so its transpose below is its inverse.
        const Matrix4x4f M = gameObject.GetTransform()->GetLocalToWorldMatrixNoScale();
        R = Matrix3x3f(M);
        T = M.GetPosition();
    }

    // The index moves on only when a particle stays; after a removal, slot i is looked at again.
    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        Vector3f d = p.velocity * deltaTime;
        Vector3f position = p.position;
        if (!info.worldSpace)
        {
            d = R.MultiplyVector3(d);
            position = R.MultiplyVector3(position) + T;
        }
        const float l = Magnitude(d);
        // Very short paths are skipped, which also keeps d / l from dividing by zero.
        IRaycast* raycast = l < 0.00001f ? nullptr : GetIRaycast();
        RaycastHit hit;
        if (raycast == nullptr || !raycast->Raycast(RaycastRay{position - d, d / l},
                                                    p.size * 0.5f + l, m_CollidesWith, hit))
        {
            ++i;
            continue;
        }

        Vector3f velocity = info.worldSpace ? p.velocity : R.MultiplyVector3(p.velocity);
        velocity = Reflect(velocity * m_BounceFactor, hit.normal);
        // Slightly more than the radius: for size 0.2 the centre sits 0.102 from the surface, not
        // 0.1.
        position = hit.point + hit.normal * (p.size * 0.51f);
        if (info.worldSpace)
        {
            p.velocity = velocity;
            p.position = position;
        }
        else
        {
            // Undoes R * p + T, so T comes off before the rotation.
            Matrix3x3f back = R;
            back.Transpose();
            p.velocity = back.MultiplyVector3(velocity);
            p.position = back.MultiplyVector3(position - T);
        }

        if (m_SendCollisionMessage)
        {
            // A handler may destroy the emitter, this collider, the object hit
            // or any of their game objects at once: each is looked up again.
            const int hitID = hit.colliderInstanceID;
            if (GameObject* other = LiveGameObject(hitID))
            {
                MessageData toSelf;
                toSelf.SetData<Object*>(other, ClassID(GameObject));
                SendMessage(kOnParticleCollision, toSelf);
            }
            // Uses only locals and IDs, since this object itself may be gone.
            if (LiveGameObject(selfID) == nullptr || LiveGameObject(emitterID) == nullptr ||
                Object::IDToPointer(gameObjectID) == nullptr)
                return false;
            // Looked up afresh, as the first handler may have destroyed the object hit.
            if (GameObject* other = LiveGameObject(hitID))
            {
                MessageData toOther;
                toOther.SetData<Object*>(&gameObject, ClassID(GameObject));
                other->SendMessage(kOnParticleCollision, toOther);
            }
            if (LiveGameObject(selfID) == nullptr || LiveGameObject(emitterID) == nullptr ||
                Object::IDToPointer(gameObjectID) == nullptr)
                return false;
        }

        if (i >= particles.size())  // a handler dropped the particles
            break;
        // Fetched again because a handler may have changed the array, leaving p stale.
        Particle& q = particles[i];
        q.energy -= m_CollisionEnergyLoss;
        // Rotation keeps lengths, so a local velocity can be tested directly. A kill speed of 0
        // removes nothing.
        if (q.energy <= 0.0f || SqrMagnitude(q.velocity) < kill2)
        {
            RemoveParticleAt(particles, i);
            continue;
        }
        info.ExtendBounds(q.position);
        ++i;
    }
    return true;
}
