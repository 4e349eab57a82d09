/*
 * Carries an emitter's particles one time step forward and records how large the effect has
 * become. Simulate is the entry: it deals with the empty array and the autodestruct state, then
 * resets the shared bounds and hands the array to SimulateParticles, which ages, recolours, pushes
 * and turns the particles and writes the new bounds back. The emitter must have filled the shared
 * info for the frame before that, since the simulation space, largest size and longest life are
 * read from it. Random forces come from one shared generator, whose state is copied out for the
 * loop and stored back afterwards.
 */
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"

#include <cmath>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ParticleAnimator);

using namespace LegacyParticles;

namespace
{
const char* const kColorKeyNames[ParticleAnimator::kColorKeyCount] = {
    "colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
    "colorAnimation[4]"};

// A colour key as stored: a "ColorRGBA" node of version 2 whose one "rgba"
// word holds r in its low byte (swapped data reverses the whole word).
struct StoredColorKey
{
    ColorRGBA32& color;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = color.AsUInt32();
        transfer.Transfer(rgba, "rgba", kFieldHidden);
        color = ColorRGBA32::FromUInt32(rgba);
    }
};

// The colour u/256 of the way from a to b, two bytes at a time.
uint32_t BlendColor(uint32_t a, uint32_t b, uint32_t u)
{
    // Differences may be negative: the unsigned arithmetic wraps and the masks drop what spills
    // into the neighbouring bytes. With u at most 255 a rising byte stops just short of b (0 to
    // 255 gives 254), while a falling one rounds down and arrives (255 to 0 gives 0).
    const uint32_t low =
        ((a & 0x00FF00FFu) + ((u * ((b & 0x00FF00FFu) - (a & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    // These two bytes are shifted down before the multiplication, so the product by u lands back
    // in their own places without a second shift.
    const uint32_t high =
        ((a & 0xFF00FF00u) + u * (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8))) &
        0xFF00FF00u;
    return low | high;
}
}  // namespace

void ParticleAnimator::InitializeClass()
{
    AddGeneratorReseed(kAnimatorGenerator);
}

void ParticleAnimator::CleanupClass()
{
    RemoveGeneratorReseed(kAnimatorGenerator);
}

ParticleAnimator::ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), worldRotationAxis(0.0f, 0.0f, 0.0f),
      localRotationAxis(0.0f, 0.0f, 0.0f), rndForce(0.0f, 0.0f, 0.0f), force(0.0f, 0.0f, 0.0f),
      damping(1.0f), sizeGrow(0.0f), colorAnimation{ColorRGBA32(255, 255, 255, 10),
                                                    ColorRGBA32(255, 255, 255, 180),
                                                    ColorRGBA32(255, 255, 255, 255),
                                                    ColorRGBA32(255, 255, 255, 180),
                                                    ColorRGBA32(255, 255, 255, 10)},
      doesAnimateColor(true), stopSimulation(false), m_Autodestruct(kAutodestructOff)
{
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < kColorKeyCount; ++i)
    {
        StoredColorKey key{colorAnimation[i]};
        transfer.Transfer(key, kColorKeyNames[i], kFieldScript);
    }
    transfer.Transfer(worldRotationAxis, "worldRotationAxis", kFieldVectorOrColor);
    transfer.Transfer(localRotationAxis, "localRotationAxis", kFieldVectorOrColor);
    transfer.Transfer(sizeGrow, "sizeGrow", kFieldScript);
    transfer.Transfer(rndForce, "rndForce", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(force, "force", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(damping, "damping", kFieldScript);
    transfer.Transfer(stopSimulation, "stopSimulation", kFieldHidden);
    // The three states are stored as a plain on or off. SetAutodestruct leaves a state that is
    // already on alone, so reading the flag again does not turn a seen effect back into an armed
    // one.
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (TransferFunction::IsReading())
        SetAutodestruct(autodestruct);
    if (damping < 0.0f)
        damping = 0.0f;
    else if (damping > 1.0f)
        damping = 1.0f;
}
TAVIX_IMPLEMENT_TRANSFER(ParticleAnimator);

void ParticleAnimator::SetAutodestruct(bool on)
{
    if (!on)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructArmed;
}

bool ParticleAnimator::ShouldAutodestruct(const ParticleSharedInfo& info) const
{
    // The world is always playing in the player.
    return m_Autodestruct != kAutodestructOff &&
           (m_Autodestruct == kAutodestructSeen || (info.hasEmitted && !info.emittingNow));
}

void ParticleAnimator::Simulate(ParticleArray& particles, ParticleSharedInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        // Already due: the game object goes at the delayed-call service's next pass.
        if (ShouldAutodestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Done before the stopSimulation test, so a frozen effect still counts as seen and can go once
    // its array is empty.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructSeen;
    if (stopSimulation)
        return;
    info.ResetBounds();
    SimulateParticles(particles, info, deltaTime);
    // Size is multiplied by sizeGrow + 1 per second, so the longest life gives the largest quad:
    // size 0.1, growth 1 and 3 seconds give 0.1 * 2^3 = 0.8. A shrinking particle is largest at
    // birth.
    info.maxSizeAfterGrowth =
        sizeGrow >= 0.0f ? info.maxSize * std::pow(sizeGrow + 1.0f, info.maxEnergy) : info.maxSize;
}

void ParticleAnimator::SimulateParticles(ParticleArray& particles, ParticleSharedInfo& info,
                                         float deltaTime)
{
    const float dt = deltaTime;
    const Transform* transform = GetGameObject().GetTransform();
    Vector3f axis;
    if (info.worldSpace)
        axis = worldRotationAxis + (transform != nullptr
                                        ? transform->TransformDirection(localRotationAxis)
                                        : localRotationAxis);
    else
        axis = (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis)
                                     : worldRotationAxis) +
               localRotationAxis;
    axis = axis * dt;
    // The per-second factors are raised to the step, so the result does not depend on the frame
    // rate: damping 0.25 over half a second keeps 0.5.
    const float D = std::pow(damping, dt);
    const float G = std::pow(sizeGrow + 1.0f, dt);
    const Vector3f F = force * dt;
    const Vector3f R = rndForce * dt;
    uint32_t keys[kColorKeyCount];
    // Reversed because the lookup below runs on remaining energy, which falls: keys[4] is the
    // colour at birth and keys[0] the one at death.
    for (int k = 0; k < kColorKeyCount; ++k)
        keys[k] = colorAnimation[kColorKeyCount - 1 - k].AsUInt32();
    // The generator and the bounds are worked on in local copies, which the
    // particles' stores cannot touch.
    ParticleRandom random = GetGenerator(kAnimatorGenerator);
    ParticleSharedInfo bounds;
    bounds.boundsMin = info.boundsMin;
    bounds.boundsMax = info.boundsMax;
    const bool animateColor = doesAnimateColor;

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // The index stays where it is, so a particle that takes over the freed slot is still
            // aged in this pass.
            RemoveParticleAt(particles, i);
            continue;
        }

        if (animateColor)
        {
            constexpr float kLastKey = 4.0f - 0.00001f;
            // Example: 3 of 4 seconds left give t = 3, so k = 3 and u = 0, which is
            // colorAnimation[1]. The cap below keeps k at 3 or less, so keys[k + 1] stays inside
            // the array; a newborn needs it, as its energy starts above startEnergy.
            float t = p.energy * 4.0f / p.startEnergy;
            if (!(t < kLastKey))  // also infinity (no start energy) and NaN
                t = kLastKey;
            const uint32_t k = uint32_t(t);
            const uint32_t u = uint32_t((t - float(k)) * 255.0f + 0.5f);
            p.color = ColorRGBA32::FromUInt32(BlendColor(keys[k], keys[k + 1], u));
        }

        // Drawn into named values to fix the order x, y, z. Each component of the random push then
        // lies between -R and R: a draw of 0.25 gives half of R.
        const float r1 = random.GetFloat();
        const float r2 = random.GetFloat();
        const float r3 = random.GetFloat();
        const Vector3f v = p.velocity * D + F +
                           Vector3f(R.x * (1.0f - r1) - R.x * r1, R.y * (1.0f - r2) - R.y * r2,
                                    R.z * (1.0f - r3) - R.z * r3);
        // Adds axis x v, a small-angle turn: axis (0, 0.1, 0) takes (0, 0, 1) to (0.1, 0, 1).
        p.velocity = v + Vector3f(axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z,
                                  axis.x * v.y - axis.y * v.x);
        p.position += p.velocity * dt;
        p.size *= G;
        // Covers the centres only; the renderer widens the box by the quad size.
        bounds.ExtendBounds(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Without this the next user of the generator would draw the same numbers again.
    GetGenerator(kAnimatorGenerator) = random;
    info.boundsMin = bounds.boundsMin;
    info.boundsMax = bounds.boundsMax;
}
