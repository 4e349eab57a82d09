/*
 * Draws and measures GUI styles. Drawing picks one state record from the hover, active, on and
 * focus flags, paints its background, then lays out image and text inside the padding and paints
 * them under the clip rectangle. Measuring uses the same fonts and text generator, so sizes follow
 * what is drawn, but takes images at their natural size where drawing may shrink them. Colours,
 * the enabled flag and the visible rectangle come from the GUIState, and each draw relies on the
 * clip rectangle set just before it.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/ObjectModel/ITextRendering.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
// Position, colour and first texture coordinate.
const uint32_t kTextChannels = 13;

// Both tables are indexed by alignment, three columns by three rows. Alignment 5 gives 1 across
// and 0.5 down: the right edge, middle row.
const float kHorizontalFactor[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
const float kVerticalFactor[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};

FastPropertyName s_Color;
FastPropertyName s_MainTex;
// The comma expression exists for its side effects: it registers both property names during static
// initialization, and the bool only gives that a place to run.
[[maybe_unused]] const bool s_NamesQueued = (FastPropertyName::Init(&s_Color, "_Color"),
                                             FastPropertyName::Init(&s_MainTex, "_MainTex"), true);

PPtr<Font> s_DefaultFont;
int s_BuiltinSkins[3] = {0, 0, 0};

float HorizontalFactor(int alignment)
{
    // An alignment out of range acts as 0, the left edge here and the top edge in VerticalFactor.
    return alignment >= 0 && alignment < 9 ? kHorizontalFactor[alignment] : 0.0f;
}
float VerticalFactor(int alignment)
{
    return alignment >= 0 && alignment < 9 ? kVerticalFactor[alignment] : 0.0f;
}

float Round(float v)
{
    // Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    // Edges therefore snap the same way on both sides of zero.
    return std::floor(v + 0.5f);
}

ColorRGBA Multiply(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// a × b, alpha halved while the GUI is disabled.
ColorRGBA Tint(const GUIState& state, const ColorRGBA& a, const ColorRGBA& b)
{
    ColorRGBA c = Multiply(a, b);
    if (state.enabled == 0)
        c.a *= 0.5f;
    return c;
}

ColorRGBA32 ToColor32(const ColorRGBA& c)
{
    ColorRGBA32 result;
    ConvertColorToColor32(result, c);
    return result;
}

Texture* ResolveTexture(int instanceID)
{
    return PPtr<Texture>(instanceID).Deref();
}

bool HasBackground(const GUIStyleState& s)
{
    return ResolveTexture(s.m_Background) != nullptr;
}

// The text colour for measuring and cursor queries: the normal state's.
ColorRGBA MeasureColor(const GUIStyle& style)
{
    const ColorRGBA& normal = style.m_States[GUIStyle::kNormal].m_TextColor;
    // Measuring can happen before the GUI state exists; the style's own colour then serves
    // untinted.
    const GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return normal;
    return Tint(*state, Multiply(state->color, state->contentColor), normal);
}

Rectf Inset(const Rectf& r, const RectOffset& o)
{
    // The result is not clamped: a width of 10 with 8 on both sides becomes -6. Code that uses it
    // has to cope with negative sizes.
    return Rectf(r.x + float(o.m_Left), r.y + float(o.m_Top),
                 r.width - float(o.m_Left) - float(o.m_Right),
                 r.height - float(o.m_Top) - float(o.m_Bottom));
}
}  // namespace

void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBA& tint, int left,
                           int right, int top, int bottom)
{
    // The clip material cuts at the rectangle last given to SetGUIClipRect, so callers set that
    // first.
    DrawGUITexture(rect, texture, left, right, top, bottom, ToColor32(tint),
                   GetGUITextureClipMaterial());
}

int GetBuiltinSkin(int index)
{
    // Looked up once: a missing skin is reported once, not at every GUI pass.
    static bool s_LookedUp = false;
    if (!s_LookedUp)
    {
        // Set before loading, so a failed load is not tried again and a nested call during loading
        // returns the current entry instead of loading again.
        s_LookedUp = true;
        // The skin's script first: a script component read before its script
        // has no class and drops its stored fields.
        GetBuiltinResourceManager().GetResource(ClassID(MonoScript), "GUISkin");
        if (Object* skin = GetBuiltinResourceManager().GetResource(ClassID(MonoBehaviour),
                                                                   "GameSkin/GameSkin.guiskin"))
            s_BuiltinSkins[0] = skin->GetInstanceID();
    }
    // Only entry 0 is filled above; the others, and an index out of range, give 0.
    return index >= 0 && index < 3 ? s_BuiltinSkins[index] : 0;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    s_DefaultFont = font;
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* font = PPtr<Font>(m_Font).Deref())
        return font;
    if (Font* font = s_DefaultFont.Deref())
        return font;
    Font* builtin = TextRenderingPrivate::GetBuiltinFont();
    if (builtin == nullptr)
        LogMessageOnce("Couldn't load default font or font material!", kModeLog, 0);
    // This can still be null. GetLineHeight and DrawText check for it, while GetGenerator hands it
    // on to the text module as it is.
    return builtin;
}

TextMeshGenerator* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content,
                                          const ColorRGBA& color) const
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr)
        return nullptr;
    const Rectf cr = Inset(rect, m_Offsets[kPadding]);
    Font* font = GetCurrentFont();
    float wrapWidth = 0.0f;
    if (m_WordWrap)
    {
        // Wrapped text in an image-only style needs no layout. Callers treat a null generator as
        // text of size 0.
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = cr.width;
        if (m_ImagePosition == kImageLeft)
            if (Texture* image = ResolveTexture(content.image))
            {
                // The image takes its share before the text wraps. With a content area of 100 by
                // 16 and an image of 64 by 32, the scale is min(1.56, 0.5) = 0.5, so the image is
                // 32 wide and the text wraps at 68.
                const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
                const float s = std::clamp(std::min(cr.width / iw, cr.height / ih), 0.0f, 1.0f);
                wrapWidth -= Round(iw * s);
            }
    }
    // Without word wrap, wrapWidth is still 0 here.
    return text->GetTextMeshGenerator(content.text, font, m_Alignment, 3, m_RichText, true,
                                      ToColor32(color), m_FontSize, wrapWidth, 16.0f, 1.0f,
                                      m_FontStyle);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                    bool isActive, bool on, bool hasKeyboardFocus) const
{
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // The edges are rounded, not the width, so neighbours that share an edge still meet. For x =
    // 10.4 and w = 20.4 the edges become 10 and 31, giving a width of 21; rounding the width alone
    // would give 20 and leave a gap before a neighbour starting at 30.8.
    const float left = Round(rect.x), top = Round(rect.y);
    const float bottom = Round(rect.y + h);
    const Rectf r(left, top, Round(rect.x + w) - left, bottom - top);
    const Rectf& visible = state.clipState.GetVisibleRect();
    // Only the vertical position is tested, which skips rows scrolled out of view. Anything
    // outside to the left or right is left to the clip rectangle.
    if (bottom < visible.y || top > visible.y + visible.height)
        return;
    const GUIStyleState& stateRecord = GetStyleState(
        state, isHover && state.idState->hoverAllowed != 0, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, stateRecord);
    DrawContent(state, r, content, stateRecord);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                    bool on) const
{
    const GUIIDState& ids = *state.idState;
    const bool mouseIn = rect.Contains(state.GetCurrentEvent().mousePosition);
    bool isHover = false;
    if (mouseIn && state.clipState.IsMouseInside())
    {
        // Set whether or not the control is enabled, and even when another control is hot.
        state.mouseUsed = 1;
        // While some other control holds the mouse, this one shows no hover, so dragging across a
        // window does not light up everything under the pointer.
        isHover = ids.hotControl == controlID || ids.hotControl == 0;
    }
    // A pressed control stops looking pressed while the pointer is off it, though it stays hot and
    // looks pressed again when the pointer returns.
    const bool isActive = ids.hotControl == controlID && mouseIn && state.enabled != 0;
    const bool focus =
        state.keyboardControl == controlID && state.enabled != 0 && state.focusAllowed != 0;
    Draw(state, rect, content, isHover, isActive, on, focus);
}

const GUIStyleState& GUIStyle::GetStyleState(const GUIState& state, bool isHover, bool isActive,
                                             bool on, bool hasKeyboardFocus) const
{
    // The four on states follow the order of the off states, so adding the same offset to base
    // reaches the matching one. Reordering the state enum would break this.
    const int base = on ? kOnNormal : kNormal;
    const GUIStyleState& hover = m_States[base + kHover];
    const GUIStyleState& focused = m_States[base + kFocused];
    const GUIStyleState& active = m_States[base + kActive];
    const GUIStyleState* choice = nullptr;
    // Later tests override earlier ones: hover gives way to focus, and focus to active. A state
    // counts only if its background texture resolves, so one that sets just a text colour is
    // passed over.
    if (isHover && HasBackground(hover))
        choice = &hover;
    if (hasKeyboardFocus)
    {
        if (HasBackground(focused))
            choice = &focused;
        else if (HasBackground(hover))
            choice = &hover;
    }
    // Active also needs hover, so with hoverAllowed at 0 the pressed look is not chosen either.
    if (isActive && isHover && HasBackground(active))
        choice = &active;
    // An off control falls back to normal, and a disabled one goes there directly, whatever was
    // chosen above.
    if (!on)
    {
        if (state.enabled == 0)
            choice = &m_States[kNormal];
        return choice != nullptr && HasBackground(*choice) ? *choice : m_States[kNormal];
    }
    if (state.enabled != 0 && choice != nullptr && HasBackground(*choice))
        return *choice;
    // A style with no on-normal background looks the same on as off, unless one of the choices
    // above applied.
    if (HasBackground(m_States[kOnNormal]))
        return m_States[kOnNormal];
    return m_States[kNormal];
}

void GUIStyle::DrawBackground(const GUIState& state, const Rectf& r,
                              const GUIStyleState& stateRecord) const
{
    // Set even when there is no background to paint, so the clip is right for whatever is drawn
    // next.
    SetGUIClipRect(state.clipState.GetVisibleRect());
    Texture* background = ResolveTexture(stateRecord.m_Background);
    if (background == nullptr)
        return;
    const RectOffset& o = m_Offsets[kOverflow];
    // Overflow enlarges only the painted background: with 4 on each side, a rectangle 100 wide at
    // x = 10 is painted from 6 and 108 wide. Layout and measuring ignore it.
    const Rectf grown(r.x - float(o.m_Left), r.y - float(o.m_Top),
                      r.width + float(o.m_Left) + float(o.m_Right),
                      r.height + float(o.m_Top) + float(o.m_Bottom));
    const RectOffset& b = m_Offsets[kBorder];
    DrawClippedGUITexture(grown, background, Tint(state, state.color, state.backgroundColor),
                          b.m_Left, b.m_Right, b.m_Top, b.m_Bottom);
}

void GUIStyle::DrawContent(const GUIState& state, const Rectf& r, const GUIContent& content,
                           const GUIStyleState& stateRecord) const
{
    // Text is tinted by the state record's text colour as well; the image gets only the global and
    // content colours. Tint then halves the alpha of both while the GUI is disabled.
    const ColorRGBA base = Multiply(state.color, state.contentColor);
    const ColorRGBA textColor = Tint(state, base, stateRecord.m_TextColor);
    const ColorRGBA imageTint = Tint(state, base, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));

    TextMeshGenerator* generator = nullptr;
    if (m_ImagePosition != kImageOnly && content.text.length > 0)
        generator = GetGenerator(r, content, textColor);
    const Vector2f textSize = generator != nullptr
                                  ? Vector2f(generator->m_Rect.width, generator->m_Rect.height)
                                  : Vector2f(0.0f, 0.0f);
    Texture* image = m_ImagePosition != kTextOnly ? ResolveTexture(content.image) : nullptr;
    const Vector2f imageSize =
        image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                         : Vector2f(0.0f, 0.0f);

    const Rectf cr = Inset(r, m_Offsets[kPadding]);
    Rectf imageRect, textRect;
    Vector2f total;
    CalcContentRects(cr, imageSize, textSize, imageRect, textRect, total);

    const Rectf& visible = state.clipState.GetVisibleRect();
    // The tighter clip is used only when content really exceeds its area. Content that fits is
    // clipped by the visible rectangle alone, so a content offset may push it into the padding.
    const bool narrowed = m_TextClipping != 0 && (total.x > cr.width || total.y > cr.height);
    if (narrowed)
    {
        Rectf clip(cr.x + m_ContentOffset.x + m_ClipOffset.x,
                   cr.y + m_ContentOffset.y + m_ClipOffset.y, cr.width, cr.height);
        // Intersecting with the visible rectangle keeps an offset clip from reaching outside the
        // enclosing group. An empty result means nothing would show, and returning at once leaves
        // the clip state untouched.
        clip.Clip(visible);
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetGUIClipRect(clip);
    }
    else
        SetGUIClipRect(visible);
    if (textRect.width != 0.0f && generator != nullptr)
        DrawText(textRect, *generator);
    if (imageRect.width != 0.0f && image != nullptr)
        DrawClippedGUITexture(imageRect, image, imageTint, 0, 0, 0, 0);
    // Put back so the narrow rectangle does not cut whatever is drawn after this style.
    if (narrowed)
        SetGUIClipRect(visible);
}

void GUIStyle::CalcContentRects(const Rectf& cr, const Vector2f& imageSize,
                                const Vector2f& textSize, Rectf& imageRect, Rectf& textRect,
                                Vector2f& total) const
{
    imageRect = textRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    total = Vector2f(0.0f, 0.0f);
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    // Without an image (or of no area) the scaled image is 0 by 0.
    const bool hasImage = iw > 0.0f && ih > 0.0f;
    float sw = iw, sh = ih;
    auto scaleImage = [&](float s)
    {
        // Whole pixels keep the image's edges sharp, and total is computed from these rounded
        // sizes.
        sw = Round(s * iw);
        sh = Round(s * ih);
    };
    switch (m_ImagePosition)
    {
        case kImageLeft:
            // The text keeps its size and the image gets what is left, never enlarged. In an area
            // of 100 by 20, text 80 wide leaves 20, so an image of 32 by 32 is scaled by 0.625 to
            // 20 by 20. Text wider than the area makes the scale negative; the clamp turns it into
            // 0 and the image is not placed.
            if (iw > 0.0f)
                scaleImage(std::clamp(std::min((cr.width - tw) / iw, cr.height / ih), 0.0f, 1.0f));
            total = Vector2f(sw + tw, std::max(th, sh));
            break;
        case kImageAbove:
            // Here the text's height is reserved first and the image shrinks into the rest, again
            // to nothing if none is left.
            if (hasImage)
                scaleImage(std::clamp(std::min(cr.width / iw, (cr.height - th) / ih), 0.0f, 1.0f));
            else
                sw = sh = 0.0f;
            total = Vector2f(std::max(sw, tw), sh + th);
            break;
        case kImageOnly:
            if (hasImage)
                scaleImage(std::min(std::min(cr.width / iw, cr.height / ih), 1.0f));
            else
                sw = sh = 0.0f;
            total = Vector2f(sw, sh);
            break;
        case kTextOnly:
            total = Vector2f(tw, th);
            break;
        default:
            // An unknown image position places nothing and leaves total at zero.
            return;
    }
    // The factor shares out the free space: 100 wide with 60 of content, centred, shifts it by 20.
    // If the content is 140 wide the shift is -20, so it sticks out equally on both sides.
    const float x =
        Round(cr.x + HorizontalFactor(m_Alignment) * (cr.width - total.x) + m_ContentOffset.x);
    const float y =
        Round(cr.y + VerticalFactor(m_Alignment) * (cr.height - total.y) + m_ContentOffset.y);
    switch (m_ImagePosition)
    {
        case kImageLeft:
            if (sw > 0.0f)
                imageRect = Rectf(x, y + (total.y - sh) / 2, sw, sh);
            // The pixel between image and text is not part of total, so alignment does not take it
            // into account.
            if (tw > 0.0f)
                textRect = Rectf(sw > 0.0f ? x + sw + 1 : x, y + (total.y - th) / 2, tw, th);
            break;
        case kImageAbove:
            // Alignment has placed the block as a whole; inside it, image and text are each
            // centred on the wider of the two. An image 20 wide in a block of 60 starts 20 in.
            if (sw > 0.0f)
                imageRect = Rectf(Round(x + (total.x - sw) / 2), y, sw, sh);
            if (tw > 0.0f)
                textRect = Rectf(Round(x + (total.x - tw) / 2), y + sh, tw, th);
            break;
        case kImageOnly:
            if (sw > 0.0f)
                imageRect = Rectf(Round(x + (total.x - sw) / 2), y, sw, sh);
            break;
        default:
            if (tw > 0.0f)
                textRect = Rectf(x, y, tw, th);
            break;
    }
}

void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator& generator) const
{
    Material* material = GetGUITextClipMaterial();
    if (material == nullptr || generator.m_Mesh == nullptr)
        return;
    // The text colour was already given to the generator, and the drawn channels include colour.
    // White here avoids tinting twice, and replaces any colour left on the shared material.
    material->SetColor(s_Color.index, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    if (Font* font = GetCurrentFont())
        if (Texture* texture = font->GetTexture())
            material->SetTexture(s_MainTex.index, texture);
    GfxDevice& device = GetGfxDevice();
    // Both matrices are saved because the drawing below changes device state that later GUI
    // drawing depends on.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f offset = generator.GetTextOffset(textRect);
    Matrix4x4f view;
    // The position goes into the view matrix, not the vertices, so one cached mesh can be drawn at
    // different places.
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, GetShaderGlobalState()))
            DrawMeshThroughDynamicVBO(*channels, *generator.m_Mesh, kTextChannels);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    // With both sizes fixed, no text layout is needed.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0f, th = 0.0f, iw = 0.0f, ih = 0.0f;
    const bool hasText = content.text.length > 0;
    if (hasText && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator* generator =
                GetGenerator(Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, MeasureColor(*this)))
        {
            tw = generator->m_Rect.width;
            th = generator->m_Rect.height;
        }
    Texture* image = ResolveTexture(content.image);
    if (image != nullptr && m_ImagePosition != kTextOnly)
    {
        iw = float(image->GetDataWidth());
        ih = float(image->GetDataHeight());
    }
    Vector2f size(0.0f, 0.0f);
    switch (m_ImagePosition)
    {
        case kImageLeft:
            // Images count at full size here, since there is no area yet to shrink them into: text
            // 80 wide beside an image of 32 asks for 112.
            size = Vector2f(tw + iw, std::max(th, ih));
            break;
        case kImageAbove:
            size = Vector2f(std::max(tw, iw), th + ih);
            break;
        case kImageOnly:
            size = Vector2f(iw, ih);
            break;
        case kTextOnly:
            size = Vector2f(tw, th);
            break;
        default:
            break;
    }
    // Empty content still gets the height of one line, so an empty text field does not collapse to
    // its padding.
    if (m_ImagePosition != kImageOnly && image == nullptr && !hasText)
        size.y = GetLineHeight();
    const RectOffset& p = m_Offsets[kPadding];
    // A fixed size replaces content and padding together. Text of 80 by 16 with padding 4 all
    // round gives 88 by 24; with a fixed width of 120 it gives 120 by 24.
    size.x = m_FixedWidth != 0.0f ? m_FixedWidth : size.x + float(p.m_Left + p.m_Right);
    size.y = m_FixedHeight != 0.0f ? m_FixedHeight : size.y + float(p.m_Top + p.m_Bottom);
    return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float th = 0.0f, ih = 0.0f;
    // The width includes padding, which GetGenerator takes off before wrapping. The height of 1000
    // is just ample room, so that an image beside the text is normally limited by width.
    if (TextMeshGenerator* generator =
            GetGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), content, MeasureColor(*this)))
        th = generator->m_Rect.height;
    if (Texture* image = ResolveTexture(content.image))
        ih = float(image->GetDataHeight());
    float height = 0.0f;
    switch (m_ImagePosition)
    {
        case kImageLeft:
            height = std::max(th, ih);
            break;
        case kImageAbove:
            height = ih + th;
            break;
        case kImageOnly:
            height = ih;
            break;
        case kTextOnly:
            height = th;
            break;
        default:
            break;
    }
    return height + float(m_Offsets[kPadding].m_Top + m_Offsets[kPadding].m_Bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        *minWidth = *maxWidth = m_FixedWidth;
        return;
    }
    TextRendering::ITextRendering* text = GetITextRendering();
    // Both outputs then keep the values the caller passed in.
    if (text == nullptr)
        return;
    const bool ownFont = PPtr<Font>(m_Font).Deref() != nullptr;
    float maxW = 0.0f;
    // A wrap width of 0 lays the text out unwrapped, which gives the maximum width. Colour does
    // not affect the measurement, so plain white will do.
    if (TextMeshGenerator* generator = text->GetTextMeshGenerator(
            content.text, GetCurrentFont(), m_Alignment, 3, m_RichText, true,
            ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, 0.0f, 16.0f, 1.0f,
            ownFont ? m_FontStyle : 0))
        maxW = generator->m_Rect.width;
    // Wrapping text may shrink to 32, or to its own width if that is less. Text 200 wide gives 32
    // and 200; an image of 16 to its left and padding of 4 on both sides make that 56 and 224.
    float minW = m_WordWrap ? std::min(maxW, 32.0f) : maxW;
    if (Texture* image = ResolveTexture(content.image))
    {
        const float iw = float(image->GetDataWidth());
        if (m_ImagePosition == kImageOnly)
            minW = maxW = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minW = std::max(minW, iw);
            maxW = std::max(maxW, iw);
        }
        else if (m_ImagePosition == kImageLeft)
        {
            minW += iw;
            maxW += iw;
        }
    }
    const float padding = float(m_Offsets[kPadding].m_Left + m_Offsets[kPadding].m_Right);
    *minWidth = minW + padding;
    *maxWidth = maxW + padding;
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0.0f;
    // Line spacing scales with the size asked for: a font of size 16 with spacing 18, used at 24,
    // gives 27. A zero on either side means no scaling, which also avoids dividing by zero.
    if (m_FontSize != 0 && font->m_FontSize != 0)
        return float(m_FontSize) * font->m_LineSpacing / float(font->m_FontSize);
    return font->m_LineSpacing;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content,
                                          int index) const
{
    TextMeshGenerator* generator = GetGenerator(rect, content, MeasureColor(*this));
    TextRendering::ITextRendering* text = GetITextRendering();
    if (generator == nullptr || text == nullptr)
        return Vector2f(0.0f, 0.0f);
    // The position is found inside the same padded area that drawing uses. The content offset is
    // added afterwards, as CalcContentRects adds it to the text, so the cursor moves along with
    // the text.
    const Vector2f p = text->GetCursorPosition(*generator, Inset(rect, m_Offsets[kPadding]), index);
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x,
                    p.y + m_ContentOffset.y + m_ClipOffset.y);
}
