/*
 * Turns changes to a UI element into deferred work on its canvas renderer. Setters and hierarchy
 * events raise dirty flags and queue the graphic; the registry later calls Rebuild, which fills a
 * pooled vertex list, lets sibling modifiers edit it and hands vertices, material and texture to
 * the renderer. Enabling caches the canvas, enters the graphic in GraphicRegistry under it and
 * marks everything dirty; disabling and reparenting take it out again, so the cached canvas and
 * the registry key have to change together.
 */
#include "ScriptInterface/UI/Graphic.h"

#include "Runtime/Mono/ComponentQuery.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"

#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
Material* Graphic::s_DefaultUI = nullptr;
Texture2D* Graphic::s_WhiteTexture = nullptr;
ObjectPool<VertexList*>* Graphic::s_VboPool = nullptr;

namespace
{
using ComponentList = System::Collections::Generic::List<Component*>;
using ComponentPool = ListPool<Component*>;

// Room for 75 quads of four vertices before a list has to grow.
constexpr int32_t kVertexListCapacity = 300;

void EnsureVertexListCapacity(VertexList* list)
{
    // Capacity is only ever raised here: a list that has grown past the minimum keeps its larger
    // buffer for the next graphic.
    if (list->get_Capacity() < kVertexListCapacity)
        list->set_Capacity(kVertexListCapacity);
}

void ClearVertexList(VertexList* list)
{
    list->Clear();
}

// Calls f with each component of the object that implements I, in component
// order, all found before the first call. Only script components can
// implement a UI interface: they are found on the engine object's list
// without a query by type and without the managed objects of the others.
template <typename I, typename F>
void ForEachComponentOf(Component* self, F f)
{
    const ::GameObject* gameObject = EngineSelf<::Component>(self).GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseNullReferenceForObject(self);
    ScriptingClassPtr wanted = I::GetScriptingClassStatic();
    constexpr size_t kInlineCount = 8;
    I* inlineFound[kInlineCount];
    dynamic_array<I*> found(kMemTempAlloc);
    found.assign_external(inlineFound, inlineFound + kInlineCount);
    // Back to size zero, so that push_back starts at the first inline slot and not behind eight
    // uninitialised pointers.
    found.resize_uninitialized(0);
    for (const ComponentPair& pair : gameObject->GetComponentContainer())
        if (IsScriptComponentOf(pair, wanted))
            if (I* component = As<I>(GetOrCreateScriptingObject(pair.component)))
                found.push_back(component);
    // The calls run script code that may add or remove components, so they wait until the walk
    // over the container has ended.
    for (I* component : found)
        f(component);
}
}  // namespace

void Graphic::ctor()
{
    m_Color = Color::get_white();
    m_ColorTweenRunner = New<TweenRunner<ColorTween>>();
    m_ColorTweenRunner->Init(this);
}

// UpdateGeometry names the same two functions when it takes and returns a list, so replacing
// either one means changing both places.
ObjectPool<VertexList*>* Graphic::VboPool()
{
    if (s_VboPool == nullptr)
        s_VboPool = New<ObjectPool<VertexList*>>(
            Events::EventAction<VertexList*>::Bind<&EnsureVertexListCapacity>(),
            Events::EventAction<VertexList*>::Bind<&ClearVertexList>());
    return s_VboPool;
}

