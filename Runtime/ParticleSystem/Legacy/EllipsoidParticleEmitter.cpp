/*
 * Gives newly appended particles a start position inside an ellipsoid and a velocity built on the
 * emitter's. SpawnParticles walks the array from firstIndex, lets SpawnParticle fill each entry,
 * then widens the shared bounds by its position. The draws come from one generator shared with the
 * other ellipsoid emitters, so their order and number decide what later particles get. The class
 * hooks add and remove that generator's reseed after scene loads.
 */
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"

#include <cmath>

#include "Foundation/Math/Matrix3x3.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(EllipsoidParticleEmitter);

using namespace LegacyParticles;

namespace
{
// The direction divided by its length; zero when that is not above 0.00001.
Vector3f DirectionOrZero(const Vector3f& direction, float length)
{
    // Written as a negated comparison so that a NaN length also gives zero.
    if (!(length > 0.00001f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return direction / length;
}
}  // namespace

void EllipsoidParticleEmitter::InitializeClass()
{
    AddGeneratorReseed(kEllipsoidGenerator);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    RemoveGeneratorReseed(kEllipsoidGenerator);
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelIdentifier label,
                                                   ObjectCreationMode mode)
    : ParticleEmitter(label, mode), m_Ellipsoid(1.0f, 1.0f, 1.0f), m_MinEmitterRange(0.0f)
{
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}
TAVIX_IMPLEMENT_TRANSFER(EllipsoidParticleEmitter);

void EllipsoidParticleEmitter::SpawnParticles(ParticleArray& particles, const Vector3f& velocity,
                                              const Matrix3x3f& rotation, size_t firstIndex)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        SpawnParticle(particles[i], velocity, rotation, deltaTime);
        GetSharedInfo().ExtendBounds(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SpawnParticle(Particle& p, const Vector3f& velocity,
                                             const Matrix3x3f& rotation, float deltaTime)
{
    ParticleRandom& random = GetGenerator(kEllipsoidGenerator);
    DrawParticleEnergy(random, p, deltaTime);

    DrawPathPosition(random, p, velocity, deltaTime);

    // Evenly through the volume between the inner shell and the ellipsoid.
    const float u = 1.0f - 2.0f * random.GetFloat();
    // Separate statements fix the order of the three draws. The largest draw, exactly 1, gives u =
    // -1, so the square root in EllipsoidPoint stays real.
    const float phi = DrawnBetween(0.0f, kTwoPi, random.GetFloat());
    // Volume grows with the cube of the radius, hence the cube root. With a range of 0, a draw of
    // 0.875 gives 0.125 and k = 0.5: one eighth of the particles lie within half the radii.
    const float k = std::pow(DrawnBetween(m_MinEmitterRange, 1.0f, random.GetFloat()), 0.33333334f);
    const Vector3f offset = EllipsoidPoint(u, phi, k, m_Ellipsoid);
    p.position += rotation.MultiplyVector3(offset);

    p.velocity = velocity + rotation.MultiplyVector3(DrawRandomVelocity(random));

    // Swirls and a push derived from the offset before it was turned.
    const float ox = offset.x, oy = offset.y, oz = offset.z;
    // At right angles to the offset, around the local y axis: (3, 0, 4) has length 5 and gives
    // (0.8, 0, -0.6) times tangentVelocity.x.
    const Vector3f around =
        DirectionOrZero(Vector3f(oz, 0.0f, -ox), std::sqrt(ox * ox + oz * oz)) * tangentVelocity.x;
    p.velocity += rotation.MultiplyVector3(around);
    const Vector3f across =
        DirectionOrZero(Vector3f(ox, 0.0f, -oy), std::sqrt(ox * ox + oy * oy)) * tangentVelocity.y;
    p.velocity += rotation.MultiplyVector3(across);
    // Straight out from the centre; a particle at the centre gets no push.
    const Vector3f away = DirectionOrZero(offset, Magnitude(offset)) * tangentVelocity.z;
    p.velocity += rotation.MultiplyVector3(away);

    // The tangent terms take no draws, so the rest follows them.
    DrawSpinColorAndSize(random, p);
}
