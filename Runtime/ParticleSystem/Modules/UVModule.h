#pragma once
// The texture sheet module: which tile of a sheet a particle shows over its
// life, as a position in the whole sheet counted row by row.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(UVModule)
    UVModule() : ParticleSystemModule(false) {}

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;  // 0 whole sheet, 1 single row
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;

    void CheckConsistency();
    // One value in [0, 1) per particle of [first, end) into frames.
    void Update(const ParticleSystemParticles& particles, float* frames, size_t first,
                size_t end) const;
    std::pair<int, int> GetNumTiles() const { return {tilesX, tilesY}; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};
