#pragma once
// The module that always runs: start values of new particles, gravity, and the
// generator that draws each new particle's values and seed.

#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

struct EmissionRecord;
struct MinMaxGradientEvalCache;
struct Matrix4x4f;
struct Vector3f;

// The next fresh seed of the process-wide counter (4920 first), for systems
// whose randomSeed is 0.
uint32_t NextParticleSystemSeed();
// Seeds a module generator from the settings' randomSeed, or the counter.
void ResetParticleModuleSeed(ParticleRand& random, const ParticleSystemSettings& settings);

class InitialModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(InitialModule)
    InitialModule();

    void ResetSeed(const ParticleSystemSettings& settings)
    {
        ResetParticleModuleSeed(m_Random, settings);
    }
    // Gravity × gravityModifier in simulation space.
    Vector3f GetGravity(const ParticleSystemSettings& settings,
                        const ParticleSystemRuntimeState& state) const;
    // Gravity over dt for [first, end), and the per-step accumulators cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;
    // Start values of the particles [first, count), emitted at systemTime
    // through the emitter matrix.
    void Start(const ParticleSystemSettings& settings, ParticleSystemParticles& particles,
               const Matrix4x4f& emitter, size_t first, float systemTime);
    // Appends the particles of one record that are still alive, with their
    // remaining lifetimes.
    void StartFromRecord(const ParticleSystemSettings& settings, ParticleSystemParticles& particles,
                         const Matrix4x4f& emitter, const EmissionRecord& record);
    void CheckConsistency();

    MinMaxCurve& GetLifeTimeCurve() { return m_Lifetime; }
    const MinMaxCurve& GetLifeTimeCurve() const { return m_Lifetime; }
    MinMaxCurve& GetSpeedCurve() { return m_Speed; }
    const MinMaxCurve& GetSpeedCurve() const { return m_Speed; }
    MinMaxGradient& GetColor() { return m_Color; }
    MinMaxCurve& GetSizeCurve() { return m_Size; }
    const MinMaxCurve& GetSizeCurve() const { return m_Size; }
    MinMaxCurve& GetRotationCurve() { return m_Rotation; }
    float GetGravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float value) { m_GravityModifier = value; }
    float GetInheritVelocity() const { return m_InheritVelocity; }
    void SetInheritVelocity(float value) { m_InheritVelocity = value; }
    int GetMaxNumParticles() const { return m_MaxNumParticles; }
    void SetMaxNumParticles(int value) { m_MaxNumParticles = value; }
    const ParticleRand& GetRandom() const { return m_Random; }
    ParticleRand& GetRandom() { return m_Random; }

    // Always transferred and kept enabled, whatever the data says.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        m_Enabled = true;
        TransferEnabled(transfer);
        m_Enabled = true;
        transfer.Transfer(m_Lifetime, "startLifetime");
        transfer.Transfer(m_Speed, "startSpeed");
        transfer.Transfer(m_Color, "startColor");
        transfer.Transfer(m_Size, "startSize");
        transfer.Transfer(m_Rotation, "startRotation");
        transfer.Transfer(m_GravityModifier, "gravityModifier");
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
        transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
    }

private:
    // The start values of particle i from one draw; the second draw is its seed.
    void StartParticle(ParticleSystemParticles& particles, size_t i, const Vector3f& origin,
                       const Vector3f& forward, float lifetime, float startLifetime, float t,
                       uint32_t draw, const MinMaxGradientEvalCache& colors);

    MinMaxCurve m_Lifetime;
    MinMaxCurve m_Speed;
    MinMaxGradient m_Color;
    MinMaxCurve m_Size;
    MinMaxCurve m_Rotation;
    float m_GravityModifier = 0.0f;
    float m_InheritVelocity = 0.0f;
    int32_t m_MaxNumParticles = 1000;
    ParticleRand m_Random;
};
