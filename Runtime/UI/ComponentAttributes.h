#pragma once
// Attribute set-ups shared by the UI components' registration blocks.

#include <cstdint>

#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/ScriptingAPI/ComponentAttributes.h"
#include "Runtime/ScriptingAPI/RectTransform.h"

namespace TavixEngine::UI
{
// The component's menu path, and its place in the menu.
template <const char* Path, int32_t Order = 0>
void InitMenuPath(System::Object* attribute)
{
    static_cast<MenuPathAttribute*>(attribute)->ctor(System::String::New(Path), Order);
}

// The component needs a rect transform on its game object.
inline void InitNeedsRectTransform(System::Object* attribute)
{
    static_cast<NeedsComponentsAttribute*>(attribute)->ctor(System::TypeOf<RectTransform>());
}
}  // namespace TavixEngine::UI
