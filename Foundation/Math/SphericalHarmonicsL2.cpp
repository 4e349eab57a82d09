/*
 * Accumulates ambient, directional and already projected light into 27 floats, and bends the
 * result towards gamma space. Light goes straight into the stored, premultiplied form, so
 * contributions sum linearly and their order matters only for rounding. The gamma step is not
 * linear: it undoes the premultiplication, multiplies functions through a table of triple products
 * and premultiplies again, so it belongs after the last light. The adding functions build on what
 * is there, so a set needs SetZero or a full assignment first.
 */
#include "Foundation/Math/SphericalHarmonicsL2.h"

#include "Foundation/Math/Vector3.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
// Premultipliers: basis constant with its sign times the band's cosine-lobe
// weight (1, 2/3, 1/4).
const float kPremultiply[9] = {
    0.28209479f,  // 0x3E906EBA
    -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f,
    -0.2731371f,  0.07884789f, -0.2731371f,  0.13656855f,
};

// 16π/17: a directional light's scale, and the back conversion of bands 1-2.
const float kDirectionalScale = 2.956793f;  // 0x403D3C19

// Basis functions Y_0..Y_8 at (x, y, z).
void EvaluateBasis(const Vector3f& d, float y[9])
{
    // One unit in the last place above kPremultiply[0], as the two hex patterns show; sharing one
    // constant would change low bits of the results.
    y[0] = 0.282094806f;  // 0x3E906EBB
    // The minus signs here meet minus signs in kPremultiply, so a light along +y still adds a
    // positive coefficient 1.
    y[1] = -0.48860252f * d.y;
    y[2] = 0.48860252f * d.z;
    y[3] = -0.48860252f * d.x;
    y[4] = 1.0925485f * d.x * d.y;
    y[5] = -1.0925485f * d.y * d.z;
    // The 1/3 stands for a third of the squared length, which holds only for a unit direction.
    y[6] = (d.z * d.z + -0.33333334f) * 0.94617468f;
    y[7] = (d.x * d.z) * -1.0925485f;
    y[8] = (d.x * d.x - d.y * d.y) * 0.54627424f;
}

// The non-zero triple products ∫ Y_i Y_j Y_k of the orthonormal basis, i ≤ j.
struct TripleProduct
{
    // k is the coefficient that receives the product. A mixed pair is stored once, with i < j, and
    // Multiply adds both orders.
    unsigned char k, i, j;
    float value;
};
const TripleProduct kTripleProducts[] = {
    {0, 0, 0, 0.282094806f},  {0, 1, 1, 0.282094806f},  {0, 2, 2, 0.282094806f},
    {0, 3, 3, 0.282094806f},  {0, 4, 4, 0.282094806f},  {0, 5, 5, 0.282094806f},
    {0, 6, 6, 0.282094806f},  {0, 7, 7, 0.282094806f},  {0, 8, 8, 0.282094806f},
    {1, 0, 1, 0.282094806f},  {1, 1, 6, -0.126156628f}, {1, 1, 8, -0.218509689f},
    {1, 2, 5, 0.218509689f},  {1, 3, 4, 0.218509689f},  {2, 0, 2, 0.282094806f},
    {2, 1, 5, 0.218509689f},  {2, 2, 6, 0.252313256f},  {2, 3, 7, 0.218509689f},
    {3, 0, 3, 0.282094806f},  {3, 1, 4, 0.218509689f},  {3, 2, 7, 0.218509689f},
    {3, 3, 6, -0.126156628f}, {3, 3, 8, 0.218509689f},  {4, 0, 4, 0.282094806f},
    {4, 1, 3, 0.218509689f},  {4, 4, 6, -0.180223748f}, {4, 5, 7, 0.156078354f},
    {5, 0, 5, 0.282094806f},  {5, 1, 2, 0.218509689f},  {5, 4, 7, 0.156078354f},
    {5, 5, 6, 0.090111874f},  {5, 5, 8, -0.156078354f}, {6, 0, 6, 0.282094806f},
    {6, 1, 1, -0.126156628f}, {6, 2, 2, 0.252313256f},  {6, 3, 3, -0.126156628f},
    {6, 4, 4, -0.180223748f}, {6, 5, 5, 0.090111874f},  {6, 6, 6, 0.180223748f},
    {6, 7, 7, 0.090111874f},  {6, 8, 8, -0.180223748f}, {7, 0, 7, 0.282094806f},
    {7, 2, 3, 0.218509689f},  {7, 4, 5, 0.156078354f},  {7, 6, 7, 0.090111874f},
    {7, 7, 8, 0.156078354f},  {8, 0, 8, 0.282094806f},  {8, 1, 1, -0.218509689f},
    {8, 3, 3, 0.218509689f},  {8, 5, 5, -0.156078354f}, {8, 6, 8, -0.180223748f},
    {8, 7, 7, 0.156078354f},
};

