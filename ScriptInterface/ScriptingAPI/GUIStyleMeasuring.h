#pragma once
// The managed GUIStyle's height-depends-on-width test and its measuring, each
// read through its internal call, as inline functions: the style's own members
// are made of them, and the layout calls them for every control it records.
// ValueWrappers.h cannot hold them inline: the internal-call table includes it.

#include "Foundation/Math/FloatZero.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
// Fixed height 0, word wrap on and the image not alone
// (GUIStyle.isHeightDependantOnWidth).
inline bool StyleHeightDependsOnWidth(GUIStyle& style)
{
    return IsZeroFloat(InternalCall(GUIStyle_get_fixedHeight)(&style)) &&
           InternalCall(GUIStyle_get_wordWrap)(&style) &&
           InternalCall(GUIStyle_get_imagePosition)(&style) != ::GUIStyle::kImageOnly;
}

// GUIStyle.CalcSize.
inline Vector2 StyleCalcSize(GUIStyle& style, GUIContent* content)
{
    Vector2 size{};
    InternalCall(GUIStyle_Internal_CalcSize)(style.m_Ptr, content, size);
    return size;
}
}  // namespace TavixEngine
