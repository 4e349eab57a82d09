/*
 * Defines the default values of the UI vertex that scripts use, and registers its fields with the
 * scripting runtime.
 */
#include "Runtime/ScriptingAPI/UIVertex.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/TextRendering/TextLayout.h"

namespace TavixEngine
{
// Compares the total size and the place of tangent only; swapping two earlier fields of equal
// size, such as uv0 and uv1, would still compile.
static_assert(sizeof(UIVertex) == sizeof(TextRenderingPrivate::UIVertex) &&
                  offsetof(UIVertex, tangent) == offsetof(TextRenderingPrivate::UIVertex, tangent),
              "scripts see the engine's vertex record");

Color32 UIVertex::s_DefaultColor;
Vector4 UIVertex::s_DefaultTangent;
UIVertex UIVertex::defaultVertex;

void UIVertex::cctor()
{
    // The colour and tangent must be set before defaultVertex, which copies both.
    s_DefaultColor = Color32{255, 255, 255, 255};
    s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    defaultVertex =
        UIVertex{Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, -1.0f}, s_DefaultColor,
                 Vector2{0.0f, 0.0f},       Vector2{0.0f, 0.0f},        s_DefaultTangent};
}
}  // namespace TavixEngine

using TavixEngine::UIVertex;

TAVIX_MANAGED_CLASS_METADATA(UIVertex, "TavixEngine", "TavixEngine", "UIVertex")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("position", &UIVertex::position);
    b.Field("normal", &UIVertex::normal);
    b.Field("color", &UIVertex::color);
    b.Field("uv0", &UIVertex::uv0);
    b.Field("uv1", &UIVertex::uv1);
    b.Field("tangent", &UIVertex::tangent);
    b.StaticField("s_DefaultColor", &UIVertex::s_DefaultColor, kScriptingFieldPrivate);
    b.StaticField("s_DefaultTangent", &UIVertex::s_DefaultTangent, kScriptingFieldPrivate);
    b.StaticField("defaultVertex", &UIVertex::defaultVertex);
    // Hands cctor to the runtime as the class initializer, since the static definitions above
    // carry no values.
    b.ClassInitializer(&UIVertex::cctor);
}
