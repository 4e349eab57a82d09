#pragma once
// How many particles a step emits: a rate per second of system time or per
// unit of emitter travel, plus up to four bursts at fixed system times.

#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

struct EmissionState;
struct Vector3f;

enum ParticleEmissionType
{
    kEmissionTypeTime = 0,
    kEmissionTypeDistance = 1,
};

class EmissionModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(EmissionModule)
    static constexpr int kMaxBursts = 4;

    EmissionModule();

    struct Count
    {
        int total;       // with the bursts
        int continuous;  // rate particles only
    };
    // The particles of the step from t0 to t1 (system times, wrapped when the
    // cycle looped); carries the fractional remainder in state.
    Count ComputeEmissionCount(EmissionState& state, const Vector3f& emitterVelocity, float t0,
                               float t1, float dt, float length) const;
    void CheckConsistency();

    int GetEmissionType() const { return m_Type; }
    void SetEmissionType(int type) { m_Type = type; }
    MinMaxCurve& GetRate() { return m_Rate; }
    const MinMaxCurve& GetRate() const { return m_Rate; }
    int GetBurstCount() const { return m_BurstCount; }
    void SetBurstCount(int count) { m_BurstCount = uint8_t(count); }
    void SetBurst(int index, float time, uint16_t count)
    {
        m_BurstTime[index] = time;
        m_BurstParticleCount[index] = count;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Rate, "rate");
        transfer.Transfer(m_BurstParticleCount[0], "cnt0");
        transfer.Transfer(m_BurstParticleCount[1], "cnt1");
        transfer.Transfer(m_BurstParticleCount[2], "cnt2");
        transfer.Transfer(m_BurstParticleCount[3], "cnt3");
        transfer.Transfer(m_BurstTime[0], "time0");
        transfer.Transfer(m_BurstTime[1], "time1");
        transfer.Transfer(m_BurstTime[2], "time2");
        transfer.Transfer(m_BurstTime[3], "time3");
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
    }

private:
    int32_t m_Type = kEmissionTypeTime;
    MinMaxCurve m_Rate;
    float m_BurstTime[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t m_BurstParticleCount[kMaxBursts] = {30, 30, 30, 30};
    uint8_t m_BurstCount = 0;
};
