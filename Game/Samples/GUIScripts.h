#pragma once
// The GUI sample's script (assembly Game.Samples): an OnGUI panel laid out
// automatically, an area with a label and a button that counts its clicks, a
// window with a toggle, and an area with a slider, a text field and a scroll
// view of twenty labels; every click, every change of the toggle, every slider
// value a press or drag leaves and every new text of the field is logged.

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Samples
{
#define GUI_PANEL_MEMBERS(X)                                                                       \
    X(Field, int32_t, clicks, kScriptingFieldPrivate)                                              \
    X(Field, bool, sound, kScriptingFieldPrivate)                                                  \
    X(Field, float, volume, kScriptingFieldPrivate)                                                \
    X(Field, System::String*, name, kScriptingFieldPrivate)                                        \
    X(Field, TavixEngine::Vector2, scroll, kScriptingFieldPrivate)                                 \
    X(Method, OnGUI, kScriptingMethodPrivate)                                                      \
    X(Method, Options)

class GUIPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GUIPanel, TavixEngine::MonoBehaviour)

    void OnGUI();
    // The window's function.
    void Options(int32_t windowID);

    TAVIX_MANAGED_MEMBERS(GUI_PANEL_MEMBERS)
};
}  // namespace Game::Samples
