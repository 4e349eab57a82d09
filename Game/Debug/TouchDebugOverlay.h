#pragma once
// TouchDebugOverlay: a marker under every finger the gesture kit tracks, the
// distance between the first two, and a text panel of the touch and finger
// state when asked for.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
class GUITexture;
}

namespace Game::Debug
{
extern const char* const kNoGestureKitLogText;

#define TOUCH_DEBUG_OVERLAY_MEMBERS(X)                                                             \
    X(Constructor)                                                                                 \
    X(Field, TavixEngine::GUITexture*, markerTemplate, kScriptingFieldPublic)                      \
    X(Field, bool, showPanel, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Rect, panelArea, kScriptingFieldPublic)                                  \
    X(Field, System::ArrayOf<TavixEngine::GUITexture*>*, markers, kScriptingFieldPrivate)          \
    X(Field, float, pinchDistance, kScriptingFieldPrivate)                                         \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, Update, kScriptingMethodPrivate)                                                     \
    X(Method, OnGUI, kScriptingMethodPrivate)

class TouchDebugOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TouchDebugOverlay, TavixEngine::MonoBehaviour)

    void ctor();
    // Without the kit, a log line and the component switches off; else one
    // disabled copy of the template per finger the kit can track.
    void Start();
    // The markers centred on their fingers, the rest disabled.
    void Update();
    void OnGUI();

    TAVIX_MANAGED_MEMBERS(TOUCH_DEBUG_OVERLAY_MEMBERS)
};
}  // namespace Game::Debug
