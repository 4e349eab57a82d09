/*
 * Implements interpolation, comparison, text and byte conversion for the colour types, then
 * registers them and the gradient keys with the script runtime. Float colours stay unrounded,
 * while byte colours drop fractions. Color32::FromColor is compiled here only without SSE2;
 * otherwise the header's inline version is used, and both must give the same bytes.
 */
#include "ScriptInterface/ScriptingAPI/Color.h"

#include <cmath>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
#if !defined(__SSE2__)
uint8_t TruncatedByte(float value)
{
    value = Mathf::Clamp01(value);
    // NaN has to be caught before the cast, because converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // The cast drops the fraction: 0.5 gives 127.5, stored as 127.
    return static_cast<uint8_t>(value * 255.0f);
}
#endif

uint8_t LerpByte(uint8_t from, uint8_t to, float t)
{
    // The difference is taken in signed integers so that a falling channel works: 200 to 50 at 0.5
    // is 200 - 75 = 125.
    float value = static_cast<float>(from) + static_cast<float>(int32_t(to) - int32_t(from)) * t;
    return static_cast<uint8_t>(Mathf::ToInt32(std::trunc(value)));
}
}  // namespace

Color Color::Lerp(Color from, Color to, float t)
{
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

bool Color::Equals(System::Object* other) const
{
    // Null or a boxed value of another type yields null here and compares unequal.
    const Color* c = UnboxIf<Color>(other);
    return c != nullptr && ToVector4().EqualsValue(c->ToVector4());
}

System::String* Color::ToString() const
{
    return NewValueText("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {r, g, b, a});
}

#if !defined(__SSE2__)
Color32 Color32::FromColor(Color c)
{
    return {TruncatedByte(c.r), TruncatedByte(c.g), TruncatedByte(c.b), TruncatedByte(c.a)};
}
#endif

Color Color32::ToColor() const
{
    // A round trip can lose precision: 0.5 becomes byte 127, which returns as about 0.498.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color32 Color32::Lerp(Color32 from, Color32 to, float t)
{
    t = Mathf::Clamp01(t);
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
            LerpByte(from.a, to.a, t)};
}

System::String* Color32::ToString() const
{
    return NewValueText("RGBA({0}, {1}, {2}, {3})",
                        {int32_t(r), int32_t(g), int32_t(b), int32_t(a)});
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(Color, "TavixEngine", "TavixEngine", "Color", COLOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Color32, "TavixEngine", "TavixEngine", "Color32", COLOR32_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GradientColorKey, "TavixEngine", "TavixEngine", "GradientColorKey",
                                 GRADIENT_COLOR_KEY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GradientAlphaKey, "TavixEngine", "TavixEngine", "GradientAlphaKey",
                                 GRADIENT_ALPHA_KEY_MEMBERS);
