/*
 * Keeps a list of laid-out texts, so that asking again with the same settings reuses the finished
 * mesh. GetTextMeshGenerator searches the list and, on a miss, has a new entry run TextLayoutState
 * through Generate, which stores the mesh, the text rectangle and the cursor positions. Offset and
 * cursor queries then place that stored layout inside a caller's rectangle. The list owns its
 * entries: ExpireTextMeshGenerators and FlushTextMeshGenerators delete them, so a returned pointer
 * must not be kept across either call.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

namespace TextRenderingPrivate
{
namespace
{
// An entry goes once more than this many frames have passed since its last use: one used in frame
// 10 survives frame 15 and is deleted in frame 16.
constexpr int kExpiryFrames = 5;
// The channels copied from UIVertex; its normal, second UV and tangent are not passed on to the
// mesh.
constexpr uint32_t kTextMeshChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

dynamic_array<TextMeshGenerator*>& Generators()
{
    // Never destroyed: a static destructor would free it after the memory
    // manager has stopped, where the block is lost.
    static dynamic_array<TextMeshGenerator*>& generators =
        *new dynamic_array<TextMeshGenerator*>(kMemFont);
    return generators;
}

// Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2.
float Snap(float v)
{
    return std::floor(v + 0.5f);
}

bool SameText(const UTF16String& a, const UTF16String& b)
{
    // Lengths count 16-bit units, hence the factor 2. Empty texts match without their pointers
    // being read.
    return a.length == b.length &&
           (a.length == 0 || std::memcmp(a.text, b.text, size_t(a.length) * 2) == 0);
}

bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void DestroyGenerator(TextMeshGenerator* generator)
{
    TAVIX_DELETE(generator, kMemFont);
}
}  // namespace

// The hide flag keeps the mesh out of saved scenes and out of unused-asset clean-up, so whoever
// asks for it has to destroy it. Both users keep its instance ID for that purpose.
Mesh* NewHiddenTextMesh()
{
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideFlagHideAndDontSave);
    return mesh;
}

Font* GetBuiltinFont()
{
    static int32_t s_InstanceID = 0;
    // The ID is cached rather than the pointer, so a font that has since been unloaded resolves to
    // null and is fetched again.
    if (Font* font = PPtr<Font>(s_InstanceID))
        return font;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.FindInstanceID(ClassID(Font), "Arial.ttf") == 0)
        return nullptr;
    Font* font = static_cast<Font*>(resources.GetResource(ClassID(Font), "Arial.ttf"));
    s_InstanceID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

TextMeshGenerator::~TextMeshGenerator()
{
    // The mesh may be gone already: the engine's clean-up destroys every
    // object before the text module flushes its generators.
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroySingleObject(mesh);
}

// Lays the text out and fills the mesh, reusing the old mesh if it still exists. Without a font it
// returns early and changes nothing.
void TextMeshGenerator::Generate()
{
    Font* font = PPtr<Font>(m_Font);
    if (font == nullptr)
        return;
    // Four vertices for each character plus four for the final line end: a text of 5 needs 24.
    // Markup can only lower the number used.
    const int vertexCount = 4 * m_Text.length + 4;
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_uninitialized(size_t(vertexCount));
    // FLT_MAX as the height limit means that only the wrap width restricts the text.
    TextLayoutState layout(m_Text, *font, m_Color, m_FontSize, m_FontStyle,
                           Vector2f(m_WrapWidth, FLT_MAX), m_RichText, m_PixelCorrect, false, 1,
                           m_LineSpacing, 1, m_Alignment, int(m_TabSize), vertices.data(),
                           vertexCount);
    // Has to run before the index storage is sized, since m_CharacterCount is read right after it.
    layout.Prepare();

    // Material 0's indices go on the stack when they are few.
    const size_t indexCount = size_t(layout.m_CharacterCount) * 6;
    constexpr size_t kStackBytes = 2000;
    alignas(16) uint16_t stackIndices[kStackBytes / sizeof(uint16_t)];
    dynamic_array<uint16_t> heapIndices(kMemTempAlloc);
    uint16_t* indices = stackIndices;
    // Each character takes six 16-bit indices, or 12 bytes. 165 characters give 1995 and stay on
    // the stack; 166 give 2007 and go to the heap.
    if (12 * size_t(layout.m_CharacterCount) + 15 >= kStackBytes)
    {
        heapIndices.reserve(indexCount);
        indices = heapIndices.data();
    }
    // Lends the buffer to the list and then empties it, so Layout appends into this storage from
    // the start. Only material 0 gets a lent buffer.
    layout.m_Indices[0].assign_external(indices, indices + indexCount);
    layout.m_Indices[0].resize_uninitialized(0);

    layout.Layout();
    m_Rect = layout.GetTextRect();

    m_Mesh = static_cast<Mesh*>(Object::IDToPointer(m_MeshID));
    if (m_Mesh != nullptr)
    {
        m_Mesh->Clear(true);
    }
    else
    {
        m_Mesh = NewHiddenTextMesh();
        m_Mesh->MarkDynamic();
        m_MeshID = m_Mesh->GetInstanceID();
    }

    // Only the vertices the run wrote: a cut text leaves the rest unset.
    const uint32_t written = uint32_t(layout.m_VertexWritten);
    m_Mesh->ResizeVertices(written, kTextMeshChannels);
    // UIVertex interleaves its fields, while the mesh takes one array per channel, so they are
    // separated here.
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(written);
    colors.resize_uninitialized(written);
    uvs.resize_uninitialized(written);
    for (uint32_t v = 0; v < written; ++v)
    {
        positions[v] = vertices[v].position;
        colors[v] = vertices[v].color;
        uvs[v] = vertices[v].uv0;
    }
    m_Mesh->SetVertices(positions.data(), written);
    m_Mesh->SetColors32(colors.data(), written);
    m_Mesh->SetUVChannel(0, uvs.data(), written);

    m_Mesh->SetSubMeshCount(uint32_t(layout.m_MaterialCount), false);
    // Submesh m belongs to material m. An empty list is skipped but keeps its submesh, so later
    // numbers do not shift.
    for (int m = 0; m < layout.m_MaterialCount; ++m)
    {
        const dynamic_array<uint16_t>& list = layout.m_Indices[m];
        if (list.size() != 0)
            m_Mesh->SetIndices(list.data(), uint32_t(list.size()), uint32_t(m), kPrimitiveTriangles,
                               kMeshIndices16Bit | kMeshIndicesKeepBounds);
    }
    const Rectf& r = m_Rect;
    // AABB takes a centre and half sizes: x = -50 with width 100 gives centre 0 and extent 50. The
    // bounds come from the text rectangle, which is why SetIndices was told to keep them.
    m_Mesh->SetBounds(AABB(Vector3f((r.x + (r.x + r.width)) / 2, (r.y + (r.y + r.height)) / 2, 0),
                           Vector3f(r.width / 2, r.height / 2, 0)));
    m_Mesh->SetChannelsDirty(kTextMeshChannels, true);

    // The layout is local to this call, so the cursor queries need their own copy.
    m_CursorPositions.assign(layout.m_CursorPositions.begin(), layout.m_CursorPositions.end());
}

// Finds where the layout's origin goes for an anchor. Columns use only the rectangle, because
// layout x is already relative to the alignment point; rows also subtract the text height. With y
// = 10, height 100 and text height 20, the rows give 10, 50 and 90. An anchor outside 0 to 8 gives
// (0, 0) and ignores the rectangle.
Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const float th = m_Rect.height;
    const float middle = (y + (y + h) - th) * 0.5f;
    const float lower = y + h - th;
    Vector2f offset(0, 0);
    switch (m_Anchor)
    {
        case 0:
            offset = Vector2f(x, y);
            break;
        case 1:
            offset = Vector2f(x + w * 0.5f, y);
            break;
        case 2:
            offset = Vector2f(x + w, y);
            break;
        case 3:
            offset = Vector2f(x, middle);
            break;
        case 4:
            offset = Vector2f(x + w * 0.5f, middle);
            break;
        case 5:
            offset = Vector2f(x + w, middle);
            break;
        case 6:
            offset = Vector2f(x, lower);
            break;
        case 7:
            offset = Vector2f((x + (x + w)) * 0.5f, lower);
            break;
        case 8:
            offset = Vector2f(x + w, lower);
            break;
        default:
            return offset;
    }
    if (m_PixelCorrect)
        offset = Vector2f(Snap(offset.x), Snap(offset.y));
    return offset;
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    int n = index < 0 ? 0 : std::min(index, m_Text.length);
    // Matches the 16-bit index limit: 16382 gives 65532 and passes, while 16383 gives 65536 and is
    // cut back to 16382.
    if (4 * n + 4 > 65535)
        n = kMaxLaidOutCharacters;
    // Never past the positions the layout stored.
    n = std::min(n, int(m_CursorPositions.size()) - 1);
    // With no stored positions n is -1, and the answer is the bare text offset.
    if (n < 0)
        return GetTextOffset(rect);
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f& cursor = m_CursorPositions[size_t(n)];
    return Vector2f(cursor.x + offset.x, cursor.y + offset.y);
}

// Binary search over the cursor positions, which must run line by line downwards and left to right
// within a line. The first two tests find the line, the next two the nearest cursor on it. With
// cursors at x = 0, 10 and 20, a point at 14 lies between the midpoints 5 and 15 and returns 1.
int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    float lineHeight = 0;
    if (Font* font = PPtr<Font>(m_Font))
    {
        lineHeight = font->m_LineSpacing;
        // Scales the font's line spacing to the requested size: spacing 18 at font size 16 becomes
        // 36 at size 32.
        if (m_FontSize != 0 && font->m_FontSize != 0)
            lineHeight = float(m_FontSize) * font->m_LineSpacing / float(font->m_FontSize);
    }
    if (m_PixelCorrect)
        lineHeight = Snap(lineHeight);
    const float top = p.y - lineHeight;

    const int count = int(m_CursorPositions.size());
    int lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) >> 1;
        const Vector2f& cursor = m_CursorPositions[size_t(mid)];
        if (cursor.y <= top)
        {
            lo = mid + 1;
            continue;
        }
        if (cursor.y > p.y)
        {
            hi = mid - 1;
            continue;
        }
        const Vector2f& next = m_CursorPositions[size_t(mid + 1 < count ? mid + 1 : mid)];
        // A neighbour on another line counts as very far away, so a line's last cursor takes
        // everything to its right and the first cursor everything to its left.
        const float nextX = next.y == cursor.y ? next.x : 10000.0f;
        if ((cursor.x + nextX) / 2 < p.x)
        {
            lo = mid + 1;
            continue;
        }
        const Vector2f& previous = m_CursorPositions[size_t(mid > 0 ? mid - 1 : 0)];
        const float previousX = previous.y == cursor.y ? previous.x : -10000.0f;
        if ((cursor.x + previousX) / 2 > p.x)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    // hi has ended on the last cursor before the point. It is -1 for a point before the first
    // cursor or for an empty list, and both give 0.
    return hi < 0 ? 0 : hi;
}

TextMeshGenerator* GetTextMeshGenerator(const UTF16String& text, Font* font, int anchor,
                                        int alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int fontSize, float wrapWidth,
                                        float tabSize, float lineSpacing, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    bool droppedOverrides = false;
    // The overrides are cleared before the search, so such a request finds the entry made without
    // them.
    if (!font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        droppedOverrides = true;
        fontSize = 0;
        fontStyle = 0;
    }
    // Alignment 3 takes the column of the anchor: anchor 5 gives 5 % 3 = 2, right.
    if (alignment == 3 && anchor >= 0 && anchor <= 8)
        alignment = anchor % 3;

    const int32_t fontID = font->GetInstanceID();
    const int frame = Font::CurrentFrame();
    dynamic_array<TextMeshGenerator*>& generators = Generators();
    for (size_t i = 0; i < generators.size(); ++i)
    {
        TextMeshGenerator* entry = generators[i];
        // Anchor 9 accepts an entry with any anchor and alignment; a new entry made for it stores
        // anchor 0. Floats are compared exactly, so tab sizes 4 and 4.5 make separate entries
        // although the layout truncates both to 4.
        if (entry->m_Font == fontID &&
            (anchor == 9 || (entry->m_Anchor == anchor && entry->m_Alignment == alignment)) &&
            entry->m_WrapWidth == wrapWidth && entry->m_TabSize == tabSize &&
            entry->m_LineSpacing == lineSpacing && entry->m_FontSize == fontSize &&
            entry->m_FontStyle == fontStyle && entry->m_RichText == richText &&
            entry->m_PixelCorrect == pixelCorrect && SameColor(entry->m_Color, color) &&
            SameText(entry->m_Text, text))
        {
            // A matching entry whose mesh was destroyed is laid out again instead of being
            // replaced.
            if (Object::IDToPointer(entry->m_MeshID) == nullptr)
            {
                // Out of the list while it lays out: a glyph texture rebuild
                // during the layout flushes the list.
                generators.erase(generators.begin() + i);
                entry->Generate();
                Generators().push_back(entry);
            }
            entry->m_LastUsedFrame = frame;
            return entry;
        }
    }

    // Warning only after a miss keeps the message from repeating on each call that the cache
    // answers.
    if (droppedOverrides)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* entry = TAVIX_NEW(TextMeshGenerator, kMemFont)();
    entry->m_Font = fontID;
    entry->m_Anchor = anchor == 9 ? 0 : anchor;
    entry->m_PixelCorrect = pixelCorrect;
    entry->m_WrapWidth = wrapWidth;
    entry->m_Alignment = alignment;
    entry->m_LineSpacing = lineSpacing;
    entry->m_TabSize = tabSize;
    entry->m_RichText = richText;
    entry->m_FontSize = fontSize;
    entry->m_FontStyle = fontStyle;
    entry->m_Color = color;
    entry->m_Text = text;
    // The entry joins the list only after its layout, so a flush set off by a glyph texture
    // rebuild cannot delete it midway.
    entry->Generate();
    entry->m_LastUsedFrame = frame;
    Generators().push_back(entry);
    return entry;
}

void ExpireTextMeshGenerators()
{
    dynamic_array<TextMeshGenerator*>& generators = Generators();
    const int frame = Font::CurrentFrame();
    // Walking from the end means that closing a gap moves only entries already checked. Removing
    // index 2 of 5 shifts two pointers down and keeps their order.
    for (size_t i = generators.size(); i-- > 0;)
    {
        if (frame - generators[i]->m_LastUsedFrame > kExpiryFrames)
        {
            DestroyGenerator(generators[i]);
            std::memmove(static_cast<void*>(generators.data() + i), generators.data() + i + 1,
                         (generators.size() - i - 1) * sizeof(TextMeshGenerator*));
            generators.pop_back();
        }
    }
}

// Deletes every listed entry whatever its age. An entry still being laid out is not in the list
// and survives.
void FlushTextMeshGenerators()
{
    dynamic_array<TextMeshGenerator*>& generators = Generators();
    while (generators.size() != 0)
    {
        DestroyGenerator(generators.back());
        generators.pop_back();
    }
}

// Gives the live list, not a copy, so later lookups, expiry and flushes change what the caller
// sees.
const dynamic_array<TextMeshGenerator*>& GetTextMeshGenerators()
{
    return Generators();
}
}  // namespace TextRenderingPrivate
