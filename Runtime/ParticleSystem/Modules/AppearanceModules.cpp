/*
 * Applies curves and gradients to the colour, size and rotation of particles, placed on the curve
 * by age or by speed. The Update methods each pair a shared loop with a position functor and a
 * random offset of their own, over the range from first up to but not including end. They multiply
 * or add to what the arrays hold, so the starting values must be there beforehand.
 * UpdateProcedural instead adds the whole rotation up to the current age in one step, for all
 * particles.
 */
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Modules/CurvePaths.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

namespace
{
// Where a particle sits on a lifetime module's curve: its normalised age.
struct ByAge
{
    float operator()(const ParticleSystemParticles& p, size_t i) const
    {
        return NormalizedAge(p, i);
    }
};

// Where it sits on a by-speed module's curve: clamp(s × k + o, 0, 1).
struct BySpeed
{
    // Worked out once per call instead of per particle. With a scale of 0.5 and an offset of -0.5,
    // speed 2 lands at 0.5, while speed 5 gives 2 and is clamped to 1.
    RangeFactors factors;

    explicit BySpeed(const Vector2f& range) : factors(GetRangeFactors(range.x, range.y)) {}
    float operator()(const ParticleSystemParticles& p, size_t i) const
    {
        // Includes the animated velocity, so the speed is that of the particle's total motion.
        const float s = Magnitude(p.velocity[i] + p.animatedVelocity[i]);
        return std::clamp(s * factors.scale + factors.offset, 0.0f, 1.0f);
    }
};

// Position is a template parameter, so the age and speed variants share this loop without an
// indirect call per particle.
template <class Position>
void ModulateColors(const MinMaxGradient& gradient, const ParticleSystemParticles& p,
                    ColorRGBA32* colors, size_t first, size_t end, uint32_t offset,
                    Position position)
{
    MinMaxGradientEvalCache cache;
    switch (gradient.minMaxState)
    {
        case kMinMaxGradientGradient:
        {
            // One table, no random value.
            gradient.PrepareEvaluation(cache);
            for (size_t i = first; i < end; ++i)
                colors[i] = ModulateColor(colors[i], gradient.Evaluate(cache, position(p, i), 0));
            break;
        }
        case kMinMaxGradientTwoGradients:
            // Needs the prepared cache and a random value, so it prepares and then joins the
            // general loop. The other states enter that loop with the cache as constructed.
            gradient.PrepareEvaluation(cache);
            [[fallthrough]];
        default:
            for (size_t i = first; i < end; ++i)
            {
                // The blend comes from the particle's own seed, so it holds from frame to frame;
                // the offset keeps modules from sharing one value.
                const ColorRGBA32 m = gradient.Evaluate(
                    cache, position(p, i), ParticleRandomByte(p.randomSeed[i], offset));
                colors[i] = ModulateColor(colors[i], m);
            }
            break;
    }
}

template <class Position>
void ScaleSizes(const MinMaxCurve& curve, const ParticleSystemParticles& p, float* sizes,
                size_t first, size_t end, uint32_t offset, Position position)
{
    // The kind of curve is chosen once, and the loop is compiled separately for each path, which
    // keeps that branch out of the loop.
    DispatchCurvePath(ChooseCurvePath(curve),
                      [&]<CurvePath Path>()
                      {
                          for (size_t i = first; i < end; ++i)
                          {
                              float r = 0.0f;
                              if constexpr (CurvePathUsesRandom(Path))
                                  r = ParticleRandomFloat(p.randomSeed[i], offset);
                              // A curve below zero gives size 0, not a negative size: 2 with a
                              // curve value of -0.5 becomes 0.
                              sizes[i] *=
                                  std::max(EvaluateCurvePath<Path>(curve, position(p, i), r), 0.0f);
                          }
                      });
}

template <class Position>
void AddRotationalSpeed(const MinMaxCurve& curve, ParticleSystemParticles& p, size_t first,
                        size_t end, uint32_t offset, Position position)
{
    // Tested before the array is touched; without the flag nothing is written to it.
    if (!p.usesRotationalSpeed)
        return;
    DispatchCurvePath(ChooseCurvePath(curve),
                      [&]<CurvePath Path>()
                      {
                          for (size_t i = first; i < end; ++i)
                          {
                              float r = 0.0f;
                              if constexpr (CurvePathUsesRandom(Path))
                                  r = ParticleRandomFloat(p.randomSeed[i], offset);
                              // Added, so rotation by age and by speed can both contribute.
                              p.rotationalSpeed[i] +=
                                  EvaluateCurvePath<Path>(curve, position(p, i), r);
                          }
                      });
}
}  // namespace

