/*
 * Turns a step of emitter time into a whole number of particles, carrying the fraction over in
 * EmissionState. Bursts are added to total only, and distance emission returns before them.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
// More than any store can hold; keeps the float-to-int conversion defined.
constexpr float kMaxEmissionPerStep = 1e8f;
}  // namespace

EmissionModule::EmissionModule() : ParticleSystemModule(true)
{
}

EmissionModule::Count EmissionModule::ComputeEmissionCount(EmissionState& state,
                                                           const Vector3f& emitterVelocity,
                                                           float t0, float t1, float dt,
                                                           float length) const
{
    auto rate = [this](float t) { return std::max(m_Rate.Evaluate(t, 1.0f), 0.0f); };
    float from = std::max(t0, 0.0f);
    float to = std::max(t1, 0.0f);
    bool wrapped = false;
    float n;
    if (m_Type == kEmissionTypeDistance)
    {
        n = Magnitude(emitterVelocity) * rate(t1 / length) * dt;
    }
    else if (to < from)
    {
        wrapped = true;
        // The loop restarted within this step: with length 5, from 4.9 and to 0.1, each side
        // contributes 0.1 seconds at its own rate.
        n = to * rate(to / length) + (length - from) * rate(1.0f);
    }
    else
    {
        n = (to - from) * rate(to / length);
    }
    state.interval = n >= 0.0001f ? 1.0f / n : 1.0f;
    float a = std::min(n + state.remainder, kMaxEmissionPerStep);
    if (!(a >= 0.0f))
        a = 0.0f;  // not a number
    float whole = std::trunc(a);
    // At 10 per second and steps of 0.05, n is 0.5, so every second step emits one.
    state.remainder = a - whole;
    Count count{int(whole), int(whole)};
    if (m_Type == kEmissionTypeDistance)
        return count;

    int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    auto addBursts = [&](float lo, float hi)
    {
        for (int i = 0; i < bursts; ++i)
            if (m_BurstTime[i] >= lo && m_BurstTime[i] < hi)
                count.total += m_BurstParticleCount[i];
    };
    if (wrapped)
    {
        addBursts(0.0f, to);
        // The burst range excludes its upper end, so a burst exactly at length needs this margin
        // to fire.
        to = length + 0.0001f;
    }
    addBursts(from, to);
    return count;
}

void EmissionModule::CheckConsistency()
{
    m_Rate.scalar = std::max(m_Rate.scalar, 0.0f);
    m_Rate.BuildPolynomials();
    // Negative times would never match, since burst ranges start at 0 or later.
    for (int i = 0; i < std::min<int>(m_BurstCount, kMaxBursts); ++i)
        m_BurstTime[i] = std::max(m_BurstTime[i], 0.0f);
}
