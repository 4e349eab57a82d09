/*
 * Rewrites a graphic's vertex list in place when the effect is active. Changes to an effect's
 * settings, its enabling and its disabling go through SetGraphicVerticesDirty, which asks the
 * graphic to build its vertices again; ModifyVertices then works on the list it is given. Shadow
 * and Outline share ApplyShadow, which turns a range into tinted copies and appends the originals,
 * so the list grows with each call, while PositionAsUV1 keeps the count and only fills uv1.
 */
#include "ScriptInterface/UI/VertexEffects.h"

#include <algorithm>

#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
constexpr float kMaxEffectDistance = 600.0f;
}  // namespace

Graphic* VertexEffect::get_graphic()
{
    // The cached pointer is compared through the engine's operator, so the lookup runs again
    // whenever that operator calls the graphic equal to null.
    if (Object::op_Equality(m_Graphic, nullptr))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void VertexEffect::SetGraphicVerticesDirty()
{
    Graphic* graphic = get_graphic();
    if (Object::op_Implicit(graphic))
        graphic->SetVerticesDirty();
}

void VertexEffect::OnEnable()
{
    UIComponent::OnEnable();
    SetGraphicVerticesDirty();
}

void VertexEffect::OnDisable()
{
    SetGraphicVerticesDirty();
    UIComponent::OnDisable();
}

void VertexEffect::OnDidApplyAnimationProperties()
{
    SetGraphicVerticesDirty();
    UIComponent::OnDidApplyAnimationProperties();
}

void Shadow::ctor()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamping comes before the comparison: with 600 stored, a new value of 700 becomes 600 and
    // counts as no change.
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    SetGraphicVerticesDirty();
}

void Shadow::ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x,
                         float y)
{
    const int32_t needed = verts->get_Count() * 2;
    if (verts->get_Capacity() < needed)
        verts->set_Capacity(needed);
    // The untouched sources go to the end in order; then each source's place
    // takes its moved, tinted copy. Appending never touches [start, end), so
    // this is the same list as appending and replacing vertex by vertex.
    for (int32_t i = start; i < end; ++i)
        verts->Add(verts->get_Item(i));
    // Fetched only after the appends, because growing the list may replace its backing array and
    // leave an earlier pointer stale.
    UIVertex* vertices = verts->_items->Data();
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex& vertex = vertices[i];
        vertex.position.x += x;
        vertex.position.y += y;
        Color32 shadowColor = color;
        // The two alphas are multiplied as fractions of 255: 128 and 128 give 16384 / 255 = 64.
        // Without the flag the effect colour's alpha is used as it is.
        if (m_UseGraphicAlpha)
            shadowColor.a = uint8_t(int32_t(color.a) * int32_t(vertex.color.a) / 255);
        vertex.color = shadowColor;
    }
}

void Shadow::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    ApplyShadow(verts, Color32::FromColor(m_EffectColor), 0, verts->get_Count(), m_EffectDistance.x,
                m_EffectDistance.y);
}

void Outline::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    const Color32 color = Color32::FromColor(m_EffectColor);
    // The original count, taken before the first call grows the list. Each call leaves the
    // untouched vertices as the last n, so the next range begins there: with n = 4 the ranges are
    // [0, 4), [4, 8), [8, 12) and [12, 16), and the originals end in [16, 20).
    const int32_t n = verts->get_Count();
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    ApplyShadow(verts, color, 0, n, x, y);
    ApplyShadow(verts, color, n, 2 * n, x, -y);
    ApplyShadow(verts, color, 2 * n, 3 * n, -x, y);
    ApplyShadow(verts, color, 3 * n, 4 * n, -x, -y);
}

void PositionAsUV1::ModifyVertices(VertexList* verts)
{
    if (!IsActive())
        return;
    UIVertex* vertices = verts->_items->Data();
    for (int32_t i = 0; i < verts->get_Count(); ++i)
        vertices[i].uv1 = Vector2{vertices[i].position.x, vertices[i].position.y};
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kShadowMenuPath[] = "UI/Effects/Shadow";
constexpr char kOutlineMenuPath[] = "UI/Effects/Outline";
constexpr char kPositionAsUV1MenuPath[] = "UI/Effects/Position As UV1";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(VertexEffect, "TavixEngine.UI", "TavixEngine.UI", "VertexEffect",
                                 VERTEX_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Shadow, "TavixEngine.UI", "TavixEngine.UI", "Shadow",
                                 SHADOW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Outline, "TavixEngine.UI", "TavixEngine.UI", "Outline",
                                 OUTLINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PositionAsUV1, "TavixEngine.UI", "TavixEngine.UI", "PositionAsUV1",
                                 POSITION_AS_UV1_MEMBERS);
