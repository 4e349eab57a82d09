#pragma once
// Collider2D: the base of the 2D colliders. A collider builds its shapes in the
// frame of the body it belongs to (the Box2D body of the nearest active
// Rigidbody2D on its game object or above it, else the world's static ground
// body) and owns one Box2D fixture per shape. The base decides when the
// fixtures are built and torn down; a change always destroys them and builds
// them anew. The concrete classes build their shapes in Create.

#include <box2d/b2_fixture.h>

#include <cmath>
#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class b2Body;
class b2Shape;
class Effector2D;
class PhysicsMaterial2D;
class Rigidbody2D;

// Shape changes at or below this (a distance, or a matrix element) keep the fixtures.
constexpr float kShapeTolerance2D = 0.00001f;

class Collider2D : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // A non-finite offset becomes (0, 0).
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;
    // Builds the fixtures when there are none.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the shapes and their fixtures; the ignored body is passed over
    // when the body is looked for (it is going away).
    virtual void Create(const Rigidbody2D* ignore) = 0;

    // Destroys the fixtures and, when enabled on an active game object,
    // creates them again. With recreating, the contacts that survive the
    // rebuild are not reported as ended.
    void Recreate(bool recreating, const Rigidbody2D* ignore);
    void DestroyFixtures(bool recreating);
    // The body the shapes go on, with the matrix from the collider's local
    // space to the body's frame. A local point (x, y) maps to
    // (M00 x + M01 y + M03, M10 x + M11 y + M13).
    b2Body* ComputeShapeTransform(const Rigidbody2D* ignore, Matrix4x4f& matrix) const;
    // The start of every Create: ComputeShapeTransform, or null without an
    // active game object.
    b2Body* BeginShapes(const Rigidbody2D* ignore, Matrix4x4f& matrix) const;
    // One fixture per shape on the body (the definition's own shape when count
    // is 0), unless the collider is disabled or its game object inactive.
    void CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body& body,
                        const b2Shape* const* shapes = nullptr, size_t count = 0);

    // The nearest active Rigidbody2D on the game object or above it, other
    // than the ignored one.
    static Rigidbody2D* FindRigidbody(GameObject& gameObject, const Rigidbody2D* ignore);
    // The Rigidbody2D of the fixtures' body; none without fixtures or on the ground.
    Rigidbody2D* GetAttachedRigidbody() const;
    b2Body* GetBody() const;
    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    // Existing contacts are filtered again.
    void Refilter();
    // Whether a shape holds the world point.
    bool OverlapPoint(const Vector2f& point) const;

    void GetFrictionAndBounciness(float& friction, float& bounciness) const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material) { m_Material = material; }
    // The first effector of the game object, as last seen.
    Effector2D* GetCachedEffector() const { return m_CachedEffector; }

    // The handlers of the engine messages.
    void OnTransformChanged(int mask);
    void OnComponentAdded(Object* component);
    void OnComponentRemoved(Object* component);

protected:
    ~Collider2D() override;

    // Version 1 of the box and the circle stored the offset as m_Center
    // (type-tree reads only).
    template <class TypeTreeRead>
    void TransferOffsetOfVersionOne(TypeTreeRead& transfer)
    {
        if (!transfer.IsStoredVersionAtMost(1))
            return;
        transfer.Transfer(m_Offset, "m_Center", kFieldVectorOrColor);
        if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
            m_Offset = Vector2f(0.0f, 0.0f);
    }

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    Vector2f m_Offset;

private:
    friend struct Collider2DTestAccess;

    Effector2D* FindEffector() const;

    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeMatrix;  // the collider-to-body transform of the fixtures
    Vector3f m_BodyScale;      // the body transform's local scale then, zero on the ground
    Effector2D* m_CachedEffector;
};

// Whether Box2D can build a convex polygon of positive area from the points
// (3 to 8 of them, in body space): points within 0.05 of a kept one weld, the
// gift-wrapped hull must have 3 points or more, no edge of nearly zero length,
// and an area above 1.1920929e-7.
bool IsValidPolygonShape(const b2Vec2* points, int count);
// IsValidPolygonShape, and b2PolygonShape::Set takes the points as they are:
// it welds fewer of them, and the hull of the rest may not close (nearly
// collinear corners) or may have no area, on which Box2D aborts.
bool IsBuildablePolygonShape(const b2Vec2* points, int count);
// The points (at most 8) less those within 0.05 of one kept before them, as
// IsValidPolygonShape welds them; answers how many are kept.
int WeldPolygonPoints(const b2Vec2* points, int count, b2Vec2* kept);
// The two ways the hull test finds the hull of distinct points. The gift wrap
// from first (the rightmost point, the lower one on equal x): the most
// clockwise point seen from the current one (the farthest of collinear ones)
// is the next, until first comes again; gives the number of hull points in
// hull, 0 when they would be more than Box2D's most.
int WrapPolygonHull(const b2Vec2* points, int count, int first, int* hull);
// Whether the wrap takes each point's successor, shown by the turns at the
// corners alone: the hull is then the points in order from first.
bool PolygonWrapsInOrder(const b2Vec2* points, int count);

// The body-space point of a collider-space point.
inline b2Vec2 MapShapePoint(const Matrix4x4f& m, float x, float y)
{
    return b2Vec2(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3),
                  m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3));
}
