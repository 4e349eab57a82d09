/*
 * Bakes an 8 x 8 PVRTC output from a package built in memory, decodes it with the engine's decoder
 * and compares pixels, so the kit's encoder and that decoder have to agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Kits/SubstanceKit/SubstanceBake.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// An 8 x 8 output of the generator, computed as PVRTC 4 bpp and decoded by
// the engine's software decoder.
std::vector<uint8_t> DecodedOutput(uint32_t generator, const float a[4], const float b[4])
{
    SubstancePrototype prototype;
    prototype.name = "Proto";
    SubstancePackageInput size;
    size.identifier = 1;
    size.type = kSubstanceInputInteger2;
    size.name = "$outputsize";
    // The size is an exponent: 3 gives 2^3 = 8 pixels a side.
    size.defaults[0] = size.defaults[1] = 3;
    prototype.inputs = {size};
    SubstancePackageOutput output;
    output.uid = 10;
    output.generator = generator;
    output.parameter = 2;
    std::copy(a, a + 4, output.colorA);
    std::copy(b, b + 4, output.colorB);
    prototype.outputs = {output};
    SubstancePackage package;
    package.prototypes = {prototype};
    const std::vector<uint8_t> bytes = WriteSubstancePackage(package);

    std::vector<SubstanceBakedOutput> baked;
    // The result 0 means that no output failed. EXPECT is used because ASSERT returns without a
    // value, which a function with a result does not allow.
    EXPECT_EQ(SubstanceBakeOutputs(bytes.data(), bytes.size(), {{10, kSubstanceFormatPVRTC4, 1}},
                                   {}, baked),
              0u);
    std::vector<uint8_t> decoded(8 * 8 * 4);
    // At 4 bits a pixel, 8 x 8 pixels take 32 bytes.
    EXPECT_EQ(baked[0].pixels.size(),
              size_t(CalculateMipChainSize(8, 8, kTexFormatPVRTC_RGBA_4BPP, 1)));
    EXPECT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGBA_4BPP, 8, 8, baked[0].pixels.data(),
                                      baked[0].pixels.size(), 8, 8, decoded.data()));
    return decoded;
}

std::vector<int> At(const std::vector<uint8_t>& image, int x, int y)
{
    const uint8_t* p = image.data() + (size_t(y) * 8 + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Colours PVRTC holds exactly: 5 bits a channel, opaque.
TEST(SubstanceKitImage, APvrtcOutputDecodesToItsBlockMeans)
{
    // 132 is a value 5 bits can hold: 16 widened to 8 bits is 16 * 8 + 16 / 4 = 132. A channel
    // such as 130 would come back changed.
    const float pink[4] = {1.0f, 0.0f, 132.0f / 255.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::vector<uint8_t> flat = DecodedOutput(kSubstanceGeneratorFlat, pink, blue);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(flat, x, y), (std::vector<int>{255, 0, 132, 255})) << x << ", " << y;

    // Two cells a side: one colour a 4 x 4 block; block centres decode to it.
    const std::vector<uint8_t> checker = DecodedOutput(kSubstanceGeneratorChecker, pink, blue);
    // PVRTC blends the colours of neighbouring blocks, so only the pixel at offset 2, 2 of a 4 x 4
    // block shows its colour unmixed. Other pixels of the checker would not compare equal.
    EXPECT_EQ(At(checker, 2, 2), (std::vector<int>{255, 0, 132, 255}));
    EXPECT_EQ(At(checker, 6, 2), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(At(checker, 2, 6), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(At(checker, 6, 6), (std::vector<int>{255, 0, 132, 255}));
}
}  // namespace
