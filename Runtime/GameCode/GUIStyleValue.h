#pragma once
// The immediate-mode GUI's style record as a value: what a managed GUIStyle or
// RectOffset wraps and what script fields store. The GUI engine's GUIStyle
// adds drawing and measuring to it.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/EngineString.h"

// Offsets of a rectangle's edges; all 0 when new.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;
};

// The look of one state of a control: no background, opaque black text when new.
struct GUIStyleState
{
    int32_t m_Background = 0;  // instance ID of a Texture2D, 0: none
    ColorRGBA m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// Members in memory order; stored in the order of its stored layout, which
// differs (name, states, offsets, font, font size, style, alignment, ...).
struct GUIStyleValue
{
    enum
    {
        kStateCount = 8,  // normal, hover, active, focused, and the four "on" ones
        kOffsetCount = 4  // border, margin, padding, overflow
    };
    enum
    {
        kNormal = 0,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused
    };
    enum
    {
        kBorder = 0,
        kMargin,
        kPadding,
        kOverflow
    };
    enum
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3
    };

    EngineString m_Name;
    GUIStyleState m_States[kStateCount];
    RectOffset m_Offsets[kOffsetCount];
    int32_t m_Font = 0;  // instance ID of a Font, 0: none
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    Vector2f m_ClipOffset{0.0f, 0.0f};  // not stored
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
};
