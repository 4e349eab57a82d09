#pragma once
// What a GUI control shows: a text, a tooltip and an image.

#include <cstdint>

#include "Runtime/TextRendering/UTF16String.h"

namespace TavixEngine
{
class GUIContent;
}

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0;  // instance ID of a texture, 0: none

    // A script's content as the one shared temporary, which the next call
    // overwrites: texts borrowed from the script's strings (none: empty), the
    // image's instance ID while it is alive. Null warns and gives nothing.
    // Defined with the script side's class (ScriptInterface/ScriptingAPI/GUIContent.cpp).
    static GUIContent& FromScript(TavixEngine::GUIContent* content);
};
