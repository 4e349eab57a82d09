/*
 * Turns a pointer position into hits on the graphics of one canvas. The public Raycast drops
 * points outside the view, asks BlockingDistance how near a collider blocks the ray, lets the
 * static Raycast gather and sort the candidates, and then appends those that face the viewer and
 * lie in front of the blocker. The candidates pass through a scratch list shared by all
 * raycasters, which is cleared at the start of each gathering, and are copied into a list owned by
 * the instance. A null event camera switches the work to plain screen coordinates with a distance
 * of 0.
 */
#include "ScriptInterface/UI/GraphicRaycaster.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
// Created together on the first static Raycast, so the null test on the list answers for both.
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedGraphics = nullptr;
System::Comparison<Graphic*>* GraphicRaycaster::s_DepthComparison = nullptr;

namespace
{
constexpr int32_t kOverlay = 0;
constexpr int32_t kScreenSpaceCamera = 1;

// Outside [0, 1], or not a number.
bool OutsideView(float value)
{
    // Both comparisons fail for a not-a-number, so negating the whole test sends it outside too; 0
    // and 1 themselves are inside.
    return !(value >= 0.0f && value <= 1.0f);
}
}  // namespace

void GraphicRaycaster::ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    // -1 has all bits set, so colliders of all layers can block once m_BlockingObjects asks for a
    // physics test.
    m_BlockingMask = LayerMask{-1};
    m_RaycastResults = New<GraphicList>();
}

Canvas* GraphicRaycaster::get_canvas()
{
    // The lookup is repeated while the kept canvas compares equal to null; otherwise the first
    // result is reused.
    if (Object::op_Equality(m_Canvas, nullptr))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* c = get_canvas();
    const int32_t mode = c->get_renderMode();
    if (mode == kOverlay)
        return nullptr;
    Camera* camera = c->get_worldCamera();
    // A camera canvas without its camera is treated like an overlay here: Raycast then divides by
    // the screen size and measures no distances.
    if (mode == kScreenSpaceCamera && Object::op_Equality(camera, nullptr))
        return nullptr;
    return Object::op_Inequality(camera, nullptr) ? camera : Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* c = get_canvas();
    return c->get_renderMode() == kOverlay ? c->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* c = get_canvas();
    return c->get_renderMode() == kOverlay ? c->get_renderOrder() : INT32_MIN;
}

// How far along the ray the nearest blocking collider lies (the largest float
// without one): the first 3D collider along the ray, and the first 2D collider
// along the ray's (x, y) projection at its fraction of the reach.
float GraphicRaycaster::BlockingDistance(Camera& camera, const Ray& ray)
{
    const bool threeD =
        m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All;
    const bool twoD =
        m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All;
    // Both physics queries share this reach, and it also turns the 2D fraction back into a
    // distance.
    const float reach = camera.get_farClipPlane() - camera.get_nearClipPlane();
    const Vector3f origin(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z);
    const Vector3f direction(ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z);
    float hitDistance = FLT_MAX;
    IRaycast* physics = threeD ? GetIRaycast() : nullptr;
    const float length = Magnitude(direction);
    RaycastHit hit{};
    // The 3D query gets a unit direction; the length test comes first so that a zero direction
    // skips the query and does not divide by zero.
    if (physics != nullptr && length > 0.0f &&
        physics->Raycast(RaycastRay{origin, direction / length}, reach,
                         uint32_t(m_BlockingMask.m_Mask), hit))
        hitDistance = Magnitude(hit.point - origin);
    IPhysics2D* physics2D = twoD ? GetIPhysics2D() : nullptr;
    if (physics2D != nullptr)
    {
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // Only the first hit is read. With a reach of 1000, a fraction of 0.25 lies at 250, which
        // replaces a 3D hit at 300 but not one at 200.
        physics2D->RaycastAll(Vector2f(origin.x, origin.y), Vector2f(direction.x, direction.y),
                              m_BlockingMask.m_Mask, reach, hits);
        // A farther 2D collider leaves a nearer 3D one blocking.
        if (!hits.empty() && hits[0].collider != nullptr)
            hitDistance = std::min(hitDistance, hits[0].fraction * reach);
    }
    return hitDistance;
}

