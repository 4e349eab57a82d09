#pragma once
// What the GUI styles draw with beside the style record itself.

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"

class Texture;

// The whole texture into rect as a nine-slice with the borders, tinted,
// through the GUI texture clip material.
void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBA& tint, int left,
                           int right, int top, int bottom);
// The instance ID of the built-in skin in slot index (only slot 0 is ever
// filled, from "GameSkin/GameSkin.guiskin"); 0 without one.
int GetBuiltinSkin(int index);
