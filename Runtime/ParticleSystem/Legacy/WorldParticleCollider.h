#pragma once
// WorldParticleCollider (class 76): bounces the particles of the emitter on
// its game object off the 3D physics scene, one ray per moving particle along
// its path of the frame, and tells both game objects with
// "OnParticleCollision" when asked. The emitter runs it after the animator.

#include <cstdint>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"

class WorldParticleCollider : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(WorldParticleCollider, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;

    // False when a message handler destroyed the emitter, this collider or
    // their game object: the pass stopped there, and nothing of them may be
    // touched any more.
    bool CollideParticles(ParticleArray& particles, ParticleSharedInfo& info, float deltaTime);

    float m_MinKillVelocity;
    float m_BounceFactor;
    float m_CollisionEnergyLoss;  // seconds of energy per collision
    uint32_t m_CollidesWith;      // layer mask
    bool m_SendCollisionMessage;

protected:
    ~WorldParticleCollider() override = default;
};
