/*
 * Carries script calls on canvases, canvas groups, canvas renderers and the rect-transform helpers
 * down to the engine's canvas module. A public method goes through InternalCall to a function in
 * CanvasInternalCalls, which swaps script objects for engine objects and calls an entry of
 * g_CanvasModuleCalls, so the module has to fill that table before the first such call. The
 * will-render event stays on this side: adding, removing and raising share one static delegate and
 * do not touch the table. Array uploads are checked twice, against the vertex limit in SetVertices
 * and against the array's real length in the internal call.
 */
#include "ScriptInterface/ScriptingAPI/Canvas.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectTypes/Object.h"
#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
// Null while nobody listens. The field serves the whole class and the event carries no canvas, so
// a listener cannot tell from it which canvas is meant.
Canvas::WillRenderCanvases* Canvas::canvasesWillRender = nullptr;

namespace
{
// Combine and Remove hand back a plain Delegate, so its class is checked before the static_cast;
// otherwise a delegate of another class could be stored and later invoked through the wrong type.
Canvas::WillRenderCanvases* AsHandler(System::Delegate* combined)
{
    return static_cast<Canvas::WillRenderCanvases*>(
        CastClassChecked(combined, Canvas::WillRenderCanvases::GetScriptingClassStatic()));
}
}  // namespace

