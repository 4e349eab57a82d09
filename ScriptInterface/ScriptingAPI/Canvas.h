/*
 * Gives scripts their view of the engine's canvas components and defines the table that links it
 * to the canvas module. The script classes hold no component state: a property call goes to a
 * function in CanvasInternalCalls, which finds the engine object and calls the matching entry of
 * CanvasModuleCalls. The one thing kept on the script side is the static will-render delegate,
 * which listeners join and leave and which SendWillRenderCanvases invokes. The member lists beside
 * the classes describe to the scripting runtime what scripts can see, so they have to stay in step
 * with the declarations.
 */
#pragma once
// TavixEngine.Canvas, CanvasGroup and CanvasRenderer: the engine's canvas
// components as scripts reach them, the class-wide will-render event that the
// engine raises once per frame before canvases render, and the raycast filter
// that UI components answer (a canvas group is one).

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/UIVertex.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

// The engine's own object class, written ::Object below to keep it apart from the script-side
// classes.
class Object;

namespace TavixEngine
{
class Camera;
class Material;
class Texture;
class RectTransform;
class Transform;

// A list like this is expanded twice, inside its class by TAVIX_MANAGED_MEMBERS and in the
// registration in Canvas.cpp. A method meant for scripts has to be both declared in the class and
// named in the list.
#define RAYCAST_FILTER_MEMBERS(X) X(Method, IsRaycastLocationValid)

// Whether a component lets a raycast through at a screen point.
class RaycastFilter
{
    TAVIX_MANAGED_INTERFACE(RaycastFilter)

    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;

    TAVIX_MANAGED_MEMBERS(RAYCAST_FILTER_MEMBERS)
};

// The event's add and remove methods are not under Methods; the Event entry stands for them.
// SendWillRenderCanvases is registered as private, so UpdateCanvasesNow is the public way for a
// script to start the same pass.
#define CANVAS_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Static, WillRenderCanvases*, canvasesWillRender, kScriptingFieldPrivate)                     \
    X(Methods, get_renderMode, get_isRootCanvas, get_worldCamera, set_worldCamera,                 \
      get_scaleFactor, set_scaleFactor, get_referencePixelsPerUnit, set_referencePixelsPerUnit,    \
      get_pixelPerfect, get_renderOrder, get_sortingOrder, get_cachedSortingLayerValue,            \
      GetDefaultCanvasMaterial, GetDefaultCanvasTextMaterial)                                      \
    X(Event, canvasesWillRender)                                                                   \
    X(Method, SendWillRenderCanvases, kScriptingMethodPrivate)                                     \
    X(Method, UpdateCanvasesNow)

class Canvas : public Behaviour
{
    TAVIX_MANAGED_CLASS(Canvas, Behaviour)

#define WILL_RENDER_CANVASES_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class WillRenderCanvases final : public System::TypedDelegate<WillRenderCanvases, void()>
    {
        TAVIX_MANAGED_CLASS(WillRenderCanvases, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(WILL_RENDER_CANVASES_MEMBERS)
    };

    // The root's mode, overlay for a camera canvas without a camera.
    int32_t get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    // Null is accepted and means no camera; a camera canvas then reports overlay from
    // get_renderMode.
    void set_worldCamera(Camera* value);
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    int32_t get_sortingOrder();
    int32_t get_cachedSortingLayerValue();
    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

    // A handler of another delegate class raises System.InvalidCastException
    // naming both classes.
    static void add_canvasesWillRender(WillRenderCanvases* handler);
    // What is left after the removal replaces the shared delegate, so the order and presence of
    // the other listeners matter to the whole class, not to one canvas.
    static void remove_canvasesWillRender(WillRenderCanvases* handler);
    // Called by the engine by name; nothing without a listener.
    static void SendWillRenderCanvases();
    // The same pass at once, for scripts.
    static void UpdateCanvasesNow();

    // Also declares the canvasesWillRender field, through the list's Static entry; Canvas.cpp
    // holds its definition.
    TAVIX_MANAGED_MEMBERS(CANVAS_MEMBERS)
};

#define CANVAS_GROUP_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Interface, TavixEngine::RaycastFilter)                                                       \
    X(Methods, get_interactable, get_blocksRaycasts, get_ignoreParentGroups, AcceptsRaycastAt,     \
      IsRaycastLocationValid)

// Being a RaycastFilter as well as a component, a group can be asked through the interface by code
// that does not know its class.
class CanvasGroup : public Behaviour, public RaycastFilter
{
    TAVIX_MANAGED_CLASS(CanvasGroup, Behaviour)

    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The group's blocks-raycasts switch, whatever the point and camera.
    bool AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera);
    // Both names give the same answer: with the blocks-raycasts switch off, each returns false for
    // every point. A change to the rule belongs in AcceptsRaycastAt, so that the two cannot drift
    // apart.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override
    {
        return AcceptsRaycastAt(screenPoint, eventCamera);
    }