void GraphicRaycaster::Raycast(PointerEventData* eventData, Results* resultAppendList)
{
    Canvas* c = get_canvas();
    if (Object::op_Equality(c, nullptr))
        return;
    const Vector2 p = eventData->position;
    Camera* camera = get_eventCamera();
    const bool hasCamera = Object::op_Inequality(camera, nullptr);
    Vector2 viewport;
    if (!hasCamera)
    {
        // On a screen 1920 wide, x = 960 gives 0.5, the same 0 to 1 scale that the camera's
        // viewport uses.
        viewport = Vector2{p.x / float(Screen::get_width()), p.y / float(Screen::get_height())};
    }
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3{p.x, p.y, 0.0f});
        viewport = Vector2{v.x, v.y};
    }
    // Leaving here spares the physics queries and the walk over the graphics for a pointer that is
    // out of view.
    if (OutsideView(viewport.x) || OutsideView(viewport.y))
        return;

    float hitDistance = FLT_MAX;
    Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(Vector3{p.x, p.y, 0.0f});
    // In the other cases hitDistance stays at the largest float, and the distance of 0 used for
    // overlays is not blocked.
    if (hasCamera && c->get_renderMode() != kOverlay)
        hitDistance = BlockingDistance(*camera, ray);

    // The static overload appends without clearing, so hits of the previous call must go first.
    m_RaycastResults->Clear();
    Raycast(c, camera, p, m_RaycastResults);

    const bool overlay = c->get_renderMode() == kOverlay;
    const Vector3 forward{0.0f, 0.0f, 1.0f};
    const Vector3 viewForward = hasCamera ? camera->get_transform()->get_forward() : forward;
    for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
    {
        Graphic* graphic = m_RaycastResults->get_Item(i);
        GameObject* go = graphic->get_gameObject();
        Transform* t = go->get_transform();
        // The dot product is 1 for a graphic turned the same way as the view, 0 edge-on and -1
        // when turned by half a circle; the last two are skipped.
        if (m_IgnoreReversedGraphics &&
            Vector3::Dot(viewForward, t->get_rotation() * forward) <= 0.0f)
            continue;
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            // Distance along the ray to the plane of the graphic: the offset along the normal over
            // the ray's progress along it. A plane 10 away, with a ray advancing 0.5 per unit
            // towards it, gives 20.
            const Vector3 f = t->get_forward();
            distance = Vector3::Dot(f, t->get_position() - ray.m_Origin) /
                       Vector3::Dot(f, ray.m_Direction);
            // The plane lies behind the start of the ray.
            if (distance < 0.0f)
                continue;
        }
        // A graphic at exactly the blocking distance counts as blocked.
        if (distance >= hitDistance)
            continue;
        RaycastResult result{};
        result.gameObject = go;
        result.module = this;
        result.distance = distance;
        // Taken before the Add, so numbering continues from what the caller's list already holds:
        // with 3 results in it, the next gets index 3.
        result.index = float(resultAppendList->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = c->get_cachedSortingLayerValue();
        result.sortingOrder = c->get_sortingOrder();
        result.screenPosition = p;
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                               GraphicList* results)
{
    if (s_SortedGraphics == nullptr)
    {
        s_SortedGraphics = New<GraphicList>();
        s_DepthComparison = System::Comparison<Graphic*>::Bind<&CompareDepths>();
    }
    s_SortedGraphics->Clear();
    GraphicRegistry::Set* graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        Graphic* graphic = graphics->get_Item(i);
        // The cheap depth test comes first, then the rectangle; the graphic's own Raycast runs
        // just for those that pass both.
        if (graphic->get_depth() == -1)
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                pointerPosition, eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            s_SortedGraphics->Add(graphic);
    }
    s_SortedGraphics->Sort(s_DepthComparison);
    // Copied out because the next call, from whichever raycaster, clears the shared list.
    for (int32_t i = 0; i < s_SortedGraphics->get_Count(); ++i)
        results->Add(s_SortedGraphics->get_Item(i));
}

// The arguments are swapped on purpose to sort in descending order: depths 5 and 2 give a = 2, b =
// 5 and -1, so the 5 comes first. Comparing instead of subtracting cannot overflow.
int32_t GraphicRaycaster::CompareDepths(Graphic* g1, Graphic* g2)
{
    const int32_t a = g2->get_depth();
    const int32_t b = g1->get_depth();
    return a < b ? -1 : (a > b ? 1 : 0);
}

TAVIX_MANAGED_ENUM_METADATA(BlockingObjects, "TavixEngine.UI", "TavixEngine.UI", "BlockingObjects");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "Event/Graphic Raycaster";
constexpr char kFormerIgnoreName[] = "ignoreReversedGraphics";
constexpr char kFormerBlockingName[] = "blockingObjects";
// The same constants feed the former-name attributes in the member list, so a name and its field
// have to be changed in both places.
const FormerFieldName s_FormerIgnoreName(kFormerIgnoreName, "m_IgnoreReversedGraphics");
const FormerFieldName s_FormerBlockingName(kFormerBlockingName, "m_BlockingObjects");

// The cast relies on the member list pairing this function with NeedsComponentsAttribute.
void InitNeedsCanvas(System::Object* attribute)
{
    static_cast<TavixEngine::NeedsComponentsAttribute*>(attribute)->ctor(
        System::TypeOf<TavixEngine::Canvas>());
}
}  // namespace

// The member list refers to the menu path, the former names and InitNeedsCanvas, which is why they
// are declared above.
TAVIX_MANAGED_CLASS_REGISTRATION(GraphicRaycaster, "TavixEngine.UI", "TavixEngine.UI",
                                 "GraphicRaycaster", GRAPHIC_RAYCASTER_MEMBERS);
