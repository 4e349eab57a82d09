/*
 * Draws a text element in screen space and reports the rectangle it covers. Drawing and measuring
 * both resolve a font and material, ask Layout for the shared text generator and its block offset,
 * and then place the block from the transform's position. Each has a pixel-correct branch and a
 * scaled branch, and their placement arithmetic must stay in step or the reported rectangle will
 * drift from the drawn text. The generator is fetched again on each call rather than kept in the
 * element.
 */
#include "Runtime/TextRendering/GUIText.h"

#include <cmath>

#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/UTF16String.h"

TAVIX_IMPLEMENT_CLASS(GUIText);

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
// The vertex channels handed to the draw call: position, colour and one set of texture
// coordinates.
constexpr uint32_t kTextChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// Text units per screen width at pixel scale 1 and transform scale 1.
constexpr float kUnitsToViewport = 0.05f;

// Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Positions therefore
// step evenly when text crosses the screen origin.
float Snap(float v)
{
    return std::floor(v + 0.5f);
}
}  // namespace

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kFieldScript);
    transfer.Transfer(m_Anchor, "m_Anchor", kFieldScript);
    transfer.Transfer(m_Alignment, "m_Alignment", kFieldScript);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", kFieldVectorOrColor);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    TransferColor32(transfer, m_Color, "m_Color", Color32Field::kScriptColor32);
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}
TAVIX_IMPLEMENT_TRANSFER(GUIText);

// Restores the layout settings only; the text, font, material, colour, font size and style are not
// touched by this body.
void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1;
    m_TabSize = 4;
    m_PixelOffset = Vector2f(0, 0);
}

void GUIText::SetFont(Font* font)
{
    m_Font = font;
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = material;
}

void GUIText::GetFontAndMaterial(Font*& font, Material*& material) const
{
    font = m_Font;
    material = m_Material;
    // The font's own material is preferred over the built-in one because it goes with that font's
    // glyph texture.
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial;
    if (font != nullptr && material != nullptr)
        return;
    Font* builtin = TextRenderingPrivate::GetBuiltinFont();
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!");
        font = nullptr;
        material = nullptr;
        return;
    }
    // The built-in font must have a material even if only the font was missing; otherwise both
    // results become null, so callers can rely on getting a pair.
    Material* builtinMaterial = builtin->m_DefaultMaterial;
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        font = nullptr;
        material = nullptr;
        return;
    }
    // Only the missing half is replaced: an element with a material but no font keeps its material
    // and borrows the built-in font.
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
}

// The offset is written only on success, so callers must test the result before using it.
TextMeshGenerator* GUIText::Layout(Font& font, Vector2f& offset) const
{
    TextMeshGenerator* generator = TextRenderingPrivate::GetTextMeshGenerator(
        UTF16String(m_Text.c_str()), &font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect,
        m_Color, m_FontSize, 0, m_TabSize, m_LineSpacing, m_FontStyle);
    if (generator == nullptr)
        return nullptr;
    const float w = generator->m_Rect.width, h = generator->m_Rect.height;
    offset = generator->GetTextOffset(Rectf(0, 0, -w, 2 * h));
    return generator;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    // Checked before the font is resolved, so an empty element does no lookup and logs nothing
    // about missing defaults.
    if (m_Text.empty())
        return;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    Vector2f offset;
    TextMeshGenerator* generator = Layout(*font, offset);
    if (generator == nullptr || generator->m_Mesh == nullptr ||
        generator->m_Mesh->GetVertexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    // Taken before the projection and view are replaced, and held until the method returns.
    SavedDeviceMatrices saved(device);
    const float w = generator->m_Rect.width;
    float x = offset.x;
    // Centred text (1) moves by half the block's width and right-aligned text (2) by all of it. In
    // pixel-correct mode the half is rounded, so a width of 101 moves by 51 rather than 50.5 and
    // glyphs stay on whole pixels.
    if (m_Alignment == 1)
        x += m_PixelCorrect ? Snap(w / 2) : w / 2;
    else if (m_Alignment == 2)
        x += w;
    const float oy = offset.y;

    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelOrthoMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), device, true, false);
        // The position is a fraction of the camera rectangle and the pixel offset is added before
        // rounding: 0.5 of 801 pixels gives 400.5, drawn at 401.
        const float px = Snap(p.x * cameraRect.width + m_PixelOffset.x);
        const float py = Snap(p.y * cameraRect.height + m_PixelOffset.y);
        view.SetTranslate(Vector3f(px, py, 0));
        // Text grows in the opposite vertical direction to the screen, so y is flipped. The
        // translation that follows is in text space, which is why oy is negated there.
        view.Scale(Vector3f(1, -1, 1));
        view.Translate(Vector3f(x, -oy, 0));
    }
    else
    {
        Matrix4x4f projection;
        // The projection spans 0 to 1 on both axes, so the transform's position can be used
        // directly as a viewport fraction.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        device.SetProjectionMatrix(projection);
        const Vector3f l = transform.GetWorldScaleLossy();
        // With a transform scale of 1 and a font pixel scale of 0.1, one text unit is 0.005 of the
        // width, so 100 units cover half of it. The negative factor in sy performs the flip that
        // the other branch does with its scale.
        const float sx = l.x * font->m_PixelScale * kUnitsToViewport;
        const float sy = l.y * font->m_PixelScale * -kUnitsToViewport;
        view.SetTranslate(Vector3f(p.x + x * sx, p.y - oy * sy, 0));
        view.Scale(Vector3f(sx, sy, 1));
    }
    device.SetViewMatrix(view);
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns null is skipped, and the remaining passes are still drawn.
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, GetShaderGlobalState()))
            DrawMeshThroughDynamicVBO(*channels, *generator->m_Mesh, kTextChannels);
}

// Measures against the player window and ignores the rectangle passed in. An empty text or a
// failed layout gives an empty rectangle.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty())
        return Rectf(0, 0, 0, 0);
    GetFontAndMaterial(font, material);
    Vector2f offset;
    // Testing the font alone is enough, because GetFontAndMaterial returns both pointers or
    // neither.
    TextMeshGenerator* generator = font != nullptr ? Layout(*font, offset) : nullptr;
    if (generator == nullptr)
        return Rectf(0, 0, 0, 0);
    const float w = generator->m_Rect.width, h = generator->m_Rect.height;
    const Rectf& window = GetRenderRegistry().GetWindowRect();
    const Vector3f p = GetGameObject().GetTransform()->GetPosition();
    Rectf rect;
    if (m_PixelCorrect)
    {
        const float px = Snap(window.width * p.x + m_PixelOffset.x);
        const float py = Snap(window.height * p.y + m_PixelOffset.y);
        // Uses the block offset without the alignment shift applied when drawing, since this is
        // the edge of the whole block. The y value is the top edge, so the height is negative.
        rect = Rectf(px + offset.x, py + offset.y, w, -h);
    }
    else
    {
        const Vector3f l = GetGameObject().GetTransform()->GetWorldScaleLossy();
        const float sx = l.x * font->m_PixelScale * kUnitsToViewport;
        const float sy = l.y * font->m_PixelScale * -kUnitsToViewport;
        rect = Rectf((p.x + offset.x * sx) * window.width, (p.y - offset.y * sy) * window.height,
                     w * sx * window.width, h * sy * window.height);
    }
    // Turns a downward rectangle into one with a positive height covering the same area: y 300
    // with height -40 becomes y 260 with height 40.
    if (rect.height < 0)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}
