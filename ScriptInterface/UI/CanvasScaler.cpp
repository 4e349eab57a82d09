/*
 * Works out two numbers for a root canvas, a scale factor and a reference pixels per unit, and
 * pushes them to it. OnEnable finds the canvas and runs Handle at once; Update runs Handle again,
 * so changed settings and screen sizes are picked up without any notification. Handle picks the
 * formula, and the two Set methods compare each result with the last one pushed. OnDisable goes
 * through the same two methods, which keeps the remembered values in step.
 */
#include "ScriptInterface/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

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
    // The same pair that OnDisable returns to; a first result equal to it counts as already
    // pushed.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
}

void CanvasScaler::OnEnable()
{
    UIComponent::OnEnable();
    // Handle reads m_Canvas, so the lookup has to come before it.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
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
    // The conversion is also false for a destroyed canvas whose pointer is not null.
    if (!Object::op_Implicit(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    // Checked before the scale mode, which therefore has no effect on a world-space canvas.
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
            // A reported dpi of 0 means the screen's density is not known.
            if (dpi == 0.0f)
                dpi = m_FallbackScreenDPI;
            const float units = UnitsPerInch();
            SetScaleFactor(dpi / units);
            // With the defaults and a 96 dpi screen, units is 72: the scale factor is 96 / 72 =
            // 1.33 and the reference is 100 * 72 / 96 = 75.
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
            // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at
            // match 0.5 give 2^0 = 1, where a plain average would give 1.25.
            return std::pow(2.0f, Mathf::Lerp(std::log2(widthRatio), std::log2(heightRatio),
                                              m_MatchWidthOrHeight));
        case kExpand:
            return std::min(widthRatio, heightRatio);
        case kShrink:
            return std::max(widthRatio, heightRatio);
        default:
            return 0.0f;
    }
}

float CanvasScaler::UnitsPerInch() const
{
    // The result divides the dpi in Handle, so a larger number means a smaller scale; no case
    // returns 0.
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
    if (value == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(value);
    m_PrevScaleFactor = value;
}

void CanvasScaler::SetReferencePixelsPerUnit(float value)
{
    if (value == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(value);
    m_PrevReferencePixelsPerUnit = value;
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "Layout/Canvas Scaler";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(CanvasScaler, "TavixEngine.UI", "TavixEngine.UI", "CanvasScaler",
                                 CANVAS_SCALER_MEMBERS);