// The projection of the product of the two functions that a and b represent.
void Multiply(const float a[9], const float b[9], float out[9])
{
    // out is cleared before the inputs are read, so it must not be the same array as a or b.
    for (int k = 0; k < 9; ++k)
        out[k] = 0.0f;
    for (const TripleProduct& t : kTripleProducts)
    {
        // The entry {1, 2, 5} adds 0.2185·(a2·b5 + a5·b2) to out[1]. For i == j the two orders are
        // the same term, which must count once.
        float pair = t.i == t.j ? a[t.i] * b[t.i] : a[t.i] * b[t.j] + a[t.j] * b[t.i];
        out[t.k] += t.value * pair;
    }
}
}  // namespace

void SphericalHarmonicsL2::SetZero()
{
    for (float& value : sh)
        value = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int k = 0; k < kFloatCount; ++k)
        sh[k] = other.sh[k] + sh[k];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int k = 0; k < kFloatCount; ++k)
        sh[k] += other.sh[k] * weight;
}

void SphericalHarmonicsL2::AddBand1Weighted(const float band1[12], float weight)
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        // The input steps by four floats per channel, the set by nine. The values are taken as
        // premultiplied already; only the weight is applied.
        const float* in = band1 + c * 4;
        // (constant, x, y, z) into coefficients 0, 3, 1, 2; band 2 stays 0.
        float widened[9] = {in[0], in[2], in[3], in[1], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < kCoefficientCount; ++i)
            sh[c * 9 + i] = sh[c * 9 + i] + widened[i] * weight;
    }
}

void SphericalHarmonicsL2::AddAmbientLight(const Vector3f& color)
{
    // Coefficient 0 is the premultiplied constant term, so the colour goes in unscaled.
    for (int c = 0; c < kChannelCount; ++c)
        sh[c * 9] += color[c];
}

void SphericalHarmonicsL2::AddDirectionalLight(float* sh, const Vector3f& direction,
                                               const Vector3f& color)
{
    float basis[9];
    // With direction (0, 0, 1) and colour 1, coefficients 0, 2 and 6 grow by 4/17, 8/17 and
    // 2.5/17. For the normal facing the light the band 2 polynomial 3z² − 1 is 2, so the sum is
    // 4/17 + 8/17 + 5/17 = 1: the scale gives such a surface the light's colour.
    EvaluateBasis(direction, basis);
#if defined(__SSE2__)
    // Coefficients 0-7 four at a time, each rounded as in the plain loop.
    const __m128 basisLow = _mm_loadu_ps(basis);
    const __m128 basisHigh = _mm_loadu_ps(basis + 4);
    const __m128 premultiplyLow = _mm_loadu_ps(kPremultiply);
    const __m128 premultiplyHigh = _mm_loadu_ps(kPremultiply + 4);
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float s = color[c] * kDirectionalScale;
        const __m128 scale = _mm_set1_ps(s);
        float* channel = sh + c * 9;
        _mm_storeu_ps(channel, _mm_add_ps(_mm_loadu_ps(channel),
                                          _mm_mul_ps(_mm_mul_ps(scale, basisLow), premultiplyLow)));
        _mm_storeu_ps(channel + 4,
                      _mm_add_ps(_mm_loadu_ps(channel + 4),
                                 _mm_mul_ps(_mm_mul_ps(scale, basisHigh), premultiplyHigh)));
        // The ninth coefficient is done alone: another group of four would run into the next
        // channel, or past the array after the last one.
        channel[8] = channel[8] + (s * basis[8]) * kPremultiply[8];
    }
#else
    for (int c = 0; c < kChannelCount; ++c)
    {
        float s = color[c] * kDirectionalScale;
        for (int i = 0; i < kCoefficientCount; ++i)
            sh[c * 9 + i] = sh[c * 9 + i] + (s * basis[i]) * kPremultiply[i];
    }
#endif
}

// Applies p(f) = 0.754545·f³ − 2.05455·f² + 2.3·f, a cubic fit of the gamma
// curve, to the function of each channel through products of the sets.
void SphericalHarmonicsL2::LinearToGamma()
{
    // The factors pair up to a product of 1 (kNormalize0 with kRestore0, kNormalize with
    // kDirectionalScale), so a polynomial of just f would give the set back up to rounding.
    const float kNormalize0 = 0.282094806f;  // 0x3E906EBB
    const float kNormalize = 0.33820426f;    // 0x3EAD291C, 17/(16π)
    const float kRestore0 = 3.5449078f;      // 0x4062DFC5, 2√π
    for (int c = 0; c < kChannelCount; ++c)
    {
        float* channel = sh + c * 9;
        float f[9], square[9], cube[9];
        for (int i = 0; i < 9; ++i)
            f[i] = (channel[i] / kPremultiply[i]) * (i == 0 ? kNormalize0 : kNormalize);
        Multiply(f, f, square);
        // Multiply keeps nine coefficients, so the square has lost its bands above 2 before it is
        // multiplied by f again.
        Multiply(square, f, cube);
        for (int i = 0; i < 9; ++i)
        {
            float g = cube[i] * 0.754545f + (f[i] * 2.3f + square[i] * -2.05455f);
            channel[i] = ((i == 0 ? kRestore0 : kDirectionalScale) * g) * kPremultiply[i];
        }
    }
}