Material* Graphic::get_defaultGraphicMaterial()
{
    // This equality also holds for a destroyed material, so the default is fetched again after the
    // cached one is gone.
    if (Object::op_Equality(s_DefaultUI, nullptr))
        s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

void Graphic::set_color(Color value)
{
    if (m_Color.r == value.r && m_Color.g == value.g && m_Color.b == value.b &&
        m_Color.a == value.a)
        return;
    m_Color = value;
    // While the graphic is inactive this marks nothing; the new colour is picked up when OnEnable
    // marks everything dirty.
    SetVerticesDirty();
}

int32_t Graphic::get_depth()
{
    return get_canvasRenderer()->get_absoluteDepth();
}

RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* Graphic::get_canvas()
{
    // A live cached canvas is returned without a new search, so events that can change the canvas
    // have to call CacheCanvas themselves.
    if (Object::op_Equality(m_Canvas, nullptr))
        CacheCanvas();
    return m_Canvas;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    // Equal to null (missing or destroyed) is not alive: the inline test.
    if (!Object::op_Implicit(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // An inactive graphic is neither queued nor are its callbacks told. Nothing is lost, because
    // OnEnable calls SetAllDirty.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (m_OnDirtyLayoutCallback != nullptr)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    // The flag, not the queue entry, tells Rebuild which half to redo: a change of material alone
    // leaves the vertices as they are.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyVertsCallback != nullptr)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyMaterialCallback != nullptr)
        m_OnDirtyMaterialCallback->Invoke();
}

Material* Graphic::get_defaultMaterial()
{
    return get_defaultGraphicMaterial();
}

Material* Graphic::get_material()
{
    return m_Material != nullptr ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    if (m_Material == value)
        return;
    m_Material = value;
    SetMaterialDirty();
}

Material* Graphic::get_materialForRendering()
{
    Material* current = get_material();
    // Each modifier receives the result of the one before: with A ahead of B on the object, the
    // renderer gets B(A(material)).
    ForEachComponentOf<MaterialModifier>(this, [&current](MaterialModifier* modifier)
                                         { current = modifier->GetModifiedMaterial(current); });
    return current;
}

Texture* Graphic::get_mainTexture()
{
    return s_WhiteTexture;
}

void Graphic::Rebuild(CanvasUpdateStage update)
{
    // At other stages the flags stay up, so the work waits for BeforeRender, when the layout
    // stages have settled the rect.
    if (update != CanvasUpdateStage::BeforeRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        // Lowered even if UpdateMaterial returned early for an inactive graphic; OnEnable raises
        // it again.
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateGeometry()
{
    ObjectPool<VertexList*>* pool = VboPool();
    VertexList* vbo = pool->GetKnowing<&EnsureVertexListCapacity>();
    RectTransform* rect = get_rectTransform();
    if (rect != nullptr)
    {
        const Rect r = rect->get_rect();
        // A rect of zero width still fills; one of width -1 adds no vertices. The modifiers and
        // SetVertices run in both cases, so an empty list replaces whatever the renderer drew
        // before.
        if (r.m_Width >= 0.0f && r.m_Height >= 0.0f)
            OnFillVBO(vbo);
    }
    ForEachComponentOf<VertexModifier>(this, [vbo](VertexModifier* modifier)
                                       { modifier->ModifyVertices(vbo); });
    get_canvasRenderer()->SetVertices(vbo);
    // Returned only after the renderer has been given the vertices, because releasing clears the
    // list. Nothing may hold on to vbo beyond this point.
    pool->ReleaseKnowing<&ClearVertexList>(vbo);
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    get_canvasRenderer()->SetMaterial(get_materialForRendering(), get_mainTexture());
}

void Graphic::AddQuad(VertexList* vbo, Color32 color, Vector2 min, Vector2 max, Vector2 uvMin,
                      Vector2 uvMax)
{
    // A copy of the default: the stores below could otherwise alias it and
    // have it read again for every vertex.
    UIVertex base = UIVertex::defaultVertex;
    base.color = color;
    // The four written in place: the same items as four Adds.
    UIVertex* vert = vbo->Append(4);
    auto put = [&base](UIVertex& v, float x, float y, float u, float w)
    {
        v = base;
        v.position = Vector3{x, y, 0.0f};
        v.uv0 = Vector2{u, w};
    };
    // From min (0, 0) to max (10, 20) the corners are (0, 0), (0, 20), (10, 20) and (10, 0). The
    // texture corners must keep the same order or the image is turned or mirrored.
    put(vert[0], min.x, min.y, uvMin.x, uvMin.y);
    put(vert[1], min.x, max.y, uvMin.x, uvMax.y);
    put(vert[2], max.x, max.y, uvMax.x, uvMax.y);
    put(vert[3], max.x, min.y, uvMax.x, uvMin.y);
}

// The plain graphic is one quad over its whole rect: x from -50 with width 100 gives corners at
// -50 and 50, with texture coordinates from 0 to 1. Derived graphics override this to append other
// shapes.
void Graphic::OnFillVBO(VertexList* vbo)
{
    const Rect r = GetPixelAdjustedRect();
    AddQuad(vbo, Color32::FromColor(m_Color), Vector2{r.m_XMin, r.m_YMin},
            Vector2{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height}, Vector2{0.0f, 0.0f},
            Vector2{1.0f, 1.0f});
}

// Walks from this object to the root and stops at the first filter that refuses the point. Once a
// canvas group says to ignore parent groups, later groups are skipped, but filters that are not
// groups are still asked on every ancestor. The group that sets the flag is itself still tested.
bool Graphic::Raycast(Vector2 sp, Camera* eventCamera)
{
    ComponentList* components = ComponentPool::Get();
    bool ignoreParentGroups = false;
    for (Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents(System::TypeOf<Component>(), components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            RaycastFilter* filter = As<RaycastFilter>(component);
            if (filter == nullptr)
                continue;
            if (auto* group = As<CanvasGroup>(component))
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            if (!filter->IsRaycastLocationValid(sp, eventCamera))
            {
                // The list comes from the shared pool, so this early exit has to give it back just
                // as the normal end does.
                ComponentPool::Release(components);
                return false;
            }
        }
    }
    ComponentPool::Release(components);
    return true;
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Canvas* c = get_canvas();
    // Snapping needs a live canvas with pixel-perfect drawing on; otherwise the point comes back
    // unchanged.
    if (!Object::op_Implicit(c) || !c->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
}

Rect Graphic::GetPixelAdjustedRect()
{
    Canvas* c = get_canvas();
    if (!Object::op_Implicit(c) || !c->get_pixelPerfect())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (!Object::op_Implicit(renderer) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
        return;
    // Both flags give All and useRGB alone gives RGB. What is left must be alpha alone, since the
    // case of neither flag returned above.
    const ColorTweenMode mode = useRGB && useAlpha ? ColorTweenMode::All
                                : useRGB           ? ColorTweenMode::RGB
                                                   : ColorTweenMode::Alpha;
    ColorTween tween{};
    tween.set_duration(duration);
    tween.set_startColor(current);
    tween.set_targetColor(targetColor);
    // The tween writes straight to the renderer, so a fade raises no dirty flag and causes no
    // rebuild of the vertices.
    tween.AddOnChangedCallback(
        Events::EventAction<Color>::Bind<&CanvasRenderer::SetColor>(renderer));
    tween.set_ignoreTimeScale(ignoreTimeScale);
    tween.set_tweenMode(mode);
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // The three zeros only fill the colour: with useRGB false the mode is Alpha, and just the
    // alpha is meant to fade.
    CrossFadeColor(Color{0.0f, 0.0f, 0.0f, alpha}, duration, ignoreTimeScale, true, false);
}

// clang-format off
void Graphic::RegisterDirtyLayoutCallback(Callback* action) { m_OnDirtyLayoutCallback = Callback::Combine(m_OnDirtyLayoutCallback, action); }
// The result is stored back because combining and removing yield the chain to use from then on.
// The field can be null, which the dirty methods check before invoking.
void Graphic::UnregisterDirtyLayoutCallback(Callback* action) { m_OnDirtyLayoutCallback = Callback::Remove(m_OnDirtyLayoutCallback, action); }
void Graphic::RegisterDirtyVerticesCallback(Callback* action) { m_OnDirtyVertsCallback = Callback::Combine(m_OnDirtyVertsCallback, action); }
void Graphic::UnregisterDirtyVerticesCallback(Callback* action) { m_OnDirtyVertsCallback = Callback::Remove(m_OnDirtyVertsCallback, action); }
void Graphic::RegisterDirtyMaterialCallback(Callback* action) { m_OnDirtyMaterialCallback = Callback::Combine(m_OnDirtyMaterialCallback, action); }
void Graphic::UnregisterDirtyMaterialCallback(Callback* action) { m_OnDirtyMaterialCallback = Callback::Remove(m_OnDirtyMaterialCallback, action); }
// clang-format on

void Graphic::OnEnable()
{
    UIComponent::OnEnable();
    // The canvas is looked up before registering, so the graphic goes under its present canvas and
    // not one cached before it was disabled.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    // Set before everything is marked dirty, so that the rebuild which follows finds a texture in
    // get_mainTexture.
    if (Object::op_Equality(s_WhiteTexture, nullptr))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (Object::op_Implicit(get_canvasRenderer()))
        get_canvasRenderer()->Clear();
    // Marked directly and not through SetLayoutDirty, which does nothing once IsActive is false.
    // The layout still has to close the gap this graphic leaves.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    SendGraphicEnabledDisabled();
    UIComponent::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // During a layout pass the new size is the outcome of that pass. Asking for layout again would
    // queue work from inside it, so only the vertices are redone.
    if (CanvasUpdateRegistry::IsRebuildingLayout())
    {
        SetVerticesDirty();
        return;
    }
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    // Has to happen before the move, while m_Canvas still names the canvas the graphic is
    // registered under. OnTransformParentChanged then registers it under the new one.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // An inactive graphic stays unregistered after the move; OnEnable does the lookup and
    // registration later.
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    // Kept because CacheCanvas overwrites m_Canvas, and the old value is the key needed to leave
    // the former set. An unchanged canvas leaves the registration alone.
    Canvas* previous = m_Canvas;
    CacheCanvas();
    if (Object::op_Inequality(previous, m_Canvas))
    {
        GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
        GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    }
}

void Graphic::CacheCanvas()
{
    using CanvasList = System::Collections::Generic::List<Canvas*>;
    CanvasList* list = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInternal(System::TypeOf<Canvas>(), false, true, false, true,
                                            list);
    // The first canvas of the search wins. If none is found, m_Canvas keeps its earlier value.
    if (list->get_Count() > 0)
        m_Canvas = list->get_Item(0);
    ListPool<Canvas*>::Release(list);
}

void Graphic::SendGraphicEnabledDisabled()
{
    ForEachComponentOf<GraphicEnableListener>(this, [](GraphicEnableListener* listener)
                                              { listener->OnSiblingGraphicEnabledDisabled(); });
}

GraphicRegistry* GraphicRegistry::s_Instance = nullptr;
GraphicRegistry::Set* GraphicRegistry::s_EmptyList = nullptr;

void GraphicRegistry::ctor()
{
    m_Graphics = New<System::Collections::Generic::Dictionary<Canvas*, Set*>>();
}

GraphicRegistry* GraphicRegistry::get_instance()
{
    if (s_Instance == nullptr)
        s_Instance = New<GraphicRegistry>();
    return s_Instance;
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (c == nullptr)
        return;
    auto* graphics = get_instance()->m_Graphics;
    Set* set = nullptr;
    if (graphics->TryGetValue(c, set))
    {
        // Registering twice leaves one entry, so enabling and reparenting can both register
        // without checking first.
        set->AddUnique(graphic);
        return;
    }
    set = New<Set>();
    set->Add(graphic);
    graphics->Add(c, set);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    // Only a null pointer is turned away; a destroyed canvas is still looked up, so graphics can
    // leave its set.
    if (c == nullptr)
        return;
    Set* set = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(c, set))
        set->Remove(graphic);
}

// Hands out the live set, not a copy, so it changes as graphics come and go. Callers must not add
// to the result: an entry in the shared empty list would appear for every canvas without a set.
GraphicRegistry::Set* GraphicRegistry::GetGraphicsForCanvas(Canvas* canvas)
{
    Set* set = nullptr;
    if (canvas != nullptr && get_instance()->m_Graphics->TryGetValue(canvas, set))
        return set;
    if (s_EmptyList == nullptr)
        s_EmptyList = New<Set>();
    return s_EmptyList;
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// A named array, because a template argument such as the one in InitFormerName cannot be a string
// literal.
constexpr char kFormerMaterialName[] = "m_Mat";
// Lets data saved under the former field name load into m_Material.
const FormerFieldName s_FormerMaterialName(kFormerMaterialName, "m_Material");
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(MaterialModifier, "TavixEngine.UI", "TavixEngine.UI",
                                 "MaterialModifier", MATERIAL_MODIFIER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(VertexModifier, "TavixEngine.UI", "TavixEngine.UI",
                                 "VertexModifier", VERTEX_MODIFIER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GraphicEnableListener, "TavixEngine.UI", "TavixEngine.UI",
                                 "GraphicEnableListener", GRAPHIC_ENABLE_LISTENER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Graphic, "TavixEngine.UI", "TavixEngine.UI", "Graphic",
                                 GRAPHIC_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GraphicRegistry, "TavixEngine.UI", "TavixEngine.UI",
                                 "GraphicRegistry", GRAPHIC_REGISTRY_MEMBERS);
