// The range checks of the modules that only hold data so far.

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"

namespace
{
// Negative scalars become 0, and the polynomials are rebuilt afterwards so that they follow the
// clamped value.
void ClampScalarAtZero(MinMaxCurve& curve)
{
    curve.scalar = std::max(curve.scalar, 0.0f);
    curve.BuildPolynomials();
}
}  // namespace

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        ClampScalarAtZero(*curve);
}

void SizeBySpeedModule::CheckConsistency()
{
    // The lower end gives way and the upper one stays: (5, 5) becomes (4.999, 5), and a reversed
    // range is repaired the same way.
    range.x = std::min(range.x, range.y - 0.001f);
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

void RotationBySpeedModule::CheckConsistency()
{
    // Here the upper end moves instead: (5, 5) becomes (5, 5.001).
    range.y = std::max(range.y, range.x + 0.001f);
}

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = std::max(particleRadius, 0.01f);
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    if (tilesX < 2)
        tilesX = 1;
    if (tilesY < 2)
        tilesY = 1;
    cycles = std::trunc(cycles);
    // The negated test also catches NaN, which fails any comparison; 1.9 was truncated to 1 and
    // stays 1.
    if (!(cycles >= 2.0f))
        cycles = 1.0f;
    // Needs tilesY already raised to at least 1, because std::clamp is undefined when its upper
    // bound lies below the lower.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    frameOverTime.BuildPolynomials();
}
