#include "ScriptInterface/UI/ColorTween.h"

#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace TavixEngine::UI
{
void ColorTween::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    const float f = Mathf::Clamp01(floatPercentage);
    Color color = m_StartColor + (m_TargetColor - m_StartColor) * f;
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
    if (m_Target == nullptr)
        m_Target = New<ColorTweenCallback>();
    m_Target->AddHandler(callback);
}

TAVIX_MANAGED_ENUM_METADATA(ColorTweenMode, "TavixEngine.UI", "TavixEngine.UI.CoroutineTween",
                            "ColorTweenMode");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(ColorTweenCallback, "TavixEngine.UI",
                                 "TavixEngine.UI.CoroutineTween", "ColorTweenCallback",
                                 COLOR_TWEEN_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ColorTween, "TavixEngine.UI", "TavixEngine.UI.CoroutineTween",
                                 "ColorTween", COLOR_TWEEN_MEMBERS);
