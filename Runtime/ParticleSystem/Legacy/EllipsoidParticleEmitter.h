#pragma once
// EllipsoidParticleEmitter (class 15): starts particles evenly through the
// volume between an inner shell and an ellipsoid around the emitter.

#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    TAVIX_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // With the time manager's deltaTime, every draw from the ellipsoid generator.
    void SpawnParticles(ParticleArray& particles, const Vector3f& velocity,
                        const Matrix3x3f& rotation, size_t firstIndex) override;
    void SpawnParticle(Particle& particle, const Vector3f& velocity, const Matrix3x3f& rotation,
                       float deltaTime);

    Vector3f m_Ellipsoid;     // radii along the emitter's axes
    float m_MinEmitterRange;  // inner radius as a share of the ellipsoid

protected:
    ~EllipsoidParticleEmitter() override = default;
};
