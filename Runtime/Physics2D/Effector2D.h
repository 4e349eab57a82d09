#pragma once
// Effector2D: the base of the components that act on other bodies through the
// 2D colliders of their own game object (the colliders with m_UsedByEffector,
// which cache the first effector of their game object). The contact listener
// hands every contact of such a collider to its effector: effectors that track
// contacts keep them in an array and, while enabled, sit in the manager's
// effector list, which runs them at the start of every 2D fixed step. The
// collider mask replaces the layer matrix in the contact filter for the
// colliders it governs.

#include <box2d/b2_math.h>

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/Physics2D/Physics2DList.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;

// One contact seen from the effector's side: "self" is the collider the
// effector acts through, "other" the collider it touches. Valid only while
// the Box2D contact exists.
struct Effector2DContact
{
    b2Body* selfBody;  // of the self collider's first fixture; null without fixtures
    Collider2D* selfCollider;
    b2Fixture* selfFixture;
    int32_t selfChildIndex;
    b2Body* otherBody;
    Collider2D* otherCollider;
    b2Fixture* otherFixture;
    int32_t otherChildIndex;
    b2Contact* contact;  // null for an overlap that Box2D never pairs (two non-dynamic bodies)
    bool selfIsFixtureA;
};

// The effectors' xorshift128 generator; every instance starts from the same state.
class EffectorRandom2D
{
public:
    // A value in [0, 1].
    float Draw();

private:
    uint32_t m_X = 0;
    uint32_t m_Y = 1;
    uint32_t m_Z = 0x6C078966u;
    uint32_t m_W = 0x714ACB3Fu;
};

class Effector2D : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Effector2D, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Effector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    // Refreshes the colliders when made from code, added at run time (4) or 16.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    // The manager's effector list, for effectors that track contacts.
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void OnContactBegin(const Effector2DContact& contact) = 0;
    virtual void OnContactPreSolve(const Effector2DContact&) {}
    virtual void FixedUpdateEffector(float deltaTime) = 0;
    // Whether contacts are recorded and the effector joins the manager's list.
    virtual bool RequiresContactTracking() const = 0;
    virtual bool ExcludesCollider(const Collider2D&) const { return false; }
    virtual bool UsesColliders() const { return true; }
    virtual bool UsesTriggerColliders() const = 0;
    virtual bool UsesSolidColliders() const = 0;
    // The enabled colliders of the game object used by the effector filter
    // their contacts again at the next step (nothing while disabled).
    virtual void RefreshColliders();

    // The contact listener's hooks. Begin records the contact for the tracking
    // effectors of both sides (also while disabled) and tells the enabled
    // ones; PreSolve tells the enabled ones; End forgets the contact in every
    // effector that recorded it.
    static void BeginContact(b2Contact& contact);
    static void PreSolve(b2Contact& contact);
    static void EndContact(b2Contact& contact);
    // The same for the overlaps of two non-dynamic bodies that the world's own
    // pass finds (fixture A's child 0 against fixture B's), which have no contact.
    static void BeginOverlap(b2Fixture& a, b2Fixture& b);
    static void EndOverlap(const b2Fixture& a, const b2Fixture& b);

    // The contact filter's collider-mask rule: both colliders enabled and
    // each side's effector allowing the other.
    static bool AllowsContact(const Collider2D& a, const Collider2D& b);
    static bool ColliderAllowsContact(const Collider2D& self, const Collider2D& other);
    // Whether the collider's effector mask decides its contacts instead of the layer matrix.
    static bool MaskDecidesContacts(const Collider2D& collider);

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    uint32_t GetColliderMask() const { return m_ColliderMask; }

    const dynamic_array<Effector2DContact>& GetContacts() const { return m_Contacts; }
    size_t GetContactCount() const { return m_Contacts.size(); }
    Physics2DListNode<Effector2D>& GetManagerNode() { return m_ManagerNode; }

protected:
    ~Effector2D() override;

    // Forces of both force effectors: on dynamic bodies only, waking them.
    static void ApplyForce(b2Body& body, const b2Vec2& force, const b2Vec2& point);
    static void ApplyForceAtCentre(b2Body& body, const b2Vec2& force);
    // The velocities of a non-static body times 1 / (1 + drag dt).
    static void Damp(b2Body& body, float drag, float angularDrag, float deltaTime);
    // The centre of the bounding box of the fixture's child shape under its body's transform.
    static b2Vec2 FixtureCentre(const b2Fixture& fixture, int32_t childIndex);
    // The contact's world normal turned to point from self to other; false
    // without a manifold point (a trigger's contact, an overlap).
    static bool SurfaceNormal(const Effector2DContact& contact, b2Vec2& normal,
                              b2Vec2* firstPoint = nullptr);

private:
    friend struct Effector2DTestAccess;

    // Removes the first record of the contact (or of the overlap of the two fixtures).
    void Forget(const b2Contact* contact, const b2Fixture* a = nullptr,
                const b2Fixture* b = nullptr);
    static void Begin(b2Contact* contact, b2Fixture& a, b2Fixture& b);

    dynamic_array<Effector2DContact> m_Contacts;
    bool m_UseColliderMask;
    uint32_t m_ColliderMask;
    Physics2DListNode<Effector2D> m_ManagerNode;
    // Links the effectors that hold records, so that an ended contact is
    // forgotten by whichever effector recorded it.
    Physics2DListNode<Effector2D> m_HoldingNode;
};

// Clamps to [lo, hi]; NaN stays NaN.
inline float ClampEffectorValue(float value, float lo, float hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
