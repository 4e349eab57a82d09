#include "Runtime/GfxDevice/FixedFunctionKey.h"

#include <algorithm>
#include <cstring>

namespace
{
// -1, 0 or 1 as a is below, equal to or above b.
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The combiner words of the units in use, colour then alpha per unit. The
// unit counts are equal here: every order compares them first.
int CompareCombiners(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    const int units = std::min<int>(a.textureUnitCount, kFFMaxTextureUnits);
    for (int i = 0; i < units; ++i)
    {
        if (int c = Compare(a.colorCombiners[i], b.colorCombiners[i]))
            return c;
        if (int c = Compare(a.alphaCombiners[i], b.alphaCombiners[i]))
            return c;
    }
    return 0;
}
}  // namespace

FixedFunctionKey FixedFunctionKey::AllOnes()
{
    FixedFunctionKey key;
    memset(&key, 0xFF, sizeof(key));
    key.cubeMapUnits = 0;
    return key;
}

bool FixedFunctionProgramOrder::operator()(const FixedFunctionKey& a,
                                           const FixedFunctionKey& b) const
{
    for (int c : {Compare(a.lightTypes, b.lightTypes), Compare(a.cubeMapUnits, b.cubeMapUnits),
                  Compare(a.textureUnitCount, b.textureUnitCount),
                  Compare(a.lightCount, b.lightCount), Compare(a.fogMode, b.fogMode),
                  Compare(a.alphaTest, b.alphaTest), Compare(a.flags, b.flags)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

bool FixedFunctionVertexOrder::operator()(const FixedFunctionKey& a,
                                          const FixedFunctionKey& b) const
{
    for (int c : {Compare(a.lightTypes, b.lightTypes), Compare(a.cubeMapUnits, b.cubeMapUnits),
                  Compare(a.textureUnitCount, b.textureUnitCount),
                  Compare(a.lightCount, b.lightCount), Compare(a.fogMode, b.fogMode),
                  Compare(a.flags, b.flags)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

bool FixedFunctionFragmentOrder::operator()(const FixedFunctionKey& a,
                                            const FixedFunctionKey& b) const
{
    for (int c : {Compare(a.cubeMapUnits, b.cubeMapUnits),
                  Compare(a.textureUnitCount, b.textureUnitCount), Compare(a.fogMode, b.fogMode),
                  Compare(a.alphaTest, b.alphaTest)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

void TextureCombiner::Decode(uint32_t word, int& operation, int sources[3], int operands[3],
                             int& scale)
{
    operands[0] = int((word >> 18) & 0x3F);
    sources[0] = int((word >> 16) & 3);
    operands[1] = int((word >> 2) & 0x3F);
    sources[1] = int(word & 3);
    scale = int(word >> 24);
    if (word & 0x8000)
    {
        sources[2] = int((word >> 8) & 3);
        operands[2] = int(((word >> 10) & 6) | 1);
        operation = (word & 0x6000) != 0 ? kOpMultiplyAdd : kOpInterpolate;
    }
    else
    {
        operation = int((word >> 8) & 0xFF);
        sources[2] = 0;
        operands[2] = 0;
    }
}
