#pragma once
// Rich-text formats: a tag's change of format, and the stack of formats a
// pass over a text keeps while it meets the tags.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"

namespace TextRenderingPrivate
{
enum TextFormatFlags
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatImage = 32,
    kFormatClosing = 0x8000,  // low bits name the kind closed
};

// One rich-text tag of a text.
struct TextFormatChange
{
    int32_t start = 0;   // index of the tag's "<"
    int32_t length = 0;  // characters of the tag; 0 for the end of an image
    int32_t reserved = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    Rectf imageRect{0, 0, 1, 1};
    int32_t flags = 0;

    bool IsClosing() const { return (flags & kFormatClosing) != 0; }
};

struct TextFormat
{
    int32_t style = 0;  // FontStyle bits
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;  // 0: the font's own size
    int32_t material = 0;
};

// Never empty: closing more tags than were opened keeps the base format.
class TextFormatStack
{
public:
    TextFormatStack(int style, ColorRGBA32 color, int size)
    {
        m_Formats.push_back(TextFormat{style, color, size, 0});
    }

    void Push(const TextFormatChange& change)
    {
        if (change.IsClosing())
        {
            if (m_Formats.size() > 1)
                m_Formats.pop_back();
            return;
        }
        TextFormat format = Top();
        format.style |= change.flags & (kFormatBold | kFormatItalic);
        if ((change.flags & kFormatColor) != 0)
            format.color = change.color;
        if ((change.flags & kFormatSize) != 0)
            format.size = change.size;
        if ((change.flags & kFormatMaterial) != 0)
            format.material = change.material;
        m_Formats.push_back(format);
    }

    const TextFormat& Top() const { return m_Formats.back(); }
    size_t Depth() const { return m_Formats.size(); }

private:
    dynamic_array<TextFormat> m_Formats;
};
}  // namespace TextRenderingPrivate
