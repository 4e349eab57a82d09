/*
 * Turns a string into glyph quads for a canvas and measures it for layout. Drawing and measuring
 * both take their settings from GetGenerationSettings but use separate generators, so measuring
 * leaves the quads made for drawing alone. The generators work in pixels, and OnFillVBO and the
 * preferred sizes divide by get_pixelsPerUnit to get canvas units. FontUpdateTracker reports
 * rebuilt glyph textures to FontTextureChanged, so the text has to be tracked under the font it
 * currently holds.
 */
#include "ScriptInterface/UI/Text.h"

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/FontUpdateTracker.h"

namespace TavixEngine::UI
{
Material* Text::s_DefaultText = nullptr;

namespace
{
bool IsNullOrEmpty(System::String* s)
{
    return s == nullptr || s->get_Length() == 0;
}
}  // namespace

void Text::ctor()
{
    MaskableGraphic::ctor();
    // The record has to exist before the font or any other text property is used, since the
    // accessors dereference m_FontData unchecked.
    m_FontData = FontData::get_defaultFontData();
    m_Text = System::String::New("");
}

TextGenerator* Text::get_cachedTextGenerator()
{
    // The length counts only at this first creation; a longer text set later goes through the same
    // generator.
    if (m_TextCache == nullptr)
        m_TextCache =
            IsNullOrEmpty(m_Text) ? New<TextGenerator>() : New<TextGenerator>(m_Text->get_Length());
    return m_TextCache;
}

TextGenerator* Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = New<TextGenerator>();
    return m_TextCacheForLayout;
}

Material* Text::get_defaultMaterial()
{
    if (Object::op_Equality(s_DefaultText, nullptr))
        s_DefaultText = Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultText;
}

Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (Object::op_Implicit(font))
    {
        Material* fontMaterial = font->get_material();
        if (Object::op_Implicit(fontMaterial))
        {
            Texture* texture = fontMaterial->get_primaryTexture();
            if (Object::op_Implicit(texture))
                return texture;
        }
    }
    // Reached also when the font has no material or its material no texture. The own material's
    // texture is returned as it is; the base class decides only when there is no own material.
    if (Object::op_Implicit(m_Material))
        return m_Material->get_primaryTexture();
    return Graphic::get_mainTexture();
}

