#pragma once
// TavixEngine.Rendering.SphericalHarmonicsL2: 27 floats, channel by channel
// (red, green, blue), nine coefficients each: coefficient c of channel k at
// k * 9 + c. Clearing and adding light are the engine's.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Color.h"

namespace TavixEngine::Rendering
{
#define SPHERICAL_HARMONICS_L2_MEMBERS(X)                                                          \
    /* 27 floats, no managed references. */                                                        \
    X(Native, float[kFloatCount], coefficients)                                                    \
    X(Methods, Equals, GetHashCode)

struct SphericalHarmonicsL2
{
    TAVIX_MANAGED_STRUCT(SphericalHarmonicsL2)

    static constexpr int32_t kFloatCount = 27;

    TAVIX_MANAGED_MEMBERS(SPHERICAL_HARMONICS_L2_MEMBERS)

    void Clear();
    void AddAmbientLight(Color color);
    void AddDirectionalLight(Vector3 direction, Color color, float intensity);

    // Only the flat position channel * 9 + coefficient is checked: (0, 10) is (1, 1).
    float get_Item(int32_t channel, int32_t coefficient) const;
    void set_Item(int32_t channel, int32_t coefficient, float value);

    int32_t GetHashCode() const;
    bool Equals(System::Object* other) const;
};

// Float equality of all 27 coefficients: NaN differs from itself, +0 equals -0.
bool operator==(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs);
inline bool operator!=(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    return !(lhs == rhs);
}
SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& lhs, float rhs);
SphericalHarmonicsL2 operator*(float lhs, const SphericalHarmonicsL2& rhs);
SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs);

static_assert(sizeof(SphericalHarmonicsL2) == 27 * 4);
}  // namespace TavixEngine::Rendering