    TAVIX_MANAGED_MEMBERS(CANVAS_GROUP_MEMBERS)
};

// SetVertices is overloaded, so its plain address would be ambiguous; each static_cast picks one
// overload by its parameter types. A new overload needs its own MethodAs entry.
#define CANVAS_RENDERER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, SetColor, GetColor, set_isMask, SetMaterial)                                        \
    X(MethodAs, "SetVertices",                                                                     \
      static_cast<void (CanvasRenderer::*)(                                                        \
          System::Collections::Generic::List<TavixEngine::UIVertex>*)>(                            \
          &CanvasRenderer::SetVertices))                                                           \
    X(MethodAs, "SetVertices",                                                                     \
      static_cast<void (CanvasRenderer::*)(System::ArrayOf<TavixEngine::UIVertex>*, int32_t)>(     \
          &CanvasRenderer::SetVertices))                                                           \
    X(Methods, Clear, get_absoluteDepth)

// Keeps no copy of colour, mask, material or geometry: setters hand them to the engine's renderer,
// and GetColor asks the engine again at each call.
class CanvasRenderer : public Component
{
    TAVIX_MANAGED_CLASS(CanvasRenderer, Component)

    void SetColor(Color color);
    Color GetColor();
    void set_isMask(bool value);
    // Either may be null; the engine then receives 0 in place of that object's instance id.
    void SetMaterial(Material* material, Texture* texture);
    // More than 65535 vertices are never set: the list form warns and empties
    // the caller's list, the array form warns and sets none. A null list raises
    // System.NullReferenceException.
    void SetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    // Sets the first size elements, cut to the array's length: a size of 10 with an array of 6
    // sets 6. A negative size or a null array sets none, and the caller's array is left as it was.
    void SetVertices(System::ArrayOf<UIVertex>* vertices, int32_t size);
    // Removes the renderer's geometry.
    void Clear();
    // -1 until the renderer's canvas has collected it.
    int32_t get_absoluteDepth();

    TAVIX_MANAGED_MEMBERS(CANVAS_RENDERER_MEMBERS)
};

// What the canvas classes' internal calls ask of the engine's canvas module
// (TavixUI), which installs every entry at start-up (the module is built above
// the scripting interface). Engine objects in, engine objects out.
struct CanvasModuleCalls
{
    // An entry's reference parameter is the object the script call was made on and has to exist.
    // Parameters that may be absent are pointers.
    int (*renderMode)(::Object& canvas);
    bool (*isRootCanvas)(::Object& canvas);
    ::Object* (*worldCamera)(::Object& canvas);
    // The camera may be null, the canvas may not.
    void (*setWorldCamera)(::Object& canvas, ::Object* camera);
    float (*scaleFactor)(::Object& canvas);
    void (*setScaleFactor)(::Object& canvas, float value);
    float (*referencePixelsPerUnit)(::Object& canvas);
    void (*setReferencePixelsPerUnit)(::Object& canvas, float value);
    bool (*pixelPerfect)(::Object& canvas);
    int (*renderOrder)(::Object& canvas);
    int (*sortingOrder)(::Object& canvas);
    int (*cachedSortingLayerValue)(::Object& canvas);
    ::Object* (*defaultMaterial)();
    ::Object* (*defaultTextMaterial)();

