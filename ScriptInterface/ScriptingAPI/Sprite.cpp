#include "ScriptInterface/ScriptingAPI/Sprite.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot)
{
    Vector4 border{0, 0, 0, 0};
    return InternalCall(Sprite_INTERNAL_CALL_Create)(texture, rect, pivot, 100.0f, 0u,
                                                     SpriteMeshType::Tight, border);
}

#define TAVIX_SPRITE_VALUE_GETTER(Type, name)                                                      \
    Type Sprite::get_##name()                                                                      \
    {                                                                                              \
        Type value{};                                                                              \
        InternalCall(Sprite_INTERNAL_get_##name)(this, value);                                     \
        return value;                                                                              \
    }
TAVIX_SPRITE_VALUE_GETTER(Bounds, bounds)
TAVIX_SPRITE_VALUE_GETTER(Rect, rect)
TAVIX_SPRITE_VALUE_GETTER(Rect, textureRect)
TAVIX_SPRITE_VALUE_GETTER(Vector4, border)
#undef TAVIX_SPRITE_VALUE_GETTER

float Sprite::get_pixelsPerUnit()
{
    return InternalCall(Sprite_get_pixelsPerUnit)(this);
}

Texture2D* Sprite::get_texture()
{
    return InternalCall(Sprite_get_texture)(this);
}

bool Sprite::get_packed()
{
    return InternalCall(Sprite_get_packed)(this);
}

int32_t Sprite::get_packingMode()
{
    return InternalCall(Sprite_get_packingMode)(this);
}

int32_t Sprite::get_packingRotation()
{
    return InternalCall(Sprite_get_packingRotation)(this);
}

Sprite* SpriteRenderer::get_sprite()
{
    return InternalCall(SpriteRenderer_GetSprite_INTERNAL)(this);
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    InternalCall(SpriteRenderer_SetSprite_INTERNAL)(this, value);
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    return InternalCall(DataUtility_GetInnerUV)(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    return InternalCall(DataUtility_GetOuterUV)(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    return InternalCall(DataUtility_GetPadding)(sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 value{};
    InternalCall(DataUtility_Internal_GetMinSize)(sprite, value);
    return value;
}
}  // namespace Sprites

namespace SpriteInternalCalls
{
namespace
{
::Sprite& Self(Sprite* self)
{
    return EngineSelf<::Sprite>(self);
}

Vector4 ToManaged(const Vector4f& value)
{
    return Vector4{value.x, value.y, value.z, value.w};
}

Rect ToManaged(const Rectf& value)
{
    return Rect{value.x, value.y, value.width, value.height};
}

const SpriteRenderData& PackedData(Sprite* self)
{
    const SpriteRenderData& data = Self(self).GetRenderData();
    if (!data.IsPacked())
        RaiseTavixException("Sprite is not packed.");
    return data;
}
}  // namespace

Sprite* INTERNAL_CALL_Create(Texture2D* texture, Rect& rect, Vector2& pivot, float pixelsPerUnit,
                             uint32_t extrude, SpriteMeshType meshType, Vector4& border)
{
    auto* engineTexture = static_cast<::Texture2D*>(ScriptingObjectGetEnginePtr(texture));
    if (engineTexture == nullptr)
        return nullptr;
    const int width = engineTexture->GetDataWidth(), height = engineTexture->GetDataHeight();
    if (rect.m_XMin + rect.m_Width > float(width) || rect.m_YMin + rect.m_Height > float(height))
        RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.",
                               rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height, width,
                               height);
    auto* sprite = static_cast<::Sprite*>(
        CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
    sprite->Reset();
    sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    sprite->Initialize(engineTexture, Rectf(rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height),
                       Vector2f(pivot.x, pivot.y), extrude, uint32_t(meshType),
                       Vector4f(border.x, border.y, border.z, border.w), pixelsPerUnit);
    sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return ManagedOf<Sprite>(sprite);
}

void INTERNAL_get_bounds(Sprite* self, Bounds& value)
{
    const AABB box = Self(self).GetBounds();
    value.m_Center = Vector3{box.m_Center.x, box.m_Center.y, box.m_Center.z};
    value.m_Extents = Vector3{box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
}

void INTERNAL_get_rect(Sprite* self, Rect& value)
{
    value = ToManaged(Self(self).GetRect());
}

void INTERNAL_get_textureRect(Sprite* self, Rect& value)
{
    const SpriteRenderData& data = Self(self).GetRenderData();
    if (data.IsPacked() && data.GetPackingMode() == 0)
        RaiseTavixException("Sprite is not rectangle-packed. TextureRect is invalid.");
    value = ToManaged(data.textureRect);
}

void INTERNAL_get_border(Sprite* self, Vector4& value)
{
    value = ToManaged(Self(self).GetBorder());
}

float get_pixelsPerUnit(Sprite* self)
{
    return Self(self).GetPixelsToUnits();
}

Texture2D* get_texture(Sprite* self)
{
    return ManagedOf<Texture2D>(Self(self).GetRenderData().texture);
}

bool get_packed(Sprite* self)
{
    return Self(self).GetRenderData().IsPacked();
}

int32_t get_packingMode(Sprite* self)
{
    return PackedData(self).GetPackingMode();
}

int32_t get_packingRotation(Sprite* self)
{
    return PackedData(self).GetPackingRotation();
}

Sprite* SpriteRenderer_GetSprite_INTERNAL(SpriteRenderer* self)
{
    return ManagedOf<Sprite>(EngineSelf<::SpriteRenderer>(self).GetSprite());
}

void SpriteRenderer_SetSprite_INTERNAL(SpriteRenderer* self, Sprite* sprite)
{
    ::Object* engineSprite = ScriptingObjectGetEnginePtr(sprite);
    EngineSelf<::SpriteRenderer>(self).SetSprite(
        PPtr<::Sprite>(engineSprite != nullptr ? engineSprite->GetInstanceID() : 0));
}

Vector4 DataUtility_GetInnerUV(Sprite* sprite)
{
    return ToManaged(Self(sprite).GetInnerUV());
}

Vector4 DataUtility_GetOuterUV(Sprite* sprite)
{
    return ToManaged(Self(sprite).GetOuterUV());
}

Vector4 DataUtility_GetPadding(Sprite* sprite)
{
    return ToManaged(Self(sprite).GetPadding());
}

void DataUtility_Internal_GetMinSize(Sprite* sprite, Vector2& value)
{
    const Vector2f size = Self(sprite).GetMinSize();
    value = Vector2{size.x, size.y};
}
}  // namespace SpriteInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_ENUM_METADATA(SpriteMeshType, "TavixEngine", "TavixEngine", "SpriteMeshType");

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Sprite, "TavixEngine", "TavixEngine", "Sprite",
                                 SPRITE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SpriteRenderer, "TavixEngine", "TavixEngine",
                                 "SpriteRenderer", SPRITE_RENDERER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Sprites::DataUtility, "TavixEngine",
                                 "TavixEngine.Sprites", "DataUtility", DATA_UTILITY_MEMBERS);
