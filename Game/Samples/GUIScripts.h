#pragma once
// The GUI sample's script (assembly Game.Samples): an OnGUI panel laid out
// automatically, an area with a label and a button that counts its clicks and
// a window with a toggle; every click and every change of the toggle is logged.

#include <cstdint>

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
class GUIPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GUIPanel, TavixEngine::MonoBehaviour)

    void OnGUI();
    // The window's function.
    void Options(int32_t windowID);

    int32_t clicks;
    bool sound;
};
}  // namespace Game::Samples
