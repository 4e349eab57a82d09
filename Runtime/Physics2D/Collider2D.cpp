/*
 * Manages the life of a collider's fixtures: it picks the body they go on, computes the matrix
 * into that body's frame, creates them and tears them down. Loading, activation, property setters
 * and transform messages lead to the concrete class's Create, which calls BeginShapes, builds
 * shapes and passes them to CreateFixtures. That call records the matrix and the body's scale, and
 * OnTransformChanged later compares against them to skip needless rebuilds. All fixtures of a
 * collider sit on one body, which several methods rely on by looking at the first alone. The
 * polygon tests at the end decide whether points may be given to Box2D, which aborts on degenerate
 * ones.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_shape.h>

#include <algorithm>
#include <cmath>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Collider2D);
TAVIX_IMPLEMENT_TRANSFER(Collider2D);

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->Refilter();
}

void OnDidAddComponentMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnComponentAdded(data.GetData<Object*>());
}

void OnDidRemoveComponentMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnComponentRemoved(data.GetData<Object*>());
}

bool IsEffector(const Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassID(Effector2D));
}

// The game object's own Rigidbody2D when it may carry shapes.
Rigidbody2D* UsableRigidbody(GameObject& gameObject, const Rigidbody2D* ignore)
{
    auto* body =
        static_cast<Rigidbody2D*>(gameObject.QueryComponentExactClass(ClassID(Rigidbody2D)));
    // An inactive or ignored Rigidbody2D counts as absent, so callers go on searching among the
    // parents.
    if (body == nullptr || body == ignore || !gameObject.IsActive())
        return nullptr;
    return body;
}

// The local scale of the transform of the body's Rigidbody2D; zero on the ground.
Vector3f BodyScale(b2Body& body)
{
    Rigidbody2D* owner = Box2DAdapter::GetRigidbody(body);
    if (owner == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return owner->GetGameObject().GetTransform()->GetLocalScale();
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void Collider2D::InitializeClass()
{
    const int id = ClassID(Collider2D);
    // The parameter kind given here has to agree with the type the handler reads:
    // OnTransformChangedMessage takes its mask as an int.
    RegisterMessageHandler(id, kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(id, kOnLayersChanged, &OnLayersChangedMessage, 0);
    RegisterMessageHandler(id, kOnDidAddComponent, &OnDidAddComponentMessage,
                           kOnDidAddComponent.parameterKind);
    RegisterMessageHandler(id, kOnDidRemoveComponent, &OnDidRemoveComponentMessage,
                           kOnDidRemoveComponent.parameterKind);
}

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_IsTrigger(false), m_UsedByEffector(false), m_Offset(0.0f, 0.0f),
      m_Fixtures(kMemPhysics2D), m_BodyScale(0.0f, 0.0f, 0.0f), m_CachedEffector(nullptr)
{
    m_ShapeMatrix.SetIdentity();
}

Collider2D::~Collider2D() = default;

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kFieldVectorOrColor);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    const int mode = awakeMode;
    // Bit 16 both triggers the rebuild and keeps surviving contacts from being reported as ended;
    // mode 0 also rebuilds, but with recreating false. Other modes leave the fixtures as they are.
    if (mode == 0 || (mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | 16)) != 0)
        Recreate((mode & 16) != 0, nullptr);
    // Looked up here because the component messages tell only of later additions and removals, not
    // of an effector that is already on the game object.
    m_CachedEffector = FindEffector();
}

void Collider2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Goes first, as it marks the contacts in the manager while the fixtures still exist; the
    // manager's records of this collider are dropped afterwards. RemoveFromManager, by contrast,
    // leaves the ignored pairs in place.
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
}

void Collider2D::AddToManager()
{
    // OnAfterLoad may have built the fixtures already, and Create appends to the list, so building
    // again would double them.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

void Collider2D::Recreate(bool recreating, const Rigidbody2D* ignore)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider does not get its fixtures back, so its contacts must count as ended even
    // when the caller asked for recreating.
    DestroyFixtures(recreating && GetEnabled());
    if (GetEnabled())
        Create(ignore);
}

void Collider2D::DestroyFixtures(bool recreating)
{
    if (!m_Fixtures.empty())
    {
        // The contacts are marked before the fixtures go, because afterwards the pointers in
        // m_Fixtures are dangling.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->MarkColliderContacts(*this, recreating);
        // All on one body.
        Box2DAdapter::DestroyFixtures(*m_Fixtures[0]->GetBody(), m_Fixtures.data(),
                                      m_Fixtures.size());
        // An empty list is what makes GetBody answer null and lets AddToManager build again.
        m_Fixtures.clear_dealloc();
    }
    m_ShapeMatrix.SetIdentity();
}

// Tries the collider's own game object first, then each parent upwards, and falls back to the
// ground body. A Rigidbody2D without a Box2D body is passed over at each stage.
b2Body* Collider2D::ComputeShapeTransform(const Rigidbody2D* ignore, Matrix4x4f& matrix) const
{
    Transform& transform = *GetGameObject().GetTransform();
    const Matrix4x4f& local = transform.GetLocalToWorldMatrix();
    if (Rigidbody2D* own = UsableRigidbody(GetGameObject(), ignore))
        if (b2Body* body = own->GetBody())
        {
            // The body sits at the transform's position.
            Matrix4x4f rotationAndScale = local;
            // Elements 12 to 14 hold the translation. Clearing them keeps the matrix the same when
            // the game object merely moves, so OnTransformChanged can keep the fixtures.
            rotationAndScale[12] = rotationAndScale[13] = rotationAndScale[14] = 0.0f;
            const float angle = AngleAboutZ(transform.GetRotation());
            // Turning back by the body's angle leaves the scale, which a Box2D body does not have.
            // For a transform turned 90 degrees with scale (2, 1), the two turns cancel and the
            // matrix is just that scale.
            matrix.SetTR(Vector3f(0.0f, 0.0f, 0.0f), RotationAboutZ(-angle));
            matrix *= rotationAndScale;
            return body;
        }
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* owner = UsableRigidbody(parent->GetGameObject(), ignore);
        if (owner == nullptr || owner->GetBody() == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        parent->GetPositionAndRotation(position, rotation);
        // Only the parent's position and angle are undone, so its scale stays in the shapes. With
        // the parent at (3, 0) and scale 2, a child at local (1, 0) is at world (5, 0) and lands
        // at (2, 0) in the body's frame.
        matrix.SetTRInverse(position, RotationAboutZ(AngleAboutZ(rotation)));
        matrix *= local;
        return owner->GetBody();
    }
    // On the ground, world coordinates serve as body coordinates, so any move of the transform
    // changes this matrix and leads to a rebuild.
    matrix = local;
    return GetGroundBody();
}

b2Body* Collider2D::BeginShapes(const Rigidbody2D* ignore, Matrix4x4f& matrix) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return nullptr;
    return ComputeShapeTransform(ignore, matrix);
}

void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body& body,
                                const b2Shape* const* shapes, size_t count)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
        return;
    GetFrictionAndBounciness(definition.friction, definition.restitution);
    definition.density = 1.0f;
    definition.isSensor = m_IsTrigger;
    Box2DAdapter::SetCollider(definition, this);

    const b2Shape* own = definition.shape;
    // A lone shape is treated as an array of one, so a single path below serves both cases. The
    // local pointer lives until the call has returned.
    if (count == 0)
    {
        shapes = &own;
        count = 1;
    }
    const size_t start = m_Fixtures.size();
    m_Fixtures.resize_uninitialized(start + count);
    const size_t made =
        Box2DAdapter::CreateFixtures(body, definition, shapes, count, m_Fixtures.data() + start);
    // Cuts off the slots that were not filled, which hold uninitialized pointers. With 3 shapes
    // asked for and 2 made, the list grows by 2.
    m_Fixtures.resize_uninitialized(start + made);
    // Recorded together with the fixtures, as the state OnTransformChanged compares a new
    // transform with.
    m_ShapeMatrix = matrix;
    m_BodyScale = BodyScale(body);
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    const PhysicsMaterial2DValues values = GetPhysicsMaterial2DValues(m_Material);
    friction = values.friction;
    bounciness = values.bounciness;
}

// Accepts a Rigidbody2D that has no Box2D body, which ComputeShapeTransform would pass over.
Rigidbody2D* Collider2D::FindRigidbody(GameObject& gameObject, const Rigidbody2D* ignore)
{
    if (Rigidbody2D* own = UsableRigidbody(gameObject, ignore))
        return own;
    Transform* transform = gameObject.GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr; parent = parent->GetParent())
        if (Rigidbody2D* owner = UsableRigidbody(parent->GetGameObject(), ignore))
            return owner;
    return nullptr;
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    b2Body* body = GetBody();
    // A static body gives null even if a Rigidbody2D owns it.
    if (body == nullptr || body->GetType() == b2_staticBody)
        return nullptr;
    return Box2DAdapter::GetRigidbody(*body);
}

b2Body* Collider2D::GetBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

void Collider2D::Refilter()
{
    // Box2D only flags the contacts here; they are filtered anew in the next world step.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // A disabled collider has no fixtures and so holds no point. Edge and chain shapes have no
    // inside and do not contain a point either.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The flag reaches Box2D through the fixture definition, so the fixtures are built again.
    Recreate(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const Vector2f d = offset - m_Offset;
    // A change this small is not stored either. The next call is measured from the same m_Offset,
    // so slow drift is taken up once its sum passes the tolerance.
    if (d.x * d.x + d.y * d.y <= kShapeTolerance2D * kShapeTolerance2D)
        return;
    m_Offset = offset;
    Recreate(true, nullptr);
}

void Collider2D::OnTransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    // A new parent can mean a new body even where the matrix happens to stay the same, so this is
    // decided before the matrices are compared.
    if ((mask & kParentChanged) != 0 &&
        GetAttachedRigidbody() != FindRigidbody(GetGameObject(), nullptr))
    {
        Recreate(true, nullptr);
        return;
    }

    Matrix4x4f matrix;
    b2Body* body = ComputeShapeTransform(nullptr, matrix);
    if (body != nullptr)
    {
        const Vector3f scale = BodyScale(*body);
        // Compares with what CreateFixtures recorded. Moving or turning a body's own game object
        // in the plane gives the same matrix again and ends here, while moving a child relative to
        // its body does not.
        bool same = SqrMagnitude(scale - m_BodyScale) <= kShapeTolerance2D * kShapeTolerance2D;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(matrix[i] - m_ShapeMatrix[i]) <= kShapeTolerance2D;
        if (same)
            return;
    }
    const int shapeBits = kPositionChanged | kRotationChanged | kScaleChanged;
    if ((mask & shapeBits) != 0)
        Recreate(true, nullptr);
}

Effector2D* Collider2D::FindEffector() const
{
    return static_cast<Effector2D*>(GetGameObject().QueryComponentDerivedFrom(ClassID(Effector2D)));
}

void Collider2D::OnComponentAdded(Object* component)
{
    if (IsEffector(component))
        m_CachedEffector = static_cast<Effector2D*>(component);
}

void Collider2D::OnComponentRemoved(Object* component)
{
    if (m_CachedEffector != nullptr && IsEffector(component))
        m_CachedEffector = nullptr;
}

// Needs at least two points, since the first candidate is read before any check; HasValidHull
// calls it with three or more.
int WrapPolygonHull(const b2Vec2* kept, int k, int first, int* hull)
{
    int m = 0;
    int current = first;
    for (;;)
    {
        // Protects the hull array, and also ends a wrap that rounding keeps from coming back to
        // the first point.
        if (m == b2_maxPolygonVertices)
            return 0;
        hull[m] = current;
        // Starting from the first other point. The current point itself is
        // skipped: its offset is zero, so it never wins.
        const b2Vec2 from = kept[current];
        int next = current == 0 ? 1 : 0;
        b2Vec2 r = kept[next] - from;
        const auto scan = [&](int begin, int end)
        {
            for (int j = begin; j < end; ++j)
            {
                const b2Vec2 v = kept[j] - from;
                const float c = b2Cross(r, v);
                // Chosen by a select: which point wins is no pattern a branch
                // predictor could learn. Collinear points are rare.
                bool better = c < 0.0f;
                // On a tie the farther point wins, so points in the middle of an edge are left
                // out: from (0, 0), the point (2, 0) beats (1, 0).
                if (c == 0.0f) [[unlikely]]
                    better = v.LengthSquared() > r.LengthSquared();
                next = better ? j : next;
                r.x = better ? v.x : r.x;
                r.y = better ? v.y : r.y;
            }
        };
        // The two scans leave out the current point and the starting candidate. With current 3 of
        // 5 points, the candidate is 0 and the scans cover 1 to 2 and then 4. With current 0, the
        // candidate is 1, the first scan is empty and the second starts at 2.
        scan(next + 1, current);
        scan(std::max(current, next) + 1, k);
        ++m;
        current = next;
        if (next == first)
            return m;
    }
}

// A candidate that every other point is strictly left of is
// never replaced, and it replaces any other (their products have opposite
// signs), so the wrap goes in order when each such product, as computed, is
// positive. When every corner turns left by more than 32 units of rounding of
// the box's area, exactly too, and the edges go round once, the loop is
// strictly convex: each point's exact product for an edge is at least the
// smaller turn at the edge's ends, and a computed one differs from it by at
// most 8 units. The limits on the area keep products clear of overflow and of
// denormals.
bool PolygonWrapsInOrder(const b2Vec2* points, int count)
{
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < count; ++i)
    {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    const float box = (maxX - minX) * (maxY - minY);
    // Written as a negated test so that a NaN area is refused too. A refusal only sends the caller
    // to the full wrap; it does not make the polygon invalid.
    if (!(box > 1e-20f && box < 1e30f))
        return false;
    // The limit grows with the box, so the test does not depend on the polygon's size. A unit
    // square has a limit of 0.000002 against a turn of 1 at each corner, while a clockwise square
    // has turns of -1 and fails at once.
    const float least = 2e-6f * box;
    int rises = 0;  // edges going from downwards to not downwards
    b2Vec2 edge = points[0] - points[count - 1];
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 next = points[i + 1 < count ? i + 1 : 0] - points[i];
        if (!(b2Cross(edge, next) > least))
            return false;
        rises += edge.y < 0.0f && next.y >= 0.0f;
        edge = next;
    }
    // Left turns alone do not rule out a loop that goes round more than once: a five-pointed star
    // turns left at each corner but rises twice. A counter-clockwise square rises once.
    return rises == 1;
}

namespace
{
// Points closer than this (squared) to a kept one weld in the validity test.
constexpr float kValidityWeld = 0.0025f;

// The hull test of IsValidPolygonShape with points closer than the weld
// (squared) to a kept one dropped; welded tells whether any was.
int WeldPoints(const b2Vec2* points, int count, float weld, b2Vec2* kept)
{
    int k = 0;
    for (int i = 0; i < count && k < b2_maxPolygonVertices; ++i)
    {
        bool unique = true;
        // Distances are taken to kept points only. With 0.0025 as the weld, (0.04, 0) is dropped
        // beside (0, 0), but (0.08, 0) stays, since the dropped point between them no longer
        // counts.
        for (int j = 0; j < k && unique; ++j)
            unique = b2DistanceSquared(points[i], kept[j]) >= weld;
        if (unique)
            kept[k++] = points[i];
    }
    return k;
}

// Welds the points, finds their counter-clockwise hull and checks its edges and area. A wrong
// count returns before welded is written, so callers set it beforehand.
bool HasValidHull(const b2Vec2* points, int count, float weld, bool& welded)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;

    b2Vec2 kept[b2_maxPolygonVertices];
    const int k = WeldPoints(points, count, weld, kept);
    welded = k < count;
    if (k < 3)
        return false;

    // Gift wrapping from the rightmost point (the lower one on equal x).
    int first = 0;
    for (int i = 1; i < k; ++i)
        if (kept[i].x > kept[first].x || (kept[i].x == kept[first].x && kept[i].y < kept[first].y))
            first = i;
    int hull[b2_maxPolygonVertices];
    int m = 0;
    if (PolygonWrapsInOrder(kept, k))
    {
        // The points are already in hull order and only need to start at first: with 4 points and
        // first 2, the hull is 2, 3, 0, 1.
        for (int i = first; i < k; ++i)
            hull[m++] = i;
        for (int i = 0; i < first; ++i)
            hull[m++] = i;
    }
    else
        m = WrapPolygonHull(kept, k, first, hull);
    // Also catches the 0 that WrapPolygonHull gives when the wrap does not close.
    if (m < 3)
        return false;

    // The area is summed about the hull's first corner, as Box2D sums it when
    // it finds the centroid: about the origin, the products of coordinates far
    // from it round away the area of a sliver, and Box2D aborts on the piece.
    const b2Vec2 origin = kept[hull[0]];
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2& a = kept[hull[i]];
        const b2Vec2& b = kept[hull[i + 1 < m ? i + 1 : 0]];
        if (b2DistanceSquared(a, b) <= 1.4210855e-14f)
            return false;
        area += b2Cross(a - origin, b - origin) * 0.5f;
    }
    // The hull runs counter-clockwise, so a proper one has a positive sum. The finite test turns
    // away sums that overflowed.
    return std::isfinite(area) && area > 1.1920929e-7f;
}
}  // namespace

bool IsValidPolygonShape(const b2Vec2* points, int count)
{
    bool welded = false;
    return HasValidHull(points, count, kValidityWeld, welded);
}

int WeldPolygonPoints(const b2Vec2* points, int count, b2Vec2* kept)
{
    return WeldPoints(points, count, kValidityWeld, kept);
}

bool IsBuildablePolygonShape(const b2Vec2* points, int count)
{
    bool welded = false;
    if (!HasValidHull(points, count, kValidityWeld, welded))
        return false;
    // Box2D welds only within half its linear slop and wraps the rest: the
    // same steps give its answer. With nothing welded the point sets agree.
    const float box2DWeld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    // The second pass matters when the wider weld dropped a point that Box2D would keep. Given a
    // unit square and a fifth point 0.03 from a corner, the first pass tests four points, but
    // Box2D would wrap all five.
    return !welded || HasValidHull(points, count, box2DWeld, welded);
}
