/*
 * Blends from a start color to a target color and raises the result to listeners. Listeners are
 * added first through AddOnChangedCallback, and whoever drives the tween then calls TweenValue
 * with its progress. While ValidTarget answers false, TweenValue does nothing.
 */
#include "Runtime/UI/ColorTween.h"

#include "Runtime/ScriptingAPI/Mathf.h"

namespace TavixEngine::UI
{
void ColorTween::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    // Clamping makes a progress of 1.2 count as 1, so a late last step lands on the target and not
    // past it.
    const float f = Mathf::Clamp01(floatPercentage);
    Color color = m_StartColor + (m_TargetColor - m_StartColor) * f;
    // All four channels are blended first, then the ones the mode excludes go back to their start
    // values. From (1, 1, 1, 1) to (0, 0, 0, 0) at 0.25, RGB raises (0.75, 0.75, 0.75, 1) and
    // Alpha raises (1, 1, 1, 0.75).
    if (m_TweenMode == ColorTweenMode::RGB)
    {
        color.a = m_StartColor.a;
    }
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    m_Target->Raise(color);
}

void ColorTween::AddOnChangedCallback(Events::EventAction<Color>* callback)
{
    // The callback object is made on first need, and later handlers join the same one.
    if (m_Target == nullptr)
        m_Target = New<ColorTweenCallback>();
    m_Target->AddHandler(callback);
}

TAVIX_MANAGED_ENUM_METADATA(ColorTweenMode, "TavixEngine.UI", "TavixEngine.UI.CoroutineTween",
                            "ColorTweenMode");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_METADATA(ColorTweenCallback, "TavixEngine.UI", "TavixEngine.UI.CoroutineTween",
                             "ColorTweenCallback")
{
    b.Flags(kScriptingTypeSerializable);
}

TAVIX_MANAGED_CLASS_METADATA(ColorTween, "TavixEngine.UI", "TavixEngine.UI.CoroutineTween",
                             "ColorTween")
{
    using C = ColorTween;
    b.Field("m_Target", &C::m_Target, kScriptingFieldPrivate);
    b.Field("m_StartColor", &C::m_StartColor, kScriptingFieldPrivate);
    b.Field("m_TargetColor", &C::m_TargetColor, kScriptingFieldPrivate);
    b.Field("m_TweenMode", &C::m_TweenMode, kScriptingFieldPrivate);
    b.Field("m_Duration", &C::m_Duration, kScriptingFieldPrivate);
    b.Field("m_IgnoreTimeScale", &C::m_IgnoreTimeScale, kScriptingFieldPrivate);
    b.Method("get_startColor", &C::get_startColor);
    b.Method("set_startColor", &C::set_startColor);
    b.Method("get_targetColor", &C::get_targetColor);
    b.Method("set_targetColor", &C::set_targetColor);
    b.Method("get_tweenMode", &C::get_tweenMode);
    b.Method("set_tweenMode", &C::set_tweenMode);
    b.Method("get_duration", &C::get_duration);
    b.Method("set_duration", &C::set_duration);
    b.Method("get_ignoreTimeScale", &C::get_ignoreTimeScale);
    b.Method("set_ignoreTimeScale", &C::set_ignoreTimeScale);
    b.Method("TweenValue", &C::TweenValue);
    b.Method("AddOnChangedCallback", &C::AddOnChangedCallback);
    b.Method("ValidTarget", &C::ValidTarget);
    b.Method("GetDuration", &C::GetDuration);
    b.Method("GetIgnoreTimescale", &C::GetIgnoreTimescale);
}
