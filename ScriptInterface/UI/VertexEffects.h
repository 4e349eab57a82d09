#pragma once
// Components that rewrite the vertices of the graphic on their object before
// they reach its renderer: a shadow (an offset, tinted copy drawn first), an
// outline (four such copies) and the position written into the second
// texture coordinate.

#include "ScriptInterface/UI/Graphic.h"

namespace TavixEngine::UI
{
#define VERTEX_EFFECT_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Interface, VertexModifier)                                                                   \
    X(Field, Graphic*, m_Graphic, kScriptingFieldPrivate)                                          \
    X(Method, get_graphic)                                                                         \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)

class VertexEffect : public UIComponent, public VertexModifier
{
    TAVIX_MANAGED_CLASS(VertexEffect, UIComponent)

    // The graphic of the same object, looked up again once it is gone.
    Graphic* get_graphic();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    TAVIX_MANAGED_MEMBERS(VERTEX_EFFECT_MEMBERS)

protected:
    void SetGraphicVerticesDirty();
};

#define SHADOW_MEMBERS(X)                                                                          \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kShadowMenuPath>)              \
    X(Field, Color, m_EffectColor, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Vector2, m_EffectDistance, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_UseGraphicAlpha, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_effectColor, set_effectColor, get_effectDistance, set_effectDistance,           \
      get_useGraphicAlpha, set_useGraphicAlpha, ModifyVertices)

class Shadow : public VertexEffect
{
    TAVIX_MANAGED_CLASS(Shadow, VertexEffect)

    // Half-transparent black, one unit right and down, over the graphic's alpha.
    void ctor();

    Color get_effectColor() const { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    // Each axis clamped to [-600, 600]; an equal distance dirties nothing.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // Nothing unless active.
    void ModifyVertices(VertexList* verts) override;

    TAVIX_MANAGED_MEMBERS(SHADOW_MEMBERS)

protected:
    // Each vertex from start to end is replaced by its copy moved by (x, y)
    // in the colour; the untouched vertex goes to the end of the list.
    void ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x,
                     float y);
};

#define OUTLINE_MEMBERS(X)                                                                         \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kOutlineMenuPath>)             \
    X(Method, ModifyVertices)

class Outline : public Shadow
{
    TAVIX_MANAGED_CLASS(Outline, Shadow)

    // Copies at (+x, +y), (+x, -y), (-x, +y), (-x, -y), then the source.
    void ModifyVertices(VertexList* verts) override;

    TAVIX_MANAGED_MEMBERS(OUTLINE_MEMBERS)
};

#define POSITION_AS_UV1_MEMBERS(X)                                                                 \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kPositionAsUV1MenuPath>)       \
    X(Method, ModifyVertices)

class PositionAsUV1 : public VertexEffect
{
    TAVIX_MANAGED_CLASS(PositionAsUV1, VertexEffect)

    void ModifyVertices(VertexList* verts) override;

    TAVIX_MANAGED_MEMBERS(POSITION_AS_UV1_MEMBERS)
};
}  // namespace TavixEngine::UI
