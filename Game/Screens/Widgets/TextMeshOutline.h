#pragma once
// TextMeshOutline: an outline of a fixed width in screen pixels and a drop
// shadow for a world-space text mesh. Nine child text meshes copy the main
// text every frame: eight stand around it in the compass directions in the
// outline colour, the ninth at the shadow offset in the shadow colour. They
// are placed in screen space, so the outline keeps its pixel width at any
// camera distance.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Screens
{
// The name of each copy's game object.
extern const char* const kOutlineCopyName;

#define TEXT_MESH_OUTLINE_MEMBERS(X)                                                               \
    X(Field, float, PixelSize, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Color, OutlineColor,                                                     \
      kScriptingFieldPublic) /* its alpha is set every frame */                                    \
    X(Field, TavixEngine::Color, ShadowColor, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Vector2, ShadowOffset, kScriptingFieldPublic) /* times the pixel size */ \
    X(Field, TavixEngine::Vector2, ShadowScale,                                                    \
      kScriptingFieldPublic) /* the shadow copy's local scale; z is 0 */                           \
    X(Field, bool, DoubleOnLargeScreens, kScriptingFieldPublic)                                    \
    X(Field, int32_t, LargeScreenSize,                                                             \
      kScriptingFieldPublic) /* wider or taller than this is large */                              \
    X(Field, TavixEngine::TextMesh*, Text, kScriptingFieldPrivate)                                 \
    X(Field, TavixEngine::Renderer*, MainRenderer, kScriptingFieldPrivate)                         \
    X(Constructor)                                                                                 \
    X(Methods, Start, LateUpdate)

class TextMeshOutline : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TextMeshOutline, TavixEngine::MonoBehaviour)

    void ctor();

    void Start();
    void LateUpdate();

    TAVIX_MANAGED_MEMBERS(TEXT_MESH_OUTLINE_MEMBERS)
};
}  // namespace Game::Screens
