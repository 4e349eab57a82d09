/*
 * Writes each particle's sheet position: the frame curve at its normalized age, times cycles,
 * wrapped to the fraction. Single-row mode then squeezes that fraction into one row's span. The
 * curve path is chosen once outside the loop, and a random row is derived again from the
 * particle's seed, so it stays the same between frames.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <cmath>

#include "Runtime/ParticleSystem/Modules/CurvePaths.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

void UVModule::Update(const ParticleSystemParticles& p, float* frames, size_t first,
                      size_t end) const
{
    // A row spans 1/(tilesX × tilesY) × tilesX of the sheet.
    const float rowSpan = 1.0f / float(tilesX * tilesY) * float(tilesX);
    const float fixedRowStart = rowSpan * std::floor(float(rowIndex));
    DispatchCurvePath(
        ChooseCurvePath(frameOverTime),
        [&]<CurvePath Path>()
        {
            for (size_t i = first; i < end; ++i)
            {
                float r = 0.0f;
                if constexpr (CurvePathUsesRandom(Path))
                    r = ParticleRandomFloat(p.randomSeed[i], kParticleRandomUVFrame);
                const float cf =
                    cycles * EvaluateCurvePath<Path>(frameOverTime, NormalizedAge(p, i), r);
                const float u = cf - std::floor(cf);
                if (animationType == 0)
                {
                    frames[i] = u;
                    continue;
                }
                const float rowStart =
                    randomRow
                        ? rowSpan *
                              std::floor(float(tilesY) *
                                         ParticleRandomFloat(p.randomSeed[i], kParticleRandomUVRow))
                        : fixedRowStart;
                // With 4 by 2 tiles rowSpan is 0.5, so row 1 starts at 0.5 and u = 0.5 gives 0.75.
                frames[i] = (1.0f - u) * rowStart + u * (rowStart + rowSpan);
            }
        });
}
