/*
 * One path serves all three axes, so a single uncached curve sends the whole triple to the key
 * curves unless all are scalar.
 */
#include "Runtime/ParticleSystem/Modules/CurvePaths.h"

AxisPath ChooseAxisPath(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    bool allScalar = true, allCached = true, allTwoValue = true;
    for (const MinMaxCurve* c : axes)
    {
        allScalar = allScalar && c->minMaxState == kMinMaxScalar;
        allCached = allCached && c->isOptimized;
        allTwoValue = allTwoValue && IsTwoValueState(*c);
    }
    // Tested first, so three constants skip the caches whatever isOptimized says.
    if (allScalar)
        return kAxisPathScalar;
    if (allCached)
        return allTwoValue ? kAxisPathPolyBlend : kAxisPathPolyMax;
    return kAxisPathKeys;
}
