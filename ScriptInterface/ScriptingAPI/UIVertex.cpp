/*
 * Sets the class-wide defaults of the script-side vertex and registers it, and stops the build if
 * its size or tangent offset differs from the engine's record.
 */
#include "ScriptInterface/ScriptingAPI/UIVertex.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/TextRendering/TextLayout.h"

namespace TavixEngine
{
static_assert(sizeof(UIVertex) == sizeof(TextRenderingPrivate::UIVertex) &&
                  offsetof(UIVertex, tangent) == offsetof(TextRenderingPrivate::UIVertex, tangent),
              "scripts see the engine's vertex record");

Color32 UIVertex::s_DefaultColor;
Vector4 UIVertex::s_DefaultTangent;
UIVertex UIVertex::defaultVertex;

void UIVertex::cctor()
{
    s_DefaultColor = Color32{255, 255, 255, 255};
    s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    // Must come last: it copies the colour and tangent assigned just above, and would otherwise
    // pick up their earlier values.
    defaultVertex =
        UIVertex{Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, -1.0f}, s_DefaultColor,
                 Vector2{0.0f, 0.0f},       Vector2{0.0f, 0.0f},        s_DefaultTangent};
}
}  // namespace TavixEngine

using TavixEngine::UIVertex;

TAVIX_MANAGED_CLASS_REGISTRATION(UIVertex, "TavixEngine", "TavixEngine", "UIVertex",
                                 UI_VERTEX_MEMBERS);
