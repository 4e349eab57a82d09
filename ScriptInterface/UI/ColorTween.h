#pragma once
// One colour transition of a UI element: from a start colour to a target
// colour over a duration, changing all channels, only red, green and blue, or
// only alpha. The tween value of TweenRunner<ColorTween>.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"

namespace TavixEngine::UI
{
#define COLOR_TWEEN_CALLBACK_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// Receives each new colour of a transition.
class ColorTweenCallback : public Events::SerializedEvent<Color>
{
    TAVIX_MANAGED_CLASS(ColorTweenCallback, Events::SerializedEvent<Color>)

    TAVIX_MANAGED_MEMBERS(COLOR_TWEEN_CALLBACK_MEMBERS)
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};
TAVIX_MANAGED_ENUM(ColorTweenMode)

#define COLOR_TWEEN_MEMBERS(X)                                                                     \
    X(Field, ColorTweenCallback*, m_Target, kScriptingFieldPrivate)                                \
    X(Field, Color, m_StartColor, kScriptingFieldPrivate)                                          \
    X(Field, Color, m_TargetColor, kScriptingFieldPrivate)                                         \
    X(Field, ColorTweenMode, m_TweenMode, kScriptingFieldPrivate)                                  \
    X(Field, float, m_Duration, kScriptingFieldPrivate)                                            \
    X(Field, bool, m_IgnoreTimeScale, kScriptingFieldPrivate)                                      \
    X(Methods, get_startColor, set_startColor, get_targetColor, set_targetColor, get_tweenMode,    \
      set_tweenMode, get_duration, set_duration, get_ignoreTimeScale, set_ignoreTimeScale,         \
      TweenValue, AddOnChangedCallback, ValidTarget, GetDuration, GetIgnoreTimescale)

struct ColorTween
{
    TAVIX_MANAGED_STRUCT(ColorTween)

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    // The colour at that fraction (clamped to [0, 1]) to the target; nothing
    // without one.
    void TweenValue(float floatPercentage);
    // Makes the target on first use.
    void AddOnChangedCallback(Events::EventAction<Color>* callback);
    bool ValidTarget() const { return m_Target != nullptr; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }

    TAVIX_MANAGED_MEMBERS(COLOR_TWEEN_MEMBERS)
};
}  // namespace TavixEngine::UI
