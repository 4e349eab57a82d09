/*
 * Runs GetTextureDecodeValues over a table of encodings, colour spaces and intensities and
 * compares the returned vector component by component.
 */
#include <gtest/gtest.h>

#include "Runtime/Image/TextureDecodeValues.h"

namespace
{
struct DecodeCase
{
    int encoding;
    bool linear;
    float intensity;
    Vector4f expected;
};

TEST(TextureDecodeValues, EachEncodingHasItsValues)
{
    // The linear rows of encoding 0 cover the three parts of the gamma curve: 0.02 on its straight
    // start, 0.5 on the power part, 2.0 above 1. Encodings 3, 6 and 8 get intensity 3 to show that
    // x stays 1.
    const DecodeCase cases[] = {
        {0, false, 0.5f, {0.5f, 0.01f, 0, 0}},
        {0, true, 0.5f, {0.21404114f, 0.01f, 0, 0}},
        {0, true, 0.02f, {0.02f / 12.92f, 0.01f, 0, 0}},
        {0, true, 2.0f, {4.594794f, 0.01f, 0, 0}},  // 2 ^ 2.2 above 1
        {1, false, 0.5f, {1.0f, 0.01f, 0, 0}},
        {7, true, 1.0f, {2.0f, 0.01f, 0, 0}},
        {2, false, 1.0f, {5.0f, 1.0f, 0, 0}},
        {2, true, 1.0f, {34.493244f, 2.2f, 0, 0}},
        {5, false, 0.5f, {2.5f, 1.0f, 0, 0}},
        {4, true, 3.0f, {2.0f, 0.01f, -1.0f, 0}},
        {3, true, 3.0f, {1.0f, 0.01f, 0, 0}},
        {6, false, 3.0f, {1.0f, 0.01f, 0, 0}},
        {8, false, 3.0f, {1.0f, 0.01f, 0, 0}},
    };
    for (const DecodeCase& c : cases)
    {
        const Vector4f values = GetTextureDecodeValues(c.encoding, c.linear, c.intensity);
        // Only x comes out of a power function; near 34.49 floats lie about 4e-6 apart, so 1e-5
        // allows two steps.
        EXPECT_NEAR(values.x, c.expected.x, 1e-5f) << c.encoding << " " << c.linear;
        EXPECT_FLOAT_EQ(values.y, c.expected.y) << c.encoding << " " << c.linear;
        EXPECT_EQ(values.z, c.expected.z) << c.encoding << " " << c.linear;
        EXPECT_EQ(values.w, 0.0f) << c.encoding << " " << c.linear;
    }
}
}  // namespace
