#pragma once
// Physics2DManager: the 2D physics module's IPhysics2D. It steps the world once
// per fixed step and writes every awake body's pose back into its transform,
// parents before children (64 lists by hierarchy depth, depths of 63 and more
// sharing the last), and once per frame interpolates or extrapolates the poses
// of the bodies that ask for it. While it writes, the colliders' transform
// messages are switched off. Main thread only.

#include "Runtime/BaseClasses/IPhysics2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DList.h"
#include "Runtime/Utilities/DenseHashMap.h"
#include "Runtime/Utilities/DynamicArray.h"

class Collider2D;
class Rigidbody2D;

class Physics2DManager : public IPhysics2D
{
public:
    enum
    {
        kDepthListCount = 64
    };

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedStep() override;
    void Interpolate() override;
    // Contacts and queries come with the colliders.
    ScriptingObjectPtr CreateScriptingCollision2D(ContactPair2D&) override { return nullptr; }
    bool RaycastRay3DFirst(const Ray&, int, RaycastHit2D&, float) override { return false; }
    GameObject* GetHitReceiver(const RaycastHit2D&) override { return nullptr; }

    // (Re)links the body at the end of the list of its transform's depth.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);

    // Pairs of colliders that never touch, whichever way round they are given.
    // A change refilters both colliders, so that touching pairs part (or may
    // touch again) at the next step. Null or identical colliders do nothing.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    // Forgets the collider's pairs, without refiltering (it is going away).
    void RemoveIgnoredPairs(const Collider2D& collider);
    size_t GetIgnoredPairCount() const { return size_t(m_IgnoredPairs.size()); }

    // The world's contact listener's, for colliders whose fixtures go.
    void MarkColliderContacts(Collider2D& collider, bool recreating);
    void RemoveColliderContacts(Collider2D& collider);

    // Switches "OnTransformChanged" of every collider class.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    // The frame's time past the last fixed step: the two clocks are subtracted
    // as doubles, so that the fraction survives hours of play.
    static float InterpolationDeltaTime(double frameTime, double fixedTime)
    {
        return static_cast<float>(frameTime - fixedTime);
    }
    // Interpolate's pose pass for a time deltaTime past the last fixed step.
    void InterpolatePoses(float deltaTime, float fixedDeltaTime);

    // For tests: the depth list index of a body's node, or -1.
    int FindDepthList(const Rigidbody2D& body);
    bool IsInterpolated(const Rigidbody2D& body);
    const dynamic_array<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

private:
    void WriteBack(Rigidbody2D& body);

    DenseHashMap<ColliderPair2D, int32_t, ColliderPairHash> m_IgnoredPairs;

    Physics2DList<Rigidbody2D> m_DepthLists[kDepthListCount];
    Physics2DList<Rigidbody2D> m_InterpolationList;
    dynamic_array<int> m_ColliderClassIDs;
    bool m_TransformMessagesEnabled;
    bool m_InterpolationListDirty;
};
