#pragma once
// ParticleEmitter (class 88, abstract): owns a legacy effect's particles and
// creates them. Each frame it emits, then runs the animator, the collider and
// the renderer that it finds on its own game object; those have no update of
// their own. Where a particle starts is up to the concrete emitter
// (SpawnParticles): an ellipsoid or a mesh.

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"

struct Matrix3x3f;

class ParticleEmitter : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(ParticleEmitter, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // Resets the emitter positions when active, drops a one-shot emitter's
    // particles, and joins the update list exactly while the object is active.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Deactivate(int operation) override;

    // One frame: emission, then animator, collider and renderer.
    void UpdateFrame(float deltaTime);
    void SetInUpdateList(bool inList);
    bool IsInUpdateList() const { return m_InUpdateList; }
    // Every emitter of the update list from front to back, each one's successor
    // read before it updates.
    static void UpdateAll(float deltaTime);
    // The front of the update list; each emitter's successor.
    static ParticleEmitter* GetFirstInUpdateList();
    ParticleEmitter* GetNextInUpdateList() const { return m_NextInList; }

    void RemoveAllParticles();
    void ResetEmitterPosition();
    void EmitForFrame(float deltaTime);
    // Appends up to count particles (at most 16250 in all) and spawns them.
    void AddParticles(int count, float inverseDeltaTime);
    // The base velocity of new particles and the rotation that turns spawn
    // offsets and random velocities into simulation space.
    void ComputeSpawnBasis(float inverseDeltaTime, Vector3f& velocity, Matrix3x3f& rotation);
    // A new particle's life: startEnergy, and energy with deltaTime + 0.001 more.
    void DrawParticleEnergy(LegacyParticles::ParticleRandom& random, Particle& particle,
                            float deltaTime) const;
    // Initialises particles [firstIndex, end) and extends the shared bounds.
    virtual void SpawnParticles(ParticleArray& particles, const Vector3f& velocity,
                                const Matrix3x3f& rotation, size_t firstIndex) = 0;

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    ParticleSharedInfo& GetSharedInfo() { return m_SharedInfo; }
    const ParticleSharedInfo& GetSharedInfo() const { return m_SharedInfo; }
    float GetEmissionCarry() const { return m_EmissionCarry; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }

    float minSize, maxSize;
    float minEnergy, maxEnergy;
    float minEmission, maxEmission;
    float emitterVelocityScale;
    Vector3f worldVelocity;
    Vector3f localVelocity;
    Vector3f tangentVelocity;
    Vector3f rndVelocity;
    bool useWorldSpace;  // "Simulate in Worldspace?"
    bool rndRotation;
    float rndAngularVelocity;  // degrees per second
    float angularVelocity;     // degrees per second
    bool m_Enabled;
    bool m_Emit;
    bool m_OneShot;

protected:
    ~ParticleEmitter() override;

    // The spawn steps the concrete emitters share, each with its draws in order.
    // Somewhere on the emitter's path during the frame, having flown part of it
    // along the base velocity (two draws).
    void DrawPathPosition(LegacyParticles::ParticleRandom& random, Particle& particle,
                          const Vector3f& velocity, float deltaTime) const;
    // The unturned random velocity from the `rndVelocity` ellipsoid (three draws).
    Vector3f DrawRandomVelocity(LegacyParticles::ParticleRandom& random) const;
    // Rotation (a draw when random), spin (a draw), white, size (a draw).
    void DrawSpinColorAndSize(LegacyParticles::ParticleRandom& random, Particle& particle) const;

    // World position of the transform at the last emission (world space), else 0.
    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;

private:
    ParticleArray m_Particles;
    ParticleSharedInfo m_SharedInfo;
    float m_EmissionCarry;
    bool m_FirstEmission;
    bool m_InUpdateList;
    ParticleEmitter* m_PreviousInList;
    ParticleEmitter* m_NextInList;
};