void ColorModule::Update(const ParticleSystemParticles& p, ColorRGBA32* colors, size_t first,
                         size_t end) const
{
    ModulateColors(gradient, p, colors, first, end, kParticleRandomColor, ByAge());
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& p, ColorRGBA32* colors, size_t first,
                                size_t end) const
{
    // Has a random offset apart from that of ColorModule, so the two blends of one particle are
    // independent choices.
    ModulateColors(gradient, p, colors, first, end, kParticleRandomColorBySpeed, BySpeed(range));
}

void SizeModule::Update(const ParticleSystemParticles& p, float* sizes, size_t first,
                        size_t end) const
{
    ScaleSizes(curve, p, sizes, first, end, kParticleRandomSize, ByAge());
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& p, float* sizes, size_t first,
                               size_t end) const
{
    ScaleSizes(curve, p, sizes, first, end, kParticleRandomSizeBySpeed, BySpeed(range));
}

void RotationModule::Update(const ParticleSystemSettings&, const ParticleSystemRuntimeState&,
                            ParticleSystemParticles& p, size_t first, size_t end) const
{
    // Changes only the speed of rotation; the angle itself is left alone here.
    AddRotationalSpeed(curve, p, first, end, kParticleRandomRotation, ByAge());
}

void RotationBySpeedModule::Update(const ParticleSystemSettings&, const ParticleSystemRuntimeState&,
                                   ParticleSystemParticles& p, size_t first, size_t end) const
{
    AddRotationalSpeed(curve, p, first, end, kParticleRandomRotationBySpeed, BySpeed(range));
}

// Adds the integral of the curve over normalised age times the lifetime, which turns it into
// seconds. At a constant speed of 2, lifetime 4 and age 0.5 the integral is 1 and the angle grows
// by 4, the same as 2 for 2 seconds. Calling it again on the same angles would add the turn twice.
void RotationModule::UpdateProcedural(ParticleSystemParticles& p) const
{
    // Copies, because Integrate changes a polynomial in place and the curve must keep its own.
    PolynomialCurve polyMax = curve.polyMax, polyMin = curve.polyMin;
    IntegrablePolynomial max, min;
    const bool cached = curve.isOptimized;
    if (cached)
    {
        polyMax.Integrate();
        polyMin.Integrate();
    }
    else
    {
        // A curve that can't be integrated leaves all angles as they were.
        if (!curve.IsIntegrable())
            return;
        curve.BuildIntegrable(max, min);
        max.Integrate();
        min.Integrate();
    }
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        const float age = NormalizedAge(p, i);
        // The same offset as in Update, so a particle gets the same blend on either route.
        const float r = ParticleRandomFloat(p.randomSeed[i], kParticleRandomRotation);
        // Blends the two integrals by r: with 1 and 3 and r = 0.25 the result is 0.75 + 0.75 =
        // 1.5.
        const float integral =
            cached ? (1.0f - r) * polyMin.EvaluateIntegral(age) + r * polyMax.EvaluateIntegral(age)
                   : (1.0f - r) * min.EvaluateIntegral(age) + r * max.EvaluateIntegral(age);
        p.rotation[i] += p.startLifetime[i] * integral;
    }
}
