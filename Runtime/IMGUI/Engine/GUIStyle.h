#pragma once
// The immediate-mode GUI's style record as a value: what a managed GUIStyle or
// RectOffset wraps and what script fields store. Drawing and measuring are
// defined with the GUI's engine side (Runtime/IMGUI/Engine).

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/EngineString.h"

class GUIState;
struct GUIContent;
struct Rectf;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}  // namespace TextRenderingPrivate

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
class GUIStyle
{
public:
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
    using Font = TextRenderingPrivate::Font;
    using TextMeshGenerator = TextRenderingPrivate::TextMeshGenerator;

    // Drawing, with explicit flags or worked out for a control ID.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
              bool isActive, bool on, bool hasKeyboardFocus) const;
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
              bool on) const;
    const GUIStyleState& GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                       bool hasKeyboardFocus) const;
    void DrawBackground(const GUIState& state, const Rectf& rect,
                        const GUIStyleState& stateRecord) const;
    void DrawContent(const GUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& stateRecord) const;
    // Places the image and the text of the sizes given in the content
    // rectangle; rectangles not placed stay (0, 0, 0, 0).
    void CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize,
                          const Vector2f& textSize, Rectf& imageRect, Rectf& textRect,
                          Vector2f& totalSize) const;
    void DrawText(const Rectf& textRect, TextMeshGenerator& generator) const;
    // The cached layout of the content's text in the rectangle; null without
    // one.
    TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content,
                                    const ColorRGBA& color) const;
    // The style's font, else the default font, else the built-in one.
    Font* GetCurrentFont() const;
    // The font of styles without one; null for none.
    static void SetDefaultFont(Font* font);

    // Measurement.
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;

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