// The internal call's name is pasted together from class and method: CanvasGroup with
// get_interactable calls CanvasGroup_get_interactable. Both macros end at the #undef lines, so a
// new property has to be added above those.
#define TAVIX_CANVAS_GETTER(Class, Type, name)                                                     \
    Type Class::name()                                                                             \
    {                                                                                              \
        return InternalCall(Class##_##name)(this);                                                 \
    }
// The value goes on as given; nothing here limits a scale factor or replaces a null camera.
#define TAVIX_CANVAS_SETTER(Class, Type, name)                                                     \
    void Class::name(Type value)                                                                   \
    {                                                                                              \
        InternalCall(Class##_##name)(this, value);                                                 \
    }

TAVIX_CANVAS_GETTER(Canvas, int32_t, get_renderMode)
TAVIX_CANVAS_GETTER(Canvas, bool, get_isRootCanvas)
TAVIX_CANVAS_GETTER(Canvas, Camera*, get_worldCamera)
TAVIX_CANVAS_SETTER(Canvas, Camera*, set_worldCamera)
TAVIX_CANVAS_GETTER(Canvas, float, get_scaleFactor)
TAVIX_CANVAS_SETTER(Canvas, float, set_scaleFactor)
TAVIX_CANVAS_GETTER(Canvas, float, get_referencePixelsPerUnit)
TAVIX_CANVAS_SETTER(Canvas, float, set_referencePixelsPerUnit)
TAVIX_CANVAS_GETTER(Canvas, bool, get_pixelPerfect)
TAVIX_CANVAS_GETTER(Canvas, int32_t, get_renderOrder)
TAVIX_CANVAS_GETTER(Canvas, int32_t, get_sortingOrder)
TAVIX_CANVAS_GETTER(Canvas, int32_t, get_cachedSortingLayerValue)
TAVIX_CANVAS_GETTER(CanvasGroup, bool, get_interactable)
TAVIX_CANVAS_GETTER(CanvasGroup, bool, get_blocksRaycasts)
TAVIX_CANVAS_GETTER(CanvasGroup, bool, get_ignoreParentGroups)
TAVIX_CANVAS_SETTER(CanvasRenderer, bool, set_isMask)
TAVIX_CANVAS_GETTER(CanvasRenderer, Color, GetColor)
TAVIX_CANVAS_GETTER(CanvasRenderer, int32_t, get_absoluteDepth)
#undef TAVIX_CANVAS_GETTER
#undef TAVIX_CANVAS_SETTER

Material* Canvas::GetDefaultCanvasMaterial()
{
    return InternalCall(Canvas_GetDefaultCanvasMaterial)();
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    return InternalCall(Canvas_GetDefaultCanvasTextMaterial)();
}

void Canvas::add_canvasesWillRender(WillRenderCanvases* handler)
{
    // Combine returns its result instead of changing the field, hence the assignment. The class
    // check runs before it, so a refused handler leaves the earlier listeners in place.
    canvasesWillRender = AsHandler(System::MulticastDelegate::Combine(canvasesWillRender, handler));
}

void Canvas::remove_canvasesWillRender(WillRenderCanvases* handler)
{
    canvasesWillRender = AsHandler(System::MulticastDelegate::Remove(canvasesWillRender, handler));
}

void Canvas::SendWillRenderCanvases()
{
    if (canvasesWillRender != nullptr)
        canvasesWillRender->Invoke();
}

void Canvas::UpdateCanvasesNow()
{
    SendWillRenderCanvases();
}

// Point and camera are unnamed because the answer does not depend on them. Neither
// get_interactable nor get_ignoreParentGroups has a say here.
bool CanvasGroup::AcceptsRaycastAt(Vector2, Camera*)
{
    return get_blocksRaycasts();
}

void CanvasRenderer::SetColor(Color color)
{
    // The internal call takes a Color&, which cannot bind to a temporary; the by-value parameter
    // gives it a local copy to refer to.
    InternalCall(CanvasRenderer_INTERNAL_CALL_SetColor)(this, color);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    InternalCall(CanvasRenderer_SetMaterial)(this, material, texture);
}

namespace
{
// The limit is inclusive: 65535 vertices pass, 65536 are refused.
constexpr int32_t kMaxCanvasRendererVertices = 65535;

void WarnTooManyVertices(CanvasRenderer* renderer)
{
    // The cast to uint16_t leaves 65535 as it is, but a larger constant would wrap: 65536 would be
    // reported as 0.
    Debug::LogWarning(
        System::String::New(
            FormatString("A canvas renderer takes at most %u vertices; none were set.",
                         unsigned(uint16_t(kMaxCanvasRendererVertices)))
                .c_str()),
        renderer);
}
}  // namespace

void CanvasRenderer::SetVertices(System::Collections::Generic::List<UIVertex>* vertices)
{
    // Tested first because get_Count below needs a list; the internal call itself would take null
    // as no vertices.
    if (vertices == nullptr)
        Throw(New<System::NullReferenceException>());
    if (vertices->get_Count() > kMaxCanvasRendererVertices)
    {
        WarnTooManyVertices(this);
        // The call below still runs and now sends a count of 0. The caller sees the change: a list
        // of 70000 comes back empty.
        vertices->Clear();
    }
    InternalCall(CanvasRenderer_SetVerticesInternal)(this, vertices);
}

void CanvasRenderer::SetVertices(System::ArrayOf<UIVertex>* vertices, int32_t size)
{
    // Only the upper limit is tested here. A negative size, a size beyond the array's length or a
    // null array is left to the clamp in the internal call.
    if (size > kMaxCanvasRendererVertices)
    {
        WarnTooManyVertices(this);
        size = 0;
    }
    InternalCall(CanvasRenderer_SetVerticesInternalArray)(this, vertices, size);
}

void CanvasRenderer::Clear()
{
    InternalCall(CanvasRenderer_Clear)(this);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                                        Camera* camera)
{
    return InternalCall(RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint)(
        rect, screenPoint, camera);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform,
                                               Canvas* canvas)
{
    // The internal call writes its answer through its last parameter, so a local is needed to
    // receive it.
    Vector2 result{};
    InternalCall(RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint)(point, elementTransform,
                                                                      canvas, result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    return InternalCall(RectTransformUtility_PixelAdjustRect)(rectTransform, canvas);
}

// constinit sets the table up before any static object's constructor runs, so it is there whenever
// the module comes to install its entries. The internal calls use entries without testing them for
// null, which is why all are required.
constinit CallTable<CanvasModuleCalls> g_CanvasModuleCalls{"CanvasModuleCalls",
                                                           CallTableEntries::kAllRequired};

namespace CanvasInternalCalls
{
namespace
{
const CanvasModuleCalls& Module()
{
    return g_CanvasModuleCalls.Filled();
}

::Object& Self(System::Object* managed)
{
    // For the object a call is made on: the result is a reference, so an engine object has to
    // exist. Parameters that may be absent go through Argument instead.
    return EngineSelf<::Object>(managed);
}

// Null, or an object without its engine object, passes as null.
::Object* Argument(System::Object* managed)
{
    return managed != nullptr ? ScriptingObjectGetEnginePtr(managed) : nullptr;
}

// Gives 0 where there is no engine object to ask.
int InstanceID(System::Object* managed)
{
    ::Object* object = Argument(managed);
    return object != nullptr ? object->GetInstanceID() : 0;
}
}  // namespace

bool get_isRootCanvas(Canvas* self)
{
    return Module().isRootCanvas(Self(self));
}

bool get_pixelPerfect(Canvas* self)
{
    return Module().pixelPerfect(Self(self));
}

int32_t get_cachedSortingLayerValue(Canvas* self)
{
    return Module().cachedSortingLayerValue(Self(self));
}

int32_t get_renderMode(Canvas* self)
{
    return Module().renderMode(Self(self));
}

int32_t get_renderOrder(Canvas* self)
{
    return Module().renderOrder(Self(self));
}

int32_t get_sortingOrder(Canvas* self)
{
    return Module().sortingOrder(Self(self));
}

float get_referencePixelsPerUnit(Canvas* self)
{
    return Module().referencePixelsPerUnit(Self(self));
}

float get_scaleFactor(Canvas* self)
{
    return Module().scaleFactor(Self(self));
}

void set_referencePixelsPerUnit(Canvas* self, float value)
{
    Module().setReferencePixelsPerUnit(Self(self), value);
}

void set_scaleFactor(Canvas* self, float value)
{
    Module().setScaleFactor(Self(self), value);
}

void set_worldCamera(Canvas* self, Camera* value)
{
    // Only the canvas has to exist; a null camera is passed on as null, not refused.
    Module().setWorldCamera(Self(self), Argument(value));
}

Camera* get_worldCamera(Canvas* self)
{
    return ManagedOf<Camera>(Module().worldCamera(Self(self)));
}

Material* GetDefaultCanvasMaterial()
{
    return ManagedOf<Material>(Module().defaultMaterial());
}

Material* GetDefaultCanvasTextMaterial()
{
    return ManagedOf<Material>(Module().defaultTextMaterial());
}

bool CanvasGroup_get_blocksRaycasts(CanvasGroup* self)
{
    return Module().groupBlocksRaycasts(Self(self));
}

bool CanvasGroup_get_ignoreParentGroups(CanvasGroup* self)
{
    return Module().groupIgnoresParentGroups(Self(self));
}

bool CanvasGroup_get_interactable(CanvasGroup* self)
{
    return Module().groupInteractable(Self(self));
}

int32_t CanvasRenderer_get_absoluteDepth(CanvasRenderer* self)
{
    return Module().absoluteDepth(Self(self));
}

void CanvasRenderer_Clear(CanvasRenderer* self)
{
    Module().clear(Self(self));
}

void CanvasRenderer_INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color)
{
    Module().setColor(Self(self), color);
}

void CanvasRenderer_SetMaterial(CanvasRenderer* self, Material* material, Texture* texture)
{
    // Material and texture travel as instance ids, not pointers: a null material with a texture of
    // id 42 arrives as 0 and 42.
    Module().setMaterial(Self(self), InstanceID(material), InstanceID(texture));
}

void CanvasRenderer_SetVerticesInternal(CanvasRenderer* self, System::Object* vertices)
{
    ::Object& renderer = Self(self);
    if (vertices == nullptr)
    {
        // The public SetVertices has already refused null, so this branch matters only to direct
        // callers of the internal call.
        Module().setVertices(renderer, nullptr, 0);
        return;
    }
    // The cast is not checked, so whoever calls this must pass a List<UIVertex>.
    auto* list = static_cast<System::Collections::Generic::List<UIVertex>*>(vertices);
    // The count is _size, not the array's length, because a list's array may hold spare slots: 5
    // elements in an array of 8 send 5.
    Module().setVertices(renderer, list->_items->Data(), list->_size);
}

// A negative size sets nothing.
void CanvasRenderer_SetVerticesInternalArray(CanvasRenderer* self,
                                             System::ArrayOf<UIVertex>* vertices, int32_t size)
{
    ::Object& renderer = Self(self);
    // A null array counts as length 0, which forces count to 0 and keeps the clamp's bounds in
    // order.
    const int32_t length = vertices != nullptr ? vertices->get_Length() : 0;
    // With 6 elements, a size of 10 becomes 6 and a size of -3 becomes 0, so the module is not
    // told to read past the array.
    const int32_t count = std::clamp(size, 0, length);
    // A count above 0 implies a non-null array, so Data is called only on a real one.
    Module().setVertices(renderer, count > 0 ? vertices->Data() : nullptr, count);
}

void CanvasRenderer_set_isMask(CanvasRenderer* self, bool value)
{
    Module().setIsMask(Self(self), value);
}

Color CanvasRenderer_GetColor(CanvasRenderer* self)
{
    return Module().getColor(Self(self));
}

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect,
                                                                     Vector2& screenPoint,
                                                                     Camera* camera)
{
    // A static helper has no receiver, so both objects go through Argument and may reach the
    // module as null.
    return Module().rectangleContainsScreenPoint(Argument(rect), screenPoint, Argument(camera));
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(Vector2& point,
                                                         Transform* elementTransform,
                                                         Canvas* canvas, Vector2& result)
{
    result = Module().pixelAdjustPoint(point, Argument(elementTransform), Argument(canvas));
}

Rect RectTransformUtility_PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    return Module().pixelAdjustRect(Argument(rectTransform), Argument(canvas));
}
}  // namespace CanvasInternalCalls
}  // namespace TavixEngine

// The member lists are the ones the classes expand in Canvas.h, so a method added to a list is
// registered without a change here.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RaycastFilter, "TavixEngine", "TavixEngine",
                                 "RaycastFilter", RAYCAST_FILTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Canvas, "TavixEngine", "TavixEngine", "Canvas",
                                 CANVAS_MEMBERS);

// The nested delegate is registered under its outer class's name, a slash and its own name.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Canvas::WillRenderCanvases, "TavixEngine",
                                 "TavixEngine", "Canvas/WillRenderCanvases",
                                 WILL_RENDER_CANVASES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::CanvasGroup, "TavixEngine", "TavixEngine",
                                 "CanvasGroup", CANVAS_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::CanvasRenderer, "TavixEngine", "TavixEngine",
                                 "CanvasRenderer", CANVAS_RENDERER_MEMBERS);
