#pragma once
// What a GUI control shows: a text, a tooltip and an image.

#include <cstdint>

#include "Runtime/TextRendering/UTF16String.h"

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0;  // instance ID of a texture, 0: none
};
