#pragma once
// A maskable graphic that draws any texture as one quad over its rect,
// showing the part of the texture that a UV rectangle selects.

#include "ScriptInterface/UI/MaskableGraphic.h"

namespace TavixEngine::UI
{
#define RAW_IMAGE_MEMBERS(X)                                                                       \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 12>)                \
    X(Field, Texture*, m_Texture, kScriptingFieldPrivate)                                          \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerTextureName>)  \
    X(Field, Rect, m_UVRect, kScriptingFieldPrivate)                                               \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_mainTexture, get_texture, set_texture, get_uvRect, set_uvRect, SetNativeSize)   \
    X(Method, OnFillVBO, kScriptingMethodFamily)

class RawImage : public MaskableGraphic
{
    TAVIX_MANAGED_CLASS(RawImage, MaskableGraphic)

    // The whole texture.
    void ctor();

    // The texture, else the white texture.
    Texture* get_mainTexture() override;
    Texture* get_texture() const { return m_Texture; }
    // The same object again dirties nothing.
    void set_texture(Texture* value);
    Rect get_uvRect() const { return m_UVRect; }
    // An exactly equal rectangle dirties nothing.
    void set_uvRect(Rect value);
    // The texture's pixels under the UV rectangle, rounded, without stretching.
    void SetNativeSize() override;
    void OnFillVBO(VertexList* vbo) override;

    TAVIX_MANAGED_MEMBERS(RAW_IMAGE_MEMBERS)
};
}  // namespace TavixEngine::UI
