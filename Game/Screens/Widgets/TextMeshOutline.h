#pragma once
// TextMeshOutline: an outline of a fixed width in screen pixels and a drop
// shadow for a world-space text mesh. Nine child text meshes copy the main
// text every frame: eight stand around it in the compass directions in the
// outline colour, the ninth at the shadow offset in the shadow colour. They
// are placed in screen space, so the outline keeps its pixel width at any
// camera distance.

#include <cstdint>

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Renderer.h"
#include "Runtime/ScriptingAPI/TextMesh.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace Game::Screens
{
// The name of each copy's game object.
extern const char* const kOutlineCopyName;

class TextMeshOutline : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TextMeshOutline, TavixEngine::MonoBehaviour)

    void ctor();

    void Start();
    void LateUpdate();

    float PixelSize;
    TavixEngine::Color OutlineColor;  // its alpha is set every frame
    TavixEngine::Color ShadowColor;
    TavixEngine::Vector2 ShadowOffset;  // times the pixel size
    TavixEngine::Vector2 ShadowScale;   // the shadow copy's local scale; z is 0
    bool DoubleOnLargeScreens;
    int32_t LargeScreenSize;  // wider or taller than this is large
    TavixEngine::TextMesh* Text;
    TavixEngine::Renderer* MainRenderer;
};
}  // namespace Game::Screens
