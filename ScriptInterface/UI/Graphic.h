#pragma once
// The base of every visible UI element: its colour and material, dirty marks
// that queue it for the frame's rebuild pass, the rebuild that hands vertices,
// material and texture to its canvas renderer, its own hit test, colour
// cross-fades of the renderer, and the registry of graphics per canvas.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/EventAction.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/UIVertex.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/ColorTween.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/ObjectPool.h"
#include "ScriptInterface/UI/TweenRunner.h"

namespace TavixEngine
{
class Material;
class Texture;
class Texture2D;
class RectTransform;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
using VertexList = System::Collections::Generic::List<UIVertex>;

#define MATERIAL_MODIFIER_MEMBERS(X) X(Method, GetModifiedMaterial)

// Replaces the material a graphic of the same object renders with.
class MaterialModifier
{
    TAVIX_MANAGED_INTERFACE(MaterialModifier)

    virtual Material* GetModifiedMaterial(Material* baseMaterial) = 0;

    TAVIX_MANAGED_MEMBERS(MATERIAL_MODIFIER_MEMBERS)
};

#define VERTEX_MODIFIER_MEMBERS(X) X(Method, ModifyVertices)

// Edits a graphic's vertices (of the same object) before they reach its renderer.
class VertexModifier
{
    TAVIX_MANAGED_INTERFACE(VertexModifier)

    virtual void ModifyVertices(VertexList* verts) = 0;

    TAVIX_MANAGED_MEMBERS(VERTEX_MODIFIER_MEMBERS)
};

#define GRAPHIC_ENABLE_LISTENER_MEMBERS(X) X(Method, OnSiblingGraphicEnabledDisabled)

// Told when a graphic of the same object is enabled or disabled.
class GraphicEnableListener
{
    TAVIX_MANAGED_INTERFACE(GraphicEnableListener)

    virtual void OnSiblingGraphicEnabledDisabled() = 0;

    TAVIX_MANAGED_MEMBERS(GRAPHIC_ENABLE_LISTENER_MEMBERS)
};

#define GRAPHIC_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransformAndRenderer)   \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Static, Material*, s_DefaultUI, kScriptingFieldFamily)                                       \
    X(Static, Texture2D*, s_WhiteTexture, kScriptingFieldFamily)                                   \
    X(Static, ObjectPool<VertexList*>*, s_VboPool, kScriptingFieldFamily)                          \
    X(Field, Material*, m_Material, kScriptingFieldFamily)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerMaterialName>) \
    X(Field, Color, m_Color, kScriptingFieldPrivate)                                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, RectTransform*, m_RectTransform, kScriptingFieldPrivate)                              \
    X(Field, CanvasRenderer*, m_CanvasRenderer, kScriptingFieldPrivate)                            \
    X(Field, Canvas*, m_Canvas, kScriptingFieldPrivate)                                            \
    X(Field, bool, m_VertsDirty, kScriptingFieldPrivate)                                           \
    X(Field, bool, m_MaterialDirty, kScriptingFieldPrivate)                                        \
    X(Field, Callback*, m_OnDirtyLayoutCallback, kScriptingFieldFamily)                            \
    X(Field, Callback*, m_OnDirtyVertsCallback, kScriptingFieldFamily)                             \
    X(Field, Callback*, m_OnDirtyMaterialCallback, kScriptingFieldFamily)                          \
    X(Field, TweenRunner<ColorTween>*, m_ColorTweenRunner, kScriptingFieldPrivate)                 \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_defaultGraphicMaterial, get_color, set_color, get_depth, get_rectTransform,     \
      get_canvas, get_canvasRenderer, SetAllDirty, SetLayoutDirty, SetVerticesDirty,               \
      SetMaterialDirty, get_defaultMaterial, get_material, set_material, get_materialForRendering, \
      get_mainTexture, Rebuild)                                                                    \
    X(Method, UpdateGeometry, kScriptingMethodFamily)                                              \
    X(Method, UpdateMaterial, kScriptingMethodFamily)                                              \
    X(Method, OnFillVBO, kScriptingMethodFamily)                                                   \
    X(Methods, SetNativeSize, Raycast, get_transform, IsDestroyed, PixelAdjustPoint,               \
      GetPixelAdjustedRect)                                                                        \
    X(MethodAs, "CrossFadeColor",                                                                  \
      static_cast<void (Graphic::*)(TavixEngine::Color, float, bool, bool)>(                       \
          &Graphic::CrossFadeColor))                                                               \
    X(MethodAs, "CrossFadeColor",                                                                  \
      static_cast<void (Graphic::*)(TavixEngine::Color, float, bool, bool, bool)>(                 \
          &Graphic::CrossFadeColor))                                                               \
    X(Methods, CrossFadeAlpha, RegisterDirtyLayoutCallback, UnregisterDirtyLayoutCallback,         \
      RegisterDirtyVerticesCallback, UnregisterDirtyVerticesCallback,                              \
      RegisterDirtyMaterialCallback, UnregisterDirtyMaterialCallback)                              \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Method, OnBeforeTransformParentChanged, kScriptingMethodFamily)                              \
    X(Method, OnTransformParentChanged, kScriptingMethodFamily)                                    \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)                               \
    X(Method, OnCanvasHierarchyChanged, kScriptingMethodFamily)

