#pragma once
// The tap sample's script (assembly Game.Samples): the handlers that the
// sample's controls name in their stored events. Each logs one line, so a run
// of the player shows what a tap on a control reached.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
#define TAP_REPORTER_MEMBERS(X)                                                                    \
    X(Field, int32_t, taps, kScriptingFieldPrivate)                                                \
    X(Field, int32_t, boxTaps, kScriptingFieldPrivate)                                             \
    X(Methods, OnButtonTapped, OnToggleChanged, OnSliderChanged, OnNameEntered, OnBoxTapped)

class TapReporter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TapReporter, TavixEngine::MonoBehaviour)

    // "Button tapped N", N counting the taps.
    void OnButtonTapped();
    // "Toggle on" or "Toggle off".
    void OnToggleChanged(bool on);
    // "Slider value V".
    void OnSliderChanged(float value);
    // "Name entered T", T the name field's text when its editing ended.
    void OnNameEntered(System::String* text);
    // "Box tapped N", N counting the taps on the box.
    void OnBoxTapped();

    TAVIX_MANAGED_MEMBERS(TAP_REPORTER_MEMBERS)
};
}  // namespace Game::Samples
