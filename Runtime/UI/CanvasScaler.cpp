/*
 * Works out the scale factor and reference pixels per unit of a root canvas and pushes them to it.
 * OnEnable finds the canvas, and both it and Update run Handle, which picks a rule by render mode
 * and scale mode. Results go through two setters that remember the last value pushed and skip an
 * equal one, so a frame with no change writes nothing to the canvas. OnDisable puts 1 and 100 back
 * through the same setters.
 */
#include "Runtime/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ScriptingAPI/Mathf.h"
#include "Runtime/ScriptingAPI/Screen.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
void CanvasScaler::ctor()
{
    m_UiScaleMode = kConstantPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_ScreenMatchMode = kMatchWidthOrHeight;
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = 3;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // The remembered values start at the pair OnDisable restores, so a first Handle that arrives
    // at 1 and 100 writes nothing.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
}

void CanvasScaler::OnEnable()
{
    UIComponent::OnEnable();
    // The lookup has to come before Handle, which returns at once without a canvas.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    // Going through the setters also resets the remembered values, so the next OnEnable pushes
    // again whatever differs from 1 and 100.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIComponent::OnDisable();
}

void CanvasScaler::Update()
{
    Handle();
}

void CanvasScaler::Handle()
{
    // A canvas that is not a root gets no write, and the remembered values stay as they were.
    if (!Object::op_Implicit(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    // Render mode 2 bypasses m_UiScaleMode: the stored m_DynamicPixelsPerUnit is the scale, and
    // neither screen size nor DPI is read.
    if (m_Canvas->get_renderMode() == 2)
    {
        SetScaleFactor(m_DynamicPixelsPerUnit);
        SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
        return;
    }
    switch (m_UiScaleMode)
    {
        case kConstantPixelSize:
            SetScaleFactor(m_ScaleFactor);
            SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
            break;
        case kScaleWithScreenSize:
            SetScaleFactor(ScaleWithScreenSize());
            SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
            break;
        case kConstantPhysicalSize:
        {
            float dpi = Screen::get_dpi();
            // A reported DPI of 0 would make the scale 0, so the fallback takes its place.
            if (dpi == 0.0f)
                dpi = m_FallbackScreenDPI;
            const float units = UnitsPerInch();
            SetScaleFactor(dpi / units);
            // The unit count divides the scale and multiplies this value, so it cancels in their
            // product. With 96 DPI, 72 units, 100 pixels per unit and a sprite DPI of 96, the
            // scale is 1.333 and this is 75, and their product is 100 again.
            SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * units / m_DefaultSpriteDPI);
            break;
        }
        default:
            break;
    }
}

float CanvasScaler::ScaleWithScreenSize()
{
    const float widthRatio = float(Screen::get_width()) / m_ReferenceResolution.x;
    const float heightRatio = float(Screen::get_height()) / m_ReferenceResolution.y;
    switch (m_ScreenMatchMode)
    {
        case kMatchWidthOrHeight:
            // The blend is done on base-2 logarithms so that a doubled and a halved axis cancel
            // out. Ratios 2 and 0.5 have logs 1 and -1; at a match of 0.5 the blend is 0 and the
            // scale 1, where a plain average would give 1.25. Match 0 follows the width alone, 1
            // the height alone.
            return std::pow(2.0f, Mathf::Lerp(std::log2(widthRatio), std::log2(heightRatio),
                                              m_MatchWidthOrHeight));
        case kExpand:
            // The smaller ratio keeps the whole reference area on screen. A 1600 by 600 screen
            // against 800 by 600 has ratios 2 and 1, so the scale is 1.
            return std::min(widthRatio, heightRatio);
        case kShrink:
            // With the larger ratio the same screen gets scale 2, which leaves 800 by 300 units,
            // so neither axis exceeds the reference.
            return std::max(widthRatio, heightRatio);
        default:
            return 0.0f;
    }
}

// Each case is how many of the chosen unit make one inch, so DPI divided by it gives pixels per
// unit. An unlisted value counts as whole inches.
float CanvasScaler::UnitsPerInch() const
{
    switch (m_PhysicalUnit)
    {
        case 0:
            return 2.54f;
        case 1:
            return 25.4f;
        case 2:
            return 1.0f;
        case 3:
            return 72.0f;
        case 4:
            return 6.0f;
        default:
            return 1.0f;
    }
}

void CanvasScaler::SetScaleFactor(float value)
{
    // The compare is against the last value pushed from here, not the canvas's present one, so a
    // scale set on the canvas by other code stays until the computed value changes.
    if (value == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(value);
    m_PrevScaleFactor = value;
}

void CanvasScaler::SetReferencePixelsPerUnit(float value)
{
    // This value is remembered apart from the scale factor, so either can be pushed without the
    // other.
    if (value == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(value);
    m_PrevReferencePixelsPerUnit = value;
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// A named array, because InitMenuPath takes the path as a template argument and a string literal
// cannot be one.
constexpr char kMenuPath[] = "Layout/Canvas Scaler";
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(CanvasScaler, "TavixEngine.UI", "TavixEngine.UI", "CanvasScaler")
{
    using C = CanvasScaler;
    using TavixEngine::SerializeField;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kMenuPath>);
    b.Field("m_UiScaleMode", &C::m_UiScaleMode, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_ReferencePixelsPerUnit", &C::m_ReferencePixelsPerUnit, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_ScaleFactor", &C::m_ScaleFactor, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_ReferenceResolution", &C::m_ReferenceResolution, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_ScreenMatchMode", &C::m_ScreenMatchMode, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_MatchWidthOrHeight", &C::m_MatchWidthOrHeight, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_PhysicalUnit", &C::m_PhysicalUnit, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_FallbackScreenDPI", &C::m_FallbackScreenDPI, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_DefaultSpriteDPI", &C::m_DefaultSpriteDPI, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_DynamicPixelsPerUnit", &C::m_DynamicPixelsPerUnit, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    // These three carry no SerializeField, as they are run-time state: OnEnable looks the canvas
    // up again, and the setters maintain the other two.
    b.Field("m_Canvas", &C::m_Canvas, kScriptingFieldPrivate);
    b.Field("m_PrevScaleFactor", &C::m_PrevScaleFactor, kScriptingFieldPrivate);
    b.Field("m_PrevReferencePixelsPerUnit", &C::m_PrevReferencePixelsPerUnit,
            kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_uiScaleMode", &C::get_uiScaleMode);
    b.Method("set_uiScaleMode", &C::set_uiScaleMode);
    b.Method("get_referencePixelsPerUnit", &C::get_referencePixelsPerUnit);
    b.Method("set_referencePixelsPerUnit", &C::set_referencePixelsPerUnit);
    b.Method("get_scaleFactor", &C::get_scaleFactor);
    b.Method("set_scaleFactor", &C::set_scaleFactor);
    b.Method("get_referenceResolution", &C::get_referenceResolution);
    b.Method("set_referenceResolution", &C::set_referenceResolution);
    b.Method("get_screenMatchMode", &C::get_screenMatchMode);
    b.Method("set_screenMatchMode", &C::set_screenMatchMode);
    b.Method("get_matchWidthOrHeight", &C::get_matchWidthOrHeight);
    b.Method("set_matchWidthOrHeight", &C::set_matchWidthOrHeight);
    b.Method("get_physicalUnit", &C::get_physicalUnit);
    b.Method("set_physicalUnit", &C::set_physicalUnit);
    b.Method("get_fallbackScreenDPI", &C::get_fallbackScreenDPI);
    b.Method("set_fallbackScreenDPI", &C::set_fallbackScreenDPI);
    b.Method("get_defaultSpriteDPI", &C::get_defaultSpriteDPI);
    b.Method("set_defaultSpriteDPI", &C::set_defaultSpriteDPI);
    b.Method("get_dynamicPixelsPerUnit", &C::get_dynamicPixelsPerUnit);
    b.Method("set_dynamicPixelsPerUnit", &C::set_dynamicPixelsPerUnit);
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
    b.Method("Update", &C::Update, kScriptingMethodFamily);
    b.Method("Handle", &C::Handle, kScriptingMethodFamily);
    b.Method("SetScaleFactor", &C::SetScaleFactor, kScriptingMethodFamily);
    b.Method("SetReferencePixelsPerUnit", &C::SetReferencePixelsPerUnit, kScriptingMethodFamily);
}