class Graphic : public UIComponent, public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(Graphic, UIComponent)

    using Callback = Events::EventAction<>;

    // White, and a colour runner bound to this graphic.
    void ctor();

    Color get_color() const { return m_Color; }
    // Only a change in some channel dirties the vertices.
    void set_color(Color value);
    // The renderer's drawing depth; -1 while its canvas does not draw it.
    int32_t get_depth();
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual Material* get_defaultMaterial();
    virtual Material* get_material();
    virtual void set_material(Material* value);
    // The material after every material modifier of the object, in component order.
    virtual Material* get_materialForRendering();
    virtual Texture* get_mainTexture();
    // Only the render stage does anything.
    void Rebuild(CanvasUpdateStage update) override;
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    virtual void OnFillVBO(VertexList* vbo);
    virtual void SetNativeSize() {}
    // Whether every raycast filter from here up accepts the point.
    virtual bool Raycast(Vector2 sp, Camera* eventCamera);

    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }

    Vector2 PixelAdjustPoint(Vector2 point);
    Rect GetPixelAdjustedRect();
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    // Fades the renderer's colour, never m_Color; nothing when the renderer
    // already has exactly that colour.
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void RegisterDirtyLayoutCallback(Callback* action);
    void UnregisterDirtyLayoutCallback(Callback* action);
    void RegisterDirtyVerticesCallback(Callback* action);
    void UnregisterDirtyVerticesCallback(Callback* action);
    void RegisterDirtyMaterialCallback(Callback* action);
    void UnregisterDirtyMaterialCallback(Callback* action);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }
    void OnCanvasHierarchyChanged() override;

    static Material* get_defaultGraphicMaterial();

    TAVIX_MANAGED_MEMBERS(GRAPHIC_MEMBERS)

protected:
    static ObjectPool<VertexList*>* VboPool();
    // Appends the quad from min to max (z 0) as the default UI vertex in the
    // colour, corners from the lower left clockwise, texture corners with them.
    static void AddQuad(VertexList* vbo, Color32 color, Vector2 min, Vector2 max, Vector2 uvMin,
                        Vector2 uvMax);

private:
    void CacheCanvas();
    void SendGraphicEnabledDisabled();
};

#define GRAPHIC_REGISTRY_MEMBERS(X)                                                                \
    X(Static, GraphicRegistry*, s_Instance, kScriptingFieldPrivate)                                \
    X(Static, Set*, s_EmptyList, kScriptingFieldPrivate)                                           \
    X(Field, (System::Collections::Generic::Dictionary<Canvas*, Set*>*), m_Graphics,               \
      kScriptingFieldPrivate | kScriptingFieldInitOnly)                                            \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_instance, RegisterGraphicForCanvas, UnregisterGraphicForCanvas,                 \
      GetGraphicsForCanvas)

// The graphics of each canvas, for the raycasters.
class GraphicRegistry : public System::Object
{
    TAVIX_MANAGED_CLASS(GraphicRegistry, System::Object)

    using Set = UniqueIndexedList<Graphic*>;

    void ctor();
    static GraphicRegistry* get_instance();
    // Nothing for a null canvas.
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // The canvas's set (kept when empty), else the shared empty list.
    static Set* GetGraphicsForCanvas(Canvas* canvas);

    TAVIX_MANAGED_MEMBERS(GRAPHIC_REGISTRY_MEMBERS)
};
}  // namespace TavixEngine::UI
