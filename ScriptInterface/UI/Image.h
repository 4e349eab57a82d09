#pragma once
// A maskable graphic that draws a sprite in its rect: as one quad, as nine
// slices with scaled borders, as tiles, or filled up to a fraction by a
// horizontal, vertical or radial cut. It reports the sprite's size to layout
// and lets raycasts through where the sprite's alpha is below a threshold.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/MaskableGraphic.h"

namespace TavixEngine
{
class Sprite;
}

namespace TavixEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};
TAVIX_MANAGED_ENUM(ImageType)

enum class FillKind : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
TAVIX_MANAGED_ENUM(FillKind)

#define IMAGE_MEMBERS(X)                                                                           \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 10>)                \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Interface, TavixEngine::RaycastFilter)                                                       \
    X(Static, Points*, vertexScratch, kScriptingFieldPrivate)                                      \
    X(Static, Points*, uvScratch, kScriptingFieldPrivate)                                          \
    X(Static, Points*, fillPositions, kScriptingFieldPrivate)                                      \
    X(Static, Points*, fillUVs, kScriptingFieldPrivate)                                            \
    X(Field, Sprite*, m_Sprite, kScriptingFieldPrivate)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerSpriteName>)   \
    X(Field, Sprite*, m_OverrideSprite, kScriptingFieldPrivate)                                    \
    X(Field, ImageType, m_ImageType, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_KeepAspect, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_DrawCenter, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, FillKind, m_FillKind, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_FillFraction, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_Clockwise, kScriptingFieldPrivate)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, m_FillStart, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_HitAlphaThreshold, kScriptingFieldPrivate)                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_sprite, set_sprite, get_overrideSprite, set_overrideSprite, get_imageType,      \
      set_imageType, get_keepAspect, set_keepAspect, get_drawCenter, set_drawCenter, get_fillKind, \
      set_fillKind, get_fillFraction, set_fillFraction, get_clockwise, set_clockwise,              \
      get_fillStart, set_fillStart, get_hitAlphaThreshold, set_hitAlphaThreshold,                  \
      get_pixelsPerUnit, get_hasBorder, get_mainTexture, SetNativeSize)                            \
    X(Method, OnFillVBO, kScriptingMethodFamily)                                                   \
    X(Methods, OnBeforeSerialize, OnAfterDeserialize, CalculateLayoutInputHorizontal,              \
      CalculateLayoutInputVertical, get_minWidth, get_preferredWidth, get_flexibleWidth,           \
      get_minHeight, get_preferredHeight, get_flexibleHeight, get_layoutPriority,                  \
      IsRaycastLocationValid)                                                                      \
    X(Method, GetDrawRect, kScriptingMethodPrivate)                                                \
    X(Method, MapToSprite, kScriptingMethodPrivate)                                                \
    X(Method, FitBordersToRect, kScriptingMethodPrivate)                                           \
    X(Method, CutRadially, kScriptingMethodPrivate)                                                \
    X(Method, CutCorner, kScriptingMethodPrivate)

class Image : public MaskableGraphic,
              public TavixEngine::ISerializationCallbackReceiver,
              public LayoutSizeSource,
              public TavixEngine::RaycastFilter
{
    TAVIX_MANAGED_CLASS(Image, MaskableGraphic)

    using Points = System::ArrayOf<Vector2>;

    // Simple, radial 360 from the bottom, full, clockwise, centre drawn, no
    // alpha test.
    void ctor();

    Sprite* get_sprite() const { return m_Sprite; }
    void set_sprite(Sprite* value);
    // The sprite drawn: the override while one is set, else the main sprite.
    Sprite* get_overrideSprite();
    void set_overrideSprite(Sprite* value);
    ImageType get_imageType() const { return m_ImageType; }
    void set_imageType(ImageType value);
    bool get_keepAspect() const { return m_KeepAspect; }
    void set_keepAspect(bool value);
    bool get_drawCenter() const { return m_DrawCenter; }
    void set_drawCenter(bool value);
    FillKind get_fillKind() const { return m_FillKind; }
    // A new kind starts at 0.
    void set_fillKind(FillKind value);
    float get_fillFraction() const { return m_FillFraction; }
    // Clamped to [0, 1].
    void set_fillFraction(float value);
    bool get_clockwise() const { return m_Clockwise; }
    void set_clockwise(bool value);
    int32_t get_fillStart() const { return m_FillStart; }
    void set_fillStart(int32_t value);
    float get_hitAlphaThreshold() const { return m_HitAlphaThreshold; }
    void set_hitAlphaThreshold(float value) { m_HitAlphaThreshold = value; }
    // The main sprite's pixels per unit over the canvas's reference value
    // (100 for either that is missing).
    float get_pixelsPerUnit();
    bool get_hasBorder();

    // The drawn sprite's texture, else the white texture.
    Texture* get_mainTexture() override;
    // The drawn sprite's pixels over pixelsPerUnit, at one anchor.
    void SetNativeSize() override;
    void OnFillVBO(VertexList* vbo) override;

    void OnBeforeSerialize() override {}
    // Starts out of range for the kind become 0; the fraction is clamped.
    void OnAfterDeserialize() override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    // Whether the drawn sprite's alpha under the point reaches the threshold;
    // true when the test is off or there is no sprite to map the point onto.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

    // The mesh builders, each appending to the list.
    void BuildSimpleMesh(VertexList* vbo, bool keepAspect);
    void BuildSlicedMesh(VertexList* vbo);
    void BuildTiledMesh(VertexList* vbo);
    void BuildFilledMesh(VertexList* vbo, bool keepAspect);

    // The rectangle the sprite's opaque part covers: (xMin, yMin, xMax, yMax).
    Vector4 GetDrawRect(bool keepAspect);
    // The point (from the rectangle's lower left) in the main sprite's pixels.
    Vector2 MapToSprite(Vector2 point, Rect rect);

    // Borders (left, bottom, right, top) scaled down per axis to fit the rectangle.
    static Vector4 FitBordersToRect(Vector4 border, Rect rect);
    // Cuts the quad to the wedge of the amount around the corner; false when
    // nothing is left to draw.
    static bool CutRadially(Points* positions, Points* uvs, float amount, bool clockwise,
                            int32_t corner);
    static void CutCorner(Points* points, float cos, float sin, bool invert, int32_t corner);

    TAVIX_MANAGED_MEMBERS(IMAGE_MEMBERS)

private:
    static void EnsureScratch();
};
}  // namespace TavixEngine::UI
