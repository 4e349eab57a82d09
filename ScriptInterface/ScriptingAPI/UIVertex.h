#pragma once
// TavixEngine.UIVertex: the 60-byte vertex of UI geometry and laid-out text,
// the engine's own record, with its class-wide defaults.

#include <cstddef>

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define UI_VERTEX_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Vector3, position, kScriptingFieldPublic)                                             \
    X(Field, Vector3, normal, kScriptingFieldPublic)                                               \
    X(Field, Color32, color, kScriptingFieldPublic)                                                \
    X(Field, Vector2, uv0, kScriptingFieldPublic)                                                  \
    X(Field, Vector2, uv1, kScriptingFieldPublic)                                                  \
    X(Field, Vector4, tangent, kScriptingFieldPublic)                                              \
    /* White, tangent (1, 0, 0, -1), and the vertex at the origin with normal */                   \
    /* (0, 0, -1) made of them; set by the class initialiser. */                                   \
    X(Static, Color32, s_DefaultColor, kScriptingFieldPrivate)                                     \
    X(Static, Vector4, s_DefaultTangent, kScriptingFieldPrivate)                                   \
    X(Static, UIVertex, defaultVertex, kScriptingFieldPublic)                                      \
    X(ClassInitializer, &UIVertex::cctor)

struct UIVertex
{
    TAVIX_MANAGED_STRUCT(UIVertex)

    TAVIX_MANAGED_MEMBERS(UI_VERTEX_MEMBERS)
    static void cctor();
};

static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, normal) == 12 &&
              offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 &&
              offsetof(UIVertex, uv1) == 36 && offsetof(UIVertex, tangent) == 44);
}  // namespace TavixEngine
