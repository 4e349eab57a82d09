#pragma once
// Lighting as spherical harmonics of bands 0-2 (nine coefficients) per colour
// channel, channel-major: coefficient i of channel c at c * 9 + i. Coefficients
// are premultiplied (basis constant and clamped-cosine convolution included), so
// that the irradiance for a normal is a plain polynomial in its components.

#include <cstdio>

struct Vector3f;

struct SphericalHarmonicsL2
{
    enum
    {
        kCoefficientCount = 9,
        kChannelCount = 3,
        kFloatCount = 27,
    };

    float sh[kFloatCount];

    float& GetCoefficient(int channel, int index) { return sh[channel * 9 + index]; }
    float GetCoefficient(int channel, int index) const { return sh[channel * 9 + index]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // band1 holds per channel (constant, x, y, z).
    void AddBand1Weighted(const float band1[12], float weight);
    void AddAmbientLight(const Vector3f& color);
    // The direction is used as given, not normalised.
    void AddDirectionalLight(const Vector3f& direction, const Vector3f& color)
    {
        AddDirectionalLight(sh, direction, color);
    }
    // The same on coefficients kept elsewhere (kFloatCount floats in this order).
    static void AddDirectionalLight(float* sh, const Vector3f& direction, const Vector3f& color);
    // Replaces the set by its approximate gamma-space version.
    void LinearToGamma();

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    // Fields "sh[ 0]" ... "sh[26]", in memory order.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        char name[8];
        for (int i = 0; i < kFloatCount; ++i)
        {
            std::snprintf(name, sizeof(name), "sh[%2d]", i);
            transfer.Transfer(sh[i], name);
        }
    }
};
