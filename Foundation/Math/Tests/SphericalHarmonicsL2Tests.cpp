/*
 * Checks how lights and ambient colour are added to a set of 27 coefficients, nine for each of
 * red, green and blue, and how LinearToGamma bends the stored function. The simple operations are
 * compared with known numbers or evaluated along chosen normals. For LinearToGamma a second
 * implementation in double precision samples the sphere, multiplies the functions point by point
 * and projects the products back onto the nine basis functions. The last test fixes the names and
 * order in which the coefficients are serialized.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Math/Tests/MathTestUtilities.h"
#include "Foundation/Math/Vector3.h"

namespace
{
// A default-constructed set has indeterminate values, and the Add functions accumulate, so the
// tests start from this one.
SphericalHarmonicsL2 Zero()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

TEST(SphericalHarmonicsL2, DirectionalLightAlongZ)
{
    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), Vector3f(1, 0, 0));
    // For a light along z only the constant, z and 3z²-1 terms remain. Evaluated along the light
    // they give 0.2353 + 0.4706 + 2 · 0.1471 = 1, the light's own red.
    const float red[9] = {0.2352941f, 0, 0.4705882f, 0, 0, 0, 0.1470588f, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(sh.GetCoefficient(0, i), red[i], 1e-7f) << i;
    for (int k = 9; k < 27; ++k)
        EXPECT_EQ(sh.sh[k], 0.0f) << k;
}

// The irradiance polynomial of a directional light peaks along the light and
// is symmetric about it: evaluate sum of coefficients times the bare
// polynomials (1, y, z, x, xy, yz, 3z²-1 form, xz, x²-y²) for a few normals.
float Irradiance(const SphericalHarmonicsL2& sh, int channel, const Vector3f& n)
{
    // Coefficient i of a channel is stored at channel · 9 + i, so green starts at 9 and blue at
    // 18.
    const float* c = sh.sh + channel * 9;
    return c[0] + c[1] * n.y + c[2] * n.z + c[3] * n.x + c[4] * n.x * n.y + c[5] * n.y * n.z +
           c[6] * (3 * n.z * n.z - 1) + c[7] * n.x * n.z + c[8] * (n.x * n.x - n.y * n.y);
}

TEST(SphericalHarmonicsL2, DirectionalLightIsRotationallySymmetric)
{
    Vector3f d = Normalize(Vector3f(1, 2, -2));
    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(d, Vector3f(0, 2, 0));
    // Two normals at the same angle from the light see the same irradiance.
    Vector3f side = Normalize(Cross(d, Vector3f(0, 0, 1)));
    Vector3f other = Normalize(Cross(d, side));
    // Both side and other are unit vectors at right angles to d, so d · c plus either one times s
    // is a unit normal whose angle to the light has cosine c.
    for (float c : {0.9f, 0.2f, -0.5f})
    {
        float s = std::sqrt(1 - c * c);
        EXPECT_NEAR(Irradiance(sh, 1, d * c + side * s), Irradiance(sh, 1, d * c + other * s),
                    1e-5f);
    }
    EXPECT_GT(Irradiance(sh, 1, d), Irradiance(sh, 1, -d));
    // The light is green only, so red must stay exactly zero.
    EXPECT_EQ(Irradiance(sh, 0, d), 0.0f);
}

TEST(SphericalHarmonicsL2, AmbientWeightedAndBand1)
{
    SphericalHarmonicsL2 sh = Zero();
    // Ambient light touches only the constant term of each channel, at indices 0, 9 and 18.
    sh.AddAmbientLight(Vector3f(0.5f, 0.25f, 1.0f));
    for (int k = 0; k < 27; ++k)
        EXPECT_EQ(sh.sh[k], k == 0 ? 0.5f : k == 9 ? 0.25f : k == 18 ? 1.0f : 0.0f) << k;

    SphericalHarmonicsL2 band = Zero();
    // Four values per channel in the order constant, x, y, z, while the set stores constant, y, z,
    // x. Red (1, 2, 3, 4) with weight 2 is therefore stored as 2, 6, 8, 4, and the blue x term is
    // 2 · 10 = 20.
    const float band1[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    band.AddBand1Weighted(band1, 2.0f);
    const float red[9] = {2, 6, 8, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(band.GetCoefficient(0, i), red[i]) << i;
    EXPECT_EQ(band.GetCoefficient(2, 0), 18.0f);
    EXPECT_EQ(band.GetCoefficient(2, 3), 20.0f);  // x term
    EXPECT_EQ(band.GetCoefficient(2, 8), 0.0f);

    SphericalHarmonicsL2 sum = sh;
    sum.AddWeighted(band, 0.5f);
    sum.Add(sh);
    // The ambient 0.5, half of the band's 2, and the ambient once more. The next element gets only
    // half of the band's 6.
    EXPECT_EQ(sum.sh[0], 0.5f + 1.0f + 0.5f);
    EXPECT_EQ(sum.sh[1], 3.0f);
}

// Reference of LinearToGamma in double precision: the products of the
// functions are projected by numerical integration over the sphere (exact for
// these polynomial degrees), independent of the triple-product table.
struct SphereQuadrature
{
    // Holds the nine basis values at each sample point. The entry of weight with the same index is
    // the area of the sphere that the point stands for.
    std::vector<std::array<double, 9>> basis;
    std::vector<double> weight;

    SphereQuadrature()
    {
        const int kZ = 128;   // Simpson intervals in z
        // Each function has at most the frequency 2 in φ, so a product of three reaches 6 and 32
        // equal steps integrate it without error beyond rounding.
        const int kPhi = 32;  // uniform in φ
        for (int i = 0; i <= kZ; ++i)
        {
            double z = -1.0 + 2.0 * i / kZ;
            // Simpson's rule weights the points 1, 4, 2, ..., 4, 1 and needs an even number of
            // intervals.
            double simpson = (i == 0 || i == kZ) ? 1 : (i % 2 ? 4 : 2);
            for (int j = 0; j < kPhi; ++j)
            {
                double phi = 2 * M_PI * j / kPhi;
                double r = std::sqrt(std::max(0.0, 1 - z * z));
                double x = r * std::cos(phi), y = r * std::sin(phi);
                const double k0 = 0.5 * std::sqrt(1 / M_PI), k1 = std::sqrt(3 / (4 * M_PI));
                const double k2 = std::sqrt(15 / (4 * M_PI)), k6 = std::sqrt(5 / (16 * M_PI));
                const double k8 = std::sqrt(15 / (16 * M_PI));
                basis.push_back({k0, -k1 * y, k1 * z, -k1 * x, k2 * x * y, -k2 * y * z,
                                 k6 * (3 * z * z - 1), -k2 * x * z, k8 * (x * x - y * y)});
                // Area on the unit sphere is dz · dφ, so no sine factor is needed. The weights add
                // up to 2 · 2π = 4π, the whole sphere.
                weight.push_back(simpson * (2.0 / kZ) / 3.0 * (2 * M_PI / kPhi));
            }
        }
    }

    std::array<double, 9> ProjectProduct(const std::array<double, 9>& a,
                                         const std::array<double, 9>& b) const
    {
        // Both functions are evaluated at a point, multiplied, and accumulated against each basis
        // function. The part of the product above the second degree is lost here.
        std::array<double, 9> out{};
        for (size_t p = 0; p < basis.size(); ++p)
        {
            double fa = 0, fb = 0;
            for (int i = 0; i < 9; ++i)
                fa += a[i] * basis[p][i], fb += b[i] * basis[p][i];
            for (int k = 0; k < 9; ++k)
                out[k] += weight[p] * fa * fb * basis[p][k];
        }
        return out;
    }
};

// The factors between stored coefficients and those of the normalised basis. Their signs follow
// the signs of the basis functions above, so stored coefficients go with the bare polynomials.
const double kPremultiply[9] = {0.28209479, -0.32573497, 0.32573497, -0.32573497, 0.2731371,
                                -0.2731371, 0.07884789,  -0.2731371, 0.13656855};

void ReferenceLinearToGamma(const SphereQuadrature& sphere, float channel[9], double out[9])
{
    std::array<double, 9> f;
    for (int i = 0; i < 9; ++i)
        f[i] = channel[i] / kPremultiply[i] * (i == 0 ? 0.2820948 : 17.0 / (16.0 * M_PI));
    std::array<double, 9> square = sphere.ProjectProduct(f, f);
    // Multiplies f by the projected square, not by the full one. Projecting only once at the end
    // would give a different cube.
    std::array<double, 9> cube = sphere.ProjectProduct(square, f);
    for (int i = 0; i < 9; ++i)
    {
        double g = 0.754545 * cube[i] + 2.3 * f[i] - 2.05455 * square[i];
        // Undoes the scaling applied to f above, so a polynomial g = f would return the channel
        // unchanged.
        out[i] = (i == 0 ? 2 * std::sqrt(M_PI) : 16.0 * M_PI / 17.0) * g * kPremultiply[i];
    }
}

TEST(SphericalHarmonicsL2, LinearToGammaMatchesProjectedProducts)
{
    SphereQuadrature sphere;
    std::mt19937 engine(21);
    std::uniform_real_distribution<float> light(0.0f, 1.0f), axis(-1.0f, 1.0f);
    for (int trial = 0; trial < 8; ++trial)
    {
        SphericalHarmonicsL2 sh = Zero();
        sh.AddAmbientLight(Vector3f(light(engine), light(engine), light(engine)));
        for (int l = 0; l < 2; ++l)
            sh.AddDirectionalLight(Normalize(Vector3f(axis(engine), axis(engine), axis(engine))),
                                   Vector3f(light(engine), light(engine), light(engine)));
        // LinearToGamma works in place, and the reference still needs the linear values in sh.
        SphericalHarmonicsL2 gamma = sh;
        gamma.LinearToGamma();
        for (int c = 0; c < 3; ++c)
        {
            double expected[9];
            ReferenceLinearToGamma(sphere, sh.sh + c * 9, expected);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(gamma.GetCoefficient(c, i), expected[i], 2e-5) << c << " " << i;
        }
    }
}

TEST(SphericalHarmonicsL2, LinearToGammaOfZeroAndOfConstants)
{
    SphericalHarmonicsL2 zero = Zero();
    zero.LinearToGamma();
    for (float v : zero.sh)
        EXPECT_EQ(v, 0.0f);

    // A constant set stays constant; its value v moves along the cubic taken
    // of the normalised function: p(v · Y0) / Y0 with Y0 = 0.2820948.
    for (float v : {0.1f, 0.5f, 1.0f})
    {
        SphericalHarmonicsL2 sh = Zero();
        sh.AddAmbientLight(Vector3f(v, v, v));
        sh.LinearToGamma();
        const double y0 = 0.28209479;
        double f = v * y0;
        // For v = 1, f is 0.28209 and the cubic gives 0.50226, so the expected coefficient is
        // about 1.7805.
        double expected = (0.754545 * f * f * f - 2.05455 * f * f + 2.3 * f) / y0;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(sh.GetCoefficient(c, 0), expected, 1e-6 * (1 + expected));
            for (int i = 1; i < 9; ++i)
                EXPECT_EQ(sh.GetCoefficient(c, i), 0.0f);
        }
    }
}

TEST(SphericalHarmonicsL2, SerializedFieldNames)
{
    SphericalHarmonicsL2 sh = Zero();
    RecordingTransfer transfer;
    sh.Transfer(transfer);
    // An assertion that stops the test, since the checks below index up to field 26.
    ASSERT_EQ(transfer.fields.size(), 27u);
    // The index is padded with a space to two characters. The name is the key of the stored data,
    // so the space belongs to it.
    EXPECT_EQ(transfer.fields[0].name, "sh[ 0]");
    EXPECT_EQ(transfer.fields[3].name, "sh[ 3]");
    EXPECT_EQ(transfer.fields[9].name, "sh[ 9]");
    EXPECT_EQ(transfer.fields[10].name, "sh[10]");
    EXPECT_EQ(transfer.fields[26].name, "sh[26]");
    EXPECT_EQ(transfer.fields[10].address, &sh.sh[10]);
    EXPECT_STREQ(SphericalHarmonicsL2::GetTypeString(), "SphericalHarmonicsL2");
}
}  // namespace
