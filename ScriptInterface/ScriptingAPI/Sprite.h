#pragma once
// TavixEngine.Sprite, TavixEngine.SpriteRenderer and
// TavixEngine.Sprites.DataUtility: sprites made by scripts and read by them,
// the sprite a renderer draws, and the UV and padding data the UI library
// takes from sprites.

#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
enum class SpriteMeshType : int32_t
{
    FullRect = 0,
    Tight = 1,
};
TAVIX_MANAGED_ENUM(SpriteMeshType)

#define SPRITE_MEMBERS(X)                                                                          \
    X(Methods, Create, get_bounds, get_rect, get_textureRect, get_border, get_pixelsPerUnit,       \
      get_texture, get_packed, get_packingMode, get_packingRotation)

class Sprite : public Object
{
    TAVIX_MANAGED_CLASS(Sprite, Object)

    // 100 pixels per unit, no extrusion, a tight mesh, no border.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot);

    Bounds get_bounds();
    Rect get_rect();
    // A tightly packed sprite raises TavixException.
    Rect get_textureRect();
    Vector4 get_border();
    float get_pixelsPerUnit();
    Texture2D* get_texture();
    bool get_packed();
    // Both raise TavixException for a sprite that is not packed.
    int32_t get_packingMode();
    int32_t get_packingRotation();

    TAVIX_MANAGED_MEMBERS(SPRITE_MEMBERS)
};

#define SPRITE_RENDERER_MEMBERS(X) X(Methods, get_sprite, set_sprite)

class SpriteRenderer : public Renderer
{
    TAVIX_MANAGED_CLASS(SpriteRenderer, Renderer)

    Sprite* get_sprite();
    void set_sprite(Sprite* value);

    TAVIX_MANAGED_MEMBERS(SPRITE_RENDERER_MEMBERS)
};

namespace Sprites
{
#define DATA_UTILITY_MEMBERS(X) X(Methods, GetInnerUV, GetOuterUV, GetPadding, GetMinSize)

class DataUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(DataUtility, System::Object)

    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    // (border left + right, border bottom + top).
    static Vector2 GetMinSize(Sprite* sprite);

    TAVIX_MANAGED_MEMBERS(DATA_UTILITY_MEMBERS)
};
}  // namespace Sprites

namespace SpriteInternalCalls
{
// Null for a null texture; a rectangle past the texture's data raises
// ArgumentException.
Sprite* INTERNAL_CALL_Create(Texture2D* texture, Rect& rect, Vector2& pivot, float pixelsPerUnit,
                             uint32_t extrude, SpriteMeshType meshType, Vector4& border);
void INTERNAL_get_bounds(Sprite* self, Bounds& value);
void INTERNAL_get_rect(Sprite* self, Rect& value);
void INTERNAL_get_textureRect(Sprite* self, Rect& value);
void INTERNAL_get_border(Sprite* self, Vector4& value);
float get_pixelsPerUnit(Sprite* self);
Texture2D* get_texture(Sprite* self);
bool get_packed(Sprite* self);
int32_t get_packingMode(Sprite* self);
int32_t get_packingRotation(Sprite* self);
Sprite* SpriteRenderer_GetSprite_INTERNAL(SpriteRenderer* self);
void SpriteRenderer_SetSprite_INTERNAL(SpriteRenderer* self, Sprite* sprite);
Vector4 DataUtility_GetInnerUV(Sprite* sprite);
Vector4 DataUtility_GetOuterUV(Sprite* sprite);
Vector4 DataUtility_GetPadding(Sprite* sprite);
void DataUtility_Internal_GetMinSize(Sprite* sprite, Vector2& value);
}  // namespace SpriteInternalCalls
}  // namespace TavixEngine
