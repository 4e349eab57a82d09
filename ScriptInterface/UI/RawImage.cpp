#include "ScriptInterface/UI/RawImage.h"

#include <cmath>
#include <cstdint>

#include "Foundation/Math/Rounding.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
// The texture's pixels under the UV rectangle, halves rounded away from zero.
Vector2 NativeSize(Texture* texture, Rect uvRect)
{
    return Vector2{RoundHalfAwayFromZero(float(texture->get_width()) * uvRect.m_Width),
                   RoundHalfAwayFromZero(float(texture->get_height()) * uvRect.m_Height)};
}

// Whether floor(pixels / 2) * 2 gives pixels back: an even whole number,
// every float from 2^24 on and the infinities, but not NaN.
bool IsEven(float pixels)
{
    if (!(std::fabs(pixels) < 16777216.0f))
        return !std::isnan(pixels);
    // Below 2^24 a whole number converts exactly.
    const auto whole = static_cast<int32_t>(pixels);
    return static_cast<float>(whole) == pixels && (whole & 1) == 0;
}

// The share of the rect a side of that many pixels covers: an odd size is
// drawn on the next even one, leaving a margin; none for no pixels (an
// infinity's share is NaN).
float CoveredShare(float pixels)
{
    const float padded = IsEven(pixels) ? pixels : pixels + 1.0f;
    return padded == 0.0f ? 0.0f : pixels / padded;
}
}  // namespace

void RawImage::ctor()
{
    MaskableGraphic::ctor();
    m_UVRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

Texture* RawImage::get_mainTexture()
{
    // Equal to null (missing or destroyed) is not alive: the inline test.
    if (!Object::op_Implicit(m_Texture))
        return Graphic::get_mainTexture();
    return m_Texture;
}

void RawImage::set_texture(Texture* value)
{
    if (m_Texture == value)
        return;
    m_Texture = value;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect == value)
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    Texture* texture = get_mainTexture();
    if (!Object::op_Implicit(texture))
        return;
    RectTransform* rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(NativeSize(texture, m_UVRect));
}

void RawImage::OnFillVBO(VertexList* vbo)
{
    Texture* texture = get_mainTexture();
    if (!Object::op_Implicit(texture))
        return;
    const Vector2 size = NativeSize(texture, m_UVRect);
    RectTransform* rt = get_rectTransform();
    const Vector2 pivot = rt->get_pivot();
    const Rect rect = rt->get_rect();
    const float left = (0.0f - pivot.x) * rect.m_Width;
    const float bottom = (0.0f - pivot.y) * rect.m_Height;
    const float right = (CoveredShare(size.x) - pivot.x) * rect.m_Width;
    const float top = (CoveredShare(size.y) - pivot.y) * rect.m_Height;
    vbo->Clear();
    AddQuad(vbo, Color32::FromColor(m_Color), Vector2{left, bottom}, Vector2{right, top},
            Vector2{m_UVRect.get_xMin(), m_UVRect.get_yMin()},
            Vector2{m_UVRect.get_xMax(), m_UVRect.get_yMax()});
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Raw Image";
constexpr char kFormerTextureName[] = "m_Tex";
const FormerFieldName s_FormerTextureName(kFormerTextureName, "m_Texture");
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(RawImage, "TavixEngine.UI", "TavixEngine.UI", "RawImage",
                                 RAW_IMAGE_MEMBERS);
