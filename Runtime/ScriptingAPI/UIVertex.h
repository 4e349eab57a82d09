#pragma once
// TavixEngine.UIVertex: the 60-byte vertex of UI geometry and laid-out text,
// the engine's own record, with its class-wide defaults.

#include <cstddef>

#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
struct UIVertex
{
    TAVIX_MANAGED_STRUCT(UIVertex)

    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // White, tangent (1, 0, 0, -1), and the vertex at the origin with normal
    // (0, 0, -1) made of them; set by the class initialiser.
    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    static UIVertex defaultVertex;
    static void cctor();
};

static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, normal) == 12 &&
              offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 &&
              offsetof(UIVertex, uv1) == 36 && offsetof(UIVertex, tangent) == 44);
}  // namespace TavixEngine
