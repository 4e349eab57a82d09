#pragma once
// ParticleAnimator (class 12): ages and moves the particles of the emitter on
// its game object (colour keys over their life, damping, forces, rotation
// axes, growth, spin), and destroys its game object once the effect is over
// when autodestruct is on. The emitter runs it once per frame.

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"

class ParticleAnimator : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(ParticleAnimator, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    enum
    {
        kColorKeyCount = 5
    };
    // The autodestruct state.
    enum Autodestruct
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,  // on, no particle seen yet
        kAutodestructSeen = 2,   // on, particles have existed
    };

    explicit ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void Simulate(ParticleArray& particles, ParticleSharedInfo& info, float deltaTime);
    bool ShouldAutodestruct(const ParticleSharedInfo& info) const;
    void SimulateParticles(ParticleArray& particles, ParticleSharedInfo& info, float deltaTime);

    int GetAutodestructState() const { return m_Autodestruct; }
    void SetAutodestruct(bool on);

    Vector3f worldRotationAxis;  // its length is the turn rate, radians per second
    Vector3f localRotationAxis;
    Vector3f rndForce;
    Vector3f force;
    float damping;  // velocity kept per second, in [0, 1] after every transfer
    float sizeGrow;
    ColorRGBA32 colorAnimation[kColorKeyCount];  // birth to death
    bool doesAnimateColor;                       // "Does Animate Color?"
    bool stopSimulation;

protected:
    ~ParticleAnimator() override = default;

private:
    int m_Autodestruct;
};