    bool (*groupInteractable)(::Object& group);
    bool (*groupBlocksRaycasts)(::Object& group);
    bool (*groupIgnoresParentGroups)(::Object& group);

    void (*setColor)(::Object& renderer, const Color& color);
    Color (*getColor)(::Object& renderer);
    void (*setIsMask)(::Object& renderer, bool value);
    // Instance ids, with 0 for none, where the other entries take objects.
    void (*setMaterial)(::Object& renderer, int material, int texture);
    // 60-byte UI vertices.
    void (*setVertices)(::Object& renderer, const void* vertices, int count);
    void (*clear)(::Object& renderer);
    int (*absoluteDepth)(::Object& renderer);

    // This entry and the two after it serve static helpers, which have no receiver, so their
    // object parameters may all be null.
    bool (*rectangleContainsScreenPoint)(::Object* rectTransform, const Vector2& point,
                                         ::Object* camera);
    Vector2 (*pixelAdjustPoint)(const Vector2& point, ::Object* transform, ::Object* canvas);
    Rect (*pixelAdjustRect)(::Object* rectTransform, ::Object* canvas);
};
// One table shared by all the internal calls below, which expect every entry to be installed.
extern constinit CallTable<CanvasModuleCalls> g_CanvasModuleCalls;

namespace CanvasInternalCalls
{
// Canvas functions carry no class prefix here, while those of the other classes do.
bool get_isRootCanvas(Canvas* self);
bool get_pixelPerfect(Canvas* self);
int32_t get_cachedSortingLayerValue(Canvas* self);
int32_t get_renderMode(Canvas* self);
int32_t get_renderOrder(Canvas* self);
int32_t get_sortingOrder(Canvas* self);
float get_referencePixelsPerUnit(Canvas* self);
float get_scaleFactor(Canvas* self);
void set_referencePixelsPerUnit(Canvas* self, float value);
void set_scaleFactor(Canvas* self, float value);
void set_worldCamera(Canvas* self, Camera* value);
Camera* get_worldCamera(Canvas* self);
Material* GetDefaultCanvasMaterial();
Material* GetDefaultCanvasTextMaterial();

bool CanvasGroup_get_blocksRaycasts(CanvasGroup* self);
bool CanvasGroup_get_ignoreParentGroups(CanvasGroup* self);
bool CanvasGroup_get_interactable(CanvasGroup* self);

int32_t CanvasRenderer_get_absoluteDepth(CanvasRenderer* self);
void CanvasRenderer_Clear(CanvasRenderer* self);
// The colour is only read: it goes on to the module as a const reference.
void CanvasRenderer_INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color);
void CanvasRenderer_SetMaterial(CanvasRenderer* self, Material* material, Texture* texture);
// The object must be a List<UIVertex>, which is not checked. Null sets no vertices here, whereas
// the public method raises.
void CanvasRenderer_SetVerticesInternal(CanvasRenderer* self, System::Object* vertices);
void CanvasRenderer_SetVerticesInternalArray(CanvasRenderer* self,
                                             System::ArrayOf<UIVertex>* vertices, int32_t size);
void CanvasRenderer_set_isMask(CanvasRenderer* self, bool value);
Color CanvasRenderer_GetColor(CanvasRenderer* self);

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect,
                                                                     Vector2& screenPoint,
                                                                     Camera* camera);
// The answer comes back through result, which the caller supplies; PixelAdjustRect returns its own
// by value.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(Vector2& point,
                                                         Transform* elementTransform,
                                                         Canvas* canvas, Vector2& result);
Rect RectTransformUtility_PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
}  // namespace CanvasInternalCalls
}  // namespace TavixEngine
