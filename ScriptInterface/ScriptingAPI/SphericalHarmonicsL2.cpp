#include "ScriptInterface/ScriptingAPI/SphericalHarmonicsL2.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine::Rendering
{
namespace
{
constexpr const char* kIndexMessage = "SphericalHarmonicsL2 index out of range";

int32_t FlatIndex(int32_t channel, int32_t coefficient)
{
    // Wrapping arithmetic: huge arguments land outside 0..26 rather than overflow.
    int32_t index = static_cast<int32_t>(static_cast<uint32_t>(channel) * 9u +
                                         static_cast<uint32_t>(coefficient));
    if (index < 0 || index >= SphericalHarmonicsL2::kFloatCount)
        ThrowIndexOutOfRange(kIndexMessage);
    return index;
}
}  // namespace

void SphericalHarmonicsL2::Clear()
{
    InternalCall(SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal)(*this);
}

void SphericalHarmonicsL2::AddAmbientLight(Color color)
{
    InternalCall(SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal)(color, *this);
}

void SphericalHarmonicsL2::AddDirectionalLight(Vector3 direction, Color color, float intensity)
{
    Color scaled = color * (intensity + intensity);
    InternalCall(SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal)(direction, scaled,
                                                                                 *this);
}

float SphericalHarmonicsL2::get_Item(int32_t channel, int32_t coefficient) const
{
    return coefficients[FlatIndex(channel, coefficient)];
}

void SphericalHarmonicsL2::set_Item(int32_t channel, int32_t coefficient, float value)
{
    coefficients[FlatIndex(channel, coefficient)] = value;
}

int32_t SphericalHarmonicsL2::GetHashCode() const
{
    uint32_t h = 17;
    for (float c : coefficients)
        h = h * 23u + static_cast<uint32_t>(FloatHash(c));
    return static_cast<int32_t>(h);
}

bool SphericalHarmonicsL2::Equals(System::Object* other) const
{
    const SphericalHarmonicsL2* sh = UnboxIf<SphericalHarmonicsL2>(other);
    return sh != nullptr && *this == *sh;
}

bool operator==(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    for (int32_t i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        if (!(lhs.coefficients[i] == rhs.coefficients[i]))
            return false;
    return true;
}

SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& lhs, float rhs)
{
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        result.coefficients[i] = lhs.coefficients[i] * rhs;
    return result;
}

SphericalHarmonicsL2 operator*(float lhs, const SphericalHarmonicsL2& rhs)
{
    return rhs * lhs;
}

SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        result.coefficients[i] = lhs.coefficients[i] + rhs.coefficients[i];
    return result;
}
}  // namespace TavixEngine::Rendering

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Rendering::SphericalHarmonicsL2, "TavixEngine",
                                 "TavixEngine.Rendering", "SphericalHarmonicsL2",
                                 SPHERICAL_HARMONICS_L2_MEMBERS);