float Text::get_pixelsPerUnit()
{
    Canvas* canvas = get_canvas();
    if (!Object::op_Implicit(canvas))
        return 1.0f;
    Font* font = get_font();
    if (!Object::op_Implicit(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    // A font of fixed size has its glyphs at one size only, so the ratio does the scaling: own
    // size 32 and record size 16 give 2 pixels per unit, and OnFillVBO halves the positions. A
    // size of zero or less gives 1, which keeps this division and those of the callers away from
    // zero.
    const int32_t ownSize = font->get_fontSize();
    if (m_FontData->m_FontSize <= 0 || ownSize <= 0)
        return 1.0f;
    return float(ownSize) / float(m_FontData->m_FontSize);
}

void Text::set_font(Font* value)
{
    if (Object::op_Equality(m_FontData->m_Font, value))
        return;
    // Untracking has to happen while the record still names the old font, and tracking once it
    // names the new one.
    FontUpdateTracker::UntrackText(this);
    m_FontData->m_Font = value;
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(System::String* value)
{
    if (IsNullOrEmpty(value))
    {
        // Null and empty count as equal, so clearing a null m_Text leaves it null.
        if (IsNullOrEmpty(m_Text))
            return;
        m_Text = System::String::New("");
        SetVerticesDirty();
        return;
    }
    if (m_Text != nullptr && m_Text->Equals(value))
        return;
    m_Text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::FontTextureChanged()
{
    // A destroyed text can still be on the tracker's list; it takes itself off before anything
    // else is touched.
    if (IsDestroyed())
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    // Set by OnFillVBO while it generates; without this return, a texture change caused by
    // Populate would invalidate the generator in the middle of its work.
    if (m_DisableFontTextureChangedCallback)
        return;
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

TextLayoutSettings Text::GetGenerationSettings(Vector2 extents)
{
    TextLayoutSettings settings{};
    settings.extents = extents;
    Font* font = get_font();
    // For other fonts the three sizes stay at the zero that settings{} gave them, and the size
    // enters through scaleFactor alone.
    if (Object::op_Implicit(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontData->m_FontSize;
        settings.bestFitMinSize = m_FontData->m_MinSize;
        settings.bestFitMaxSize = m_FontData->m_MaxSize;
    }
    settings.anchor = m_FontData->m_TextAlignment;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = m_Color;
    settings.font = font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData->m_RichText;
    settings.lineSpacing = m_FontData->m_LineSpacing;
    settings.fontStyle = m_FontData->m_FontStyle;
    settings.bestFit = m_FontData->m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflowMode = m_FontData->m_HorizontalOverflow;
    settings.verticalOverflowMode = m_FontData->m_VerticalOverflow;
    return settings;
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    const int32_t value = int32_t(anchor);
    if (value < 0 || value > 8)
        return Vector2{0.0f, 0.0f};
    // Anchors count in rows of three from the upper left. Value 5 gives x = 2 * 0.5 = 1 and y = 1
    // - 1 * 0.5 = 0.5, the middle of the right edge.
    return Vector2{float(value % 3) * 0.5f, 1.0f - float(value / 3) * 0.5f};
}

void Text::OnFillVBO(VertexList* vbo)
{
    if (!Object::op_Implicit(get_font()))
        return;
    // The flag goes up only after the font check. A return added between here and the reset would
    // leave the text deaf to later texture changes.
    m_DisableFontTextureChangedCallback = true;
    const Rect rect = get_rectTransform()->get_rect();
    TextGenerator* generator = get_cachedTextGenerator();
    generator->Populate(m_Text, GetGenerationSettings(Vector2{rect.m_Width, rect.m_Height}));

    const Vector2 pivot = GetTextAnchorPivot(m_FontData->m_TextAlignment);
    // Exact comparison is fine, as the pivots are 0, 0.5 or 1. Centred text takes the left edge
    // and the top edge as its reference.
    const Vector2 reference{pivot.x == 1.0f ? rect.get_xMax() : rect.get_xMin(),
                            pivot.y == 0.0f ? rect.get_yMin() : rect.get_yMax()};
    const Vector2 adjusted = PixelAdjustPoint(reference);
    // If the reference moves from 10.25 to 10, each vertex shifts by -0.25, so the spacing of the
    // glyphs is kept.
    const Vector2 offset{adjusted.x - reference.x, adjusted.y - reference.y};
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();

    VertexList* generated = generator->get_vertices();
    const int32_t count = generated->get_Count();
    if (vbo->get_Capacity() < vbo->get_Count() + count)
        vbo->set_Capacity(vbo->get_Count() + count);
    const bool shift = offset.x != 0.0f || offset.y != 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        // Works on a copy, so the generator's own vertices stay in pixels and a later fill from
        // them is not scaled twice.
        UIVertex vertex = generated->_items->Data()[i];
        vertex.position.x *= unitsPerPixel;
        vertex.position.y *= unitsPerPixel;
        vertex.position.z *= unitsPerPixel;
        // The shift follows the scaling because the offset is already in canvas units.
        if (shift)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        vbo->Add(vertex);
    }
    m_DisableFontTextureChangedCallback = false;
}

void Text::UpdateGeometry()
{
    if (Object::op_Implicit(get_font()))
        MaskableGraphic::UpdateGeometry();
}

float Text::get_preferredWidth()
{
    const TextLayoutSettings settings = GetGenerationSettings(Vector2{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->PreferredWidth(m_Text, settings) /
           get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // The height depends on the width the rect has now, so the width must be settled before this
    // is asked.
    const float width = get_rectTransform()->get_rect().m_Width;
    const TextLayoutSettings settings = GetGenerationSettings(Vector2{width, 0.0f});
    return get_cachedTextGeneratorForLayout()->PreferredHeight(m_Text, settings) /
           get_pixelsPerUnit();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // While disabled the text is untracked and misses texture changes, so quads generated earlier
    // may no longer match the font.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// TEXT_MEMBERS refers to this name, so it must be declared before the registration below.
constexpr char kMenuPath[] = "UI/Text";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(Text, "TavixEngine.UI", "TavixEngine.UI", "Text", TEXT_MEMBERS);
