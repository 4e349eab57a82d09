#pragma once
// The immediate-mode GUI's style: its values (Runtime/GameCode/GUIStyleValue.h)
// with drawing and measuring, defined with the GUI's engine side
// (Runtime/IMGUI).

#include <type_traits>

#include "Runtime/GameCode/GUIStyleValue.h"

class GUIState;
struct GUIContent;
struct Rectf;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}  // namespace TextRenderingPrivate

// The style's values with its drawing and measuring.
class GUIStyle : public GUIStyleValue
{
public:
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
};

// Script fields reach the style that a managed GUIStyle wraps as its values, at
// the same address.
static_assert(std::is_standard_layout_v<GUIStyle>, "a GUIStyle begins with its values");
