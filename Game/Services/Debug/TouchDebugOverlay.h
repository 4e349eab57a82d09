#pragma once
// TouchDebugOverlay: a marker under every finger the gesture kit tracks, the
// distance between the first two, and a text panel of the touch and finger
// state when asked for.

#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
class GUITexture;
}

namespace Game::Puzzle
{
extern const char* const kNoGestureKitLogText;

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

    TavixEngine::GUITexture* markerTemplate;
    bool showPanel;
    TavixEngine::Rect panelArea;
    System::ArrayOf<TavixEngine::GUITexture*>* markers;
    float pinchDistance;
};
}  // namespace Game::Puzzle
